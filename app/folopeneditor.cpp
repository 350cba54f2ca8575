#include "folopeneditor.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// Where the writer stands in an editor: a view hands its editor the stored
// data again when the item changes, which would move the cursor to the end.
class CursorKeeper
{
public:
    explicit CursorKeeper(QWidget *editor) : m_editor(editor)
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            m_text = line->text();
            m_position = line->cursorPosition();
            if (line->hasSelectedText()) {
                const int start = line->selectionStart();
                const int end = start + line->selectedText().size();
                m_anchor = m_position == start ? end : start;
            }
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor)) {
            m_text = plain->toPlainText();
            m_position = plain->textCursor().position();
            m_anchor = plain->textCursor().anchor();
        } else if (auto *rich = qobject_cast<QTextEdit *>(editor)) {
            m_text = rich->toPlainText();
            m_position = rich->textCursor().position();
            m_anchor = rich->textCursor().anchor();
        }
    }

    ~CursorKeeper()
    {
        if (!m_editor)
            return;
        if (auto *line = qobject_cast<QLineEdit *>(m_editor)) {
            if (line->text() != m_text)
                return;
            if (m_anchor >= 0 && m_anchor != m_position)
                line->setSelection(m_anchor, m_position - m_anchor);
            else
                line->setCursorPosition(m_position);
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(m_editor)) {
            if (plain->toPlainText() != m_text)
                return;
            QTextCursor cursor = plain->textCursor();
            cursor.setPosition(m_anchor);
            cursor.setPosition(m_position, QTextCursor::KeepAnchor);
            plain->setTextCursor(cursor);
        } else if (auto *rich = qobject_cast<QTextEdit *>(m_editor)) {
            if (rich->toPlainText() != m_text)
                return;
            QTextCursor cursor = rich->textCursor();
            cursor.setPosition(m_anchor);
            cursor.setPosition(m_position, QTextCursor::KeepAnchor);
            rich->setTextCursor(cursor);
        }
    }

private:
    QPointer<QWidget> m_editor;
    QString m_text;
    int m_position = 0;
    int m_anchor = -1;
};

} // namespace

QWidget *FOLOpenEditor::of(const QAbstractItemView *view)
{
    if (!view || !view->model())
        return nullptr;
    // Editing starts on the current index, whichever way it starts. (The
    // program's views hold no persistent editors or index widgets, which the
    // toolkit would give here too.)
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? view->indexWidget(current) : nullptr;
}

bool FOLOpenEditor::commit(QAbstractItemView *view)
{
    QWidget *editor = of(view);
    if (!editor)
        return false;
    const CursorKeeper keeper(editor);
    // The view's own slot: it finds the editor's index and hands both to the
    // delegate, and refuses a second commit while one is under way.
    QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    return true;
}

void FOLOpenEditor::commitAll(QWidget *widget)
{
    if (!widget)
        return;
    if (auto *view = qobject_cast<QAbstractItemView *>(widget))
        commit(view);
    const QList<QAbstractItemView *> views = widget->findChildren<QAbstractItemView *>();
    for (const QPointer<QAbstractItemView> view : views) {
        if (view)
            commit(view);
    }
}
