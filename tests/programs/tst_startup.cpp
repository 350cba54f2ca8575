// Starts the real program as separate processes, as a user would, and follows
// them through the trace file that the program writes when the tests ask it to.
#include "folprogramsession.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Each test function, and each data row, gets a new folder from init() and loses its processes and
// folder in cleanup(). Between the two, launch() gives a process a trace file in that folder, and
// the tests poll trace() until the line they need is there, mostly "ready", before they check
// anything else.
class tst_Startup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void runsEveryStepInOrder();
    void secondStartHandsOverItsArgument_data();
    void secondStartHandsOverItsArgument();
    void killedInstanceDoesNotBlockTheNextStart();
    void junkOnTheSocketDoesNotStopTheInstance();
    void translation_data();
    void translation();
    void startWithoutPathReopensTheLatestProject_data();
    void startWithoutPathReopensTheLatestProject();
    void windowShowsBeforeTheBackEndsLoad_data();
    void windowShowsBeforeTheBackEndsLoad();
    void copiesCutShortAreClearedAtStart_data();
    void copiesCutShortAreClearedAtStart();

private:
    // The process returned belongs to m_processes and lives until cleanup(); null means that it
    // did not start. An empty workingFolder keeps the test's own folder. Entries of environment
    // have the form NAME=value and replace inherited variables of the same name.
    QProcess *launch(const QString &traceName, const QStringList &arguments = {},
                     const QString &workingFolder = {}, const QStringList &environment = {},
                     const QString &program = QStringLiteral(FOLIANTER_PROGRAM));
    // The name picks the file, so processes of one test need different names to keep their traces
    // apart.
    QString tracePath(const QString &traceName) const { return m_dir->filePath(traceName); }
    QStringList trace(const QString &traceName) const;
    QString traced(const QString &traceName, const QString &what) const;
    QStringList tracedSteps(const QString &traceName) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    // Held by pointer, so that what launch() returned stays valid when the vector grows.
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

namespace {
// In milliseconds, for each single wait: a start, a trace line or an end.
const int startTimeout = 20000;

// The step lines a trace should hold, in the form trace() returns them: steps(2) is "step 1",
// "step 2".
QStringList steps(int last)
{
    QStringList lines;
    for (int number = 1; number <= last; ++number)
        lines << QStringLiteral("step %1").arg(number);
    return lines;
}
} // namespace

void tst_Startup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Runs after a failed or skipped test as well, so no process outlives its test.
void tst_Startup::cleanup()
{
    for (auto &process : m_processes) {
        process->kill();
        // The processes write into the folder, so they must have ended before m_dir removes it.
        process->waitForFinished(startTimeout);
    }
    m_processes.clear();
    m_dir.reset();
}

QProcess *tst_Startup::launch(const QString &traceName, const QStringList &arguments,
                              const QString &workingFolder, const QStringList &environment,
                              const QString &program)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Starting from the inherited environment keeps the variables that the program and the test
    // share, such as XDG_RUNTIME_DIR; the trace file is added to it.
    env.insert(QStringLiteral("FOLIANTER_TRACE_FILE"), tracePath(traceName));
    // Only the first "=" divides: "A=b=c" sets A to "b=c".
    for (const QString &assignment : environment)
        env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    process->setProcessEnvironment(env);
    // What the program writes to standard error appears in the test's own output, where it helps
    // to explain a failure.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!workingFolder.isEmpty())
        process->setWorkingDirectory(workingFolder);
    process->start(program, arguments);
    // On this return the unique_ptr deletes the process, and m_processes never sees it.
    if (!process->waitForStarted(startTimeout))
        return nullptr;
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

// Reads the whole file anew at each call, which is what makes it fit for polling. A file that is
// not there yet gives an empty list, not an error.
QStringList tst_Startup::trace(const QString &traceName) const
{
    QFile file(tracePath(traceName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The line break at the end of the file would otherwise add an empty entry.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Each step also says when it began; here only their order counts.
    lines.replaceInStrings(QRegularExpression(QStringLiteral("^(step \\d+) \\+\\d+\\.\\d$")),
                           QStringLiteral("\\1"));
    // "step 3 +12.5" has become "step 3" by now; lines of another form are as the program wrote
    // them.
    return lines;
}

// The text after "what " on the first such line of the trace.
QString tst_Startup::traced(const QString &traceName, const QString &what) const
{
    // With the space in the prefix, "name" does not match a line that begins with "names".
    const QString prefix = what + QLatin1Char(' ');
    for (const QString &line : trace(traceName)) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    // A missing line and a line with nothing after the space both look empty to the caller.
    return QString();
}

QStringList tst_Startup::tracedSteps(const QString &traceName) const
{
    return trace(traceName).filter(QRegularExpression(QStringLiteral("^step ")));
}

void tst_Startup::runsEveryStepInOrder()
{
    QVERIFY(launch(QStringLiteral("first")));
    QTRY_VERIFY_WITH_TIMEOUT(trace(QStringLiteral("first")).contains(QStringLiteral("ready")), startTimeout);

    // The whole lists are compared, so a step that is missing, repeated or out of order fails. The
    // values below are read without a further wait: the program must have written them by the time
    // it says "ready".
    QCOMPARE(tracedSteps(QStringLiteral("first")), steps(14));
    // What the steps leave behind, seen from inside the running program.
    QCOMPARE(traced(QStringLiteral("first"), QStringLiteral("name")), QStringLiteral("Folianter"));
    QCOMPARE(traced(QStringLiteral("first"), QStringLiteral("style")), QStringLiteral("FOLStyle"));
    QCOMPARE(traced(QStringLiteral("first"), QStringLiteral("menuicons")), QStringLiteral("0"));
    QCOMPARE(traced(QStringLiteral("first"), QStringLiteral("quitonlastwindow")), QStringLiteral("1"));
    QCOMPARE(traced(QStringLiteral("first"), QStringLiteral("tabstreams")), QStringLiteral("1"));
}

// The second start runs in the sub-folder "elsewhere" of the test folder, and the expected paths
// follow from that.
void tst_Startup::secondStartHandsOverItsArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // relative to the test folder; empty: the empty message

    QTest::newRow("no argument sends an empty message") << QStringList() << QString();
    QTest::newRow("relative path made absolute in the sender's folder")
        << QStringList{QStringLiteral("Novel.folia")} << QStringLiteral("elsewhere/Novel.folia");
    // From "elsewhere" this is elsewhere/../Drafts/./Novel.folia, which comes down to
    // Drafts/Novel.folia.
    QTest::newRow("dot segments resolved")
        << QStringList{QStringLiteral("../Drafts/./Novel.folia")} << QStringLiteral("Drafts/Novel.folia");
    QTest::newRow("only the first argument")
        << QStringList{QStringLiteral("First.folia"), QStringLiteral("Second.folia")}
        << QStringLiteral("elsewhere/First.folia");
    QTest::newRow("spaces and non-ASCII letters")
        << QStringList{QStringLiteral("Mein Roman \u00e4\u00df.folia")}
        << QStringLiteral("elsewhere/Mein Roman \u00e4\u00df.folia");
}

void tst_Startup::secondStartHandsOverItsArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    QVERIFY(launch(QStringLiteral("first")));
    QTRY_VERIFY_WITH_TIMEOUT(trace(QStringLiteral("first")).contains(QStringLiteral("ready")), startTimeout);

    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    // The folder must exist before the launch: a process cannot start in a working folder that is
    // missing.
    QVERIFY(QDir().mkpath(elsewhere));
    QProcess *second = launch(QStringLiteral("second"), arguments, elsewhere);
    QVERIFY(second);
    QVERIFY(second->waitForFinished(startTimeout));
    // A crash shows in the exit status, not reliably in the exit code, so both are checked.
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // The second start ends right after the hand-off: no translators, style or project manager.
    QCOMPARE(trace(QStringLiteral("second")), steps(5));

    // contains() compares whole lines. For the empty message the line is "message " with its space
    // at the end, and trace() keeps it because it is not empty.
    const QString message = expected.isEmpty() ? QString() : m_dir->filePath(expected);
    QTRY_VERIFY_WITH_TIMEOUT(trace(QStringLiteral("first")).contains(QStringLiteral("message ") + message),
                             startTimeout);
    // The first instance still runs and listens: a further start reaches it too.
    QCOMPARE(launch(QStringLiteral("third"))->waitForFinished(startTimeout), true);
    // Compares the full trace, not just its steps, so a "ready" or "open" line here would fail
    // too.
    QCOMPARE(trace(QStringLiteral("third")), steps(5));
}

void tst_Startup::killedInstanceDoesNotBlockTheNextStart()
{
    QProcess *first = launch(QStringLiteral("first"));
    QVERIFY(first);
    QTRY_VERIFY_WITH_TIMEOUT(trace(QStringLiteral("first")).contains(QStringLiteral("ready")), startTimeout);
    first->kill(); // SIGKILL: the lock and socket files stay behind
    // The next start must find the process gone, not still ending.
    QVERIFY(first->waitForFinished(startTimeout));

    QVERIFY(launch(QStringLiteral("next"), {QStringLiteral("Novel.folia")}));
    QTRY_VERIFY_WITH_TIMEOUT(trace(QStringLiteral("next")).contains(QStringLiteral("ready")), startTimeout);
    // All 14 steps mean that it took over as the running instance; a start that hands over stops
    // after 5.
    QCOMPARE(tracedSteps(QStringLiteral("next")), steps(14));
    // The instance's own argument is traced as it was given, still relative, while a path handed
    // over by another start arrives absolute.
    QVERIFY(trace(QStringLiteral("next")).contains(QStringLiteral("open Novel.folia")));

    // ...and it is now the instance that later starts hand over to.
    QProcess *later = launch(QStringLiteral("later"), {QStringLiteral("/projects/Other.folia")});
    // Ending by itself with code 0 shows that it handed over; an instance of its own would go on
    // running.
    QVERIFY(later && later->waitForFinished(startTimeout));
    QCOMPARE(later->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        trace(QStringLiteral("next")).contains(QStringLiteral("message /projects/Other.folia")),
        startTimeout);
}

void tst_Startup::junkOnTheSocketDoesNotStopTheInstance()
{
    QVERIFY(launch(QStringLiteral("first")));
    QTRY_VERIFY_WITH_TIMEOUT(trace(QStringLiteral("first")).contains(QStringLiteral("ready")), startTimeout);
    // launch() passes the test's environment on, so the program sees the same runtime folder.
    const QDir runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    // Qt lists sockets only when QDir::System is asked for.
    const QStringList sockets = runtime.entryList({QStringLiteral("folianter-*.socket")}, QDir::System);
    // With more than one match, first() below might be the socket of another instance.
    QCOMPARE(sockets.size(), 1);

    // One client announces a message of 4 GB, another connects and says nothing.
    QLocalSocket greedy;
    greedy.connectToServer(runtime.filePath(sockets.first()));
    QVERIFY(greedy.waitForConnected(startTimeout));
    // The length is given because these are raw bytes and not text. All four are equal, so the
    // byte order in which the number is read makes no difference.
    greedy.write(QByteArray("\xff\xff\xff\xff", 4));
    QVERIFY(greedy.waitForBytesWritten(startTimeout));
    // Stays connected until the function returns, so the hand-over below has to work with an idle
    // client still attached.
    QLocalSocket silent;
    silent.connectToServer(runtime.filePath(sockets.first()));
    QVERIFY(silent.waitForConnected(startTimeout));
    // The test never disconnects this client, so the state can only change when the other end
    // drops it.
    QTRY_COMPARE_WITH_TIMEOUT(greedy.state(), QLocalSocket::UnconnectedState, startTimeout);

    QProcess *second = launch(QStringLiteral("second"), {QStringLiteral("/p/Novel.folia")});
    QVERIFY(second && second->waitForFinished(startTimeout));
    QCOMPARE(second->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        trace(QStringLiteral("first")).contains(QStringLiteral("message /p/Novel.folia")), startTimeout);
}

// The name column serves twice: it is the application name expected and the last part of the data
// folder's path.
void tst_Startup::translation_data()
{
    QTest::addColumn<bool>("installTranslation");
    QTest::addColumn<QString>("name");

    QTest::newRow("missing translation stays English") << false << QStringLiteral("Folianter");
    QTest::newRow("translated application name") << true << QStringLiteral("Foliantin");
}

void tst_Startup::translation()
{
    QFETCH(bool, installTranslation);
    QFETCH(QString, name);

    // The translation folder lies in the data location itself, not in the program's own sub-folder.
    const QString translations = m_dir->filePath(QStringLiteral("data/Translations"));
    // Made for both rows, so in the first one the folder is there and only the file is missing.
    QVERIFY(QDir().mkpath(translations));
    if (installTranslation) {
        const QString lrelease =
            QLibraryInfo::location(QLibraryInfo::BinariesPath) + QLatin1String("/lrelease");
        // Skips this row only; the row without a translation needs no tool.
        if (!QFile::exists(lrelease))
            QSKIP("lrelease is not installed");
        // execute() returns the exit code, or a negative number when the tool crashed or did not
        // start, so 0 stands for success alone.
        QCOMPARE(QProcess::execute(lrelease, {QStringLiteral("-silent"),
                                              QStringLiteral(FOLIANTER_TEST_DATA "/Folianter_de_DE.ts"),
                                              QStringLiteral("-qm"),
                                              translations + QLatin1String("/Folianter_de_DE.qm")}),
                 0);
    }

    // LC_ALL overrides the other locale variables, so the language does not depend on the machine.
    // With XDG_DATA_HOME in the test folder, the program looks for the translation made above.
    QVERIFY(launch(QStringLiteral("first"), {}, {},
                   {QStringLiteral("LANG=de_DE.UTF-8"), QStringLiteral("LC_ALL=de_DE.UTF-8"),
                    QStringLiteral("XDG_DATA_HOME=") + m_dir->filePath(QStringLiteral("data"))}));
    QTRY_VERIFY_WITH_TIMEOUT(trace(QStringLiteral("first")).contains(QStringLiteral("ready")), startTimeout);
    QCOMPARE(traced(QStringLiteral("first"), QStringLiteral("name")), name);
    // The per-user data folder follows the (translated) application name.
    QCOMPARE(traced(QStringLiteral("first"), QStringLiteral("data")),
             m_dir->filePath(QStringLiteral("data/")) + name);
}

// The "/p/" in the paths is a placeholder: the test folder is not known until the test runs, and
// the test puts the real one in.
void tst_Startup::startWithoutPathReopensTheLatestProject_data()
{
    QTest::addColumn<QString>("option"); // empty: not stored
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("opened"); // empty: nothing opened

    QTest::newRow("reopens by default") << QString() << QStringList() << QStringLiteral("/p/Latest.folia");
    QTest::newRow("preference off") << QStringLiteral("false") << QStringList() << QString();
    QTest::newRow("a path on the command line wins")
        << QStringLiteral("true") << QStringList{QStringLiteral("/p/Given.folia")}
        << QStringLiteral("/p/Given.folia");
}

void tst_Startup::startWithoutPathReopensTheLatestProject()
{
    QFETCH(QString, option);
    QFETCH(QStringList, arguments);
    QFETCH(QString, opened);

    // The remembered projects are there (the list drops those that are not) and of our version, so
    // that opening one asks nothing.
    const QString projects = m_dir->filePath(QStringLiteral("p"));
    for (const char *name : {"Latest.folia", "Older.folia"})
        QVERIFY(FOLProgramSession::makeEmptyProject(projects + QLatin1Char('/') + QLatin1String(name)));
    // "/p/Latest.folia" becomes the path of that file in the folder made above. An empty value has
    // to stay empty, as it means that nothing opens.
    if (!opened.isEmpty())
        opened.replace(QStringLiteral("/p/"), projects + QLatin1Char('/'));
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("/p/"), projects + QLatin1Char('/'));

    const QString config = m_dir->filePath(QStringLiteral("config"));
    {
        // QSettings writes its file at the latest when it is destroyed, so the block must end
        // before the program starts and reads it. The path is the one that XDG_CONFIG_HOME leads
        // to below.
        QSettings store(config + QLatin1String("/Folianter/Folianter.conf"), QSettings::IniFormat);
        store.setValue(QStringLiteral("Recent"), QStringList{projects + QStringLiteral("/Latest.folia"),
                                                             projects + QStringLiteral("/Older.folia")});
        // With no value stored, the program falls back on its own default, which is what the first
        // row checks.
        if (!option.isEmpty())
            store.setValue(QStringLiteral("Options/General/openRecentProjects"),
                           option == QLatin1String("true"));
    }
    QVERIFY(launch(QStringLiteral("first"), arguments, {}, {QStringLiteral("XDG_CONFIG_HOME=") + config}));
    QTRY_VERIFY_WITH_TIMEOUT(trace(QStringLiteral("first")).contains(QStringLiteral("ready")), startTimeout);
    const QStringList opens =
        trace(QStringLiteral("first")).filter(QRegularExpression(QStringLiteral("^open ")));
    // Comparing the whole list also catches a second project being opened, such as Older.folia, or
    // one opened besides the path given.
    QCOMPARE(opens, opened.isEmpty() ? QStringList() : QStringList{QStringLiteral("open ") + opened});
}

void tst_Startup::windowShowsBeforeTheBackEndsLoad_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("folianter") << QStringLiteral(FOLIANTER_PROGRAM);
    QTest::newRow("folianter-early") << QStringLiteral(FOLIANTER_EARLY_PROGRAM);
}

// The sound and video, printing, PDF and web back-ends are loaded when
// something first uses them, not for the first window: by then the project
// window has painted without them. Sound, video, PDF and web come with the
// media plugin, which neither program links.
void tst_Startup::windowShowsBeforeTheBackEndsLoad()
{
    QFETCH(QString, program);
    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    QVERIFY(FOLProgramSession::makeEmptyProject(path));
    QProcess *process = launch(QStringLiteral("open"), {path}, {}, {}, program);
    QVERIFY(process);
    // Both lines are needed, in whichever order they come: "ready" alone does not say that the
    // window has painted.
    QTRY_VERIFY_WITH_TIMEOUT(trace(QStringLiteral("open")).contains(QStringLiteral("ready")) &&
                                 !traced(QStringLiteral("open"), QStringLiteral("painted")).isEmpty(),
                             startTimeout);

    // Linux lists here each file mapped into the process, shared libraries among them with their
    // paths. It has to be read while the process still runs.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process->processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    // A library that must be there: without this check an empty or unreadable list would pass the
    // search below.
    QVERIFY(mapped.contains("libQt5Widgets"));
    // On a failure the message is the name that was found.
    for (const char *backEnd : {"phonon_gstreamer", "/gstreamer-1.0/", "libcupsprintersupport", "libcups.",
                                "libphonon4qt5", "libpoppler", "libQt5WebKit", "folianter-media"})
        QVERIFY2(!mapped.contains(backEnd), backEnd);
}

void tst_Startup::copiesCutShortAreClearedAtStart_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("killed"); // the hidden folder the killed copy left
    QTest::addColumn<QString>("left");   // what it held, half-written
    // Four kinds of leftover for each of the two programs make eight rows; the program's file name
    // keeps their titles apart.
    for (const char *program : {FOLIANTER_PROGRAM, FOLIANTER_EARLY_PROGRAM}) {
        const QString name = QFileInfo(QString::fromLocal8Bit(program)).fileName();
        QTest::addRow("%s, a ZIP backup's copy of the project", qPrintable(name))
            << QString::fromLocal8Bit(program) << ".Novel [1_3_26_9_05_AM].zip.backup-0123456789ab"
            << "Novel.folia/Files/binder.autosave";
        // Here the unfinished file lies in a hidden folder inside the hidden folder, so the
        // clearing has to reach that as well.
        QTest::addRow("%s, a ZIP backup's archive", qPrintable(name))
            << QString::fromLocal8Bit(program) << ".Novel [1_3_26_9_05_AM].zip.backup-0123456789ab"
            << ".archive/Novel [1_3_26_9_05_AM].zip";
        QTest::addRow("%s, a backup folder", qPrintable(name))
            << QString::fromLocal8Bit(program) << ".Novel [1_3_26_9_05_AM].folia.backup-0123456789ab"
            << "Novel [1_3_26_9_05_AM].folia/Files/binder.autosave";
        QTest::addRow("%s, a template", qPrintable(name))
            << QString::fromLocal8Bit(program) << ".Novel.foliatemplate.template-0123456789ab"
            << "archive.zip";
    }
}

// A backup killed part-way left its hidden folder beside a place that no
// later backup goes to (its name carries the time); another copy is at work
// in a running program. The next start removes the first and leaves the
// second.
void tst_Startup::copiesCutShortAreClearedAtStart()
{
    QFETCH(QString, program);
    QFETCH(QString, killed);
    QFETCH(QString, left);
    // Where the program keeps its data, as its first start tells.
    QProcess *first = launch(QStringLiteral("first"), {}, {}, {}, program);
    QVERIFY(first);
    QTRY_VERIFY_WITH_TIMEOUT(trace(QStringLiteral("first")).contains(QStringLiteral("ready")), startTimeout);
    const QString data = traced(QStringLiteral("first"), QStringLiteral("data"));
    QVERIFY(!data.isEmpty());
    // The leftovers are planted only after this instance has gone, so it is the next start that
    // has to deal with them.
    first->kill();
    QVERIFY(first->waitForFinished(startTimeout));

    // Makes the folders down to the inner file and then the file: "a/b" in folder F gives F/a and
    // in it the file b with a few bytes.
    const auto makeStaging = [](const QString &folder, const QString &inside) {
        QVERIFY(QDir().mkpath(QFileInfo(folder + QLatin1Char('/') + inside).absolutePath()));
        QFile file(folder + QLatin1Char('/') + inside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("half a copy") > 0);
    };
    const QString backups = m_dir->filePath(QStringLiteral("backups"));
    killed = backups + QLatin1Char('/') + killed;
    // Differs from the killed copy in its time and its last part, so the two can be told apart in
    // the list too.
    const QString atWork = backups + QStringLiteral("/.Novel [1_3_26_9_07_AM].zip.backup-ba9876543210");
    makeStaging(killed, left);
    makeStaging(atWork, QStringLiteral("Novel.folia/Files/binder.autosave"));
    // The killed program's lock: no process has its number.
    QFile dead(killed + QStringLiteral("/.lock"));
    QVERIFY(dead.open(QIODevice::WriteOnly));
    // This is the layout of a QLockFile: process number, program name and host name, a line each.
    // The host must be this machine, since a process number says nothing about a lock taken on
    // another one.
    QVERIFY(dead.write("2147483646\nfolianter\n" + QSysInfo::machineHostName().toUtf8() + '\n') > 0);
    // Writes out what is buffered, so that the next start reads the complete lock.
    dead.close();
    // Taken by the test's own process, which is alive, and held until the function returns; the
    // lock is therefore in force while the next start looks at it.
    QLockFile live(atWork + QStringLiteral("/.lock"));
    QVERIFY(live.tryLock(0));
    QVERIFY(QDir().mkpath(data));
    QFile list(data + QStringLiteral("/staging-folders"));
    // Appending keeps entries that the program may have written itself.
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Append));
    // One folder to a line, percent-encoded except for the slashes: ".Novel [1" is written as
    // ".Novel%20%5B1".
    for (const QString &folder : {killed, atWork})
        QVERIFY(list.write(QFile::encodeName(folder).toPercentEncoding("/") + '\n') > 0);
    // Puts the entries on disk before the program starts, and lets the same object be opened for
    // reading afterwards.
    list.close();

    QVERIFY(launch(QStringLiteral("next"), {}, {}, {}, program));
    QTRY_VERIFY_WITH_TIMEOUT(trace(QStringLiteral("next")).contains(QStringLiteral("ready")), startTimeout);
    // Checked without a wait, so the clearing must be done by the time the program says "ready".
    QVERIFY(!QFileInfo::exists(killed));
    QVERIFY(QFileInfo::exists(atWork + QStringLiteral("/Novel.folia/Files/binder.autosave")));
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QByteArray listed = list.readAll();
    // The name is encoded as it was when written. A search for the plain name, with its spaces and
    // brackets, would find nothing and pass even if the entry were still there.
    QVERIFY2(!listed.contains(QFile::encodeName(QFileInfo(killed).fileName()).toPercentEncoding("/")),
             listed.constData());
    // The entry of the copy at work has to stay, or no later start would know of that folder.
    QVERIFY2(listed.contains(QFile::encodeName(QFileInfo(atWork).fileName()).toPercentEncoding("/")),
             listed.constData());
}

// The windows belong to the processes started, so the test itself needs only an event loop, for
// its sockets and waits, and no display connection.
QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
