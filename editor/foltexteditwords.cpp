// The editor's word keys and word selection: a step by a word, a word
// deleted and a word selected by a double or a right click stop at the edge
// of a footnote, a comment, a link or a picture, so that no such edit takes
// in the words of the run beyond it.
#include "foltextedit.h"

#include "foltextruns.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>

namespace {

// The run of the paragraph's character at index, as FOLTextRuns names it.
QString sideAt(const QTextBlock &block, int index)
{
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + index + 1);
    return FOLTextRuns::sideOf(cursor.charFormat());
}

// Whether a word deleted from the cursor (without a selection) forwards or
// backwards lies in the run the cursor stands in. At a paragraph's start or
// end the paragraph break is deleted as ever.
bool deletesInItsRun(const QTextCursor &cursor, bool forward)
{
    const QTextBlock block = cursor.block();
    const int index = cursor.positionInBlock();
    const int last = block.length() - 2;
    const int towards = forward ? index : index - 1;
    const int away = forward ? index - 1 : index;
    if (towards < 0 || towards > last)
        return true;
    const QString side = FOLTextRuns::sideOf(cursor.charFormat());
    if (sideAt(block, towards) == side)
        return true;
    // Towards another run: the cursor stands in the run on its other side
    // when it types that run's text (at the paragraph's start or end, when
    // it types the body's), and then deletes nothing of the next one. One
    // that types something new, a note switched on, is left as it was.
    if (away < 0 || away > last)
        return !side.isEmpty();
    return sideAt(block, away) != side;
}

} // namespace

int FOLTextEdit::characterAt(const QPoint &point) const
{
    const QTextCursor cursor = cursorForPosition(point);
    int position = cursor.position();
    // The cursor stands between two characters: the one under the mouse is
    // on the side of the cursor that the mouse is on.
    const bool leftOfCursor = point.x() < cursorRect(cursor).center().x();
    if (!cursor.atBlockStart() && (leftOfCursor || cursor.atBlockEnd()))
        --position;
    return position;
}

bool FOLTextEdit::stepWordWithinRun(QKeyEvent *event)
{
    enum Step { Move, Select, Delete };
    Step step = Move;
    bool forward = true;
    if (event->matches(QKeySequence::MoveToNextWord))
        step = Move;
    else if (event->matches(QKeySequence::MoveToPreviousWord))
        step = Move, forward = false;
    else if (event->matches(QKeySequence::SelectNextWord))
        step = Select;
    else if (event->matches(QKeySequence::SelectPreviousWord))
        step = Select, forward = false;
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        step = Delete;
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        step = Delete, forward = false;
    else
        return false;

    QTextCursor cursor = textCursor();
    if (step == Delete && (isReadOnly() || cursor.hasSelection()))
        return false;
    // At the edge of a run the cursor stands in the run its typing goes
    // into (beside a note, the body's): a word deleted from there is one of
    // that run, and towards the other run there is none to delete.
    if (step == Delete && !deletesInItsRun(cursor, forward)) {
        event->accept();
        return true;
    }
    // Where the toolkit's own step goes.
    QTextCursor probe(cursor);
    if (step == Delete)
        probe.movePosition(forward ? QTextCursor::NextWord : QTextCursor::PreviousWord,
                           QTextCursor::KeepAnchor);
    else
        probe.movePosition(forward ? QTextCursor::WordRight : QTextCursor::WordLeft, QTextCursor::KeepAnchor);
    const int stop = FOLTextRuns::stopAtEdge(document(), cursor.position(), probe.position());
    if (stop == probe.position())
        return false;

    cursor.setPosition(stop, step == Move ? QTextCursor::MoveAnchor : QTextCursor::KeepAnchor);
    if (step == Delete)
        cursor.removeSelectedText();
    setTextCursor(cursor);
    event->accept();
    return true;
}

void FOLTextEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || !textCursor().hasSelection())
        return;
    const QTextCursor word = FOLTextRuns::keepToRun(textCursor(), characterAt(event->pos()));
    if (word.selectionStart() != textCursor().selectionStart() ||
        word.selectionEnd() != textCursor().selectionEnd())
        setTextCursor(word);
}
