/*
 * Starts the program as a child process and follows it from outside, through the trace file it
 * writes, the windows xdotool finds and grabs of the screen. The wait methods share poll(), which
 * repeats a condition until it holds or the time is up, and leaves the reason for a failure in
 * m_failure. launch() has to come first, as it sets the trace path the others read. focusWindow()
 * belongs before waitForPopups(), because it counts the untitled windows that popups are measured
 * against.
 */
#include "folrunningprogram.h"

#include "folscreen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {

// A run that cannot start or takes over 30 seconds gives the same empty answer as no match, so a
// condition inside poll() just tries again.
QByteArray xdotoolOutput(const QStringList &arguments)
{
    // Without a match xdotool fails: that only means "none".
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return QByteArray();
    }
    return process.exitCode() == 0 ? process.readAllStandardOutput().trimmed() : QByteArray();
}

} // namespace

FOLRunningProgram::FOLRunningProgram()
{
    setProcessChannelMode(QProcess::ForwardedChannels);
}

FOLRunningProgram::~FOLRunningProgram()
{
    // The child is stopped before its trace file is removed, since a living one could write the
    // file anew.
    if (state() != QProcess::NotRunning) {
        kill();
        waitForFinished(Deadline);
    }
    if (!m_tracePath.isEmpty())
        QFile::remove(m_tracePath);
}

bool FOLRunningProgram::launch(const QString &program, const QStringList &arguments,
                               const QStringList &environment)
{
    // The program says through this file when its project window painted.
    m_tracePath = QDir::temp().absoluteFilePath(
        QStringLiteral("folrunningprogram-%1.trace").arg(reinterpret_cast<quintptr>(this)));
    // The file is named after this object's address, which a later object may get again; lines
    // left from an earlier run would satisfy a wait at once.
    QFile::remove(m_tracePath);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FOLIANTER_TRACE_FILE"), m_tracePath);
    // Only the first equals sign divides: "A=b=c" sets A to "b=c". These entries go in last, so
    // they win over inherited ones of the same name.
    for (const QString &assignment : environment)
        env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    setProcessEnvironment(env);
    start(program, arguments);
    // True means only that the process runs; its window may still be missing, which is what
    // focusWindow() waits for.
    return waitForStarted(Deadline);
}

// The condition is tried before the clock is read, so it runs at least once even with a timeout of
// 0, and a slow condition can overrun the limit. The text in what has to read well before "within
// 2 s"; the seconds are whole, so 2500 ms shows as 2.
bool FOLRunningProgram::poll(const std::function<bool()> &reached, int timeoutMs, const QString &what)
{
    QElapsedTimer timer;
    timer.start();
    while (!reached()) {
        if (timer.elapsed() > timeoutMs) {
            const QString shot =
                FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("failed-wait-%1").arg(++m_failures));
            // The last three texts go in with one arg() call, so a "%6" inside a window title or
            // trace line is not taken for a place to fill.
            m_failure = QStringLiteral("%1 within %2 s. Last seen: the program %3; its visible windows: "
                                       "[%4]; its last trace line: \"%5\"; the screen: %6")
                            .arg(what)
                            .arg(timeoutMs / 1000)
                            .arg(state() == QProcess::NotRunning ? QStringLiteral("ended")
                                                                 : QStringLiteral("running"))
                            .arg(windows(false).join(QStringLiteral(", ")), traced(), shot);
            qWarning("%s", qPrintable(m_failure));
            return false;
        }
        // qWait() keeps the event loop running, which lets QProcess notice meanwhile that the
        // child has ended.
        QTest::qWait(50);
    }
    m_failure.clear();
    return true;
}

bool FOLRunningProgram::waitUntil(const std::function<bool()> &reached, const QString &what, int timeoutMs)
{
    return poll(reached, timeoutMs, what);
}

QStringList FOLRunningProgram::traceLines() const
{
    QFile file(m_tracePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines must appear in this order from index mark on, but others may stand between them. For
// "a", "b" the trace "b", "a", "c", "b" passes with mark 0; with mark 2 it does not, as no "a"
// follows. The mark counts as traceLines() does, without empty lines.
bool FOLRunningProgram::waitForTrace(const QStringList &lines, int mark, int timeoutMs)
{
    return poll(
        [&] {
            const QStringList traced = traceLines();
            int next = 0;
            for (int at = mark; at < traced.size() && next < lines.size(); ++at) {
                if (traced.at(at) == lines.at(next))
                    ++next;
            }
            return next == lines.size();
        },
        timeoutMs,
        QStringLiteral("the program did not trace \"%1\"").arg(lines.join(QStringLiteral("\", \""))));
}

QStringList FOLRunningProgram::windows(bool onlyUntitled) const
{
    QStringList names;
    if (state() == QProcess::NotRunning)
        return names;
    const QByteArray ids = xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--pid"), QString::number(processId())});
    for (const QByteArray &id : ids.split('\n')) {
        if (id.isEmpty())
            continue;
        const QString name =
            QString::fromUtf8(xdotoolOutput({QStringLiteral("getwindowname"), QString::fromLatin1(id)}));
        // A window without a title of its own bears the program's name.
        const bool untitled = name.isEmpty() || name == QLatin1String("Folianter");
        if (!onlyUntitled || untitled)
            names << QLatin1Char('"') + name + QLatin1Char('"');
    }
    return names;
}

QString FOLRunningProgram::traced() const
{
    QFile file(m_tracePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Trimming drops the final line break, which would otherwise make the last line empty.
    // Splitting an empty trace still gives one empty item, so last() is valid.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return QString::fromUtf8(lines.last());
}

// Both waits get the full timeoutMs, so the call may take twice that. An empty rectangle means
// that one of them failed.
QRect FOLRunningProgram::focusWindow(const QString &titlePattern, int timeoutMs)
{
    QRect window;
    const bool shown = poll(
        [&] {
            // A window can be found before anything is drawn in it, hence the second condition on
            // the trace.
            window = FOLScreen::findWindow(titlePattern, 0);
            QFile trace(m_tracePath);
            return !window.isEmpty() && trace.open(QIODevice::ReadOnly) &&
                   trace.readAll().contains("painted ");
        },
        timeoutMs, QStringLiteral("no painted window titled %1").arg(titlePattern));
    if (!shown)
        return QRect();
    // There is no window manager to hand out the focus; the window has it once
    // the X server says so.
    QByteArray id;
    const bool focused = poll(
        [&] {
            id = xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), titlePattern});
            // Several windows may match; the first one listed is used.
            id = id.split('\n').first();
            if (id.isEmpty())
                return false;
            FOLScreen::xdotool(
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(id)});
            return xdotoolOutput({QStringLiteral("getwindowfocus")}) == id;
        },
        timeoutMs, QStringLiteral("the window titled %1 took no focus").arg(titlePattern));
    if (!focused)
        return QRect();
    // Counted once, at the first success, and kept: a later count could include open menus.
    if (m_untitledWindows < 0)
        m_untitledWindows = windows(true).size();
    return window;
}

// Unlike focusWindow(), this never asks for the focus; the program has to move it there itself.
bool FOLRunningProgram::waitForKeyboardOn(const QString &titlePattern, int timeoutMs)
{
    return poll(
        [&] {
            const QByteArray id = xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), titlePattern})
                                      .split('\n')
                                      .first();
            return !id.isEmpty() && xdotoolOutput({QStringLiteral("getwindowfocus")}) == id;
        },
        timeoutMs, QStringLiteral("the window titled %1 was not given the keyboard").arg(titlePattern));
}

bool FOLRunningProgram::waitForFocus(const QString &className, int timeoutMs)
{
    return poll(
        [&] {
            QFile file(m_tracePath);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            const QString trace = QString::fromUtf8(file.readAll());
            // Only the latest focus line counts, and the line break in the pattern ties it to a
            // line's start. In "painted x\nfocus QLineEdit\n" the match is at 9, and the 7
            // characters skipped lead to "QLineEdit".
            const int last = trace.lastIndexOf(QLatin1String("\nfocus "));
            return last >= 0 && trace.mid(last + 7).section(QLatin1Char('\n'), 0, 0) == className;
        },
        timeoutMs, QStringLiteral("the keyboard did not reach a %1").arg(className));
}

bool FOLRunningProgram::waitForNoWindow(const QString &titlePattern, int timeoutMs)
{
    return poll([&] { return FOLScreen::findWindow(titlePattern, 0).isEmpty(); }, timeoutMs,
                QStringLiteral("a window titled %1 still shows").arg(titlePattern));
}

bool FOLRunningProgram::waitForPopups(int count, int timeoutMs)
{
    // With 1 untitled window counted at first and 3 now, 2 popups are open. An ended program has
    // no windows, which gives -1 there and so does not pass for 0 popups.
    return poll([&] { return windows(true).size() - qMax(0, m_untitledWindows) == count; }, timeoutMs,
                QStringLiteral("not %1 menus or popups open").arg(count));
}

// The earlier image must be of the same area, as images of different sizes are unequal and would
// end the wait at once.
bool FOLRunningProgram::waitForChange(const QRect &area, const QImage &before, QImage *shot, int timeoutMs)
{
    return waitForScreen(
        area, [&](const QImage &now) { return now != before; }, QStringLiteral("no change on the screen"),
        shot, timeoutMs);
}

bool FOLRunningProgram::waitForScreen(const QRect &area, const std::function<bool(const QImage &)> &check,
                                      const QString &what, QImage *shot, int timeoutMs)
{
    QImage now;
    const bool shown = poll(
        [&] {
            now = FOLScreen::grabScreen(area);
            return !now.isNull() && check(now);
        },
        timeoutMs, what);
    // The last grab is handed over after a timeout too, so the caller can look at what was there
    // instead; it may be null.
    if (shot)
        *shot = now;
    return shown;
}

bool FOLRunningProgram::waitForEnd(int timeoutMs)
{
    // The state is asked first because waitForFinished() returns false for a process that has
    // already ended.
    if (!poll([this] { return state() == QProcess::NotRunning || waitForFinished(50); }, timeoutMs,
              QStringLiteral("the program did not end")))
        return false;
    // poll() has just cleared m_failure, so a crash or a nonzero exit code needs its own text.
    if (exitStatus() != QProcess::NormalExit || exitCode() != 0) {
        m_failure = QStringLiteral("the program ended with %1 (%2)")
                        .arg(exitCode())
                        .arg(exitStatus() == QProcess::NormalExit ? QStringLiteral("normally")
                                                                  : QStringLiteral("crashed"));
        return false;
    }
    return true;
}
