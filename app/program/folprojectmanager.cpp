#include "folprojectmanager.h"

#include "folapplicationoptions.h"
#include "folapplicationstate.h"
#include "foleditorspellingservice.h"
#include "foloptions.h"
#include "folpreferencesdialog.h"
#include "folsingleapplication.h"
#include "foltrace.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace {

QAtomicPointer<FOLProjectManager> theManager;
bool managerDeleted = false;

void deleteManager()
{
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
    if (theManager.testAndSetOrdered(nullptr, created)) {
        qAddPostRoutine(deleteManager);
        return created;
    }
    delete created;
    return theManager.loadAcquire();
}

FOLProjectManager::FOLProjectManager() : m_spelling(new FOLEditorSpellingService)
{
    m_options = applicationOptions();
    m_applicationState = new FOLApplicationState(this);
    FOLSpellingService::install(m_spelling.get());
}

FOLProjectManager::~FOLProjectManager()
{
    if (FOLSpellingService::instance() == m_spelling.get())
        FOLSpellingService::install(nullptr);
}

void FOLProjectManager::start(const QString &path)
{
    if (auto *application = qobject_cast<FOLSingleApplication *>(QCoreApplication::instance()))
        connect(application, &FOLSingleApplication::messageReceived, this,
                &FOLProjectManager::applicationMessage);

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
    if (auto *application = qobject_cast<FOLSingleApplication *>(QCoreApplication::instance()))
        raiseWindow(application->activationWindow());
}
