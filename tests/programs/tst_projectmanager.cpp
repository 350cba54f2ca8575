#include "folapplicationactions.h"
#include "folapplicationoptions.h"
#include "folapplicationstate.h"
#include "folfiledialog.h"
#include "foliniformat.h"
#include "folmainwindow.h"
#include "folmessagebox.h"
#include "folnewprojectassistant.h"
#include "foloptions.h"
#include "folpreferencesdialog.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectlock.h"
#include "folprojectmanager.h"
#include "folprojectmodel.h"
#include "folsavejournal.h"
#include "folscratchpad.h"
#include "folscriptelements.h"
#include "folspellingpopup.h"
#include "foltextedit.h"
#include "foltoggleviewaction.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// What a box said, as the writer would have read it.
struct Shown
{
    QString title;
    QString text;
    QString informative;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Every file below the folder with a digest of its bytes, to tell whether anything changed.
QStringList snapshotTree(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString entry = QDir(folder).relativeFilePath(path);
        QFile file(path);
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            entry +=
                QLatin1Char(' ') + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        entries << entry;
    }
    entries.sort();
    return entries;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Stands in for the web browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// The project manager as the writer meets it: opening projects with their
// checks, the recent projects, the windows, quitting and the shared windows.
class tst_ProjectManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recentProjectsAreFiveExistingOnes();
    void theSpellingPanelFollowsTheFirstWindow();
    void openingChecksVersionAndLock_data();
    void openingChecksVersionAndLock();
    void aFailedOpenLeavesTheLockItReplaced_data();
    void aFailedOpenLeavesTheLockItReplaced();
    void aLockHeldByARunningProgramIsAskedAbout_data();
    void aLockHeldByARunningProgramIsAskedAbout();
    void badPathsChangeNothing_data();
    void badPathsChangeNothing();
    void aProjectThatCannotBeWrittenIsNotOpened();
    void aSaveThatCannotBeFinishedIsExplained();
    void aProjectFileOfAnotherNameIsExplained();
    void anOpenProjectIsRaisedNotOpenedTwice();
    void aSecondInstanceOpensItsPath();
    void aFailedSaveAsksBeforeClosing();
    void quitClosesWhatItCanAndShowsNoAssistant();
    void closingTheLastWindow_data();
    void closingTheLastWindow();
    void theTutorialIsTheWritersOwnCopy();
    void focusIsFollowedToTheEditor();
    void helpShowsTheVersionAndTheSite();
    void preferencesAreOneDialogShownAgain();
    void newProjectShowsOneAssistant();
    void newProjectsAreLockedOrReported_data();
    void newProjectsAreLockedOrReported();
    void theScratchPadIsMadeOnceAndGoesWithQuit();

private:
    // A saved project in the projects folder, of the format version given (none: no version file).
    QString makeProject(const QString &name, int version = ProjectFormatVersion);
    void setLockValue(const QString &project, const QString &key, const QString &value);
    // Answers every box with the button given (by its text for buttons of the box's own).
    void answerWith(const QString &button);
    static QList<FOLNewProjectAssistant *> assistants();
    static QList<FOLPreferencesDialog *> preferenceDialogs();

    QString m_projects;
    QStringList m_recentAtStart;
    QList<Shown> m_shown;
};

QString tst_ProjectManager::makeProject(const QString &name, int version)
{
    const QString path = m_projects + QLatin1Char('/') + name;
    FOLProjectFolderFormat format;
    {
        FOLProjectModel model(path, &format);
        model.setUpProject();
        if (!format.saveProject(path, &model))
            return QString();
        model.markProjectAsUnmodified();
    }
    const QString versionFile = filesEntryPath(path, QStringLiteral("version.txt"));
    QFile::remove(versionFile);
    if (version >= 0) {
        QFile file(versionFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(version)) <= 0)
            return QString();
    }
    return path;
}

void tst_ProjectManager::setLockValue(const QString &project, const QString &key, const QString &value)
{
    QSettings lock(filesEntryPath(project, QStringLiteral("user.lock")), FOLIniFormat::format());
    lock.setValue(key, value);
}

void tst_ProjectManager::answerWith(const QString &button)
{
    FOLMessageBox::setAnswer([this, button](QMessageBox *box) {
        Shown shown{box->windowTitle(), box->text(), box->informativeText(), box->icon(), {}};
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *each : box->buttons()) {
            shown.buttons << each->text();
            if (each->text() == button)
                chosen = each;
        }
        m_shown << shown;
        if (!chosen)
            return QMessageBox::NoButton;
        const QMessageBox::StandardButton standard = box->standardButton(chosen);
        if (standard == QMessageBox::NoButton)
            chosen->click();
        return standard;
    });
}

QList<FOLNewProjectAssistant *> tst_ProjectManager::assistants()
{
    QList<FOLNewProjectAssistant *> list;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *assistant = qobject_cast<FOLNewProjectAssistant *>(window))
            list << assistant;
    }
    return list;
}

QList<FOLPreferencesDialog *> tst_ProjectManager::preferenceDialogs()
{
    QList<FOLPreferencesDialog *> dialogs;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<FOLPreferencesDialog *>(window))
            dialogs << dialog;
    }
    return dialogs;
}

void tst_ProjectManager::initTestCase()
{
    m_projects = QDir::home().absoluteFilePath(QStringLiteral("Projects"));
    QVERIFY(QDir().mkpath(m_projects));

    // Seven remembered projects, the third of them gone, one named with dots.
    QStringList stored;
    for (const char *name : {"A", "B", "Gone", "My.Novel", "C", "D", "E"}) {
        if (qstrcmp(name, "Gone") == 0) {
            stored << m_projects + QStringLiteral("/Gone.folia");
            continue;
        }
        const QString path = makeProject(QLatin1String(name) + QStringLiteral(".folia"));
        QVERIFY(!path.isEmpty());
        stored << path;
    }
    m_recentAtStart = stored;
    FOLApplicationState state;
    state.setRecentProjects(stored);
    state.sync();
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, false);
    QVERIFY(FOLProjectManager::instance());
}

void tst_ProjectManager::init()
{
    m_shown.clear();
    answerWith(QString());
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, false);
}

void tst_ProjectManager::cleanup()
{
    FOLProjectManager *manager = FOLProjectManager::instance();
    answerWith(QStringLiteral("Close Without Saving"));
    manager->closeAllWindows();
    FOLMessageBox::setAnswer(nullptr);
    for (FOLNewProjectAssistant *assistant : assistants())
        assistant->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(manager->mainWindows().isEmpty());
}

// The Spelling panel is made once the first project window has painted, so
// that the editor's menu finds it among the windows and it checks the editor
// that had the focus before it was there. Runs before any other test opens a
// window, so that no panel is there yet.
void tst_ProjectManager::theSpellingPanelFollowsTheFirstWindow()
{
    const auto panels = [] {
        QList<FOLSpellingPopup *> found;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *panel = qobject_cast<FOLSpellingPopup *>(window))
                found << panel;
        }
        return found;
    };
    QVERIFY(panels().isEmpty());
    FOLProjectManager *manager = FOLProjectManager::instance();
    const QString path = makeProject(QStringLiteral("Spelled.folia"));
    QVERIFY(manager->openProject(path));
    FOLMainWindow *window = manager->mainWindowForProject(path);
    QVERIFY(window);
    QTRY_COMPARE(panels().size(), 1);
    QCOMPARE(panels().first(), manager->spellingPopup());
    QVERIFY(manager->spellingPopup()->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(manager->spellingPopup()->textEdit(), manager->currentEditor());
}

void tst_ProjectManager::recentProjectsAreFiveExistingOnes()
{
    FOLProjectManager *manager = FOLProjectManager::instance();
    const QStringList five = {m_recentAtStart.at(0), m_recentAtStart.at(1), m_recentAtStart.at(3),
                              m_recentAtStart.at(4), m_recentAtStart.at(5)};
    QCOMPARE(manager->recentProjects(), five);
    // The stored list shrank to them at start.
    QCOMPARE(manager->applicationState()->recentProjects(), five);

    QWidget owner;
    QMenu *menu = manager->applicationActions()->recentProjectsMenu(&owner);
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    // A name with dots keeps them.
    QCOMPARE(texts, QStringList({"A", "B", "My.Novel", "C", "D", "---", "Clear Menu"}));

    // Opening a listed project, by its project file, moves it to the top once.
    const QString c = m_recentAtStart.at(4);
    QVERIFY(manager->openProject(c + QStringLiteral("/project.foliax")));
    QCOMPARE(manager->recentProjects(), QStringList({c, five.at(0), five.at(1), five.at(2), five.at(4)}));
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("C"));
    // A menu entry opens its project; one that is open is brought forward.
    menu->actions().at(1)->trigger();
    QCOMPARE(manager->mainWindows().size(), 2);
    QCOMPARE(manager->mainWindows().last()->projectPath(), five.at(0));

    manager->applicationActions()->clearMenuAction()->trigger();
    QVERIFY(manager->recentProjects().isEmpty());
    QVERIFY(manager->applicationState()->recentProjects().isEmpty());
    QCOMPARE(menu->actions().size(), 2);
}

void tst_ProjectManager::openingChecksVersionAndLock_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("lockKey"); // empty: no lock; "ours": our own lock; else changed in ours
    QTest::addColumn<QString>("lockValue");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("text"); // of the one box shown; empty: no box

    const QString otherProgram = "Project appears to already be opened in another program.  Continue?";
    const QString otherMachine = "Project appears to already be opened on another machine.  Continue?";
    QTest::newRow("our version, no lock") << 16 << ""
                                          << ""
                                          << "" << true << "";
    QTest::newRow("our lock, left by a crash") << 16 << "ours"
                                               << ""
                                               << "" << true << "";
    QTest::newRow("our lock for the folder's old place") << 16 << "project_path"
                                                         << "/elsewhere/Novel.folia"
                                                         << "" << true << "";
    QTest::newRow("another program's lock, opened all the same") << 16 << "app_path"
                                                                 << "/opt/other/folianter"
                                                                 << "Open" << true << otherProgram;
    QTest::newRow("another program's lock, cancelled") << 16 << "app_path"
                                                       << "/opt/other/folianter"
                                                       << "Cancel" << false << otherProgram;
    QTest::newRow("another machine's lock, closed with Escape") << 16 << "host"
                                                                << "elsewhere.example"
                                                                << "" << false << otherMachine;
    QTest::newRow("a newer version") << 17 << ""
                                     << ""
                                     << "OK" << false << "Folianter Requires Updating to Open Project Novel.";
    QTest::newRow("a newer version, locked elsewhere: no question first")
        << 17 << "host"
        << "elsewhere.example"
        << "OK" << false << "Folianter Requires Updating to Open Project Novel.";
    QTest::newRow("an older version")
        << 15 << ""
        << ""
        << "OK" << false << "Project Novel is incompatible with this version of Folianter.";
    QTest::newRow("no version file") << -1 << ""
                                     << ""
                                     << "OK" << false
                                     << "Project Novel is incompatible with this version of Folianter.";
}

void tst_ProjectManager::openingChecksVersionAndLock()
{
    QFETCH(int, version);
    QFETCH(QString, lockKey);
    QFETCH(QString, lockValue);
    QFETCH(QString, answer);
    QFETCH(bool, opens);
    QFETCH(QString, text);

    QDir(m_projects + QStringLiteral("/Novel.folia")).removeRecursively();
    const QString project = makeProject(QStringLiteral("Novel.folia"), version);
    QVERIFY(!project.isEmpty());
    if (!lockKey.isEmpty()) {
        QVERIFY(writeUserLock(project));
        if (lockKey != QLatin1String("ours"))
            setLockValue(project, lockKey, lockValue);
    }
    const QString lockFile = filesEntryPath(project, QStringLiteral("user.lock"));
    const QStringList before = snapshotTree(project);

    answerWith(answer);
    FOLProjectManager *manager = FOLProjectManager::instance();
    QCOMPARE(manager->openProject(project), opens);

    QCOMPARE(m_shown.size(), text.isEmpty() ? 0 : 1);
    if (!text.isEmpty()) {
        QCOMPARE(m_shown.first().text, text);
        QCOMPARE(m_shown.first().icon, QMessageBox::Warning);
        if (text.startsWith(QLatin1String("Project appears"))) {
            QCOMPARE(m_shown.first().title, QStringLiteral("Project Already Open"));
            QStringList buttons = m_shown.first().buttons;
            buttons.sort();
            QCOMPARE(buttons, QStringList({"Cancel", "Open"}));
        } else {
            QCOMPARE(m_shown.first().informative.contains(project), true);
            QCOMPARE(m_shown.first().buttons, QStringList({"OK"}));
        }
    }
    if (opens) {
        QCOMPARE(manager->mainWindows().size(), 1);
        QCOMPARE(manager->mainWindowForProject(project)->isVisible(), true);
        QCOMPARE(checkUserLock(project), SameProgram);
        QCOMPARE(manager->recentProjects().first(), project);
    } else {
        // Refused: the folder is exactly as it was, its lock included (or still without one).
        QVERIFY(manager->mainWindows().isEmpty());
        QCOMPARE(snapshotTree(project), before);
        QCOMPARE(QFileInfo::exists(lockFile), !lockKey.isEmpty());
    }
}

void tst_ProjectManager::aFailedOpenLeavesTheLockItReplaced_data()
{
    QTest::addColumn<QString>("lockKey");
    QTest::addColumn<QString>("lockValue");
    QTest::addColumn<int>("state");

    QTest::newRow("another program's lock") << "app_path"
                                            << "/opt/other/folianter" << int(OtherProgram);
    QTest::newRow("another machine's lock") << "host"
                                            << "elsewhere.example" << int(OtherMachine);
}

void tst_ProjectManager::aFailedOpenLeavesTheLockItReplaced()
{
    QFETCH(QString, lockKey);
    QFETCH(QString, lockValue);
    QFETCH(int, state);

    // The other program still has the project open: the writer agrees to
    // open it all the same, but it cannot be read.
    QDir(m_projects + QStringLiteral("/Held.folia")).removeRecursively();
    const QString project = makeProject(QStringLiteral("Held.folia"));
    QVERIFY(!project.isEmpty());
    QVERIFY(writeUserLock(project));
    setLockValue(project, lockKey, lockValue);
    const QString lockFile = filesEntryPath(project, QStringLiteral("user.lock"));
    QFile held(lockFile);
    QVERIFY(held.open(QIODevice::ReadOnly));
    const QByteArray heldLock = held.readAll();
    held.close();
    QFile projectFile(project + QStringLiteral("/project.foliax"));
    QVERIFY(projectFile.exists());
    QVERIFY(projectFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(projectFile.write("<?xml version=\"1.0\"?>\n<Folianter") > 0);
    projectFile.close();
    QVERIFY(QFile::remove(filesEntryPath(project, QStringLiteral("binder.autosave"))));
    QFile::remove(filesEntryPath(project, QStringLiteral("binder.backup")));

    answerWith(QStringLiteral("Open"));
    QCOMPARE(FOLProjectManager::instance()->openProject(project), false);
    QCOMPARE(m_shown.size(), 2); // the question, then why it could not be opened
    QVERIFY(FOLProjectManager::instance()->mainWindows().isEmpty());

    // The other program's lock is back as it was, so that the next one to
    // open the project is still warned.
    QCOMPARE(int(checkUserLock(project)), state);
    QVERIFY(held.open(QIODevice::ReadOnly));
    QCOMPARE(held.readAll(), heldLock);
}

void tst_ProjectManager::aLockHeldByARunningProgramIsAskedAbout_data()
{
    QTest::addColumn<QString>("lockKey"); // "ours": this program's lock; else changed in ours
    QTest::addColumn<QString>("lockValue");
    QTest::addColumn<bool>("running"); // the program that wrote it still holds it
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("text"); // of the one box shown; empty: no box

    const QString otherProgram = "Project appears to already be opened in another program.  Continue?";
    struct Writer
    {
        const char *name;
        const char *key;
        const char *value;
    };
    const Writer writers[] = {
        {"another copy of this program", "ours", ""},
        {"this program under the folder's old path", "project_path", "/elsewhere/Held.folia"},
        {"the other program", "app_path", "/opt/other/folianter"}};
    for (const Writer &writer : writers) {
        const bool asked = qstrcmp(writer.key, "app_path") == 0;
        QTest::addRow("%s, ended", writer.name)
            << writer.key << writer.value << false << "Cancel" << (asked ? otherProgram : QString());
        for (const char *answer : {"Open", "Cancel"})
            QTest::addRow("%s, running, %s", writer.name, answer)
                << writer.key << writer.value << true << answer << otherProgram;
    }
}

// A project another running program has open is asked about before it is
// opened here too, whichever program it is; a lock that a program that ended
// left is asked about only when another program wrote it.
void tst_ProjectManager::aLockHeldByARunningProgramIsAskedAbout()
{
    QFETCH(QString, lockKey);
    QFETCH(QString, lockValue);
    QFETCH(bool, running);
    QFETCH(QString, answer);
    QFETCH(QString, text);

    QDir(m_projects + QStringLiteral("/Held.folia")).removeRecursively();
    const QString project = makeProject(QStringLiteral("Held.folia"));
    QVERIFY(!project.isEmpty());
    QVERIFY(writeUserLock(project));
    if (lockKey != QLatin1String("ours"))
        setLockValue(project, lockKey, lockValue);
    // Written as that program writes it, and held by no program of this one.
    const QByteArray lockBefore = userLockContents(project);
    QVERIFY(!lockBefore.isEmpty());
    QVERIFY(removeUserLock(project));
    QVERIFY(restoreUserLock(project, lockBefore));
    const QString lockFile = filesEntryPath(project, QStringLiteral("user.lock"));
    // The running program's hold on its lock, as the system keeps it for it.
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const auto closeHold = qScopeGuard([fd] { ::close(fd); });
    if (running) {
        struct flock hold = {};
        hold.l_type = F_RDLCK;
        hold.l_whence = SEEK_SET;
        QCOMPARE(::fcntl(fd, F_OFD_SETLK, &hold), 0);
    }
    QCOMPARE(userLockHeldElsewhere(project), running);

    answerWith(answer);
    FOLProjectManager *manager = FOLProjectManager::instance();
    const bool opens = text.isEmpty() || answer == QLatin1String("Open");
    QCOMPARE(manager->openProject(project), opens);
    QCOMPARE(m_shown.size(), text.isEmpty() ? 0 : 1);
    if (!text.isEmpty()) {
        QCOMPARE(m_shown.first().title, QStringLiteral("Project Already Open"));
        QCOMPARE(m_shown.first().text, text);
        QCOMPARE(m_shown.first().icon, QMessageBox::Warning);
        QStringList buttons = m_shown.first().buttons;
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Cancel", "Open"}));
    }
    if (opens) {
        QCOMPARE(manager->mainWindows().size(), 1);
        QCOMPARE(checkUserLock(project), SameProgram);
        QVERIFY(!userLockHeldElsewhere(project));
    } else {
        // Declined: the running program's lock stays as it wrote it.
        QVERIFY(manager->mainWindows().isEmpty());
        QCOMPARE(readFile(lockFile), lockBefore);
        QCOMPARE(userLockHeldElsewhere(project), running);
    }
}

void tst_ProjectManager::badPathsChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // what stands at the path
    QTest::addColumn<bool>("box");

    QTest::newRow("nothing there") << "Missing.folia"
                                   << "none" << false;
    QTest::newRow("an empty path") << ""
                                   << "none" << false;
    QTest::newRow("a file, not a folder") << "notes.txt"
                                          << "file" << true;
    QTest::newRow("a folder that is not a project") << "Letters"
                                                    << "folder" << true;
    QTest::newRow("a project folder without its files") << "Empty.folia"
                                                        << "folder" << true;
}

void tst_ProjectManager::badPathsChangeNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, box);

    const QString place = QDir::home().absoluteFilePath(QStringLiteral("Elsewhere"));
    QDir(place).removeRecursively();
    QVERIFY(QDir().mkpath(place));
    const QString path = name.isEmpty() ? QString() : place + QLatin1Char('/') + name;
    if (kind == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Dear diary\n");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
        QFile letter(path + QStringLiteral("/letter.txt"));
        QVERIFY(letter.open(QIODevice::WriteOnly));
        letter.write("Dear Sir\n");
    }
    const QStringList before = snapshotTree(place);

    FOLProjectManager *manager = FOLProjectManager::instance();
    const QStringList recent = manager->recentProjects();
    QVERIFY(!manager->openProject(path));
    QCOMPARE(m_shown.size(), box ? 1 : 0);
    if (box)
        QCOMPARE(
            m_shown.first().text.endsWith(QLatin1String("is incompatible with this version of Folianter.")),
            true);
    QCOMPARE(snapshotTree(place), before);
    QVERIFY(manager->mainWindows().isEmpty());
    QCOMPARE(manager->recentProjects(), recent);
}

namespace {

// A program that names the project file after its folder, as the earlier build does.
QString namedAfterTheFolder(const QDir &folder)
{
    return folder.absoluteFilePath(folder.dirName().section(QLatin1Char('.'), 0, 0) +
                                   QStringLiteral(".foliax"));
}

} // namespace

// A project whose files have other names than the one this program looks
// for (one alone is the project's, whatever its name) is refused with the
// reason, neither opened empty nor passed over in silence.
void tst_ProjectManager::aProjectFileOfAnotherNameIsExplained()
{
    const QString project = makeProject(QStringLiteral("Novel.folia"));
    QVERIFY(!project.isEmpty());
    QVERIFY(QFile::exists(project + QStringLiteral("/project.foliax")));
    QVERIFY(
        QFile::copy(project + QStringLiteral("/project.foliax"), project + QStringLiteral("/Old.foliax")));
    const QStringList before = snapshotTree(project);

    setProjectFileNaming(&namedAfterTheFolder);
    FOLProjectManager *manager = FOLProjectManager::instance();
    const bool opened = manager->openProject(project);
    setProjectFileNaming(nullptr);
    QVERIFY(!opened);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().text, QStringLiteral("Could Not Open Project Novel."));
    QCOMPARE(m_shown.first().title, QStringLiteral("Could Not Open Project"));
    QCOMPARE(
        m_shown.first().informative,
        QStringLiteral(
            "There is no project file Novel.foliax in %1, which holds Old.foliax, project.foliax instead.")
            .arg(project));
    QVERIFY(manager->mainWindows().isEmpty());
    QCOMPARE(snapshotTree(project), before);

    // The program that names one of them so opens it, and tells of the other.
    m_shown.clear();
    QVERIFY(manager->openProject(project));
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().title, QStringLiteral("Project Has Two Project Files"));
    QVERIFY(m_shown.first().informative.contains(QLatin1String("Old.foliax")));
    QCOMPARE(manager->mainWindows().size(), 1);
}

void tst_ProjectManager::aProjectThatCannotBeWrittenIsNotOpened()
{
    const QString project = makeProject(QStringLiteral("Archive.folia"));
    QVERIFY(!project.isEmpty());
    const QString files = projectDirectory(project).absoluteFilePath(QStringLiteral("Files"));
    const QFile::Permissions permissions = QFile::permissions(files);
    QVERIFY(QFile::setPermissions(files, QFile::ReadOwner | QFile::ExeOwner));
    const QStringList before = snapshotTree(project);

    FOLProjectManager *manager = FOLProjectManager::instance();
    const bool opened = manager->openProject(project);
    QFile::setPermissions(files, permissions);
    QVERIFY(!opened);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().text, QStringLiteral("Could Not Open Project Archive."));
    QCOMPARE(m_shown.first().title, QStringLiteral("Could Not Open Project"));
    QVERIFY(m_shown.first().informative.contains(project));
    QVERIFY(manager->mainWindows().isEmpty());
    QCOMPARE(snapshotTree(project), before);
}

// A crash cut a save short, and the folder cannot be written now: opened, the
// project would show the new project file beside the old scene, and the
// next save would write over the rest. The writer is told which project, why
// and what to do, and the open once the folder can be written finishes it.
void tst_ProjectManager::aSaveThatCannotBeFinishedIsExplained()
{
    const QString project = makeProject(QStringLiteral("Crashed.folia"));
    QVERIFY(!project.isEmpty());
    // What the crash left: this program's lock, and the whole record of a
    // save whose project file and new text of the scene wait beside their places.
    QVERIFY(writeUserLock(project));
    QVERIFY(docsDirectory(project).exists());
    const QString docs = docsPathOf(project).absolutePath();
    const QString projectFile = project + QStringLiteral("/project.foliax");
    QVERIFY(QFile::copy(projectFile, FOLSaveJournal::stagedName(projectFile)));
    QFile text(FOLSaveJournal::stagedName(docs + QStringLiteral("/3.rtf")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("{\\rtf1\\ansi Sentence 1.}");
    text.close();
    QFile record(FOLSaveJournal::recordPath(project));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write("Folianter save record 1\nproject.foliax\nFiles/Docs/3.rtf\nend 2\n");
    record.close();
    const QFile::Permissions permissions = QFile::permissions(docs);
    QVERIFY(QFile::setPermissions(docs, QFile::ReadOwner | QFile::ExeOwner));
    const QStringList before = snapshotTree(project);

    FOLProjectManager *manager = FOLProjectManager::instance();
    const bool opened = manager->openProject(project);
    const QStringList after = snapshotTree(project);
    QFile::setPermissions(docs, permissions);
    QVERIFY(!opened);
    QCOMPARE(before.filter(QStringLiteral("Files/Docs/.3.rtf.staged")).size(), 1);
    QVERIFY(manager->mainWindows().isEmpty());
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().text, QStringLiteral("Could Not Open Project Crashed."));
    const QString informative = m_shown.first().informative;
    QVERIFY2(
        informative.startsWith(
            QStringLiteral("The last save of the project at %1 was cut short, and Folianter cannot finish "
                           "it now (%2/3.rtf: Permission denied).")
                .arg(project, docs)),
        qPrintable(informative));
    QVERIFY2(
        informative.endsWith(QStringLiteral("Make sure the folder can be written to (it may be read-only, "
                                            "or its disk full), then open the project again: Folianter "
                                            "finishes the save first.")),
        qPrintable(informative));
    // The project file alone took its place; the record still says where the rest goes.
    QCOMPARE(before.filter(QStringLiteral(".project.foliax.staged")).size(), 1);
    QCOMPARE(after.filter(QStringLiteral(".project.foliax.staged")), QStringList());
    QCOMPARE(after.filter(QStringLiteral("Files/Docs/.3.rtf.staged")),
             before.filter(QStringLiteral("Files/Docs/.3.rtf.staged")));
    QCOMPARE(after.filter(QStringLiteral("Files/save.journal")).size(), 1);

    m_shown.clear();
    QVERIFY(manager->openProject(project));
    QCOMPARE(m_shown.size(), 0);
    FOLMainWindow *window = manager->mainWindowForProject(project);
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    QCOMPARE(model->plainText(model->indexForIdentity(3)), QStringLiteral("Sentence 1."));
    QVERIFY(!QFile::exists(FOLSaveJournal::recordPath(project)));
    QVERIFY(!QFile::exists(FOLSaveJournal::stagedName(docs + QStringLiteral("/3.rtf"))));
}

void tst_ProjectManager::anOpenProjectIsRaisedNotOpenedTwice()
{
    const QString project = makeProject(QStringLiteral("Twice.folia"));
    QVERIFY(!project.isEmpty());
    const QString link = m_projects + QStringLiteral("/Link.folia");
    QFile::remove(link);
    QVERIFY(QFile::link(project, link));

    FOLProjectManager *manager = FOLProjectManager::instance();
    QVERIFY(manager->openProject(project));
    FOLMainWindow *window = manager->mainWindowForProject(project);
    QVERIFY(window);
    const QString lockFile = filesEntryPath(project, QStringLiteral("user.lock"));
    const QByteArray lock = readFile(lockFile);
    const QDateTime written = QFileInfo(lockFile).lastModified();

    for (const QString &path : {project + QStringLiteral("/project.foliax"), project + QStringLiteral("/"),
                                link, link + QStringLiteral("/project.foliax")}) {
        window->showMinimized();
        QVERIFY2(manager->openProject(path), qPrintable(path));
        QCOMPARE(manager->mainWindows(), QList<FOLMainWindow *>{window});
        QVERIFY(!window->isMinimized());
        QCOMPARE(manager->mainWindowForProject(path), window);
    }
    QCOMPARE(readFile(lockFile), lock);
    QCOMPARE(QFileInfo(lockFile).lastModified(), written);
    QVERIFY(m_shown.isEmpty());
}

void tst_ProjectManager::aSecondInstanceOpensItsPath()
{
    const QString project = makeProject(QStringLiteral("Handed.folia"));
    QVERIFY(!project.isEmpty());
    FOLProjectManager *manager = FOLProjectManager::instance();
    // Handed over with the same checks as any other open: a lock elsewhere is asked about.
    QVERIFY(writeUserLock(project));
    setLockValue(project, QStringLiteral("host"), QStringLiteral("elsewhere.example"));
    answerWith(QStringLiteral("Open"));
    QVERIFY(QMetaObject::invokeMethod(manager, "applicationMessage", Q_ARG(QString, project)));
    QCOMPARE(m_shown.size(), 1);
    QVERIFY(manager->mainWindowForProject(project));
    QCOMPARE(checkUserLock(project), SameProgram);
}

void tst_ProjectManager::aFailedSaveAsksBeforeClosing()
{
    const QString project = makeProject(QStringLiteral("Stuck.folia"));
    QVERIFY(!project.isEmpty());
    FOLProjectManager *manager = FOLProjectManager::instance();
    QVERIFY(manager->openProject(project));
    FOLMainWindow *window = manager->mainWindowForProject(project);
    // The project file cannot be replaced any more: every save fails.
    const QString projectFile = project + QStringLiteral("/project.foliax");
    QVERIFY(QFile::remove(projectFile));
    QVERIFY(QDir().mkdir(projectFile));
    window->projectModel()->markProjectAsModified();

    answerWith(QStringLiteral("Cancel"));
    QVERIFY(!window->close());
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().text, QStringLiteral("Could Not Save Project Stuck."));
    QStringList buttons = m_shown.first().buttons;
    buttons.sort();
    QCOMPARE(buttons, QStringList({"Cancel", "Close Without Saving"}));
    QCOMPARE(manager->mainWindows(), QList<FOLMainWindow *>{window});
    QVERIFY(window->isVisible());

    answerWith(QStringLiteral("Close Without Saving"));
    QVERIFY(window->close());
    QVERIFY(manager->mainWindows().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closed: no lock of ours is left to make it look open.
    QCOMPARE(checkUserLock(project), NoLock);
    QDir().rmdir(projectFile);
}

void tst_ProjectManager::quitClosesWhatItCanAndShowsNoAssistant()
{
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, true);
    const QString first = makeProject(QStringLiteral("First.folia"));
    const QString second = makeProject(QStringLiteral("Second.folia"));
    FOLProjectManager *manager = FOLProjectManager::instance();
    QVERIFY(manager->openProject(first));
    QVERIFY(manager->openProject(second));
    FOLMainWindow *stuck = manager->mainWindowForProject(second);
    const QString projectFile = second + QStringLiteral("/project.foliax");
    QVERIFY(QFile::remove(projectFile));
    QVERIFY(QDir().mkdir(projectFile));
    stuck->projectModel()->markProjectAsModified();
    for (FOLNewProjectAssistant *assistant : assistants())
        assistant->hide();

    // The writer keeps the window whose project could not be saved.
    answerWith(QStringLiteral("Cancel"));
    manager->applicationActions()->quitAction()->trigger();
    QCOMPARE(manager->mainWindows(), QList<FOLMainWindow *>{stuck});
    QCOMPARE(m_shown.size(), 1);
    for (FOLNewProjectAssistant *assistant : assistants())
        QVERIFY(!assistant->isVisible());

    answerWith(QStringLiteral("Close Without Saving"));
    manager->quit();
    QVERIFY(manager->mainWindows().isEmpty());
    for (FOLNewProjectAssistant *assistant : assistants())
        QVERIFY(!assistant->isVisible());
    QDir().rmdir(projectFile);
}

void tst_ProjectManager::closingTheLastWindow_data()
{
    QTest::addColumn<bool>("showStartPanel");
    QTest::newRow("start panel on: the new-project window shows") << true;
    QTest::newRow("start panel off: nothing shows") << false;
}

void tst_ProjectManager::closingTheLastWindow()
{
    QFETCH(bool, showStartPanel);
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, showStartPanel);
    const QString one = makeProject(QStringLiteral("One.folia"));
    const QString two = makeProject(QStringLiteral("Two.folia"));
    FOLProjectManager *manager = FOLProjectManager::instance();
    QVERIFY(manager->openProject(one));
    QVERIFY(manager->openProject(two));
    QCOMPARE(manager->mainWindows().size(), 2);
    QCOMPARE(manager->mainWindows().first()->projectPath(), one);
    for (FOLNewProjectAssistant *assistant : assistants())
        assistant->hide();

    const auto assistantShown = [] {
        for (FOLNewProjectAssistant *assistant : assistants()) {
            if (assistant->isVisible())
                return true;
        }
        return false;
    };
    QVERIFY(manager->mainWindowForProject(one)->close());
    QVERIFY(!assistantShown());
    manager->applicationActions()->closeAllAction()->trigger();
    QVERIFY(manager->mainWindows().isEmpty());
    QCOMPARE(assistantShown(), showStartPanel);
    QVERIFY(m_shown.isEmpty());
}

void tst_ProjectManager::theTutorialIsTheWritersOwnCopy()
{
    FOLProjectManager *manager = FOLProjectManager::instance();
    QAction *tutorial = manager->applicationActions()->tutorialAction();
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/Tutorial.folia");
    QDir(shipped).removeRecursively();
    const QString copy = QDir::home().absoluteFilePath(QStringLiteral("My Tutorial.folia"));
    FOLFileDialog::setAnswer([&copy](const FOLFileDialog::Request &) { return QStringList{copy}; });

    // Declined: nothing happens.
    answerWith(QStringLiteral("Cancel"));
    tutorial->trigger();
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().text, QStringLiteral("Folianter Tutorial"));
    QVERIFY(m_shown.first().informative.startsWith(
        QLatin1String("<p>The tutorial is an interactive <b>Folianter</b> project")));
    QVERIFY(manager->mainWindows().isEmpty());

    // Nothing to copy beside the program: said so, and nothing made.
    m_shown.clear();
    answerWith(QStringLiteral("Continue"));
    tutorial->trigger();
    QCOMPARE(m_shown.size(), 2);
    QCOMPARE(m_shown.last().title, QStringLiteral("Could Not Open Tutorial"));
    QCOMPARE(m_shown.last().icon, QMessageBox::Critical);
    QVERIFY(!QFileInfo::exists(shipped));
    QVERIFY(!QFileInfo::exists(copy));

    // Copied where the writer chose, opened, locked and remembered.
    QVERIFY(QDir().rename(makeProject(QStringLiteral("Tutorial.folia")), shipped));
    m_shown.clear();
    tutorial->trigger();
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(manager->mainWindows().size(), 1);
    QCOMPARE(canonicalProjectPath(manager->mainWindows().first()->projectPath()), canonicalProjectPath(copy));
    QCOMPARE(canonicalProjectPath(manager->applicationState()->tutorialPath()), canonicalProjectPath(copy));
    QCOMPARE(checkUserLock(copy), SameProgram);
    QVERIFY(!userLockExists(shipped));

    // Asked for again: the copy, without a question.
    cleanup();
    m_shown.clear();
    tutorial->trigger();
    QVERIFY(m_shown.isEmpty());
    QCOMPARE(manager->mainWindows().size(), 1);
    cleanup();

    // The copy deleted: a fresh one is offered.
    QVERIFY(QDir(copy).removeRecursively());
    answerWith(QStringLiteral("Cancel"));
    tutorial->trigger();
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().text, QStringLiteral("Folianter Tutorial"));
    FOLFileDialog::setAnswer(nullptr);
    QDir(shipped).removeRecursively();
}

void tst_ProjectManager::focusIsFollowedToTheEditor()
{
    const QString project = makeProject(QStringLiteral("Focus.folia"));
    FOLProjectManager *manager = FOLProjectManager::instance();
    QVERIFY(manager->openProject(project));
    FOLMainWindow *window = manager->mainWindowForProject(project);
    auto *editor = new FOLTextEdit(window);
    auto *button = new QPushButton(window);
    editor->show();
    button->show();
    QWidget elsewhere;
    auto *scratch = new FOLTextEdit(&elsewhere);
    elsewhere.show();
    // As when they show a document.
    editor->setEnabled(true);
    scratch->setEnabled(true);

    QSignalSpy changes(manager, &FOLProjectManager::currentEditChanged);
    const auto focus = [](QWidget *widget) {
        widget->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(widget->window()));
        widget->setFocus();
        QTRY_VERIFY(widget->hasFocus());
    };
    focus(editor);
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.last().at(0).value<QWidget *>(), window);
    QCOMPARE(changes.last().at(1).value<QTextEdit *>(), editor);
    QCOMPARE(manager->currentEditor(), editor);
    QVERIFY(manager->spellingPopup());
    QVERIFY(manager->spellingPopup()->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(manager->spellingPopup()->textEdit(), editor);
    // Working in the Spelling panel keeps the editor it checks.
    manager->spellingPopup()->show();
    // Its own controls are off while it shows no word: a line edit of the panel stands in for them.
    auto *inPanel = new QLineEdit(manager->spellingPopup());
    inPanel->show();
    const int changesBefore = changes.size();
    // The offscreen platform does not activate tool windows: the change is announced as the application
    // would.
    emit qApp->focusChanged(editor, inPanel);
    QCOMPARE(changes.size(), changesBefore);
    QCOMPARE(manager->spellingPopup()->textEdit(), editor);
    QCOMPARE(manager->currentEditor(), editor);
    delete inPanel;
    manager->spellingPopup()->hide();
    // Anything but an editor clears it.
    focus(button);
    QCOMPARE(changes.last().at(0).value<QWidget *>(), window);
    QCOMPARE(changes.last().at(1).value<QTextEdit *>(), nullptr);
    QCOMPARE(manager->currentEditor(), nullptr);
    QCOMPARE(manager->spellingPopup()->textEdit(), nullptr);
    focus(editor);
    QCOMPARE(manager->spellingPopup()->textEdit(), editor);

    // A window that is no project window leaves the panel on its editor: a dialog's field, a
    // message box, an editor of no project's text (a format preview).
    QWidget dialog;
    auto *field = new QLineEdit(&dialog);
    dialog.show();
    const int changesBeforeDialog = changes.size();
    focus(field);
    focus(scratch);
    QCOMPARE(changes.size(), changesBeforeDialog);
    QCOMPARE(manager->currentEditor(), editor);
    QCOMPARE(manager->spellingPopup()->textEdit(), editor);
    // Nor does the window's own menu bar, which holds the focus while a menu is opened from the keyboard.
    focus(editor);
    const int changesBeforeMenu = changes.size();
    emit qApp->focusChanged(editor, window->menuBar());
    QCOMPARE(changes.size(), changesBeforeMenu);
    QCOMPARE(manager->spellingPopup()->textEdit(), editor);

    // An editor of a project's text outside the project windows counts (full screen shows one).
    FOLProjectModel *model = window->projectModel();
    QVERIFY(model->insertRows(0, 1, model->draftFolderIndex()));
    scratch->setIndex(model->index(0, 0, model->draftFolderIndex()));
    QVERIFY(scratch->documentIndex().isValid());
    focus(scratch);
    QCOMPARE(changes.last().at(0).value<QWidget *>(), scratch);
    QCOMPARE(manager->currentEditor(), scratch);
    QCOMPARE(manager->spellingPopup()->textEdit(), scratch);
    scratch->setTextDocument(nullptr);
}

void tst_ProjectManager::helpShowsTheVersionAndTheSite()
{
    FOLProjectManager *manager = FOLProjectManager::instance();
    manager->applicationActions()->aboutAction()->trigger();
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().title, QStringLiteral("About Folianter"));
    QCOMPARE(m_shown.first().text, QStringLiteral("This version of Folianter is Beta 1.3"));

    UrlRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    manager->applicationActions()->reportBugAction()->trigger();
    manager->applicationActions()->videoTutorialAction()->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(browser.opened.size(), 2);
    QCOMPARE(browser.opened.at(0).path(), QStringLiteral("/forum/viewforum.php"));
    QCOMPARE(browser.opened.at(0).query(), QStringLiteral("f=29"));
    QCOMPARE(browser.opened.at(1).path(), QStringLiteral("/videos/Fundamentals_Win.mov"));
    QCOMPARE(browser.opened.at(0).host(), browser.opened.at(1).host());
}

void tst_ProjectManager::preferencesAreOneDialogShownAgain()
{
    FOLProjectManager *manager = FOLProjectManager::instance();
    QVERIFY(preferenceDialogs().isEmpty());
    manager->editPreferences();
    QCOMPARE(preferenceDialogs().size(), 1);
    FOLPreferencesDialog *dialog = preferenceDialogs().first();
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->parent());

    // Asked again while open: the same dialog.
    manager->editPreferences();
    QCOMPARE(preferenceDialogs(), QList<FOLPreferencesDialog *>{dialog});

    // Closed and asked for again: the same dialog, showing the stored preferences.
    dialog->reject();
    QVERIFY(!dialog->isVisible());
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, true);
    manager->editPreferences();
    QCOMPARE(preferenceDialogs(), QList<FOLPreferencesDialog *>{dialog});
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("showStartPanel"))->isChecked());
    dialog->reject();
}
void tst_ProjectManager::newProjectShowsOneAssistant()
{
    FOLProjectManager *manager = FOLProjectManager::instance();
    QCOMPARE(FOLNewProjectHost::instance(), manager);
    QVERIFY(manager->projectFolderFormat());
    const QString novel = QDir::home().absoluteFilePath(QStringLiteral("Novel.folia"));
    QVERIFY(QDir().mkpath(novel));
    manager->clearRecentList();
    manager->addRecentProject(QDir::home().absoluteFilePath(QStringLiteral("Gone.folia")));
    manager->addRecentProject(novel);

    manager->newProject();
    QCOMPARE(assistants().size(), 1);
    FOLNewProjectAssistant *assistant = assistants().first();
    QVERIFY(!assistant->parent());
    QVERIFY(assistant->isVisible());
    // Within the screen, less a band for the task bars, and in its middle.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(assistant->width() <= area.width());
    QVERIFY(assistant->height() <= area.height() - 100);
    QCOMPARE(assistant->frameGeometry().topLeft(),
             QPoint(area.left() + (area.width() - assistant->width()) / 2,
                    area.top() + (area.height() - assistant->height()) / 2));
    // Its templates and recent projects were read for this showing.
    QCOMPARE(assistant->templates().size(), 8);
    QMenu *recent = assistant->findChild<QPushButton *>(QStringLiteral("openRecent"))->menu();
    QVERIFY(recent);
    QCOMPARE(recent->actions().size(), 3);
    QCOMPARE(recent->actions().first()->text(), QStringLiteral("Novel"));
    QCOMPARE(recent->actions().last(), manager->applicationActions()->clearMenuAction());
    // The application's Open and Quit keys work in it.
    QStringList shortcuts;
    for (const QAction *action : assistant->actions())
        shortcuts << action->shortcut().toString();
    QVERIFY(shortcuts.contains(QStringLiteral("Ctrl+O")));
    QVERIFY(shortcuts.contains(QStringLiteral("Ctrl+Q")));

    // "Open Existing Project..." asks for a project file.
    FOLFileDialog::Request asked;
    FOLFileDialog::setAnswer([&asked](const FOLFileDialog::Request &request) {
        asked = request;
        return QStringList();
    });
    assistant->findChild<QPushButton *>(QStringLiteral("openExisting"))->click();
    FOLFileDialog::setAnswer(nullptr);
    QCOMPARE(asked.kind, FOLFileDialog::OpenFile);
    QCOMPARE(asked.caption, QStringLiteral("Open"));
    // The Documents folder when there is one; the test's home has none.
    QCOMPARE(asked.directory, QDir::homePath());
    QCOMPARE(asked.filter, QStringLiteral("Folianter Project (*.foliax *.folia);;All Files (*)"));

    // Create hands the project to the manager, which closes the window.
    assistant->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Epic"));
    assistant->findChild<QPushButton *>(QStringLiteral("createButton"))->click();
    QVERIFY(!assistant->isVisible());
    // The new project shows in a window of its own and is locked as ours.
    QCOMPARE(manager->mainWindows().size(), 1);
    const QString epic = manager->mainWindows().first()->projectPath();
    QCOMPARE(projectName(epic), QStringLiteral("Epic"));
    QCOMPARE(checkUserLock(epic), SameProgram);
    QCOMPARE(manager->recentProjects().first(), absoluteProjectPath(epic));

    // Asked for again: the same window.
    manager->newProject();
    QCOMPARE(assistants(), QList<FOLNewProjectAssistant *>{assistant});
    QVERIFY(assistant->isVisible());
}

void tst_ProjectManager::newProjectsAreLockedOrReported_data()
{
    QTest::addColumn<QString>("place");        // in the projects folder
    QTest::addColumn<QString>("templateFile"); // in the projects folder, or a resource
    QTest::addColumn<bool>("made");

    QTest::newRow("a blank project opens under our lock") << "Fresh.folia" << QString() << true;
    QTest::newRow("a project from a template opens under our lock")
        << "Templated.folia"
        << ":/StandardTemplates/Novel (Standard Manuscript Format)" << true;
    QTest::newRow("a place under a file is reported, nothing made")
        << "notes.txt/Book.folia" << QString() << false;
    // The template's description reads, so the writer could choose it; its
    // project does not.
    QTest::newRow("a template that cannot be unpacked is reported, nothing made")
        << "Book.folia"
        << "Damaged.foliatemplate" << false;
    // A project of no name would be a hidden folder (in the home folder, the
    // one of the writer's script elements).
    QTest::newRow("no name, blank, is reported, nothing made") << ".folia" << QString() << false;
    QTest::newRow("no name, from a template, is reported, nothing made")
        << ".folia"
        << ":/StandardTemplates/Novel (Standard Manuscript Format)" << false;
}

void tst_ProjectManager::newProjectsAreLockedOrReported()
{
    QFETCH(QString, place);
    QFETCH(QString, templateFile);
    QFETCH(bool, made);

    QFile notes(m_projects + QStringLiteral("/notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("Ideas.");
    notes.close();
    QFile damaged(m_projects + QStringLiteral("/Damaged.foliatemplate"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FolianterTemplate Version=\"1.0\">"
                  "<Title>Damaged</Title><Description>Half a novel.</Description><Category>Fiction</Category>"
                  "<ProjectZipData>504b0304140000000800</ProjectZipData></FolianterTemplate>\n");
    damaged.close();
    const QString path = m_projects + QLatin1Char('/') + place;
    const QString templatePath = templateFile.isEmpty() || templateFile.startsWith(QLatin1Char(':'))
                                     ? templateFile
                                     : m_projects + QLatin1Char('/') + templateFile;
    // As on a first start: the script elements are read anew by the new
    // project's editor, and nothing of theirs is in the home folder yet.
    delete FOLScriptElements::instance();
    QVERIFY(QDir(QDir::home().filePath(QStringLiteral(".folia"))).removeRecursively());
    const auto homeEntries = [] {
        return QDir::home().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList home = homeEntries();
    FOLProjectManager *manager = FOLProjectManager::instance();
    manager->newProject(path, templatePath);
    // Making a project makes nothing in the writer's home folder.
    QCOMPARE(homeEntries(), home);
    if (made) {
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(manager->mainWindows().size(), 1);
        QCOMPARE(checkUserLock(path), SameProgram);
        QCOMPARE(manager->recentProjects().first(), absoluteProjectPath(path));
        FOLProjectModel *model = manager->mainWindows().first()->projectModel();
        QCOMPARE(model->rowCount(model->researchFolderIndex()) > 0, !templateFile.isEmpty());
        return;
    }
    QVERIFY(manager->mainWindows().isEmpty());
    QCOMPARE(m_shown.size(), 1);
    const QString name = QFileInfo(path).completeBaseName();
    QCOMPARE(m_shown.first().text, QStringLiteral("Could Not Create Project %1.")
                                       .arg(name.isEmpty() ? QFileInfo(path).fileName() : name));
    if (name.isEmpty())
        QVERIFY2(m_shown.first().informative.contains(QStringLiteral("A project needs a name of its own")),
                 qPrintable(m_shown.first().informative));
    QVERIFY(!QFileInfo::exists(path));
}

void tst_ProjectManager::theScratchPadIsMadeOnceAndGoesWithQuit()
{
    FOLProjectManager *manager = FOLProjectManager::instance();
    FOLToggleViewAction *toggle = manager->applicationActions()->scratchPadToggleAction();
    const auto pads = [] {
        QList<FOLScratchPad *> list;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *pad = qobject_cast<FOLScratchPad *>(widget))
                list << pad;
        }
        return list;
    };
    QVERIFY(pads().isEmpty());
    QCOMPARE(toggle->text(), QStringLiteral("Show &Scratch Pad"));

    // Made on the first showing; the toggle follows it and hides it.
    toggle->trigger();
    QCOMPARE(pads().size(), 1);
    QPointer<FOLScratchPad> pad = pads().first();
    QVERIFY(pad->isVisible());
    QCOMPARE(toggle->text(), QStringLiteral("Hide &Scratch Pad"));
    toggle->trigger();
    QVERIFY(!pad->isVisible());
    QCOMPARE(toggle->text(), QStringLiteral("Show &Scratch Pad"));
    toggle->trigger();
    QCOMPARE(pads(), QList<FOLScratchPad *>{pad.data()});
    QVERIFY(pad->isVisible());

    // Quit, with every window closed, takes it; the next showing makes a new one.
    manager->quit();
    QVERIFY(!pad);
    QVERIFY(pads().isEmpty());
    toggle->trigger();
    QCOMPARE(pads().size(), 1);
    QVERIFY(pads().first()->isVisible());
    toggle->trigger();
}

QTEST_MAIN(tst_ProjectManager)
#include "tst_projectmanager.moc"
