#ifndef FOLBOXONSCREEN_H
#define FOLBOXONSCREEN_H

#include <QString>

class QMessageBox;

// Keeps a message box that names files or documents wholly on the screen,
// however long its list: its text stands in a browser in place of the box's
// label, as tall as the text up to the height the screen leaves, past which
// it scrolls, so that the box's buttons are always there to be pressed.
class FOLBoxOnScreen
{
public:
    // Shows text in box at a height the screen holds, and moves the box
    // wholly onto the screen: a new box (grown false) over its window, a
    // grown one where it stands. The box's text() stays the text.
    static void fit(QMessageBox *box, const QString &text, bool grown = false);
    // The same for a box built whole and just shown: what it names stands
    // in the browser, its informative text when it has one (its text is then
    // the heading above), else its text. Its details, once shown, take their
    // room from the list. A box of rich text stays as it is.
    static void fit(QMessageBox *box);

    FOLBoxOnScreen() = delete;
};

#endif // FOLBOXONSCREEN_H
