#include "earlierprojects.h"
#include "folactionsetservice.h"
#include "folapplicationoptions.h"
#include "folfiledialog.h"
#include "folmainwindow.h"
#include "folmessagebox.h"
#include "folnewprojectassistant.h"
#include "folnewprojecthost.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlock.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "folwindowactionsets.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// Every file under folder, by its path there, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    // Two of these maps are equal only if no file was added, removed or changed in between. A
    // folder that is missing or has no files gives an empty map, so callers check for that before
    // they compare.
    QMap<QString, QByteArray> files;
    // Without the Hidden flag the iterator would pass over dot files, and a change to one would go
    // unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        QFile file(name);
        // A file that cannot be opened is still listed, with a marker for its bytes, so it differs
        // both from a file that is gone and from an empty one.
        files.insert(QDir(folder).relativeFilePath(name),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// The project manager's side, as the new-project window asks it.
class StandInHost : public FOLNewProjectHost
{
public:
    // Whatever it is asked about, the answer is a null string.
    QString openProjectPath(const QString &) const override { return QString(); }
    FOLProjectFolderFormat *projectFolderFormat() const override { return &format; }
    QMenu *recentProjectsMenu(QWidget *parent) override { return new QMenu(parent); }
    QList<QAction *> sharedActions() const override { return {&openAction, &quitAction}; }

    // Mutable because the const methods above hand out non-const pointers to these members. The
    // host keeps ownership of all three.
    mutable FOLProjectFolderFormat format;
    mutable QAction openAction{QStringLiteral("&Open...")};
    mutable QAction quitAction{QStringLiteral("&Quit")};
};

// The order of the enumerators is also the order of the data rows, as the maps that name them sort
// by key.
enum class Lock { None, LeftByAnEndedProgram, HeldByARunningProgram };
enum class Copy { SaveAs, NewProject, NewProjectFromTemplate };

// This test program run again as the other program: it takes the project's
// lock as a program that opens the project does, says so, and then either
// ends at once, leaving its lock behind, or keeps it until its input closes.
int holdLock(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    // Without the lock the process ends with 1 and never says "held", which makes the comparison
    // in takeLock fail.
    if (!writeUserLock(path))
        return 1;
    // Said only once the lock is written, since takeLock goes on as soon as it reads this line.
    // The flush is needed: output to a pipe is buffered, and _exit does not write out what is left
    // in the buffer.
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    if (qstrcmp(argv[3], "--stay") == 0) {
        char c;
        // Blocks until the parent closes its end of the pipe, when read returns 0. Bytes that
        // arrive before that are dropped.
        while (::read(0, &c, 1) > 0) {
        }
    }
    // Ended without closing the project: the lock file stays.
    ::_exit(0);
}

} // namespace

// QTest stores column values in QVariant, so addColumn and QFETCH need both enums declared as
// metatypes. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Lock)
Q_DECLARE_METATYPE(Copy)

// A copy that replaces a project (Save As, New Project with or without a
// template) never replaces one that another running program has open; a
// lock left by a program that ended is asked about as ever. And a Save As
// away from a project leaves the lock of another program that has it open.
class tst_CopyOntoOpenProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each data row, and cleanup after each, also when the row failed. The two
    // TestCase slots run once around them all.
    void init();
    void cleanup();
    void cleanupTestCase();
    void aProjectOpenElsewhereIsNeverReplaced_data();
    void aProjectOpenElsewhereIsNeverReplaced();
    void saveAsAwayLeavesTheOtherProgramsLock_data();
    void saveAsAwayLeavesTheOtherProgramsLock();

private:
    static QString documents();
    // Runs the other program on the project; kept running or ended.
    void takeLock(const QString &path, bool stay);
    static void type(FOLProjectModel *model, const QString &text);

    FOLWindowActionSets m_actionSets;
    StandInHost m_host;
    // The text of each box raised since init, in order; m_informativeTexts runs parallel to it,
    // index by index.
    QStringList m_boxes;
    QStringList m_informativeTexts;
    // Taken from the front, one for each box. With none left a box gets Ok, so an unexpected box
    // shows up in m_boxes rather than stopping the test.
    QList<QMessageBox::StandardButton> m_answers;
    QStringList m_fileAnswers;
    // Set while the other program runs; null if none was started or takeLock has already seen it
    // end.
    std::unique_ptr<QProcess> m_other;
};

void tst_CopyOntoOpenProject::initTestCase()
{
    // The services are given pointers to members of this object, and the answer functions capture
    // it, so cleanupTestCase takes all four back while the object still exists.
    FOLActionSetService::install(&m_actionSets);
    FOLNewProjectHost::install(&m_host);
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->text();
        m_informativeTexts << box->informativeText();
        return m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
    });
    FOLFileDialog::setAnswer([this](const FOLFileDialog::Request &) {
        return m_fileAnswers.isEmpty() ? QStringList() : QStringList{m_fileAnswers.takeFirst()};
    });
}

void tst_CopyOntoOpenProject::init()
{
    applicationOptions()->reset();
    QDir(documents()).removeRecursively();
    QVERIFY(QDir().mkpath(documents()));
    m_boxes.clear();
    m_informativeTexts.clear();
    m_answers.clear();
    m_fileAnswers.clear();
}

void tst_CopyOntoOpenProject::cleanup()
{
    useEarlierProjects(false);
    if (m_other) {
        // Closing the channel is what ends the read loop in holdLock. It has to come before the
        // wait, which would otherwise run its full 30 seconds.
        m_other->closeWriteChannel();
        m_other->waitForFinished(30000);
        m_other.reset();
    }
}

void tst_CopyOntoOpenProject::cleanupTestCase()
{
    FOLActionSetService::install(nullptr);
    FOLNewProjectHost::install(nullptr);
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
}

QString tst_CopyOntoOpenProject::documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void tst_CopyOntoOpenProject::takeLock(const QString &path, bool stay)
{
    m_other = std::make_unique<QProcess>();
    // With the program name these make the four arguments main checks for: name, --hold-lock,
    // path, and --stay or --end.
    m_other->start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--hold-lock"), path, stay ? QStringLiteral("--stay") : QStringLiteral("--end")});
    QVERIFY(m_other->waitForStarted(30000));
    // Waited for its word, never for a time.
    while (!m_other->canReadLine() && m_other->state() == QProcess::Running)
        m_other->waitForReadyRead(30000);
    // If the process ended without a word, readLine gives an empty array and this fails.
    QCOMPARE(m_other->readLine(), QByteArray("held\n"));
    if (!stay) {
        QVERIFY(m_other->waitForFinished(30000));
        QCOMPARE(m_other->exitCode(), 0);
        m_other.reset();
    }
    // Holds in both cases: the ended program leaves through _exit without removing its lock.
    QVERIFY(userLockExists(path));
}

void tst_CopyOntoOpenProject::type(FOLProjectModel *model, const QString &text)
{
    // A fresh cursor stands at the start of the document, so the text goes in front of what is
    // there. Nothing is saved here; callers that need it on disk save the model themselves.
    FOLTextDocument *document = model->textDocument(model->indexForIdentity(3));
    QTextCursor(document).insertText(text);
    model->releaseDocument(document);
}

void tst_CopyOntoOpenProject::aProjectOpenElsewhereIsNeverReplaced_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<Copy>("copy");
    QTest::addColumn<Lock>("lock");
    const QMap<Copy, const char *> copies{{Copy::SaveAs, "Save As"},
                                          {Copy::NewProject, "New Project"},
                                          {Copy::NewProjectFromTemplate, "New Project from a template"}};
    const QMap<Lock, const char *> locks{{Lock::None, "no lock"},
                                         {Lock::LeftByAnEndedProgram, "a lock left by an ended program"},
                                         {Lock::HeldByARunningProgram, "open in a running program"}};
    // Two programs, three ways to copy and three states of the lock give 18 rows, the first named
    // "the main program, Save As, no lock".
    for (const bool earlier : {false, true}) {
        for (auto copy = copies.cbegin(); copy != copies.cend(); ++copy) {
            for (auto lock = locks.cbegin(); lock != locks.cend(); ++lock)
                QTest::addRow("%s, %s, %s", earlier ? "the earlier build" : "the main program", copy.value(),
                              lock.value())
                    << earlier << copy.key() << lock.key();
        }
    }
}

void tst_CopyOntoOpenProject::aProjectOpenElsewhereIsNeverReplaced()
{
    QFETCH(bool, earlier);
    QFETCH(Copy, copy);
    QFETCH(Lock, lock);
    useEarlierProjects(earlier);
    const QString target = QDir(documents()).absoluteFilePath(QStringLiteral("ZZ.folia"));
    {
        // The project as the other program saved it, with an item of its own.
        FOLProjectFolderFormat format;
        // init has emptied the documents folder, so nothing is at this path yet and the call makes
        // the project. The model is destroyed with this block, before the other program takes the
        // lock.
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(target, QString(), nullptr));
        QVERIFY(other);
        type(other.get(), QStringLiteral("Saved by the other program."));
        QVERIFY(other->save(true));
    }
    if (lock != Lock::None)
        takeLock(target, lock == Lock::HeldByARunningProgram);
    if (lock == Lock::LeftByAnEndedProgram)
        QVERIFY(!userLockHeldElsewhere(target));
    // Taken after takeLock, so the lock file is part of what must stay the same.
    const QMap<QString, QByteArray> before = filesUnder(target);
    QVERIFY(!before.isEmpty());

    // The target must survive in all three lock states: here because the copy is refused,
    // otherwise because the writer answers No. What differs is the box shown.
    const bool refused = lock == Lock::HeldByARunningProgram;
    // Asked, the writer keeps the project there.
    m_answers << QMessageBox::No;
    if (copy == Copy::SaveAs) {
        FOLProjectFolderFormat format;
        // The pointer turns null once the window is deleted, which the QTRY_VERIFY below waits for
        // after close.
        QPointer<FOLMainWindow> window = new FOLMainWindow(format.openProjectFolder(
            QDir(documents()).absoluteFilePath(QStringLiteral("Novel.folia")), QString(), nullptr));
        FOLProjectModel *model = window->projectModel();
        type(model, QStringLiteral("Typed here."));
        m_fileAnswers << target;
        // False both for a refusal and for the writer's No; the comparison of m_boxes tells them
        // apart, and also shows that just one box came up.
        QVERIFY(!FOLMainWindow::saveProjectAs(window, model));
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
        QCOMPARE(m_boxes, refused ? QStringList{QStringLiteral(
                                        "\"ZZ\" is open in another program and cannot be overwritten")}
                                  : QStringList{QStringLiteral("Project ZZ Already Exists. Continue?")});
    } else {
        if (copy == Copy::NewProjectFromTemplate)
            applicationOptions()->setString(FOLSettings::DefaultTemplatePath,
                                            QStringLiteral(":/StandardTemplates/Screenplay"));
        FOLNewProjectAssistant assistant;
        assistant.populateTemplates();
        // Has to watch before the button is clicked, or a signal sent during the click would be
        // missed.
        QSignalSpy created(&assistant, &FOLNewProjectAssistant::newProject);
        // The name leads to ZZ.folia, the project already there.
        assistant.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("ZZ"));
        assistant.findChild<QPushButton *>(QStringLiteral("createButton"))->click();
        // Makes sure the row tests the template it is named for, or none.
        QCOMPARE(assistant.templatePath(),
                 copy == Copy::NewProject ? QString() : QStringLiteral(":/StandardTemplates/Screenplay"));
        QVERIFY(created.isEmpty());
        QCOMPARE(m_boxes,
                 refused
                     ? QStringList{QStringLiteral("\"ZZ\" is open in another program and cannot be replaced")}
                     : QStringList{QStringLiteral("Project ZZ Already Exists. Continue?")});
    }
    // value(0) gives an empty string if no box was recorded, so the check fails with a message
    // instead of reading past the end of the list.
    if (refused)
        QVERIFY2(m_informativeTexts.value(0).contains(QStringLiteral("is open in another program. Close it "
                                                                     "there first")),
                 qPrintable(m_informativeTexts.value(0)));
    // The project there, the other program's item and its lock, as they were.
    QCOMPARE(filesUnder(target), before);
    // Equal bytes show that the lock file was left alone; this shows that it still counts as held.
    if (lock == Lock::HeldByARunningProgram)
        QVERIFY(userLockHeldElsewhere(target));
}

void tst_CopyOntoOpenProject::saveAsAwayLeavesTheOtherProgramsLock_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("the main program") << false;
    QTest::newRow("the earlier build") << true;
}

// Both programs have the project open; this one saves it elsewhere. The
// other still has it open: its lock stays, so that a third is warned.
void tst_CopyOntoOpenProject::saveAsAwayLeavesTheOtherProgramsLock()
{
    QFETCH(bool, earlier);
    useEarlierProjects(earlier);
    const QString shared = QDir(documents()).absoluteFilePath(QStringLiteral("Shared.folia"));
    const QString elsewhere = QDir(documents()).absoluteFilePath(QStringLiteral("Mine.folia"));
    FOLProjectFolderFormat format;
    QPointer<FOLMainWindow> window = new FOLMainWindow(format.openProjectFolder(shared, QString(), nullptr));
    FOLProjectModel *model = window->projectModel();
    QVERIFY(model->save(true));
    takeLock(shared, true);
    // Read after the other program took the lock, so these are the bytes it wrote and not an
    // earlier lock of this window's.
    const QByteArray lock = filesUnder(shared).value(QStringLiteral("Files/user.lock"));
    // A missing file would also give an empty value, and the comparisons below would then pass
    // with no lock on either side.
    QVERIFY(!lock.isEmpty());

    type(model, QStringLiteral("Typed here."));
    m_fileAnswers << elsewhere;
    QVERIFY(FOLMainWindow::saveProjectAs(window, model));
    // The window's own model has moved to the copy, so the close below closes the copy and not the
    // shared project.
    QCOMPARE(model->path(), elsewhere);
    QCOMPARE(filesUnder(shared).value(QStringLiteral("Files/user.lock")), lock);
    QVERIFY(userLockHeldElsewhere(shared));
    // Nor does closing the copy drop it.
    QVERIFY(window->close());
    QTRY_VERIFY(!window);
    QCOMPARE(filesUnder(shared).value(QStringLiteral("Files/user.lock")), lock);
}

int main(int argc, char **argv)
{
    // Decided before QApplication and QTest see the arguments: the lock holder needs no screen,
    // and QTest would not know --hold-lock.
    if (argc == 4 && qstrcmp(argv[1], "--hold-lock") == 0)
        return holdLock(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Declared after the application, so the actions and other members it holds are destroyed
    // first.
    tst_CopyOntoOpenProject test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_copyontoopenproject.moc"
