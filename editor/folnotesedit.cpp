#include "folnotesedit.h"

#include "folnotemarks.h"
#include "foltextmimedata.h"
#include "foltypingformat.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QTimer>

namespace {
// The notes are drawn as the main editor draws them at first: the runs away
// from the cursor faded.
constexpr bool GhostMode = true;
} // namespace

FOLNotesEdit::FOLNotesEdit(QWidget *parent) : QTextEdit(parent)
{
    connect(this, &QTextEdit::cursorPositionChanged, this, &FOLNotesEdit::followCursor);
    showDocument(document());
}

void FOLNotesEdit::setShowsUnreadable(bool unreadable)
{
    m_unreadable = unreadable;
}

void FOLNotesEdit::showDocument(QTextDocument *shown)
{
    disconnect(document(), &QTextDocument::contentsChanged, this, &FOLNotesEdit::scheduleMarks);
    setDocument(shown);
    // The typing format of the document shown before stays with the editor:
    // a note at the end of those notes would make whatever is typed here a
    // note. A fresh cursor types in this document's own format.
    setTextCursor(QTextCursor(document()));
    connect(document(), &QTextDocument::contentsChanged, this, &FOLNotesEdit::scheduleMarks);
    markNotes();
    leaveNoteAtItsEdge();
}

void FOLNotesEdit::scheduleMarks()
{
    ++m_changes;
    if (m_marksQueued)
        return;
    m_marksQueued = true;
    QTimer::singleShot(0, this, &FOLNotesEdit::markNotes);
}

void FOLNotesEdit::markNotes()
{
    m_marksQueued = false;
    setExtraSelections(FOLNoteMarks::selections(document(), textCursor().position(), GhostMode));
}

void FOLNotesEdit::followCursor()
{
    QList<ExtraSelection> selections = extraSelections();
    if (FOLNoteMarks::uncovered(selections, currentCharFormat(), textCursor().position()))
        markNotes();
    else if (FOLNoteMarks::restyle(&selections, textCursor().position(), GhostMode))
        setExtraSelections(selections);
}

void FOLNotesEdit::leaveNoteAtItsEdge()
{
    QTextCharFormat format;
    if (!isReadOnly() && FOLTypingFormat::formatAtEdge(textCursor(), FOLTypingFormat::AllEdges, &format))
        setCurrentCharFormat(format);
}

void FOLNotesEdit::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    FOLNoteMarks::paintOutlines(this, event->rect());
}

void FOLNotesEdit::keyPressEvent(QKeyEvent *event)
{
    const int changes = m_changes;
    QTextEdit::keyPressEvent(event);
    // A key that only moved the cursor leaves a note it came to from
    // outside; typed on inside a note, the note grows.
    if (m_changes == changes)
        leaveNoteAtItsEdge();
}

void FOLNotesEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const int changes = m_changes;
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_changes == changes)
        leaveNoteAtItsEdge();
}

QMimeData *FOLNotesEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return QTextEdit::createMimeDataFromSelection();
    // The text itself travels, as the main editor's does: its HTML has no
    // notes, only their words.
    QTextCursor start(cursor);
    start.setPosition(cursor.selectionStart());
    return FOLTextMimeData::fromSelection(cursor, start.atBlockStart());
}

void FOLNotesEdit::insertFromMimeData(const QMimeData *source)
{
    const auto *own = qobject_cast<const FOLTextMimeData *>(source);
    if (!own || isReadOnly()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    own->insertInto(cursor);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    // What is typed after a pasted note goes on in the words around it.
    leaveNoteAtItsEdge();
}
