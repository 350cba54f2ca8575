// Prints how long a writer waits for the window of a project: from starting
// "folianter PATH" to the window's first paint (the program run as a process
// on the offscreen platform, with a home folder of its own), for a project of
// 5,000 documents (1M words) and for a small one of 10. For each: the wall
// time and the processor time the program took until then (the machine may
// be busy: the processor time shows what the program itself spent), best and
// median of a few runs, and the median time at which each step of start-up
// began. Then, inside one process, from opening the project folder to the
// window painted, and the memory the window holds once every document of the
// large project was shown in it.
//
// "bench_windowopen FOLDER" makes the projects in FOLDER and keeps them there,
// for profiling the program on them by hand (remove Files/user.lock before
// running the program on one). "bench_windowopen FOLDER PROGRAM" starts
// PROGRAM in place of this build's program (another build's, to compare).

#include "folactionsetservice.h"
#include "folmainwindow.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "folwindowactionsets.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextStream>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int Runs = 7;

struct Figure
{
    double best = 0;
    double median = 0;
};

Figure figure(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.first(), values.at(values.size() / 2)};
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The processor time (user and system) a process has taken, in milliseconds.
double processorMs(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name, which ends with the last ')'.
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000.0 / sysconf(_SC_CLK_TCK);
}

double residentMb()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.simplified().split(' ').value(1).toDouble() / 1024;
    }
    return -1;
}

// 200 words in two paragraphs, different for every document.
QString sceneText(int scene)
{
    static const QStringList words = QStringLiteral(
                                         "the rain had not stopped since ferry left and nobody on quay believed "
                                         "letter she walked along harbour wall counting boats waiting for her "
                                         "brother who never came back from sea village was quiet except gulls")
                                         .split(QLatin1Char(' '));
    QString text;
    for (int word = 0; word < 200; ++word) {
        text += words.at((scene * 7 + word * 13 + word / 5) % words.size());
        text += word == 99 ? QStringLiteral(".\n") : word == 199 ? QStringLiteral(".") : QStringLiteral(" ");
    }
    return text;
}

// Chapters of up to 100 scenes in the Draft, every scene with its text.
bool makeProject(const QString &path, int documents)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return false;
    const QModelIndex draft = model->draftFolderIndex();
    const int chapters = qMax(1, documents / 100);
    model->insertRows(0, chapters - 1, draft);
    int scene = 0;
    for (int chapter = 0; chapter < chapters; ++chapter) {
        const QModelIndex parent = model->index(chapter, 0, draft);
        const int scenes = documents / chapters - (chapter == 0 ? 1 : 0);
        model->insertRows(0, scenes, parent);
        for (int row = 0; row < scenes; ++row) {
            FOLTextDocument *text = model->textDocument(model->index(row, 0, parent));
            QTextCursor(text).insertText(sceneText(scene++));
            model->releaseDocument(text);
        }
        // Written chapter by chapter, so that the texts do not all stay in memory.
        if (!model->save(true))
            return false;
    }
    return true;
}

class Painted : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

struct ProgramRun
{
    double wallMs = -1;
    double processorMs = -1;
    // When each step of start-up began, from the process start.
    QMap<QString, double> steps;
};

QStringList traceLines(const QString &trace)
{
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One start of the program, to its window's first paint.
ProgramRun programRun(const QString &program, const QString &project, const QString &home)
{
    ProgramRun run;
    const QString trace = home + QStringLiteral("/trace.txt");
    QFile::remove(trace);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("FOLIANTER_TRACE_FILE"), trace);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {project});
    double firstStep = -1;
    while (timer.elapsed() < 30000) {
        QFile file(trace);
        const QByteArray traced = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (firstStep < 0 && traced.startsWith("step 1"))
            firstStep = timer.nsecsElapsed() / 1e6;
        if (traced.contains("painted ")) {
            run.wallMs = timer.nsecsElapsed() / 1e6;
            run.processorMs = processorMs(process.processId());
            break;
        }
        QThread::usleep(200);
    }
    process.kill();
    process.waitForFinished(10000);
    if (run.wallMs < 0)
        return run;

    // "step N +MS" and "phase NAME +MS": MS after the first step, which the
    // process reached when the trace first showed it.
    const QRegularExpression stepLine(QStringLiteral("^((?:step|phase) \\S+) \\+([0-9.]+)$"));
    for (const QString &line : traceLines(trace)) {
        const QRegularExpressionMatch match = stepLine.match(line);
        if (match.hasMatch())
            run.steps.insert(match.captured(1), firstStep + match.captured(2).toDouble());
    }
    run.steps.insert(QStringLiteral("painted"), run.wallMs);
    return run;
}

void measureProgram(QTextStream &out, const QString &program, const QString &project, const QString &what)
{
    // One home for every run, as one writer's; the lock a killed run leaves is this program's own.
    QTemporaryDir home;
    // A run that is killed leaves its lock; one of a run by hand on a kept
    // project would stop this one at the question whether to open it anyway.
    const QString lock = project + QStringLiteral("/Files/user.lock");
    QVector<double> wall;
    QVector<double> processor;
    QMap<QString, QVector<double>> steps;
    for (int run = 0; run < Runs; ++run) {
        QFile::remove(lock);
        const ProgramRun measured = programRun(program, project, home.path());
        if (measured.wallMs < 0) {
            out << "  run " << run << ": no window within 30 s\n";
            continue;
        }
        wall << measured.wallMs;
        processor << measured.processorMs;
        for (auto it = measured.steps.constBegin(); it != measured.steps.constEnd(); ++it)
            steps[it.key()] << it.value();
    }
    QFile::remove(lock);
    if (wall.isEmpty()) {
        out << what << ": not measured\n";
        return;
    }
    const Figure w = figure(wall);
    const Figure p = figure(processor);
    out << QStringLiteral("%1: best %2 ms, median %3 ms; processor time best %4 ms, median %5 ms\n")
               .arg(what)
               .arg(w.best, 0, 'f', 1)
               .arg(w.median, 0, 'f', 1)
               .arg(p.best, 0, 'f', 0)
               .arg(p.median, 0, 'f', 0);
    // The steps of start-up and the phases of opening the project (within
    // step 12), in the order they began.
    QVector<QPair<double, QString>> began;
    for (auto it = steps.constBegin(); it != steps.constEnd(); ++it)
        began << qMakePair(median(it.value()), it.key());
    std::sort(began.begin(), began.end());
    out << "  median time each step began:";
    for (const auto &step : qAsConst(began))
        out << QStringLiteral(" %1 %2").arg(step.second).arg(step.first, 0, 'f', 1);
    out << " ms\n";
    out.flush();
}

// Every text item under the index, in binder order.
void collectTexts(FOLProjectModel *model, const QModelIndex &parent, QModelIndexList *found)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        found->append(index);
        collectTexts(model, index, found);
    }
}

// Every document of the project shown once in the window's editor, as a
// writer reading through it would: the memory resident then, and after the
// writer's next Save, which lets go of the documents nobody shows.
int measureMemory(QTextStream &out, const QString &path)
{
    FOLProjectFolderFormat format;
    FOLProjectModel *model = format.openProjectFolder(path, QString(), nullptr);
    if (!model)
        return 1;
    auto *window = new FOLMainWindow(model);
    window->show();
    QCoreApplication::processEvents();
    const double opened = residentMb();
    QModelIndexList items;
    collectTexts(model, model->draftFolderIndex(), &items);
    int mostLoaded = 0;
    for (const QModelIndex &index : qAsConst(items)) {
        window->showInCurrent(index);
        QCoreApplication::processEvents();
        mostLoaded = qMax(mostLoaded, model->loadedItems().size());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double shown = residentMb();
    const int loaded = model->loadedItems().size();
    // The writer's Save, which writes the project whether or not it changed.
    window->saveProject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    out << QStringLiteral("memory resident, 5,000 documents: window open %1 MB; every document shown once "
                          "(%2 items) %3 MB, %4 items' documents loaded (at most %5); after a save %6 MB, %7 "
                          "loaded\n")
               .arg(opened, 0, 'f', 0)
               .arg(items.size())
               .arg(shown, 0, 'f', 0)
               .arg(loaded)
               .arg(mostLoaded)
               .arg(residentMb(), 0, 'f', 0)
               .arg(model->loadedItems().size());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    FOLWindowActionSets actionSets;
    FOLActionSetService::install(&actionSets);
    QTemporaryDir folder;
    const QStringList arguments = app.arguments();
    if (arguments.size() > 2 && arguments.at(1) == QLatin1String("--memory"))
        return measureMemory(out, arguments.at(2));
    const QDir kept(arguments.size() > 1 ? arguments.at(1) : folder.path());
    const QString large = kept.absoluteFilePath(QStringLiteral("Bench.folia"));
    const QString small = kept.absoluteFilePath(QStringLiteral("Small.folia"));
    out << "load average before: " << loadAverage() << "\n";
    out.flush();

    FOLProjectFolderFormat format;
    for (const auto &project : {qMakePair(large, 5000), qMakePair(small, 10)}) {
        if (!QFile::exists(project.first) && !makeProject(project.first, project.second)) {
            out << "could not make " << project.first << "\n";
            return 1;
        }
        // The first open builds the search index; a writer's later opens find it ready.
        std::unique_ptr<FOLProjectModel>(format.openProjectFolder(project.first, QString(), nullptr));
    }

#ifdef FOLIANTER_PROGRAM
    QString folianter = QStringLiteral(FOLIANTER_PROGRAM);
#else
    QString folianter;
#endif
    if (arguments.size() > 2)
        folianter = arguments.at(2);
    if (!folianter.isEmpty() && QFile::exists(folianter)) {
        measureProgram(out, folianter, large,
                       QStringLiteral("folianter PATH to the window painted, 5,000 documents, 1M words"));
        measureProgram(out, folianter, small, QStringLiteral("folianter PATH to the window painted, 10 documents"));
    } else {
        out << "folianter PATH: the program is not built\n";
    }

    QVector<double> inProcess;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        FOLProjectModel *model = format.openProjectFolder(large, QString(), nullptr);
        auto *window = new FOLMainWindow(model);
        Painted painted;
        window->installEventFilter(&painted);
        window->show();
        while (!painted.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        inProcess << timer.nsecsElapsed() / 1e6;
        window->removeEventFilter(&painted);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const Figure f = figure(inProcess);
    out << QStringLiteral("open the project folder to the window painted, in process, 5,000 documents: "
                          "best %1 ms, median %2 ms\n")
               .arg(f.best, 0, 'f', 1)
               .arg(f.median, 0, 'f', 1);
    out.flush();

    // Memory, in a process of its own that holds nothing else.
    QProcess memory;
    memory.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    memory.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), large});
    if (memory.waitForFinished(600000))
        out << QString::fromUtf8(memory.readAllStandardOutput());
    else
        out << "memory: not measured\n";
    out << "load average after: " << loadAverage() << "\n";
    FOLActionSetService::install(nullptr);
    return 0;
}
