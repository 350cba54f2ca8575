// Prints how long a writer waits for the program to end after Ctrl+Q: the real
// program on an X screen, a project open in its window and one change typed,
// from the key to the process gone. For a project of 5,000 documents and for
// a small one of 10; each figure is the best and the median of a few runs.
//
// Needs an X screen with xdotool: run it as
//   tests/run-on-screen.sh build/benchmarks/bench_quit
// With FOLIANTER_TRACE_FILE set the program also says when each step of its
// end began; those lines are printed for the last run of each project.

#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

constexpr int Runs = 3;

struct Figure
{
    double best = 0;
    double median = 0;
};

Figure figure(QVector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms.at(ms.size() / 2)};
}

bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A project of the given number of documents in chapters of 100 (or one
// chapter), each with a paragraph of text.
bool makeProject(const QString &path, int documents)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return false;
    const QModelIndex draft = model->draftFolderIndex();
    const int chapters = qMax(1, documents / 100);
    model->insertRows(0, chapters - 1, draft);
    for (int chapter = 0; chapter < chapters; ++chapter) {
        const QModelIndex parent = model->index(chapter, 0, draft);
        const int scenes = documents / chapters - (chapter == 0 ? 1 : 0);
        model->insertRows(0, scenes, parent);
        for (int scene = 0; scene < scenes; ++scene) {
            FOLTextDocument *text = model->textDocument(model->index(scene, 0, parent));
            QTextCursor(text).insertText(
                QStringLiteral("Scene %1 of chapter %2. The rain had not stopped since the ferry left, and "
                               "nobody on the quay believed the letter.")
                    .arg(scene)
                    .arg(chapter));
            model->releaseDocument(text);
        }
    }
    return model->save(true);
}

QStringList traceLines(const QString &trace)
{
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The time from Ctrl+Q to the end of the program, or -1 when a step failed.
double quitRun(const QString &program, const QString &project, const QString &home, const QString &trace,
               QString *failure)
{
    QFile::remove(trace);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("FOLIANTER_TRACE_FILE"), trace);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {project});
    const auto fail = [&](const QString &why) {
        *failure = why;
        process.kill();
        process.waitForFinished(10000);
        return -1.0;
    };
    QElapsedTimer waited;
    waited.start();
    while (!traceLines(trace).join(QLatin1Char('\n')).contains(QLatin1String("painted "))) {
        if (process.state() == QProcess::NotRunning)
            return fail(QStringLiteral("the program ended before its window painted"));
        if (waited.elapsed() > 120000)
            return fail(QStringLiteral("no window within two minutes"));
        QThread::msleep(20);
    }
    if (!xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QStringLiteral("^Folianter - "), QStringLiteral("windowfocus"),
                  QStringLiteral("--sync")}))
        return fail(QStringLiteral("the window took no focus"));
    // A change for the save to write: a new document (Ctrl+N) in the binder.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+n"), QStringLiteral("Return")});

    QElapsedTimer timer;
    timer.start();
    if (!xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}))
        return fail(QStringLiteral("xdotool could not press Ctrl+Q"));
    if (!process.waitForFinished(180000))
        return fail(QStringLiteral("still running three minutes after Ctrl+Q"));
    const double ms = timer.nsecsElapsed() / 1e6;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        *failure = QStringLiteral("ended with %1").arg(process.exitCode());
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    // This process only makes projects and starts the program; the program
    // itself runs on the X screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        out << "needs an X screen and xdotool: tests/run-on-screen.sh " << argv[0] << "\n";
        return 1;
    }
#ifdef FOLIANTER_PROGRAM
    const QString folianter = QStringLiteral(FOLIANTER_PROGRAM);
#else
    const QString folianter;
#endif
    if (folianter.isEmpty() || !QFile::exists(folianter)) {
        out << "the program is not built\n";
        return 1;
    }

    QTemporaryDir folder;
    for (int documents : {10, 5000}) {
        const QString path = folder.filePath(QStringLiteral("Bench%1.folia").arg(documents));
        if (!makeProject(path, documents)) {
            out << "could not make a project of " << documents << " documents\n";
            return 1;
        }
        // One home for every run, as one writer's.
        QTemporaryDir home;
        const QString trace = home.filePath(QStringLiteral("trace.txt"));
        QVector<double> ms;
        for (int run = 0; run < Runs; ++run) {
            QString failure;
            const double quit = quitRun(folianter, path, home.path(), trace, &failure);
            if (!failure.isEmpty())
                out << "run " << run << ": " << failure << "\n";
            if (quit >= 0)
                ms << quit;
        }
        out << "project: " << documents << " documents\n";
        if (ms.isEmpty()) {
            out << "Ctrl+Q to the program's end: not measured\n";
            continue;
        }
        const Figure f = figure(ms);
        out << QStringLiteral("Ctrl+Q to the program's end: best %1 ms, median %2 ms\n")
                   .arg(f.best, 0, 'f', 1)
                   .arg(f.median, 0, 'f', 1);
        for (const QString &line : traceLines(trace)) {
            if (line.startsWith(QLatin1String("quit")))
                out << "  " << line << "\n";
        }
        out.flush();
    }
    return 0;
}
