#ifndef FOLLINEEDIT_H
#define FOLLINEEDIT_H

#include <QLineEdit>

// A line edit that keeps its text when the keyboard comes to it. The toolkit
// selects the whole text of a line edit that Tab, Backtab or a shortcut gives
// the focus, so the next keystroke replaced it: walking past the last card of
// a corkboard into a pane's title field renamed the folder it shows. Here the
// caret goes to the end of the text and nothing is selected; a click places
// the caret as usual.
//
// Escape emits escapePressed(), for an owner that restores what the field
// showed before the writer typed; with nothing connected to it, Escape goes on
// as in any line edit.
class FOLLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit FOLLineEdit(QWidget *parent = nullptr);

signals:
    void escapePressed();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

#endif // FOLLINEEDIT_H
