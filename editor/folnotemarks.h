#ifndef FOLNOTEMARKS_H
#define FOLNOTEMARKS_H

#include <QList>
#include <QTextCharFormat>
#include <QTextEdit>

class QRect;
class QTextDocument;

// How an editor shows the writer's comments and footnotes apart from the
// sentence they stand in: each run of one is marked with an extra selection
// in a colour of its kind (comments red, footnotes black on grey) and
// outlined. In ghost mode the runs that do not hold the cursor are faded.
// The marks never change the document's own formats.
class FOLNoteMarks
{
public:
    // The format that marks a comment run (else a footnote run), faded or not.
    static QTextCharFormat format(bool comment, bool ghost);

    // One selection per run of comment or footnote text in a paragraph (runs
    // never cross paragraphs; a comment directly followed by a footnote gives
    // one of each), each in the format for the cursor's position.
    static QList<QTextEdit::ExtraSelection> selections(QTextDocument *document, int cursor, bool ghostMode);
    // Chooses each selection's format again for the cursor's position; false
    // when none changed.
    static bool restyle(QList<QTextEdit::ExtraSelection> *selections, int cursor, bool ghostMode);
    // Whether the cursor, typing in the format given, stands in note text no
    // selection covers yet (typed on at a note's end): the marks are then
    // built again.
    static bool uncovered(const QList<QTextEdit::ExtraSelection> &selections, const QTextCharFormat &typing,
                          int cursor);

    // Paints the outline of every marked run of the editor within the area
    // of its viewport, once the editor has painted its text.
    static void paintOutlines(QTextEdit *editor, const QRect &area);
};

#endif // FOLNOTEMARKS_H
