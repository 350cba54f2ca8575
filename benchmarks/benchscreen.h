#ifndef BENCHSCREEN_H
#define BENCHSCREEN_H

// What the benchmarks that drive the program on an X screen share.

#include "folrunningprogram.h"
#include "folscreen.h"

#include <QPoint>
#include <QRect>
#include <QString>

// Starts the program on the project and gives the keyboard to the text of
// the Draft's first item: its row in the binder, then a line of its text in
// the editor. False, with the reason, when a step failed.
inline bool openFirstText(FOLRunningProgram &running, const QString &program, const QString &project,
                          QString *failure)
{
    if (!running.launch(program, {project})) {
        *failure = QStringLiteral("the program did not start");
        return false;
    }
    const QRect window = running.focusWindow(QStringLiteral("^Folianter - "));
    if (window.isEmpty()) {
        *failure = running.failure();
        return false;
    }
    FOLScreen::parkMouse();
    if (!FOLScreen::click(window.topLeft() + QPoint(86, 99)) ||
        !FOLScreen::click(window.topLeft() + QPoint(400, 200)) ||
        !running.waitForFocus(QStringLiteral("FOLTextEdit"))) {
        *failure = QStringLiteral("the editor took no focus: %1").arg(running.failure());
        return false;
    }
    FOLScreen::parkMouse();
    return true;
}

#endif // BENCHSCREEN_H
