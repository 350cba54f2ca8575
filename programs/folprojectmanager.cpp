/*
 * Brings projects from a path to a window on screen and keeps the state that outlives any single
 * window. A path from start-up, a menu, the recent list or a second instance ends in openProject,
 * which looks for a window already showing it, checks the format version, takes the lock, reads
 * the model and hands it to showProject. The window built there reports back through
 * registerMainWindow, and that fills m_windows and the recent list. Focus changes steer the
 * Spelling panel and its borrowed Save action. Quitting first closes the windows and then ends the
 * event loop, whose aboutToQuit signal writes the settings.
 */
#include "folprojectmanager.h"

#include "folapplicationactions.h"
#include "folapplicationoptions.h"
#include "folapplicationstate.h"
#include "foleditormenus.h"
#include "foleditorspellingservice.h"
#include "folexportdialogservice.h"
#include "folfiledialog.h"
#include "folimportdialogservice.h"
#include "folitemdialogs.h"
#include "folmainwindow.h"
#include "folmenutext.h"
#include "folmessagebox.h"
#include "folnewprojectassistant.h"
#include "foloptions.h"
#include "folpreferencesdialog.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectlock.h"
#include "folprojectmodel.h"
#include "folscratchpad.h"
#include "folsingleapplication.h"
#include "folspellingpopup.h"
#include "folstagingfolder.h"
#include "foltextedit.h"
#include "foltoggleviewaction.h"
#include "foltrace.h"
#include "folwindowactionsets.h"
#include "folwindowshortcuts.h"

#include <QAction>
#include <QApplication>
#include <QAtomicPointer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace {

QAtomicPointer<FOLProjectManager> theManager;
// Tells "not made yet" from "already deleted": theManager is null in both cases, and without the
// flag a late call to instance() would build a second manager during teardown.
bool managerDeleted = false;

// The flag is set before the delete, so that code reached from the destructor gets null from
// instance() instead of a new manager. The pointer is emptied in the same step that fetches it, so
// nobody can load the address of an object being destroyed.
void deleteManager()
{
    managerDeleted = true;
    delete theManager.fetchAndStoreOrdered(nullptr);
}

// Counts the entries kept after missing and duplicate paths were dropped, not the entries read.
constexpr int MaximumRecentProjects = 5;

// The product's web site, for the help menu's pages.
const char *const WebSite = "https://www.folianter.org";

} // namespace

// Callers must be ready for null, which comes back once deleteManager has run. Otherwise the first
// call builds the manager, and later calls take the short way through the atomic load.
FOLProjectManager *FOLProjectManager::instance()
{
    if (managerDeleted)
        return nullptr;
    FOLProjectManager *manager = theManager.loadAcquire();
    if (manager)
        return manager;
    auto *created = new FOLProjectManager;
    // Of several threads that arrive here together, one exchange succeeds. Its thread alone
    // registers the post routine, so deleteManager is registered once, and the others drop their
    // object and return the stored one.
    if (theManager.testAndSetOrdered(nullptr, created)) {
        qAddPostRoutine(deleteManager);
        return created;
    }
    delete created;
    return theManager.loadAcquire();
}

// The order of the body matters: setRecentList writes to both m_actions and m_applicationState, so
// these two are made before the stored list is read. The services are installed last, when the
// manager they lead back to is complete.
FOLProjectManager::FOLProjectManager()
    : m_spelling(new FOLEditorSpellingService), m_importDialogs(new FOLImportDialogService),
      m_itemDialogs(new FOLItemDialogs), m_actionSets(new FOLWindowActionSets),
      m_editorMenus(new FOLEditorMenus), m_export(new FOLExportDialogService),
      m_folderFormat(new FOLProjectFolderFormat)
{
    m_actions = new FOLApplicationActions(this);
    connect(m_actions->optionsAction(), &QAction::triggered, this, &FOLProjectManager::editPreferences);
    connect(m_actions->newProjectAction(), &QAction::triggered, this,
            QOverload<>::of(&FOLProjectManager::newProject));
    connect(m_actions->openProjectAction(), &QAction::triggered, this,
            QOverload<>::of(&FOLProjectManager::openProject));
    connect(m_actions->aboutAction(), &QAction::triggered, this, &FOLProjectManager::openAboutFolianter);
    connect(m_actions->tutorialAction(), &QAction::triggered, this, &FOLProjectManager::newTutorial);
    connect(m_actions->reportBugAction(), &QAction::triggered, this, &FOLProjectManager::openBugReportURL);
    connect(m_actions->videoTutorialAction(), &QAction::triggered, this,
            &FOLProjectManager::openTutorialVideoURL);
    connect(m_actions->clearMenuAction(), &QAction::triggered, this, &FOLProjectManager::clearRecentList);
    connect(m_actions->closeAllAction(), &QAction::triggered, this, &FOLProjectManager::closeAllWindows);
    connect(m_actions->scratchPadToggleAction(), &FOLToggleViewAction::showView, this,
            &FOLProjectManager::showScratchPad);

    m_options = applicationOptions();
    m_applicationState = new FOLApplicationState(this);
    // Prunes the stored list to the projects still there.
    setRecentList(m_applicationState->recentProjects());

    connect(m_actions->quitAction(), &QAction::triggered, this, &FOLProjectManager::quit);
    // Without an application object there is no focus to follow and no end of the event loop to
    // wait for, so these two connections are left out.
    if (qApp) {
        connect(qApp, &QApplication::focusChanged, this, &FOLProjectManager::applyFocusChange);
        connect(qApp, &QCoreApplication::aboutToQuit, this, &FOLProjectManager::writeApplicationSettings);
    }

    // The install calls get plain pointers while the unique_ptr members keep the ownership. The
    // destructor therefore has to take them back before those members go.
    FOLSpellingService::install(m_spelling.get());
    FOLImportService::install(m_importDialogs.get());
    FOLItemDialogService::install(m_itemDialogs.get());
    FOLActionSetService::install(m_actionSets.get());
    FOLEditorMenuService::install(m_editorMenus.get());
    FOLExportService::install(m_export.get());
    FOLNewProjectHost::install(this);
    FOLMainWindowHost::install(this);
}

// Runs before the members are destroyed, so no interface is left pointing at a deleted service.
// Each one is cleared only if it still holds this manager's object; one that something else has
// installed since then stays in place.
FOLProjectManager::~FOLProjectManager()
{
    if (FOLSpellingService::instance() == m_spelling.get())
        FOLSpellingService::install(nullptr);
    if (FOLImportService::instance() == m_importDialogs.get())
        FOLImportService::install(nullptr);
    if (FOLItemDialogService::instance() == m_itemDialogs.get())
        FOLItemDialogService::install(nullptr);
    if (FOLActionSetService::instance() == m_actionSets.get())
        FOLActionSetService::install(nullptr);
    if (FOLEditorMenuService::instance() == m_editorMenus.get())
        FOLEditorMenuService::install(nullptr);
    if (FOLExportService::instance() == m_export.get())
        FOLExportService::install(nullptr);
    if (FOLNewProjectHost::instance() == this)
        FOLNewProjectHost::install(nullptr);
    if (FOLMainWindowHost::instance() == this)
        FOLMainWindowHost::install(nullptr);
}

// Tries the sources of a first window in order: the path given, then the first recent project if
// the option asks for it, then the new-project window. A path that fails to open does not fall
// back to the recent project; it leads straight to the new-project window.
void FOLProjectManager::start(const QString &path)
{
    // Connected ahead of the work below, so that a path sent by a second instance during start-up
    // finds a receiver. Under a plain application object the cast gives null and no messages are
    // listened for.
    if (auto *application = qobject_cast<FOLSingleApplication *>(QCoreApplication::instance()))
        connect(application, &FOLSingleApplication::messageReceived, this,
                &FOLProjectManager::applicationMessage);

    // What copies cut short (the program killed, the power cut) left beside
    // their places goes, wherever they went; what cannot go is named.
    QStringList left = FOLStagingFolder::removeListedLeftovers();
    // The list holds the folders that could not be removed; when all could be, it is empty and
    // start-up goes on silently.
    if (!left.isEmpty()) {
        for (QString &folder : left)
            folder = QDir::toNativeSeparators(folder);
        const bool one = left.size() == 1;
        FOLMessageBox::notify(
            QMessageBox::Warning, nullptr,
            one ? tr("Unfinished Copy Left Behind") : tr("Unfinished Copies Left Behind"),
            (one ? tr("A copy that was cut short (the program ended or the power was cut while it was made) "
                      "left this hidden folder, which could not be removed:\n\n%1\n\nIt holds only an "
                      "unfinished copy. Remove it once you can; the program tries again at its next start.")
                 : tr("Copies that were cut short (the program ended or the power was cut while they were "
                      "made) left these hidden folders, which could not be removed:\n\n%1\n\nThey hold only "
                      "unfinished copies. Remove them once you can; the program tries again at its next "
                      "start."))
                .arg(left.join(QLatin1Char('\n'))));
    }

    if (!path.isEmpty()) {
        openProject(path);
    } else if (m_options->boolValue(FOLSettings::OpenRecentProjects) && !m_recentPaths.isEmpty()) {
        openProject(m_recentPaths.first());
    }
    // Tests the windows rather than the result of openProject, so it covers a refused lock, a
    // failed read and having nothing to open alike. newProject shows the assistant, which is not
    // in m_windows, so the list is still empty at the next test and the Spelling panel is made
    // there.
    if (m_windows.isEmpty())
        newProject();
    // A project window makes the panel once it has painted.
    if (m_windows.isEmpty())
        spellingPopup();
}

// The cast to QApplication guards the creation, since widgets cannot exist under a mere
// QCoreApplication. A panel made late is brought up to date at once with the editor that has the
// focus and its project's Save, because applyFocusChange skipped both while there was no panel.
FOLSpellingPopup *FOLProjectManager::spellingPopup()
{
    if (!m_spellingPopup && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_spellingPopup.reset(new FOLSpellingPopup);
        m_spellingPopup->setWindowFlags(Qt::Tool);
        m_spellingPopup->setTextEdit(m_currentEditor);
        lendSaveToSpelling(m_currentEditor);
    }
    return m_spellingPopup.get();
}

void FOLProjectManager::editPreferences()
{
    if (!m_preferences)
        m_preferences.reset(FOLPreferencesDialog::create());
    raiseWindow(m_preferences.get());
}

// Opening -------------------------------------------------------------------

bool FOLProjectManager::openProject(const QString &path)
{
    // The steps below go from harmless to lasting: finding an open window and reading the version
    // write nothing, the lock is the first thing written, and the model is read only under that
    // lock. Every early return before the lock leaves the folder untouched.
    folTrace(QStringLiteral("open %1").arg(path));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;

    // Must come before the lock is looked at: a project open in this very process already has its
    // lock, and the writer needs the window, not a question about it.
    if (FOLMainWindow *window = mainWindowForProject(path)) {
        raiseWindow(window);
        if (m_assistant && m_assistant->isVisible())
            m_assistant->close();
        return true;
    }

    // The version is read before anything is written, so that a folder that
    // is no project of ours is left exactly as it was.
    const QString folder = absoluteProjectPath(path);
    const int version = readFormatVersion(path);
    // Only a version exactly equal to ProjectFormatVersion gets past these two tests. A higher and
    // a lower one are refused with different messages, since the first calls for a newer program
    // and the second does not.
    if (version > ProjectFormatVersion) {
        FOLMessageBox::projectNeedsNewerVersion(nullptr, FOLMessageBox::Project, folder, QMessageBox::Ok);
        return false;
    }
    if (version < ProjectFormatVersion) {
        FOLMessageBox::projectIncompatible(nullptr, FOLMessageBox::Project, folder, QMessageBox::Ok);
        return false;
    }
    folTraceStart(QStringLiteral("phase lock"));
    // Keeps the contents of the lock that takeUserLock replaces, so that a failed read can put
    // them back. It stays empty when there was no lock or when our own leftover lock was simply
    // held again.
    QByteArray replacedLock;
    if (!takeUserLock(path, &replacedLock))
        return false;

    folTraceStart(QStringLiteral("phase project-file"));
    FOLProjectModel *model = m_folderFormat->openProjectFolder(path, QString(), this);
    if (!model) {
        // Nothing could be read: no lock of ours may make the project look
        // open, and the program whose lock ours replaced may still have it open.
        if (removeOwnUserLock(path))
            restoreUserLock(path, replacedLock);
        QMessageBox box;
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(tr("Could Not Open Project"));
        box.setText(tr("Could Not Open Project %1.").arg(projectName(path)));
        box.setInformativeText(m_folderFormat->lastError());
        box.setStandardButtons(QMessageBox::Ok);
        FOLMessageBox::run(&box);
        return false;
    }
    showProject(model);
    return true;
}

// Works out from the lock's state whether to take it silently or to ask. No lock: write ours. Our
// own lock from a run that ended: hold it again. Our lock written for another path, with no
// running holder: replace it without a question. Anything else, including our own lock held by a
// running copy: ask, and replace it if the writer chooses Open. For example, OtherMachine followed
// by Open removes the old lock and writes ours, with the old contents in replaced.
bool FOLProjectManager::takeUserLock(const QString &path, QByteArray *replaced)
{
    const UserLockState state = checkUserLock(path);
    // A lock of ours that a program running now holds is the lock of another
    // copy of this program (or of one that has the folder open under another
    // path): the project is open there. One left by a run that ended is not.
    const bool openElsewhere = (state == SameProgram || state == OtherPath) && userLockHeldElsewhere(path);
    // The lock already says what we would write, so it is held as it is and replaced stays empty:
    // a later failure has no foreign lock to restore.
    if (state == SameProgram && !openElsewhere) {
        holdUserLock(path);
        return true;
    }
    // Must be read before either branch below removes the lock, as its contents are gone
    // afterwards.
    if (state != NoLock)
        *replaced = userLockContents(path);
    if (state == OtherPath && !openElsewhere) {
        // The project was moved or copied since this program opened it.
        removeUserLock(path);
    } else if (state != NoLock) {
        QMessageBox box;
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(tr("Project Already Open"));
        box.setText(state == OtherMachine
                        ? tr("Project appears to already be opened on another machine.  Continue?")
                        : tr("Project appears to already be opened in another program.  Continue?"));
        box.setStandardButtons(QMessageBox::Open | QMessageBox::Cancel);
        // Nothing was removed up to here, so declining leaves the other program's lock just as it
        // was found.
        if (FOLMessageBox::run(&box) != QMessageBox::Open)
            return false;
        removeUserLock(path);
    }
    // The old lock may already be gone when this write fails. It is therefore written back, so
    // that a failed attempt does not make the project look free to others.
    if (writeUserLock(path))
        return true;
    restoreUserLock(path, *replaced);

    // A project that cannot take our lock cannot keep the writer's changes either.
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(tr("Could Not Open Project"));
    box.setText(tr("Could Not Open Project %1.").arg(projectName(path)));
    box.setInformativeText(tr("The project at %1 cannot be changed, so Folianter could not keep your work "
                              "in it. It may lie on a read-only disk or in a folder you may not write to.")
                               .arg(absoluteProjectPath(path)));
    box.setStandardButtons(QMessageBox::Ok);
    FOLMessageBox::run(&box);
    return false;
}

namespace {

// Runs a function once, after a window first painted: what the first sight
// of the window does not need waits until it is there.
class AfterFirstPaint : public QObject
{
public:
    // Being a child of the window, the object goes with it if the window is destroyed before it
    // ever paints, and the function then never runs.
    AfterFirstPaint(QWidget *window, std::function<void()> function)
        : QObject(window), m_function(std::move(function))
    {
        window->installEventFilter(this);
    }
    // A filter sees the paint event before the window does, so calling the function here would
    // delay the very paint it should wait for. The zero timer moves the call to a later turn of
    // the event loop. With the window as its context, the call is dropped if the window dies
    // first. Returning false lets the window have the event.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Taken off at once: deleteLater works only later, and a second paint before then
            // would start the function twice.
            object->removeEventFilter(this);
            QTimer::singleShot(0, object, m_function);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_function;
};

// Traces the first time a project window paints, for the tests and
// benchmarks that watch the program from outside.
class FirstPaintTrace : public QObject
{
public:
    FirstPaintTrace(QWidget *window, const QString &path) : QObject(window), m_path(path)
    {
        window->installEventFilter(this);
    }
    // Like AfterFirstPaint, it passes the event on and removes itself after one use, so later
    // repaints of the window are not traced.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            folTrace(QStringLiteral("painted %1").arg(m_path));
            object->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QString m_path;
};

} // namespace

// Expects a model that is fully read and whose lock is taken. Two projects opened before either
// has painted both get an AfterFirstPaint, which does no harm, because spellingPopup makes the
// panel once and afterwards returns the same one.
void FOLProjectManager::showProject(FOLProjectModel *model)
{
    folTraceStart(QStringLiteral("phase window"));
    auto *window = new FOLMainWindow(model);
    if (folTraceEnabled())
        new FirstPaintTrace(window, model->path());
    // The Spelling panel, which the editor's menu finds among the windows.
    if (!m_spellingPopup)
        new AfterFirstPaint(window, [this] { spellingPopup(); });
    folTraceStart(QStringLiteral("phase show"));
    raiseWindow(window);
    // Closed only now that a window stands in its place: closing the last window would end the program.
    if (m_assistant && m_assistant->isVisible())
        m_assistant->close();
}

void FOLProjectManager::openProject(QWidget *parent)
{
    // Without a parent the dialog belongs to the active window. A cancelled dialog gives an empty
    // path, and nothing is opened.
    const QString path = FOLFileDialog::getOpenFileName(
        parent ? parent : QApplication::activeWindow(), tr("Open"), FOLFileDialog::documentsFolder(),
        QStringLiteral("Folianter Project (*.foliax *.folia);;All Files (*)"));
    if (!path.isEmpty())
        openProject(path);
}

// The form without arguments, to which menu actions and the assistant's signal connect; the cast
// picks the overload that shows the dialog.
void FOLProjectManager::openProject()
{
    openProject(static_cast<QWidget *>(nullptr));
}

// Both sides are made canonical before they are compared, so a project opened through its folder
// is also found by its project file or by a link to it. The search goes through the windows one by
// one and resolves each path anew.
FOLMainWindow *FOLProjectManager::mainWindowForProject(const QString &path) const
{
    // Through any link, so that one folder is never open twice.
    const QString project = canonicalProjectPath(path);
    for (FOLMainWindow *window : m_windows) {
        if (canonicalProjectPath(window->projectPath()) == project)
            return window;
    }
    return nullptr;
}

// Gives the path as the open window holds it, which may be spelled differently from the one asked
// about. An empty text means that the project is not open.
QString FOLProjectManager::openProjectPath(const QString &path) const
{
    const FOLMainWindow *window = mainWindowForProject(path);
    return window ? window->projectPath() : QString();
}

// New projects ---------------------------------------------------------------

void FOLProjectManager::newProject()
{
    // The connections are made along with the assistant and not on every call. As the same window
    // is shown again each time, connecting again would run each slot several times for one click.
    if (!m_assistant) {
        m_assistant = std::make_unique<FOLNewProjectAssistant>();
        connect(m_assistant.get(), &FOLNewProjectAssistant::newProject, this,
                QOverload<const QString &, const QString &>::of(&FOLProjectManager::newProject));
        connect(m_assistant.get(), &FOLNewProjectAssistant::openExistingProject, this,
                QOverload<>::of(&FOLProjectManager::openProject));
        // A project that is open already is brought forward.
        connect(m_assistant.get(), &FOLNewProjectAssistant::openProject, this,
                QOverload<const QString &>::of(&FOLProjectManager::openProject));
    }

    // The screen the writer works on: that of a modal window's owner, if any.
    QScreen *screen = QGuiApplication::primaryScreen();
    // While a modal window is up, the screen of the active window is taken in place of the primary
    // one, so that the assistant does not appear on a different monitor.
    if (QApplication::activeModalWidget() && QApplication::activeWindow())
        screen = QApplication::activeWindow()->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Leaves at least 100 pixels of height free where the screen has them; qMax keeps the
        // limit from going negative on a lower one. With an area of 1920 x 1040 at 0,0 and a hint
        // of 1000 x 1200, the size becomes 1000 x 940 and the window goes to x = 460, y = 50.
        const QSize size =
            m_assistant->sizeHint().boundedTo(QSize(area.width(), qMax(0, area.height() - 100)));
        m_assistant->resize(size);
        m_assistant->move(area.left() + (area.width() - size.width()) / 2,
                          area.top() + (area.height() - size.height()) / 2);
    }
    // Read again before each showing, since the kept window would otherwise still list the
    // projects and templates of its last use.
    m_assistant->updateRecentMenu();
    m_assistant->populateTemplates();
    raiseWindow(m_assistant.get());
}

// Unlike openProject, it does not check the format version or ask about an existing lock; it
// writes the lock after the model was made. A project without a lock is not shown: both failures
// end in a null model and share one message.
void FOLProjectManager::newProject(const QString &path, const QString &templatePath)
{
    folTrace(QStringLiteral("new %1 %2").arg(path, templatePath));
    FOLProjectModel *model = m_folderFormat->openProjectFolder(path, templatePath, this);
    if (model && !writeUserLock(path)) {
        delete model;
        model = nullptr;
    }
    if (!model) {
        // The reason comes from the folder format and can be empty; the message then gets an empty
        // list instead of a blank line.
        const QString reason = m_folderFormat->lastError();
        FOLMessageBox::couldNotCreate(nullptr, FOLMessageBox::Project, absoluteProjectPath(path),
                                      reason.isEmpty() ? QStringList() : QStringList{reason},
                                      QMessageBox::Ok);
        return;
    }
    showProject(model);
}

void FOLProjectManager::newTutorial()
{
    // The writer's own copy, when there is one.
    const QString copy = m_applicationState->tutorialPath();
    // A stored path alone is not enough. If the copy was deleted or cannot be opened, openProject
    // returns false and the writer is offered a new copy, which is how the tutorial is reset.
    if (!copy.isEmpty() && openProject(copy))
        return;

    QMessageBox question;
    question.setText(tr("Folianter Tutorial"));
    question.setInformativeText(tr(
        "<p>The tutorial is an interactive <b>Folianter</b> project that walks you through getting started "
        "with <b>Folianter</b>. Because you will make  the tutorial project, you will work with a copy which "
        "will be saved to your hard drive.</p>"
        "<p>Should you ever want to reset the tutorial to get rid of any changes you have made, just delete "
        "the copy on your hard drive and select \"Tutorial\" from the help menu to save a fresh copy.</p>"
        "<p>Click on \"Continue...\" to specify a location for the tutorial project. The tutorial will then "
        "be opened automatically.</p>"));
    question.addButton(QMessageBox::Cancel);
    QPushButton *proceed = question.addButton(tr("Continue"), QMessageBox::AcceptRole);
    FOLMessageBox::run(&question);
    // Compared with the Continue button, so that Cancel and closing the box by other means both
    // count as a refusal.
    if (question.clickedButton() != proceed)
        return;

    // The tutorial beside the program is only read: it must be a project of ours.
    const QString tutorial = QCoreApplication::applicationDirPath() + QStringLiteral("/Tutorial.folia");
    FOLProjectModel *model =
        isProjectPath(1, tutorial) ? m_folderFormat->openProjectFolder(tutorial, QString(), this) : nullptr;
    // The copy is saved before any window shows the model, so the writer never edits the tutorial
    // beside the program. The path is stored only after that; a failed save leaves the old setting
    // alone and the model is deleted below.
    if (model && FOLMainWindow::saveProjectAs(nullptr, model)) {
        showProject(model);
        m_applicationState->setTutorialPath(model->path());
        return;
    }
    delete model;
    QMessageBox failed;
    failed.setIcon(QMessageBox::Critical);
    failed.setWindowTitle(tr("Could Not Open Tutorial"));
    failed.setText(
        tr("Folianter could not open an existing tutorial project or create a new tutorial project."));
    failed.setStandardButtons(QMessageBox::Ok);
    FOLMessageBox::run(&failed);
}

// Recent projects -------------------------------------------------------------

void FOLProjectManager::setRecentList(const QStringList &paths)
{
    // Builds the paths and their actions anew each time, which keeps the two lists in step, entry
    // by entry. The caller must not pass m_recentPaths itself, because it is emptied here before
    // the argument is read.
    m_recentPaths.clear();
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    for (const QString &path : paths) {
        // Tested before an entry is looked at, so skipped entries use up no place. From A to G
        // with B missing on disk, A, C, D, E and F are kept, and the loop stops at G.
        if (m_recentPaths.size() == MaximumRecentProjects)
            break;
        if (path.isEmpty() || !QFileInfo::exists(path) || m_recentPaths.contains(path))
            continue;
        m_recentPaths.append(path);
        auto *action = new QAction(menuText(projectName(path)), this);
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { openProject(path); });
        m_recentActions.append(action);
    }
    // The filtered list is what gets stored, so a project that is missing now is forgotten and
    // does not come back when its disk does.
    m_applicationState->setRecentProjects(m_recentPaths);
    m_actions->setRecentActionList(m_recentActions);
    emit recentFileListChanged(m_recentActions);
}

void FOLProjectManager::addRecentProject(const QString &path)
{
    // One entry per project, however it was reached.
    const QString project = absoluteProjectPath(path);
    // A copy, since setRecentList clears the member first. Removing before prepending moves a
    // known project instead of repeating it: with A, B, C in the list, opening C gives C, A, B. A
    // sixth project pushes out the last one.
    QStringList paths = m_recentPaths;
    paths.removeAll(project);
    paths.prepend(project);
    setRecentList(paths);
}

void FOLProjectManager::clearRecentList()
{
    setRecentList(QStringList());
}

QMenu *FOLProjectManager::recentProjectsMenu(QWidget *parent)
{
    return m_actions->recentProjectsMenu(parent);
}

QList<QAction *> FOLProjectManager::sharedActions() const
{
    return {m_actions->openProjectAction(), m_actions->quitAction()};
}

// Windows ---------------------------------------------------------------------

void FOLProjectManager::registerMainWindow(FOLMainWindow *window)
{
    // instance() is null during teardown, and a window that reports then is ignored.
    if (FOLProjectManager *manager = instance())
        manager->windowOpened(window);
}

void FOLProjectManager::unregisterMainWindow(FOLMainWindow *window)
{
    if (FOLProjectManager *manager = instance())
        manager->windowClosed(window);
}

// A null or repeated report changes nothing, so a window stands in the list once and one closing
// takes it out completely.
void FOLProjectManager::windowOpened(FOLMainWindow *window)
{
    if (!window || m_windows.contains(window))
        return;
    addRecentProject(window->projectPath());
    m_windows.append(window);
}

// The list is the test for a first report: a window that is not in it, or no longer, is ignored,
// and the start panel is not brought up twice.
void FOLProjectManager::windowClosed(FOLMainWindow *window)
{
    if (!m_windows.removeOne(window))
        return;
    // Without the m_quitting test, closing the last window during quit would open the new-project
    // window just as the program ends.
    if (m_options->boolValue(FOLSettings::ShowStartPanel) && m_windows.isEmpty() && !m_quitting)
        newProject();
}

void FOLProjectManager::raiseWindow(QWidget *window)
{
    if (!window)
        return;
    // Clears the minimized bit alone, so a window that was maximized before comes back maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    // The running instance raises it itself, so that it is also shown when hidden.
    if (auto *application = qobject_cast<FOLSingleApplication *>(QCoreApplication::instance()))
        application->setActivationWindow(window, false);
}

void FOLProjectManager::closeAllWindows()
{
    // Works on a copy, because a closing window takes itself out of m_windows through windowClosed
    // and would upset a loop over the member.
    const QList<FOLMainWindow *> windows = m_windows;
    for (FOLMainWindow *window : windows)
        window->close();
}

void FOLProjectManager::quit()
{
    folTraceQuit(QStringLiteral("asked"));
    // Set before the first window closes, since windowClosed reads it while the loop below is
    // running.
    m_quitting = true;
    bool closed = true;
    const QList<FOLMainWindow *> windows = m_windows;
    // close() stands on the left so that it is called for every window. With the operands swapped,
    // the first refusal would make the rest of the loop skip its calls.
    for (FOLMainWindow *window : windows)
        closed = window->close() && closed;
    folTraceQuit(QStringLiteral("windows-closed"));
    // One window that refuses to close keeps the program running, and the scratch pad stays as it
    // is; windows that did close are not opened again.
    if (closed) {
        // The pad writes its text as it goes; a text it could not write is
        // lost now, so the writer is told once more.
        if (m_scratchPad)
            m_scratchPad->saveOrTell(true);
        m_scratchPad.reset();
        folTraceQuit(QStringLiteral("scratchpad-closed"));
        QCoreApplication::quit();
    }
    // Cleared for the case that a window refused: the program then goes on, and closing its last
    // window later may bring up the start panel as usual.
    m_quitting = false;
}

void FOLProjectManager::writeApplicationSettings()
{
    // Each writes only when something changed since its last write.
    if (m_options && !m_options->sync())
        qWarning("Settings were not saved: %s", qPrintable(m_options->lastError()));
    if (m_applicationState)
        m_applicationState->sync();
    folTraceQuit(QStringLiteral("settings-written"));
}

void FOLProjectManager::showScratchPad()
{
    // The toggle action is tied to the pad when the pad is made, once for each pad. The pad is the
    // receiver of hideView, so that connection ends with it when quit resets the pointer.
    if (!m_scratchPad) {
        m_scratchPad.reset(new FOLScratchPad);
        FOLToggleViewAction *toggle = m_actions->scratchPadToggleAction();
        toggle->setWatchedWidget(m_scratchPad.get());
        connect(toggle, &FOLToggleViewAction::hideView, m_scratchPad.get(), &QWidget::hide);
    }
    m_scratchPad->show();
    m_scratchPad->raise();
    m_scratchPad->activateWindow();
}

void FOLProjectManager::applicationMessage(const QString &message)
{
    folTrace(QStringLiteral("message %1").arg(message));
    if (!message.isEmpty()) {
        openProject(message);
        return;
    }
    // A second start without a path brings forward the window that raiseWindow last registered; if
    // there is none, raiseWindow returns on the null.
    if (auto *application = qobject_cast<FOLSingleApplication *>(QCoreApplication::instance()))
        raiseWindow(application->activationWindow());
}

// Decides whether a focus change concerns a project's text at all. The early returns leave the
// current editor, the panel and its Save untouched; the rest of the method updates all three
// together.
void FOLProjectManager::applyFocusChange(QWidget *, QWidget *now)
{
    // The tests that drive the program from outside wait for the keyboard to
    // reach the widget they type into.
    if (folTraceEnabled())
        folTrace(QStringLiteral("focus %1")
                     .arg(now ? QLatin1String(now->metaObject()->className()) : QStringLiteral("none")));
    // No widget of this program has the focus, for instance after a switch to another program. The
    // last editor is kept, so the panel still has its text on return.
    if (!now)
        return;
    // The writer working in the Spelling panel keeps the editor it checks.
    if (m_spellingPopup && now->window() == m_spellingPopup.get())
        return;
    // The menu bar holds the focus only while the writer picks from its menus
    // with the keyboard; the focus then goes back where it was.
    if (qobject_cast<QMenuBar *>(now))
        return;
    // Null for any other widget, and that null is passed on deliberately: focus on a list inside a
    // project window clears the current editor, while the window still counts as the owner.
    auto *editor = qobject_cast<FOLTextEdit *>(now);
    QWidget *owner = nullptr;
    // Looks for the project window that contains the widget. If the widget is itself a top-level
    // window, the search is skipped, and the test below lets it through only as an editor with a
    // valid document index.
    if (!now->isWindow()) {
        for (FOLMainWindow *window : qAsConst(m_windows)) {
            if (now->window() == window) {
                owner = window;
                break;
            }
        }
    }
    if (!owner) {
        // Outside the project windows only an editor of a project's text
        // counts (full screen). The find dialog, a message box or a format
        // preview leave the panel on its document and its place.
        if (!editor || !editor->documentIndex().isValid())
            return;
        owner = now;
    }
    // Stored before the signal, so that a receiver calling currentEditor() gets the new editor and
    // not the last one.
    m_currentEditor = editor;
    emit currentEditChanged(owner, editor);
    if (m_spellingPopup) {
        m_spellingPopup->setTextEdit(editor);
        // Uses the owner and not the editor, so the panel keeps the project's Save even when the
        // focus is on something in the window that is no text editor.
        lendSaveToSpelling(owner);
    }
}

// Climbs from the widget through its parents to the first project window. parentWidget() also
// leads out of a top-level window to its owner, which is how a full-screen editor finds its
// project. A null widget, or one outside any project window, gives no action, and the panel then
// loses the Save it had.
void FOLProjectManager::lendSaveToSpelling(QWidget *focus)
{
    FOLMainWindow *window = nullptr;
    for (QWidget *w = focus; w && !window; w = w->parentWidget())
        window = qobject_cast<FOLMainWindow *>(w);
    FOLProjectModel *model = window ? window->projectModel() : nullptr;
    QAction *save = model && model->projectActions() ? model->projectActions()->saveAction() : nullptr;
    // Focus moves often within one project; nothing is taken back or lent again while the action
    // stays the same.
    if (save == m_spellingSave)
        return;
    // The old action has to be handed back before the member is overwritten, or it would stay lent
    // to the panel. m_spellingSave is a QPointer, so it reads as null here if that project's
    // action was deleted in the meantime.
    FOLWindowShortcuts::takeBack(m_spellingSave, m_spellingPopup.get());
    m_spellingSave = save;
    FOLWindowShortcuts::lendTo(save, m_spellingPopup.get());
}

// Help -------------------------------------------------------------------------

void FOLProjectManager::openAboutFolianter()
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("About Folianter"));
    box.setText(QStringLiteral("This version of Folianter is Beta 1.3"));
    const QIcon icon = QApplication::windowIcon();
    // Without an application icon the box is shown with its text alone.
    if (!icon.isNull())
        box.setIconPixmap(icon.pixmap(64));
    box.setStandardButtons(QMessageBox::Ok);
    FOLMessageBox::run(&box);
}

void FOLProjectManager::openBugReportURL()
{
    QDesktopServices::openUrl(QUrl(QLatin1String(WebSite) + QLatin1String("/forum/viewforum.php?f=29")));
}

void FOLProjectManager::openTutorialVideoURL()
{
    QDesktopServices::openUrl(QUrl(QLatin1String(WebSite) + QLatin1String("/videos/Fundamentals_Win.mov")));
}
