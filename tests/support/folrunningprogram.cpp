#include "folrunningprogram.h"

#include "folscreen.h"

#include <QTest>

FOLRunningProgram::FOLRunningProgram()
{
    setProcessChannelMode(QProcess::ForwardedChannels);
}

FOLRunningProgram::~FOLRunningProgram()
{
    if (state() != QProcess::NotRunning) {
        kill();
        waitForFinished(5000);
    }
}

bool FOLRunningProgram::launch(const QString &program, const QStringList &arguments)
{
    start(program, arguments);
    return waitForStarted(10000);
}

QRect FOLRunningProgram::focusWindow(const QString &titlePattern, int timeoutMs)
{
    const QRect window = FOLScreen::findWindow(titlePattern, timeoutMs);
    if (window.isEmpty())
        return QRect();
    QTest::qWait(500);
    if (!FOLScreen::xdotool({QStringLiteral("search"), QStringLiteral("--name"), titlePattern,
                             QStringLiteral("windowfocus"), QStringLiteral("--sync")}))
        return QRect();
    return window;
}
