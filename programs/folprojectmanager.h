#ifndef FOLPROJECTMANAGER_H
#define FOLPROJECTMANAGER_H

#include "folmainwindowhost.h"
#include "folnewprojecthost.h"
#include "foltextedit.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class FOLApplicationActions;
class FOLApplicationState;
class FOLEditorSpellingService;
class FOLExportDialogService;
class FOLSpellingPopup;
class FOLImportDialogService;
class FOLItemDialogs;
class FOLMainWindow;
class FOLNewProjectAssistant;
class FOLOptions;
class FOLPreferencesDialog;
class FOLProjectFolderFormat;
class FOLProjectModel;
class FOLScratchPad;
class FOLWindowActionSets;
class FOLEditorMenus;
class QAction;
class QTextEdit;
class QWidget;

// The one application-wide controller: keeps the application preferences,
// state and actions, the recent projects and the list of open project
// windows; opens and creates projects, answers a second program instance and
// quits. It stands above every other library; nothing below reaches it except
// through the interfaces it installs (the editor's spelling, what the
// new-project window and the project windows ask of it).
class FOLProjectManager : public QObject, public FOLNewProjectHost, public FOLMainWindowHost
{
    Q_OBJECT
public:
    // The one manager, made on the first call; null once the program has ended.
    static FOLProjectManager *instance();
    ~FOLProjectManager() override;

    FOLOptions *options() const { return m_options; }
    FOLApplicationState *applicationState() const { return m_applicationState; }
    FOLApplicationActions *applicationActions() const override { return m_actions; }
    // The folder format that opens, creates and removes projects; never null.
    FOLProjectFolderFormat *projectFolderFormat() const override { return m_folderFormat.get(); }
    // The open project windows, in the order they were made.
    QList<FOLMainWindow *> mainWindows() const override { return m_windows; }
    // The recent projects, most recent first; at most five, all of them there.
    QStringList recentProjects() const { return m_recentPaths; }

    // Called once by start-up with the command line's project path, or an empty text.
    void start(const QString &path);

    // The open window of the project that the path names (its folder or its
    // project file, through any link), or null.
    FOLMainWindow *mainWindowForProject(const QString &path) const override;
    // Puts the project first in the recent projects, once.
    void addRecentProject(const QString &path) override;

    // Called by every project window while it is built and once it closed.
    static void registerMainWindow(FOLMainWindow *window);
    static void unregisterMainWindow(FOLMainWindow *window);

    // Shows, raises and activates the widget and makes it the window that a
    // second start without a path brings forward.
    void raiseWindow(QWidget *window);

    // What the new-project window asks of the manager.
    QString openProjectPath(const QString &path) const override;
    QMenu *recentProjectsMenu(QWidget *parent) override;
    QList<QAction *> sharedActions() const override;

    // The text editor that has the keyboard focus, or null.
    FOLTextEdit *currentEditor() const { return m_currentEditor; }
    // The one Spelling panel; it follows the text editor that has the focus.
    // Made on the first call, or once the first window has painted; null
    // without a graphical application.
    FOLSpellingPopup *spellingPopup();
    // The scratch pad, or null before it was first shown.
    FOLScratchPad *scratchPad() const { return m_scratchPad.get(); }

signals:
    void recentFileListChanged(const QList<QAction *> &actions);
    // The focus moved: to the editor (null when the focus is on anything
    // else) in the project window given, or in the widget itself when no project window holds it.
    void currentEditChanged(QWidget *window, QTextEdit *editor);

public slots:
    // Opens the project folder or project file at the path in a window of its
    // own, or brings its window forward when it is open already. The writer
    // is asked before a project that seems open elsewhere is opened; a
    // project of another format version is refused with a message. False
    // when no window shows the project afterwards.
    bool openProject(const QString &path);
    // Asks for a project file with the "Open" dialog and opens it.
    void openProject(QWidget *parent);
    void openProject();
    // Shows the new-project window, made on the first call and kept for the
    // run, sized to the screen and centred on it, with its recent projects and templates read again.
    void newProject();
    // Creates the project at the path from the template file (empty: a blank project) and opens it.
    void newProject(const QString &path, const QString &templatePath);
    // Opens the writer's copy of the tutorial, or offers to make one from the tutorial beside the program.
    void newTutorial();
    void clearRecentList();
    void closeAllWindows();
    // Closes every project window, each saving its project, and ends the
    // program once all of them closed.
    void quit();
    // Shows the preferences dialog, made on the first call and kept for the run.
    void editPreferences();
    // Shows and raises the scratch pad, made on the first call; the quit command ends it.
    void showScratchPad();

private slots:
    void applyFocusChange(QWidget *old, QWidget *now);
    // Writes what changed of the preferences and the application state while
    // the program still ends in its event loop, not in the teardown after it.
    void writeApplicationSettings();
    // A second instance's message: a project path to open, or empty to bring
    // the last raised window forward.
    void applicationMessage(const QString &message);
    void openAboutFolianter();
    void openBugReportURL();
    void openTutorialVideoURL();

private:
    FOLProjectManager();

    void windowOpened(FOLMainWindow *window) override;
    void windowClosed(FOLMainWindow *window) override;

    // Takes the project's lock for this program, asking first when another
    // program or machine seems to have it open; false when the writer
    // declined or the lock cannot be written. The lock it replaced comes
    // back through replaced (empty when there was none).
    bool takeUserLock(const QString &path, QByteArray *replaced);
    // Makes the window of a project just opened or created.
    void showProject(FOLProjectModel *model);
    void setRecentList(const QStringList &paths);
    // Lends the Spelling panel the Save of the project window that the
    // widget lies in (its full-screen window included), so that Ctrl+S in
    // the panel saves the project whose text it checks.
    void lendSaveToSpelling(QWidget *focus);

    FOLOptions *m_options = nullptr;
    FOLApplicationState *m_applicationState = nullptr;
    FOLApplicationActions *m_actions = nullptr;
    std::unique_ptr<FOLEditorSpellingService> m_spelling;
    std::unique_ptr<FOLImportDialogService> m_importDialogs;
    std::unique_ptr<FOLItemDialogs> m_itemDialogs;
    // Gives each project its action sets at set-up.
    std::unique_ptr<FOLWindowActionSets> m_actionSets;
    std::unique_ptr<FOLEditorMenus> m_editorMenus;
    std::unique_ptr<FOLExportDialogService> m_export;
    std::unique_ptr<FOLProjectFolderFormat> m_folderFormat;
    std::unique_ptr<FOLPreferencesDialog> m_preferences;
    std::unique_ptr<FOLNewProjectAssistant> m_assistant;
    QStringList m_recentPaths;
    QList<QAction *> m_recentActions;
    QList<FOLMainWindow *> m_windows;
    bool m_quitting = false;
    QPointer<FOLTextEdit> m_currentEditor;
    std::unique_ptr<FOLSpellingPopup> m_spellingPopup;
    // The Save of the project whose text the Spelling panel checks, lent to
    // the panel.
    QPointer<QAction> m_spellingSave;
    std::unique_ptr<FOLScratchPad> m_scratchPad;
};

#endif // FOLPROJECTMANAGER_H
