#ifndef FOLNEWPROJECTHOST_H
#define FOLNEWPROJECTHOST_H

#include <QList>
#include <QString>

class FOLProjectFolderFormat;
class QAction;
class QMenu;
class QWidget;

// What the new-project window asks of the application that shows it: which
// projects are open, the application's project folder format, the recent
// projects menu and the application's actions whose shortcuts work in it.
// The project manager stands above this library and provides it; without
// one installed the window knows of no open project, no folder format and
// no recent project.
class FOLNewProjectHost
{
public:
    virtual ~FOLNewProjectHost();

    // The path of the open project in one of the program's windows that the
    // path names (the project folder or its project file); empty when none.
    virtual QString openProjectPath(const QString &path) const = 0;
    // The folder format that creates, opens and removes projects; may be null.
    virtual FOLProjectFolderFormat *projectFolderFormat() const = 0;
    // A new "Recent Projects" menu for the widget; the caller owns it.
    virtual QMenu *recentProjectsMenu(QWidget *parent) = 0;
    // The application's actions whose shortcuts work in the window: Open and Quit.
    virtual QList<QAction *> sharedActions() const = 0;

    // The installed host, or null.
    static FOLNewProjectHost *instance();
    // Installs host (null: none); the caller keeps it alive while installed.
    static void install(FOLNewProjectHost *host);

protected:
    FOLNewProjectHost() = default;
};

#endif // FOLNEWPROJECTHOST_H
