#ifndef FOLNOTESEDIT_H
#define FOLNOTESEDIT_H

#include <QTextEdit>

// The rich-text editor of an item's or the project's notes. The notes are a
// plain page of the writer's: no script mode, corrections or format
// commands. The comments and footnotes a notes file holds are shown apart
// from their sentences as the main editor shows them, and text typed or
// clicked into beside one goes on in the words around it, never in the note.
class FOLNotesEdit : public QTextEdit
{
    Q_OBJECT
    // Read by the edit actions that follow the keyboard's widget.
    Q_PROPERTY(bool showsUnreadable READ showsUnreadable)
public:
    explicit FOLNotesEdit(QWidget *parent = nullptr);

    // Shows notes whose file could not be read (read-only, saying why): the
    // edit commands that would change them are disabled. False at start.
    void setShowsUnreadable(bool unreadable);
    bool showsUnreadable() const { return m_unreadable; }

    // Shows the document, its cursor at its start.
    void showDocument(QTextDocument *document);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Copied and pasted, here or between this and the main editor, the
    // comments and footnotes stay notes apart from their sentences.
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private slots:
    void markNotes();
    void followCursor();
    void scheduleMarks();

private:
    // A cursor moved to a note's edge from outside types the words around it.
    void leaveNoteAtItsEdge();

    bool m_marksQueued = false;
    bool m_unreadable = false;
    // Counts the shown document's changes, so that a key or a click can
    // tell whether it edited the text or only moved the cursor.
    int m_changes = 0;
};

#endif // FOLNOTESEDIT_H
