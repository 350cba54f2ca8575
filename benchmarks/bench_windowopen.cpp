// Prints how long a writer waits for the window of a project of 5,000
// documents: from starting "folianter PATH" to the window's first paint (the
// program run as a process on the offscreen platform, with a home folder of
// its own), and, inside one process, from opening the project folder to the
// window painted. Each figure is the best and the median of a few runs.

#include "folactionsetservice.h"
#include "folmainwindow.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folwindowactionsets.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

constexpr int Documents = 5000;
constexpr int Runs = 5;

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

// The program's time to its window's first paint, or -1 when it did not paint in time.
double programRun(const QString &program, const QString &project, const QString &home)
{
    const QString trace = home + QStringLiteral("/trace.txt");
    QFile::remove(trace);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("FOLIANTER_TRACE_FILE"), trace);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {project});
    double ms = -1;
    while (timer.elapsed() < 30000) {
        QFile file(trace);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("painted ")) {
            ms = timer.nsecsElapsed() / 1e6;
            break;
        }
        QThread::usleep(500);
    }
    process.kill();
    process.waitForFinished(10000);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    FOLWindowActionSets actionSets;
    FOLActionSetService::install(&actionSets);
    // "bench_windowopen FOLDER" makes the project in FOLDER and keeps it
    // there, for profiling the program on it afterwards.
    QTemporaryDir folder;
    const QStringList arguments = app.arguments();
    const QString path = arguments.size() > 1 ? QDir(arguments.at(1)).absoluteFilePath(QStringLiteral("Bench.folia"))
                                              : folder.filePath(QStringLiteral("Bench.folia"));
    FOLProjectFolderFormat format;

    // 50 chapters of 100 scenes in the Draft, every scene with a short text.
    if (!QFile::exists(path)) {
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        const QModelIndex draft = model->draftFolderIndex();
        model->insertRows(0, 49, draft);
        for (int chapter = 0; chapter < 50; ++chapter)
            model->insertRows(0, Documents / 50 - (chapter == 0 ? 1 : 0), model->index(chapter, 0, draft));
        model->save(true);
    }
    // The first open builds the search index; a writer's later opens find it ready.
    std::unique_ptr<FOLProjectModel>(format.openProjectFolder(path, QString(), nullptr));

    QVector<double> inProcess;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        FOLProjectModel *model = format.openProjectFolder(path, QString(), nullptr);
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

    QVector<double> program;
#ifdef FOLIANTER_PROGRAM
    const QString folianter = QStringLiteral(FOLIANTER_PROGRAM);
#else
    const QString folianter;
#endif
    if (!folianter.isEmpty() && QFile::exists(folianter)) {
        // One home for every run, as one writer's; the lock a killed run leaves is this program's own.
        QTemporaryDir home;
        for (int run = 0; run < Runs; ++run) {
            const double ms = programRun(folianter, path, home.path());
            if (ms >= 0)
                program << ms;
            else
                out << "run " << run << ": no window within 30 s\n";
        }
    }

    const auto print = [&](const char *what, const QVector<double> &ms) {
        if (ms.isEmpty()) {
            out << what << ": not measured\n";
            return;
        }
        const Figure f = figure(ms);
        out << QStringLiteral("%1: best %2 ms, median %3 ms\n")
                   .arg(QLatin1String(what))
                   .arg(f.best, 0, 'f', 1)
                   .arg(f.median, 0, 'f', 1);
    };
    out << "project: " << Documents << " documents in 50 chapters\n";
    print("folianter PATH to the window painted", program);
    print("open the project folder to the window painted, in process", inProcess);
    FOLActionSetService::install(nullptr);
    return 0;
}
