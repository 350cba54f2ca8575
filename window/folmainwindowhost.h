#ifndef FOLMAINWINDOWHOST_H
#define FOLMAINWINDOWHOST_H

#include <QList>
#include <QString>

class FOLApplicationActions;
class FOLMainWindow;

// What a project window asks of the application that keeps the list of open
// windows. The project manager stands above this library and provides it;
// without one installed a window is listed nowhere.
class FOLMainWindowHost
{
public:
    virtual ~FOLMainWindowHost();

    // A window enters the list while it is built and leaves it once it closed.
    virtual void windowOpened(FOLMainWindow *window) = 0;
    virtual void windowClosed(FOLMainWindow *window) = 0;
    // The open window of the project that the path names (its folder or its
    // project file), or null.
    virtual FOLMainWindow *mainWindowForProject(const QString &path) const = 0;
    // The open windows, in the order they were opened.
    virtual QList<FOLMainWindow *> mainWindows() const { return {}; }
    // Puts the project at the path first in the recent projects.
    virtual void addRecentProject(const QString &path) { Q_UNUSED(path) }
    // The actions every window shows in its menus (new and open project,
    // recent projects, help, quit...), or null: the window then leaves them out.
    virtual FOLApplicationActions *applicationActions() const { return nullptr; }

    // The installed host, or null.
    static FOLMainWindowHost *instance();
    // Installs host (null: none); the caller keeps it alive while installed.
    static void install(FOLMainWindowHost *host);

protected:
    FOLMainWindowHost() = default;
};

#endif // FOLMAINWINDOWHOST_H
