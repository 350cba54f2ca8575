#include "folviewplaces.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

QTextDocument *documentOf(QWidget *widget)
{
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return text->document();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->document();
    return nullptr;
}

QTextCursor cursorOf(QWidget *widget)
{
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return text->textCursor();
    return static_cast<QPlainTextEdit *>(widget)->textCursor();
}

void setCursorOf(QWidget *widget, const QTextCursor &cursor)
{
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        text->setTextCursor(cursor);
    else
        static_cast<QPlainTextEdit *>(widget)->setTextCursor(cursor);
}

} // namespace

FOLViewPlaces::FOLViewPlaces(const QTextDocument *document) : m_document(document)
{
    if (!document || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_before = document->toPlainText();
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (documentOf(widget) != document)
            continue;
        const QTextCursor cursor = cursorOf(widget);
        m_editors.append({widget, cursor.anchor(), cursor.position()});
        // The editor and every scroll area it stands in (a view that shows
        // several texts one below the other scrolls them all).
        for (QWidget *around = widget; around; around = around->parentWidget()) {
            auto *area = qobject_cast<QAbstractScrollArea *>(around);
            if (!area)
                continue;
            const bool known = std::any_of(m_scrolled.cbegin(), m_scrolled.cend(),
                                           [area](const Scrolled &one) { return one.area == area; });
            if (!known)
                m_scrolled.append(
                    {area, area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()});
        }
    }
}

FOLViewPlaces::~FOLViewPlaces()
{
    restore();
}

void FOLViewPlaces::restore()
{
    if (m_restored)
        return;
    m_restored = true;
    if (m_editors.isEmpty())
        return;
    // Laid out to its end first, so that the scroll bars reach as far as
    // the new text does.
    for (const Editor &editor : qAsConst(m_editors)) {
        if (QTextDocument *document = editor.widget ? documentOf(editor.widget) : nullptr) {
            if (document->documentLayout())
                document->documentLayout()->documentSize();
        }
    }
    for (const Editor &editor : qAsConst(m_editors)) {
        if (!editor.widget)
            continue;
        QTextDocument *document = documentOf(editor.widget);
        if (!document || document != m_document)
            continue;
        const int last = qMax(0, document->characterCount() - 1);
        const QString now = document->toPlainText();
        QTextCursor cursor(document);
        cursor.setPosition(qBound(0, follow(editor.anchor, now), last));
        cursor.setPosition(qBound(0, follow(editor.position, now), last), QTextCursor::KeepAnchor);
        setCursorOf(editor.widget, cursor);
    }
    // Inner areas first: an outer one may scroll as an inner one moves.
    for (const Scrolled &scrolled : qAsConst(m_scrolled)) {
        if (!scrolled.area)
            continue;
        scrolled.area->horizontalScrollBar()->setValue(scrolled.horizontal);
        scrolled.area->verticalScrollBar()->setValue(scrolled.vertical);
    }
}

int FOLViewPlaces::follow(int position, const QString &now) const
{
    // The text both share at the start and at the end; what lies between
    // was replaced.
    const int shorter = int(std::min(m_before.size(), now.size()));
    int start = 0;
    while (start < shorter && m_before.at(start) == now.at(start))
        ++start;
    int end = 0;
    while (end < shorter - start && m_before.at(m_before.size() - 1 - end) == now.at(now.size() - 1 - end))
        ++end;
    if (position <= start)
        return position;
    if (position >= m_before.size() - end)
        return position + int(now.size() - m_before.size());
    // Inside what was replaced: as far in as the new text goes.
    return start + std::min(position - start, int(now.size()) - start);
}
