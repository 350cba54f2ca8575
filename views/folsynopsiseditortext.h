#ifndef FOLSYNOPSISEDITORTEXT_H
#define FOLSYNOPSISEDITORTEXT_H

class QPlainTextEdit;
class QString;

// The text of a synopsis editor that a view keeps open over an item (a
// card, an outliner cell): what it was filled with, whether the writer
// typed since, and showing the item's synopsis anew where the writer did
// not. The item's synopsis can change while the editor is open (another
// program with the project open saved it, and the window came back): an
// editor the writer has not typed in shows it at once, its cursor and
// scroll kept, and never stores its old text over it when it closes.
class FOLSynopsisEditorText
{
public:
    // Shows the synopsis, as the editor opens.
    static void fill(QPlainTextEdit *editor, const QString &synopsis);
    // The item's synopsis now: shown when the editor still shows what it
    // was filled with; nothing changes in one the writer typed in.
    static void follow(QPlainTextEdit *editor, const QString &synopsis);
    // Whether the editor holds other words than it was filled with.
    static bool typed(const QPlainTextEdit *editor);
};

#endif // FOLSYNOPSISEDITORTEXT_H
