#ifndef FOLPROJECTMANAGER_H
#define FOLPROJECTMANAGER_H

#include "folnewprojecthost.h"

#include <QObject>
#include <QPointer>

#include <memory>

class FOLApplicationState;
class FOLEditorSpellingService;
class FOLImportDialogService;
class FOLNewProjectAssistant;
class FOLOptions;
class FOLPreferencesDialog;
class FOLProjectFolderFormat;
class FOLWindowActionSets;
class QAction;
class QWidget;

// The one application-wide controller: keeps the application preferences and
// state, installs the editor's spelling for the libraries below it, opens
// projects and answers a second program instance. It stands above every other
// library; nothing below reaches it except through the interfaces it
// installs (the editor's spelling, what the new-project window asks of it).
class FOLProjectManager : public QObject, public FOLNewProjectHost
{
    Q_OBJECT
public:
    // The one manager, made on the first call; null once the program has ended.
    static FOLProjectManager *instance();
    ~FOLProjectManager() override;

    FOLOptions *options() const { return m_options; }
    FOLApplicationState *applicationState() const { return m_applicationState; }
    // The folder format that opens, creates and removes projects; never null.
    FOLProjectFolderFormat *projectFolderFormat() const override { return m_folderFormat.get(); }

    // What the new-project window asks of the manager. No project window is
    // built yet, so no project counts as open; the recent projects menu and
    // the Open and Quit actions stand in for those of the application's
    // action set until it exists.
    QString openProjectPath(const QString &path) const override;
    QMenu *recentProjectsMenu(QWidget *parent) override;
    QList<QAction *> sharedActions() const override;

    // Called once by start-up with the command line's project path, or an empty text.
    void start(const QString &path);

    // Shows, raises and activates the widget and makes it the window that a
    // second start without a path brings forward.
    void raiseWindow(QWidget *window);

public slots:
    bool openProject(const QString &path);
    // Asks for a project file with the "Open" dialog and opens it.
    void openProject();
    // Shows the new-project window, made on the first call and kept for the
    // run, sized to the screen and centred on it, with its recent projects
    // and templates read again.
    void newProject();
    // Creates the project at the path from the template file (empty: a blank
    // project) and opens it; the new-project window closes first.
    void newProject(const QString &path, const QString &templatePath);
    // Shows the preferences dialog, made on the first call and kept for the run.
    void editPreferences();

private slots:
    // A second instance's message: a project path to open, or empty to bring
    // the last raised window forward.
    void applicationMessage(const QString &message);

private:
    FOLProjectManager();

    // The application's one preferences store (applicationOptions()).
    FOLOptions *m_options = nullptr;
    FOLApplicationState *m_applicationState = nullptr;
    std::unique_ptr<FOLEditorSpellingService> m_spelling;
    std::unique_ptr<FOLImportDialogService> m_importDialogs;
    // Gives each project its action sets at set-up.
    std::unique_ptr<FOLWindowActionSets> m_actionSets;
    std::unique_ptr<FOLPreferencesDialog> m_preferences;
    std::unique_ptr<FOLProjectFolderFormat> m_folderFormat;
    std::unique_ptr<FOLNewProjectAssistant> m_assistant;
    QAction *m_openAction = nullptr;
    QAction *m_quitAction = nullptr;
};

#endif // FOLPROJECTMANAGER_H
