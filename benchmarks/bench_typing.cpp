// Prints the processor time the running program spends on each character a
// writer types: the real program on an X screen, a document of 30,000 words
// in its editor with the spelling underline on, 200 characters typed into it
// with xdotool, and the program's processor time taken from /proc before the
// first key and once it is idle again after the last. Best and median of a
// few runs, with the machine's load: a busy machine makes every figure
// larger.
//
// Beside it, the same figure for a bare QTextEdit in a process of its own
// (this program, started with --reference), showing the same document read
// from the same file, wrapped at the same width, on the same screen: what
// any editor of the toolkit pays there for a character (its layout, its
// painting on a software screen, the X events). The runs alternate, so that
// both see the same load, and the ratio of the medians says how much the
// program adds.
//
// Needs an X screen with xdotool: run it as
//   tests/run-on-screen.sh build/benchmarks/bench_typing [PROGRAM]
// PROGRAM, when given, is measured in place of this build's program (another
// build's, to compare). To profile the program while it types, set
// FOLIANTER_PROFILE_COMMAND to a shell command with %1 for its process ID
// ("exec perf record -g -p %1"): it runs from just before the first key until
// the program is idle after the last, and is ended with SIGINT.

#include "benchscreen.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "foltrace.h"
#include "rtfdocumentreader.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int Runs = 5;
constexpr int Characters = 200;
// The program's editor wraps its text at this width.
constexpr int WrapWidth = 500;
const char ReferenceTitle[] = "Bare QTextEdit";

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
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000.0 / sysconf(_SC_CLK_TCK);
}

// Waits until the process has taken no processor time for half a second
// (at most a minute); its processor time then.
double idleProcessorMs(qint64 pid)
{
    QElapsedTimer deadline;
    deadline.start();
    double last = processorMs(pid);
    QElapsedTimer still;
    still.start();
    while (deadline.elapsed() < 60000) {
        QThread::msleep(50);
        const double now = processorMs(pid);
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() >= 500) {
            break;
        }
    }
    return last;
}

// Draft > "Scene": 30,000 words in 250 paragraphs, a misspelt word now and then.
QString makeProject(const QString &path, int *sceneID)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return QStringLiteral("could not make the project");
    const QModelIndex scene = model->index(0, 0, model->draftFolderIndex());
    model->setTitle(scene, QStringLiteral("Scene"));
    *sceneID = model->identity(scene);
    static const QStringList words =
        QStringLiteral("the rain had not stopped since ferry left and nobody on quay believed letter she "
                       "walked along harbour wall counting boats waiting for her brother who never came back "
                       "from sea village was quiet except gulls")
            .split(QLatin1Char(' '));
    QString text;
    for (int paragraph = 0; paragraph < 250; ++paragraph) {
        for (int word = 0; word < 120; ++word) {
            const QString next = word == 60 && paragraph % 5 == 0
                                     ? QStringLiteral("recieve")
                                     : words.at((paragraph * 11 + word * 7 + word / 3) % words.size());
            text += word == 0 ? next.at(0).toUpper() + next.mid(1) : next;
            text += word == 119 ? QStringLiteral(".") : QStringLiteral(" ");
        }
        if (paragraph < 249)
            text += QLatin1Char('\n');
    }
    FOLTextDocument *document = model->textDocument(scene);
    QTextCursor(document).insertText(text);
    model->releaseDocument(document);
    return model->save(true) ? QString() : QStringLiteral("could not save the project");
}

// Starts FOLIANTER_PROFILE_COMMAND, if set, on the process; ends it when
// it goes.
class Profiler
{
public:
    explicit Profiler(qint64 pid)
    {
        const QString command = qEnvironmentVariable("FOLIANTER_PROFILE_COMMAND");
        if (command.isEmpty())
            return;
        m_process.start(QStringLiteral("sh"), {QStringLiteral("-c"), command.arg(pid)});
        m_process.waitForStarted();
    }
    ~Profiler()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGINT);
        m_process.waitForFinished(60000);
    }

private:
    QProcess m_process;
};

// Types the characters into the running process, which has the keyboard;
// the processor time it took per character, or -1.
double typeCharacters(FOLRunningProgram &running, bool profile, QString *failure)
{
    const double before = idleProcessorMs(running.processId());
    std::unique_ptr<Profiler> profiler(profile ? new Profiler(running.processId()) : nullptr);
    const QString typed = QStringLiteral("so she went on then the rain came ").repeated(8).left(Characters);
    if (!FOLScreen::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), typed})) {
        *failure = QStringLiteral("xdotool could not type");
        return -1;
    }
    const double after = idleProcessorMs(running.processId());
    return (after - before) / Characters;
}

// One run of the program: the processor time per typed character, or -1
// with the reason.
double typingRun(const QString &program, const QString &project, const QString &documentFile, bool profile,
                 QString *failure)
{
    FOLRunningProgram running;
    if (!openFirstText(running, program, project, failure))
        return -1;
    const QDateTime saved = QFileInfo(documentFile).lastModified();

    const double perCharacter = typeCharacters(running, profile, failure);
    if (perCharacter < 0)
        return -1;

    // The keys reached the document: saved, its file changes.
    FOLScreen::key(QStringLiteral("ctrl+s"));
    QElapsedTimer deadline;
    deadline.start();
    while (QFileInfo(documentFile).lastModified() == saved && deadline.elapsed() < 60000)
        QThread::msleep(50);
    if (QFileInfo(documentFile).lastModified() == saved) {
        *failure = QStringLiteral("the typed text did not reach the document");
        return -1;
    }
    return perCharacter;
}

// One run of the bare editor (this program with --reference), the same way.
double referenceRun(const QString &documentFile, QString *failure)
{
    FOLRunningProgram running;
    if (!running.launch(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--reference"), documentFile})) {
        *failure = QStringLiteral("the bare editor did not start");
        return -1;
    }
    if (running.focusWindow(QStringLiteral("^") + QLatin1String(ReferenceTitle) + QStringLiteral("$"))
            .isEmpty()) {
        *failure = running.failure();
        return -1;
    }
    FOLScreen::parkMouse();
    const double perCharacter = typeCharacters(running, false, failure);
    if (perCharacter < 0)
        return -1;
    if (!running.waitForTrace({QStringLiteral("typed")})) {
        *failure = QStringLiteral("the typed text did not reach the bare editor");
        return -1;
    }
    return perCharacter;
}

// The bare editor: the document's file read into a plain QTextDocument and
// shown in a QTextEdit that wraps it as the program's editor does, the
// cursor in its first paragraph as a click puts the program's there.
int runReference(QApplication &app, const QString &documentFile)
{
    QTextDocument document;
    QFile file(documentFile);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    RTFDocumentReader reader(&file);
    if (!reader.read(&document))
        return 1;
    const int length = document.characterCount();

    QTextEdit editor;
    editor.setWindowTitle(QLatin1String(ReferenceTitle));
    editor.setLineWrapMode(QTextEdit::FixedPixelWidth);
    editor.setLineWrapColumnOrWidth(WrapWidth);
    editor.setDocument(&document);
    QTextCursor cursor(document.firstBlock());
    cursor.setPosition(document.firstBlock().length() / 2);
    editor.setTextCursor(cursor);
    editor.resize(900, 700);
    editor.show();
    editor.setFocus();
    QTimer::singleShot(0, &editor, [&] { folTrace(QStringLiteral("painted ") + documentFile); });
    QObject::connect(&document, &QTextDocument::contentsChanged, &editor, [&] {
        if (document.characterCount() == length + Characters)
            folTrace(QStringLiteral("typed"));
    });
    return app.exec();
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    // The program runs with a home of its own, so that a writer's preferences stay as they are.
    QTemporaryDir home;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit());
    QApplication app(argc, argv);
    if (app.arguments().size() == 3 && app.arguments().at(1) == QLatin1String("--reference"))
        return runReference(app, app.arguments().at(2));
    QTextStream out(stdout);
    QString why;
    if (!FOLScreen::isAvailable(&why)) {
        out << "needs an X screen and xdotool (" << why << "): tests/run-on-screen.sh " << argv[0] << "\n";
        return 1;
    }
#ifdef FOLIANTER_PROGRAM
    QString folianter = QStringLiteral(FOLIANTER_PROGRAM);
#else
    QString folianter;
#endif
    if (app.arguments().size() > 1)
        folianter = app.arguments().at(1);
    if (folianter.isEmpty() || !QFile::exists(folianter)) {
        out << "the program is not built\n";
        return 1;
    }
    {
        // No autosave while the figure is taken: the save is measured elsewhere.
        QSettings store(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
                            QStringLiteral("/Folianter/Folianter.conf"),
                        QSettings::IniFormat);
        store.setValue(QStringLiteral("Options/General/saveInterval"), 600);
    }

    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("Typing.folia"));
    int sceneID = -1;
    const QString failed = makeProject(project, &sceneID);
    if (!failed.isEmpty()) {
        out << failed << "\n";
        return 1;
    }
    const QString documentFile = project + QStringLiteral("/Files/Docs/%1.rtf").arg(sceneID);

    out << "load average before: " << loadAverage() << "\n";
    out.flush();
    QVector<double> perCharacter;
    QVector<double> reference;
    for (int run = 0; run < Runs; ++run) {
        QString failure;
        const double ms = typingRun(folianter, project, documentFile, run == 0, &failure);
        if (ms < 0)
            out << "run " << run << ": " << failure << "\n";
        else
            perCharacter << ms;
        QFile::remove(project + QStringLiteral("/Files/user.lock"));
        const double bare = referenceRun(documentFile, &failure);
        if (bare < 0)
            out << "bare editor, run " << run << ": " << failure << "\n";
        else
            reference << bare;
        out.flush();
    }
    if (perCharacter.isEmpty()) {
        out << "processor time per typed character: not measured\n";
        return 1;
    }
    std::sort(perCharacter.begin(), perCharacter.end());
    out << QStringLiteral(
               "processor time per typed character, 30,000 words, spelling underline on: best %1 ms, "
               "median %2 ms (%3 characters, %4 runs)\n")
               .arg(perCharacter.first(), 0, 'f', 2)
               .arg(median(perCharacter), 0, 'f', 2)
               .arg(Characters)
               .arg(perCharacter.size());
    if (!reference.isEmpty()) {
        std::sort(reference.begin(), reference.end());
        out << QStringLiteral(
                   "a bare QTextEdit, same document and screen, no spelling: best %1 ms, median %2 ms "
                   "(%3 runs); the program takes %4 times as much (medians)\n")
                   .arg(reference.first(), 0, 'f', 2)
                   .arg(median(reference), 0, 'f', 2)
                   .arg(reference.size())
                   .arg(median(perCharacter) / median(reference), 0, 'f', 2);
    }
    out << "load average after: " << loadAverage() << "\n";
    return 0;
}
