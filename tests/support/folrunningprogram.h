#ifndef FOLRUNNINGPROGRAM_H
#define FOLRUNNINGPROGRAM_H

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// A program a test starts on a virtual screen and drives there; one still
// running when the test lets go of it is killed.
//
// Everything waits for a state of the program (its window painted and
// focused, a menu open, the process ended), polled up to a deadline of a
// minute, so that a busy machine makes a test slower and never red. When a
// wait fails, failure() says what was last seen, and a screenshot of that
// moment is kept under the test's screenshots/.
class FOLRunningProgram : public QProcess
{
public:
    static constexpr int Deadline = 60000;

    FOLRunningProgram();
    ~FOLRunningProgram() override;

    // Starts the program with its output on the test's own, and with these
    // "NAME=value" settings added to the test's environment; false when it
    // did not start.
    bool launch(const QString &program, const QStringList &arguments, const QStringList &environment = {});
    // Waits for a window whose title matches to show and paint, and gives it
    // the keyboard; an empty rectangle when none showed or it took no focus.
    QRect focusWindow(const QString &titlePattern, int timeoutMs = Deadline);
    // Waits until the window whose title matches holds the keyboard as the
    // program itself handed it out: unlike focusWindow, it gives the window
    // nothing. False when another window keeps it.
    bool waitForKeyboardOn(const QString &titlePattern, int timeoutMs = Deadline);
    // Waits until the keyboard focus of the program is on a widget of the
    // class (as its focus changes are traced: "FOLTextEdit", "QLineEdit").
    bool waitForFocus(const QString &className, int timeoutMs = Deadline);
    // Waits until no window whose title matches shows any more.
    bool waitForNoWindow(const QString &titlePattern, int timeoutMs = Deadline);
    // Waits until the program shows this many more windows without a title
    // of their own (open menus and popups) than when its first window took
    // the focus: 0 once they all closed.
    bool waitForPopups(int count, int timeoutMs = Deadline);
    // Waits until the screen's area differs from the picture, which was
    // taken before an action that changes it; the new picture through shot.
    bool waitForChange(const QRect &area, const QImage &before, QImage *shot = nullptr,
                       int timeoutMs = Deadline);
    // Waits until the screen's area passes the check (what it should show is
    // said in what); the last picture taken through shot.
    bool waitForScreen(const QRect &area, const std::function<bool(const QImage &)> &check,
                       const QString &what, QImage *shot = nullptr, int timeoutMs = Deadline);
    // Waits for the program to end (after Ctrl+Q, say) and checks that it
    // ended on its own with exit code 0.
    bool waitForEnd(int timeoutMs = Deadline);
    // Waits until the program has traced these lines in this order (other
    // lines may stand between them) after the first mark lines of its trace:
    // "focus QLineEdit", "changes announced".
    bool waitForTrace(const QStringList &lines, int mark = 0, int timeoutMs = Deadline);
    // Waits until the reached check holds; what says what it waits for.
    bool waitUntil(const std::function<bool()> &reached, const QString &what, int timeoutMs = Deadline);

    // The lines the program has traced so far; their number is the mark of
    // this moment for waitForTrace.
    QStringList traceLines() const;

    // What the last failed wait saw.
    QString failure() const { return m_failure; }

private:
    bool poll(const std::function<bool()> &reached, int timeoutMs, const QString &what);
    QStringList windows(bool onlyUntitled) const;
    QString traced() const;

    QString m_tracePath;
    int m_untitledWindows = -1;
    QString m_failure;
    int m_failures = 0;
};

#endif // FOLRUNNINGPROGRAM_H
