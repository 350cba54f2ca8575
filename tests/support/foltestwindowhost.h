#ifndef FOLTESTWINDOWHOST_H
#define FOLTESTWINDOWHOST_H

#include "folapplicationactions.h"
#include "folmainwindowhost.h"

#include <QList>

// The application's side of project windows for tests that open them
// without the project manager: it lists the windows that are open, in the
// order they opened, and gives every window the application actions for its
// menus. Asked for the window of a project, it names none.
class FOLTestWindowHost : public FOLMainWindowHost
{
public:
    void windowOpened(FOLMainWindow *window) override { windows << window; }
    void windowClosed(FOLMainWindow *window) override { windows.removeAll(window); }
    FOLMainWindow *mainWindowForProject(const QString &) const override { return nullptr; }
    FOLApplicationActions *applicationActions() const override
    {
        return const_cast<FOLApplicationActions *>(&actions);
    }

    QList<FOLMainWindow *> windows;
    FOLApplicationActions actions;
};

#endif // FOLTESTWINDOWHOST_H
