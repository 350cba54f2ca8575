// Prints how long a writer waits for the program to end after Ctrl+Q: the real
// program on an X screen, a project open in its window, from the key to the
// process gone. For a project of 5,000 documents and for a small one of 10,
// each with nothing changed and with a new document made just before (the
// small one also while another program writes to the same disk); and for a
// text of 30,000 words with a few words typed into it, once right after the
// typing and once after the autosave has written them. Each figure is the
// best and the median of a few runs; after each run of the typed text the
// benchmark checks that the words typed are in the document's file.
//
// Needs an X screen with xdotool: run it as
//   tests/run-on-screen.sh build/benchmarks/bench_quit
// With FOLIANTER_TRACE_FILE set the program also says when each step of its
// end began; those lines are printed for the last run of each project.

#include "benchscreen.h"
#include "benchtext.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "rtfdocumentreader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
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

// The machine's load: on a busy machine every figure is larger.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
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
               bool change, QString *failure)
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
    if (change)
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

// Draft > "Scene": a text of 30,000 words; the path of its document file.
QString makeNovel(const QString &path, QString *failure)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model) {
        *failure = QStringLiteral("could not make the project");
        return QString();
    }
    const QModelIndex scene = model->index(0, 0, model->draftFolderIndex());
    model->setTitle(scene, QStringLiteral("Scene"));
    FOLTextDocument *document = model->textDocument(scene);
    QTextCursor(document).insertText(novelText(30000, 120, 15));
    model->releaseDocument(document);
    if (!model->save(true)) {
        *failure = QStringLiteral("could not save the project");
        return QString();
    }
    return path + QStringLiteral("/Files/Docs/%1.rtf").arg(model->identity(scene));
}

// The text of a document file as the program would read it.
QString documentText(const QString &fileName)
{
    QFile file(fileName);
    QTextDocument document;
    if (!file.open(QIODevice::ReadOnly) || !RTFDocumentReader(&file).read(&document))
        return QString();
    return document.toPlainText();
}

enum class QuitAfter { Typing, Autosave };

// One run of the program on the text of 30,000 words: a few words typed into
// it, Ctrl+Q right after them or once the autosave has written them; the time
// from the key to the end of the program, or -1 with the reason. The program
// runs with the home and settings the caller set in this process's
// environment.
double typedQuitRun(const QString &program, const QString &project, const QString &documentFile,
                    QuitAfter when, int run, QStringList *trace, QString *failure)
{
    FOLRunningProgram running;
    if (!openFirstText(running, program, project, failure))
        return -1;
    // Words of each run's own, so that the check finds this run's; the
    // first may be capitalised where the click put the cursor after a
    // sentence's end.
    const QString words = QStringLiteral(" and the ferry came back at dusk %1 ").arg(run + 1);
    const QString kept = words.trimmed().section(QLatin1Char(' '), 1);
    const auto onDisk = [&] { return documentText(documentFile).contains(kept); };
    if (!FOLScreen::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), words})) {
        *failure = QStringLiteral("xdotool could not type");
        return -1;
    }
    if (when == QuitAfter::Autosave &&
        !running.waitUntil(onDisk, QStringLiteral("the autosave did not write the typed words"))) {
        *failure = running.failure();
        return -1;
    }

    QElapsedTimer timer;
    timer.start();
    if (!FOLScreen::key(QStringLiteral("ctrl+q"))) {
        *failure = QStringLiteral("xdotool could not press Ctrl+Q");
        return -1;
    }
    if (!running.waitForEnd(180000)) {
        *failure = running.failure();
        return -1;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    *trace = running.traceLines();
    if (!onDisk()) {
        *failure = QStringLiteral("the words typed before Ctrl+Q are not in the document's file");
        return -1;
    }
    return ms;
}

// A home of the program's own for the benchmark's runs, with the autosave
// after the given number of seconds.
void useHome(const QString &home, int saveInterval)
{
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.toLocal8Bit());
    QSettings store(home + QStringLiteral("/XDG_CONFIG_HOME/Folianter/Folianter.conf"), QSettings::IniFormat);
    store.setValue(QStringLiteral("Options/General/saveInterval"), saveInterval);
}

void printFigure(QTextStream &out, const QString &what, const QVector<double> &ms, const QStringList &trace)
{
    if (ms.isEmpty()) {
        out << what << ": not measured\n";
        return;
    }
    const Figure f = figure(ms);
    out << QStringLiteral("%1: best %2 ms, median %3 ms\n")
               .arg(what)
               .arg(f.best, 0, 'f', 1)
               .arg(f.median, 0, 'f', 1);
    for (const QString &line : trace) {
        if (line.startsWith(QLatin1String("quit")))
            out << "  " << line << "\n";
    }
    out.flush();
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

    out << "load average before: " << loadAverage() << "\n";
    QTemporaryDir folder;
    // Another program writing to the same disk and flushing it, as a backup
    // or a build does: every flush of the program's waits behind its writes.
    QProcess busyDisk;
    const auto measure = [&](const QString &path, int documents, const QString &disk) {
        // One home for every run, as one writer's; a first run that is not
        // counted leaves what any session leaves (the window's layout, the
        // search index), as a writer's earlier sessions have.
        QTemporaryDir home;
        const QString trace = home.filePath(QStringLiteral("trace.txt"));
        for (bool change : {false, true}) {
            QVector<double> ms;
            for (int run = change ? 0 : -2; run < Runs; ++run) {
                QString failure;
                const double quit = quitRun(folianter, path, home.path(), trace, change, &failure);
                if (!failure.isEmpty())
                    out << "run " << run << ": " << failure << "\n";
                if (quit >= 0 && run >= 0)
                    ms << quit;
            }
            out << "project: " << documents << " documents, " << disk << "\n";
            printFigure(out,
                        change ? QStringLiteral("Ctrl+Q after a new document to the process gone")
                               : QStringLiteral("Ctrl+Q with nothing changed to the process gone"),
                        ms, traceLines(trace));
        }
    };
    for (int documents : {10, 5000}) {
        const QString path = folder.filePath(QStringLiteral("Bench%1.folia").arg(documents));
        if (!makeProject(path, documents)) {
            out << "could not make a project of " << documents << " documents\n";
            return 1;
        }
        measure(path, documents, QStringLiteral("disk idle"));
        if (documents == 10) {
            busyDisk.start(
                QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("while :; do dd if=/dev/zero of='%1' bs=1M count=64 "
                                                      "conv=fdatasync 2>/dev/null; done")
                                           .arg(folder.filePath(QStringLiteral("busy")))});
            if (busyDisk.waitForStarted()) {
                measure(path, documents, QStringLiteral("another program writing to the disk"));
                busyDisk.kill();
                busyDisk.waitForFinished();
            }
        }
    }

    QString failed;
    const QString novel = folder.filePath(QStringLiteral("Novel.folia"));
    const QString documentFile = makeNovel(novel, &failed);
    if (documentFile.isEmpty()) {
        out << failed << "\n";
        return 1;
    }
    // The program this process starts from here on shows its window on the X screen.
    qputenv("QT_QPA_PLATFORM", "xcb");
    out << "a text of 30,000 words, a few words typed into it\n";
    const struct
    {
        QuitAfter when;
        int saveInterval; // seconds
        const char *what;
    } cases[] = {{QuitAfter::Typing, 600, "Ctrl+Q right after the words to the program's end"},
                 {QuitAfter::Autosave, 2, "Ctrl+Q after the autosave wrote them to the program's end"}};
    for (const auto &c : cases) {
        QTemporaryDir home;
        useHome(home.path(), c.saveInterval);
        QVector<double> ms;
        QStringList trace;
        for (int run = 0; run < Runs; ++run) {
            QString failure;
            const double quit = typedQuitRun(folianter, novel, documentFile, c.when, run, &trace, &failure);
            if (!failure.isEmpty())
                out << "run " << run << ": " << failure << "\n";
            if (quit >= 0)
                ms << quit;
            QFile::remove(novel + QStringLiteral("/Files/user.lock"));
        }
        printFigure(out, QLatin1String(c.what), ms, trace);
    }
    out << "load average after: " << loadAverage() << "\n";
    return 0;
}
