#ifndef FOLAPPLICATIONACTIONS_H
#define FOLAPPLICATIONACTIONS_H

#include <QList>
#include <QObject>

class FOLToggleViewAction;
class QAction;
class QMenu;
class QWidget;

// The actions that belong to no one project: new and open project, the
// recent projects menus, help, close all, quit, preferences and the scratch
// pad's toggle. One set exists per run, made by the project manager, which
// connects the actions; every window shows these same action objects.
class FOLApplicationActions : public QObject
{
    Q_OBJECT
public:
    explicit FOLApplicationActions(QObject *parent = nullptr);

    QAction *newProjectAction() const { return m_newProject; }
    QAction *openProjectAction() const { return m_openProject; }
    QAction *closeAllAction() const { return m_closeAll; }
    QAction *clearMenuAction() const { return m_clearMenu; }
    QAction *aboutAction() const { return m_about; }
    QAction *tutorialAction() const { return m_tutorial; }
    QAction *reportBugAction() const { return m_reportBug; }
    QAction *videoTutorialAction() const { return m_videoTutorial; }
    QAction *quitAction() const { return m_quit; }
    QAction *optionsAction() const { return m_options; }
    FOLToggleViewAction *scratchPadToggleAction() const { return m_scratchPadToggle; }

    QList<QAction *> recentActions() const { return m_recentActions; }
    // A new "Recent Projects" menu for the widget, which owns it: the recent
    // projects, then "Clear Menu". It is refilled whenever the list changes.
    QMenu *recentProjectsMenu(QWidget *parent);

public slots:
    // The recent projects' actions (not owned); refills every menu handed out.
    void setRecentActionList(const QList<QAction *> &actions);

private slots:
    void releaseObject(QObject *object);

private:
    void fillRecentMenu(QMenu *menu);

    QAction *m_newProject = nullptr;
    QAction *m_openProject = nullptr;
    QAction *m_closeAll = nullptr;
    QAction *m_clearMenu = nullptr;
    QAction *m_about = nullptr;
    QAction *m_tutorial = nullptr;
    QAction *m_reportBug = nullptr;
    QAction *m_videoTutorial = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_options = nullptr;
    FOLToggleViewAction *m_scratchPadToggle = nullptr;
    QList<QAction *> m_recentActions;
    QList<QMenu *> m_recentMenus;
};

#endif // FOLAPPLICATIONACTIONS_H
