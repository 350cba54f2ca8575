#ifndef FOLPROJECTMANAGER_H
#define FOLPROJECTMANAGER_H

#include <QObject>
#include <QPointer>

#include <memory>

class FOLApplicationState;
class FOLEditorSpellingService;
class FOLOptions;
class FOLPreferencesDialog;
class QWidget;

// The one application-wide controller: keeps the application preferences and
// state, installs the editor's spelling for the libraries below it, opens
// projects and answers a second program instance. It stands above every other
// library; nothing below reaches it.
class FOLProjectManager : public QObject
{
    Q_OBJECT
public:
    // The one manager, made on the first call; null once the program has ended.
    static FOLProjectManager *instance();
    ~FOLProjectManager() override;

    FOLOptions *options() const { return m_options; }
    FOLApplicationState *applicationState() const { return m_applicationState; }

    // Called once by start-up with the command line's project path, or an empty text.
    void start(const QString &path);

    // Shows, raises and activates the widget and makes it the window that a
    // second start without a path brings forward.
    void raiseWindow(QWidget *window);

public slots:
    bool openProject(const QString &path);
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
    std::unique_ptr<FOLPreferencesDialog> m_preferences;
};

#endif // FOLPROJECTMANAGER_H
