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
        QTextCursor cursor(document);
        cursor.setPosition(qBound(0, editor.anchor, last));
        cursor.setPosition(qBound(0, editor.position, last), QTextCursor::KeepAnchor);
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
