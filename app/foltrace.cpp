/*
 * Appends trace lines to a file named by the environment, opening it anew for each line. The two
 * timed functions build their text and pass it to folTrace.
 */
#include "foltrace.h"

#include <QElapsedTimer>
#include <QFile>

bool folTraceEnabled()
{
    return qEnvironmentVariableIsSet("FOLIANTER_TRACE_FILE");
}

void folTrace(const QString &line)
{
    if (!folTraceEnabled())
        return;
    QFile file(qEnvironmentVariable("FOLIANTER_TRACE_FILE"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8() + '\n');
}

void folTraceQuit(const QString &step)
{
    if (!folTraceEnabled())
        return;
    // Starts with the first traced call, so that line reads about +0.
    static QElapsedTimer sinceAsked;
    if (!sinceAsked.isValid())
        sinceAsked.start();
    folTrace(QStringLiteral("quit %1 +%2").arg(step).arg(sinceAsked.elapsed()));
}

void folTraceStart(const QString &name)
{
    if (!folTraceEnabled())
        return;
    static QElapsedTimer sinceFirst;
    if (!sinceFirst.isValid())
        sinceFirst.start();
    // Nanoseconds become milliseconds with one decimal: 12345678 is written as +12.3.
    folTrace(QStringLiteral("%1 +%2").arg(name).arg(sinceFirst.nsecsElapsed() / 1e6, 0, 'f', 1));
}
