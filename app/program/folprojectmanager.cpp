/*
 * Keeps one manager for the whole program, made on demand and deleted when the application object
 * goes. Its constructor builds the services and registers them with the libraries that look them
 * up, and its destructor withdraws them. Requests to open a project come from start(), the file
 * dialog, the recent projects menu, the new-project window and a second instance's message, and
 * they meet in openProject(path). Windows are shown through raiseWindow(), which also records the
 * one a later message without a path brings forward.
 */
#include "folprojectmanager.h"

#include "folapplicationoptions.h"
#include "folapplicationstate.h"
#include "foleditorspellingservice.h"
#include "folfiledialog.h"
#include "folimportdialogservice.h"
#include "folnewprojectassistant.h"
#include "foloptions.h"
#include "folpreferencesdialog.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folsingleapplication.h"
#include "foltrace.h"
#include "folwindowactionsets.h"

#include <QAction>
#include <QApplication>
#include <QAtomicPointer>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace {

QAtomicPointer<FOLProjectManager> theManager;
// Tells a manager already deleted from one not made yet, since the pointer is null in both cases.
bool managerDeleted = false;

void deleteManager()
{
    // Set before the delete, so that a call to instance() from within the destructor gets null
    // instead of making a second manager.
    managerDeleted = true;
    delete theManager.fetchAndStoreOrdered(nullptr);
}

} // namespace

FOLProjectManager *FOLProjectManager::instance()
{
    if (managerDeleted)
        return nullptr;
    FOLProjectManager *manager = theManager.loadAcquire();
    if (manager)
        return manager;
    auto *created = new FOLProjectManager;
    // Only the caller that still finds null here publishes its object; one that lost the race
    // deletes its own and returns the stored one.
    if (theManager.testAndSetOrdered(nullptr, created)) {
        // Qt runs this routine while the application object is being destroyed. Registering it
        // only after a successful store means it is added once.
        qAddPostRoutine(deleteManager);
        return created;
    }
    delete created;
    return theManager.loadAcquire();
}

FOLProjectManager::FOLProjectManager()
    : m_spelling(new FOLEditorSpellingService), m_importDialogs(new FOLImportDialogService),
      m_actionSets(new FOLWindowActionSets), m_folderFormat(new FOLProjectFolderFormat)
{
    m_options = applicationOptions();
    m_applicationState = new FOLApplicationState(this);
    // The services get plain pointers, while ownership stays with the unique_ptr members, so the
    // destructor has to withdraw them.
    FOLSpellingService::install(m_spelling.get());
    FOLImportService::install(m_importDialogs.get());
    FOLActionSetService::install(m_actionSets.get());
    FOLNewProjectHost::install(this);

    // Texts and shortcuts as the application's action set will have them.
    m_openAction = new QAction(QCoreApplication::translate("FOLApplicationActions", "&Open..."), this);
    m_openAction->setShortcut(QKeySequence(QCoreApplication::translate("FOLApplicationActions", "Ctrl+O")));
    connect(m_openAction, &QAction::triggered, this, QOverload<>::of(&FOLProjectManager::openProject));
    m_quitAction = new QAction(QCoreApplication::translate("FOLApplicationActions", "&Quit"), this);
    // The platform's standard key list is used, which can hold several shortcuts or none.
    m_quitAction->setShortcuts(QKeySequence::Quit);
    m_quitAction->setMenuRole(QAction::QuitRole);
    connect(m_quitAction, &QAction::triggered, QCoreApplication::instance(), &QCoreApplication::quit);
}

FOLProjectManager::~FOLProjectManager()
{
    // Each service is withdrawn only if it is still the installed one, so a replacement set
    // meanwhile stays. This happens in the body because the members are destroyed right after it.
    if (FOLSpellingService::instance() == m_spelling.get())
        FOLSpellingService::install(nullptr);
    if (FOLImportService::instance() == m_importDialogs.get())
        FOLImportService::install(nullptr);
    if (FOLActionSetService::instance() == m_actionSets.get())
        FOLActionSetService::install(nullptr);
    if (FOLNewProjectHost::instance() == this)
        FOLNewProjectHost::install(nullptr);
}

void FOLProjectManager::start(const QString &path)
{
    if (auto *application = qobject_cast<FOLSingleApplication *>(QCoreApplication::instance()))
        connect(application, &FOLSingleApplication::messageReceived, this,
                &FOLProjectManager::applicationMessage);

    // A path given at start wins, and the preference is then not read. With an empty path, the
    // preference on and the recent list [A, B], only A is tried.
    if (!path.isEmpty()) {
        openProject(path);
    } else if (m_options->boolValue(FOLSettings::OpenRecentProjects)) {
        const QStringList recent = m_applicationState->recentProjects();
        if (!recent.isEmpty())
            openProject(recent.first());
    }
}

void FOLProjectManager::editPreferences()
{
    if (!m_preferences)
        m_preferences = std::make_unique<FOLPreferencesDialog>();
    raiseWindow(m_preferences.get());
}

QString FOLProjectManager::openProjectPath(const QString &) const
{
    return QString();
}

QMenu *FOLProjectManager::recentProjectsMenu(QWidget *parent)
{
    auto *menu =
        new QMenu(QCoreApplication::translate("FOLApplicationActions", "&Recent Projects..."), parent);
    const QStringList recent = m_applicationState->recentProjects();
    for (const QString &path : recent) {
        // A missing file is left out of the menu but not removed from the stored list. One that
        // vanishes after the menu is built is caught by the check in openProject(path).
        if (!QFileInfo::exists(path))
            continue;
        QAction *action = menu->addAction(projectName(path));
        // The path is captured by value, as the list it comes from ends with this method.
        connect(action, &QAction::triggered, this, [this, path] { openProject(path); });
    }
    return menu;
}

QList<QAction *> FOLProjectManager::sharedActions() const
{
    return {m_openAction, m_quitAction};
}

void FOLProjectManager::newProject()
{
    if (!m_assistant) {
        m_assistant = std::make_unique<FOLNewProjectAssistant>();
        // newProject and openProject are overloaded, so QOverload has to name the parameter list
        // each signal connects to.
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
    if (QApplication::activeModalWidget() && QApplication::activeWindow())
        screen = QApplication::activeWindow()->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The hint is capped to leave 100 pixels of height free; qMax keeps the cap from going
        // negative on a very low area. On an area of 1920 x 1040, a hint of 800 x 1000 becomes 800
        // x 940, placed 560 from the left and 50 from the top.
        const QSize size =
            m_assistant->sizeHint().boundedTo(QSize(area.width(), qMax(0, area.height() - 100)));
        m_assistant->resize(size);
        m_assistant->move(area.left() + (area.width() - size.width()) / 2,
                          area.top() + (area.height() - size.height()) / 2);
    }
    m_assistant->updateRecentMenu();
    m_assistant->populateTemplates();
    raiseWindow(m_assistant.get());
}

void FOLProjectManager::newProject(const QString &path, const QString &templatePath)
{
    folTrace(QStringLiteral("new %1 %2").arg(path, templatePath));
    if (m_assistant && m_assistant->isVisible())
        m_assistant->close();
    // Projects are made and opened once the project folder format opens
    // whole projects and the project window exists.
}

void FOLProjectManager::openProject()
{
    const QString path =
        FOLFileDialog::getOpenFileName(QApplication::activeWindow(), tr("Open"),
                                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                       QStringLiteral("Folianter Project (*.foliax *.folia);;All Files (*)"));
    if (!path.isEmpty())
        openProject(path);
}

bool FOLProjectManager::openProject(const QString &path)
{
    folTrace(QStringLiteral("open %1").arg(path));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // Projects open once the project folder format and the project window exist.
    return false;
}

void FOLProjectManager::raiseWindow(QWidget *window)
{
    if (!window)
        return;
    // Clears only the minimized bit, so a window that was maximized before it was minimized comes
    // back maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    // The running instance raises it itself, so that it is also shown when hidden.
    if (auto *application = qobject_cast<FOLSingleApplication *>(QCoreApplication::instance()))
        application->setActivationWindow(window, false);
}

void FOLProjectManager::applicationMessage(const QString &message)
{
    folTrace(QStringLiteral("message %1").arg(message));
    if (!message.isEmpty()) {
        openProject(message);
        return;
    }
    // Needs no null check on the window, because raiseWindow() returns at once when given null.
    if (auto *application = qobject_cast<FOLSingleApplication *>(QCoreApplication::instance()))
        raiseWindow(application->activationWindow());
}
