#ifndef FOLRUNNINGPROGRAM_H
#define FOLRUNNINGPROGRAM_H

#include <QProcess>
#include <QRect>

// A program a test starts on a virtual screen and drives there; one still
// running when the test lets go of it is killed.
class FOLRunningProgram : public QProcess
{
public:
    FOLRunningProgram();
    ~FOLRunningProgram() override;

    // Starts the program with its output on the test's own; false when it
    // did not start.
    bool launch(const QString &program, const QStringList &arguments);
    // Waits for a window whose title matches, lets it settle and gives it the
    // keyboard; an empty rectangle when none showed or it took no focus.
    QRect focusWindow(const QString &titlePattern, int timeoutMs = 20000);
};

#endif // FOLRUNNINGPROGRAM_H
