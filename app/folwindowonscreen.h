#ifndef FOLWINDOWONSCREEN_H
#define FOLWINDOWONSCREEN_H

#include <QRect>
#include <QSize>

class QLabel;
class QScrollArea;
class QWidget;

// Keeps a dialog that names files or documents wholly on the screen, however
// long its list: the list scrolls past the height the screen leaves it, the
// dialog is never taller than the screen, and it stands on the screen, so
// that its buttons are always there to be pressed.
class FOLWindowOnScreen
{
public:
    // The part of the screen the window may take: that of its parent's
    // window while that is shown, else its own.
    static QRect available(const QWidget *window);
    // The height of the frame the window system puts around the window
    // (guessed until it has one).
    static int frameHeight(const QWidget *window);
    // Where a window goes before it is moved wholly onto the screen.
    enum Placing {
        WhereItStands,   // its top left corner kept (it grew downwards)
        AroundItsCentre, // its centre kept (it grew from the place it was given)
        OverItsParent,   // centred over its parent's window (a new one)
    };
    // Moves the window, about to take the size given (its frame not
    // included), as placing says, then wholly onto the screen, its title bar
    // first.
    static void place(QWidget *window, const QSize &size, Placing placing);

    // Puts the label in a scroll area, in its place in its layout; the area,
    // hidden, for fit().
    static QScrollArea *scrolling(QLabel *label);
    // Makes the area of scrolling() as tall as its label's text, up to the
    // height the screen leaves beside the rest of the window, past which the
    // label scrolls; grows the window to show it, never past the screen, and
    // places it wholly on the screen (see place()).
    static void fit(QWidget *window, QScrollArea *area, Placing placing);

    FOLWindowOnScreen() = delete;
};

#endif // FOLWINDOWONSCREEN_H
