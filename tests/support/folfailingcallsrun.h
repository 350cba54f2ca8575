#ifndef FOLFAILINGCALLSRUN_H
#define FOLFAILINGCALLSRUN_H

// Runs a test program's own child with the failing-calls library
// (folfailingcalls.c) preloaded, and reads back what the child said and
// which calls the library counted.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>

struct FailingCall
{
    int number = 0;
    QString call;
    QString outcome; // "ok", "error" or "injected"
    int error = 0;
    QString path;
    QString second;
};

struct FailingCallsRun
{
    bool ended = false; // within the time given, on its own
    int exitCode = -1;
    QStringList lines; // what the child wrote on its output
    QList<FailingCall> calls;

    // The text after "prefix " on the first line that begins so.
    QString said(const QString &prefix) const
    {
        for (const QString &line : lines) {
            if (line.startsWith(prefix + QLatin1Char(' ')))
                return line.mid(prefix.size() + 1);
        }
        return QString();
    }
    int injected() const
    {
        return int(std::count_if(calls.cbegin(), calls.cend(), [](const FailingCall &call) {
            return call.outcome == QLatin1String("injected");
        }));
    }
};

// The library the build made: named by the test's environment, else beside
// the test programs.
inline QString failingCallsLibrary()
{
    QString library = qEnvironmentVariable("FOLIANTER_FAILING_CALLS");
    if (library.isEmpty())
        library =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../support/libfolfailingcalls.so");
    return QFileInfo(library).isFile() ? QFileInfo(library).absoluteFilePath() : QString();
}

inline QList<FailingCall> readFailingCalls(const QString &logName)
{
    QList<FailingCall> calls;
    QFile log(logName);
    if (!log.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (fields.size() < 6)
            continue;
        FailingCall call;
        call.number = fields[0].toInt();
        call.call = fields[1];
        const QStringList outcome = fields[3].split(QLatin1Char(' '));
        call.outcome = outcome.value(0);
        call.error = outcome.value(1).toInt();
        call.path = fields[4];
        call.second = fields[5];
        calls.append(call);
    }
    std::sort(calls.begin(), calls.end(),
              [](const FailingCall &a, const FailingCall &b) { return a.number < b.number; });
    return calls;
}

// Runs this program with the arguments and the library's settings (FOLFAULT_*)
// given, and waits for it to end. logName is where the library writes.
inline FailingCallsRun runWithFailingCalls(const QStringList &arguments,
                                           const QHash<QString, QString> &settings, const QString &logName)
{
    QFile::remove(logName);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), failingCallsLibrary());
    environment.insert(QStringLiteral("FOLFAULT_LOG"), logName);
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        environment.insert(it.key(), it.value());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    FailingCallsRun run;
    // A busy machine may be slow; a child that never ends is a failure.
    run.ended = child.waitForFinished(300000) && child.exitStatus() == QProcess::NormalExit;
    if (!run.ended) {
        child.kill();
        child.waitForFinished();
    }
    run.exitCode = child.exitCode();
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            run.lines << QString::fromUtf8(line);
    }
    run.calls = readFailingCalls(logName);
    return run;
}

#endif // FOLFAILINGCALLSRUN_H
