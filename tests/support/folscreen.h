#ifndef FOLSCREEN_H
#define FOLSCREEN_H

// Screenshot tests: a real window on a virtual X screen, driven and photographed from
// outside the program, the way a writer meets it.
//
// Register the test with ON_SCREEN (folianter_add_test or folianter_add_tests in
// cmake/FolianterTest.cmake): it then runs under tests/run-on-screen.sh on an Xvfb screen
// of 1280x1024 with QT_QPA_PLATFORM=xcb and no window manager. In the test, show the
// window with FOLScreen::showWindow, drive it with the xdotool helpers (real X events,
// so they go through the window system and Qt's hit testing), take the screen with
// FOLScreen::grabWidget (ImageMagick's import of the root window) and compare it with
// FOLScreen::compare, which allows a tolerance per channel and a share of pixels that
// may differ. Keep every screenshot with FOLScreen::save: it lands in the test's build
// folder (screenshots/), where a person can look at it.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace FOLScreen {

// Whether a real X screen with xdotool and import is at hand; why not, in the text.
bool isAvailable(QString *why = nullptr);

// Places the window at the given place of the screen, shows it, gives it the keyboard
// focus through the window system and waits until it is exposed and active.
bool showWindow(QWidget *window, const QPoint &topLeft = QPoint(40, 40));

// Where the first visible window whose title matches the pattern (a regular expression,
// as xdotool takes it) lies on the screen, waiting up to the time given for it to appear;
// an empty rectangle when none did. For the windows of a program the test started.
QRect findWindow(const QString &titlePattern, int timeoutMs = 60000);

// The screen, or a part of it, as the X server holds it; a null image when it could
// not be taken.
QImage grabScreen(const QRect &area = QRect());
// The part of the screen that the widget covers.
QImage grabWidget(const QWidget *widget);
// Takes the widget's part of the screen until the check accepts it or the time is up,
// since what a program paints reaches the screen a moment later. The last picture taken.
QImage grabWidgetWhen(const QWidget *widget, const std::function<bool(const QImage &)> &check,
                      int timeoutMs = 60000);

// Writes the image as PNG under the test's screenshot folder; the path written.
QString save(const QImage &image, const QString &name);

struct Difference
{
    int differing = 0;  // pixels where a channel differs by more than the tolerance
    int largest = 0;    // the largest difference of one channel
    double share = 0.0; // differing pixels out of all
    bool sizesDiffer = false;
};

// Compares two pictures pixel by pixel (alpha ignored: the screen has none).
Difference compare(const QImage &actual, const QImage &expected, int tolerance);

// Whether the pictures match within the tolerance, with at most maxShare of the pixels
// differing; when not, saves both and a map of the differences and says where they are.
bool matches(const QImage &actual, const QImage &expected, int tolerance, double maxShare,
             const QString &name, QString *report = nullptr);

// How far a screenshot may differ from what the window painted: a little rounding in the
// X server, never a drawing.
constexpr int windowTolerance = 8;
constexpr double windowMaxShare = 0.002;

// Whether the screen shows what the window painted. The pointer is moved out of the way
// and pending layouts are carried out first; the screen is taken until it matches or the
// time is up, and kept under the name (handed back through screen when asked).
bool showsWindow(QWidget *window, const QString &name, QImage *screen = nullptr);

// Whether the colour is within the tolerance of the expected one on every channel.
bool near(const QColor &actual, const QColor &expected, int tolerance);
// How many pixels of the picture are near the colour.
int countNear(const QImage &image, const QColor &expected, int tolerance);

// Runs xdotool with the arguments; false when it failed.
bool xdotool(const QStringList &arguments);
// Real mouse and key events at global screen positions.
bool click(const QPoint &global, Qt::MouseButton button = Qt::LeftButton, int repeat = 1);
bool drag(const QPoint &from, const QPoint &to, Qt::MouseButton button = Qt::LeftButton);
bool moveMouse(const QPoint &global);
// Moves the pointer to the screen's bottom right corner, out of the way of hover looks
// and tool tips, before a screenshot.
bool parkMouse();
// Keys in xdotool's names, one after the other: "Down Return", "ctrl+s".
bool key(const QString &keys);

// Waits until this program has handled every event that the mouse and keys
// sent before caused, so that a test can check that something did not
// happen: the pointer goes onto a small window of the test's own in the
// screen's bottom right corner, and its Enter event arrives after all of
// them. Not while a menu or popup holds the pointer. The pointer stays there.
bool flush(int timeoutMs = 60000);

// Drags with the left button from one place of this program's windows through
// the others in the path (the last one where it drops), as a hand does, each
// step sent once the program has handled the one before: the press, a first
// move that starts the drag, each move of the path, the release. A drag runs an
// event loop of its own, from which the steps after its start are sent. False,
// with a warning that says how far it came, when a step was not handled in time.
bool dragHandled(const QPoint &from, const QList<QPoint> &path, int timeoutMs = 60000);

// Clicks, and waits until this program has handled the click: its release at
// that place has reached a widget, whichever it is. Also while a menu or popup
// holds the pointer, where flush() cannot tell. When the click is meant for a
// widget of this program, clickHandled(widget) is the surer: this one takes a
// click that reached another widget as handled.
bool clickHandled(const QPoint &global, Qt::MouseButton button = Qt::LeftButton, int timeoutMs = 60000);

// Clicks the widget of this program at the point given in its own coordinates
// (its centre without one) and waits until the widget has handled the click:
// its release reached the widget or one within it. The click is sent once the
// widget stands ready to take it: shown and enabled, its window exposed, shut
// out by no modal window or open popup, and the X server holding that window
// where and as large as this program does (until then, the widget's place on
// the screen is not yet where its window will show it). A click whose release
// reached another widget all the same is sent again while the widget still
// stands ready; false, with a warning that says why, once the widget is gone
// or the time is up.
bool clickHandled(QWidget *widget, Qt::MouseButton button = Qt::LeftButton, int timeoutMs = 60000);
bool clickHandled(QWidget *widget, const QPoint &local, Qt::MouseButton button = Qt::LeftButton,
                  int timeoutMs = 60000);

} // namespace FOLScreen

#endif // FOLSCREEN_H
