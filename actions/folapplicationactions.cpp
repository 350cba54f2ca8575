/*
 * Creates the actions shared by the whole application, with their texts, icons, shortcuts and menu
 * roles, and keeps the recent projects menus in step with one list. Each menu handed out is filled
 * from the current list, remembered, and refilled when setRecentActionList replaces that list. A
 * menu's destroyed signal takes it out again, so a refill does not reach a deleted menu.
 */
#include "folapplicationactions.h"

#include "folicon.h"
#include "foltoggleviewaction.h"

#include <QAction>
#include <QMenu>

FOLApplicationActions::FOLApplicationActions(QObject *parent) : QObject(parent)
{
    m_newProject = new QAction(namedIcon(QStringLiteral("ToolBar"), QStringLiteral("NewProject")).icon,
                               tr("&New Project"), this);
    m_newProject->setShortcut(QKeySequence(tr("Ctrl+Shift+N")));
    m_openProject = new QAction(namedIcon(QStringLiteral("ToolBar"), QStringLiteral("OpenProject")).icon,
                                tr("&Open..."), this);
    m_openProject->setShortcut(QKeySequence(tr("Ctrl+O")));
    m_about = new QAction(tr("About Folianter"), this);
    m_tutorial = new QAction(namedIcon(QStringLiteral("ToolBar"), QStringLiteral("OpenTutorial")).icon,
                             tr("Open &Tutorial"), this);
    m_reportBug = new QAction(tr("Report &Bug"), this);
    m_videoTutorial = new QAction(tr("Brief Video Tutorial"), this);
    m_closeAll = new QAction(QIcon(), tr("Close All"), this);
    m_clearMenu = new QAction(tr("Clear Menu"), this);
    m_quit = new QAction(tr("&Quit"), this);
    // The platform's own Quit keys, and Ctrl+Q in any case: some platforms
    // (and window-manager-less X sessions) give Quit no key at all.
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    const QKeySequence ctrlQ(tr("Ctrl+Q"));
    // A menu shows the first shortcut of the list, so prepending makes Ctrl+Q the key seen. A
    // platform that already binds it keeps its own order.
    if (!quitKeys.contains(ctrlQ))
        quitKeys.prepend(ctrlQ);
    m_quit->setShortcuts(quitKeys);
    m_quit->setMenuRole(QAction::QuitRole);
    m_options = new QAction(tr("&Options"), this);
    m_options->setMenuRole(QAction::PreferencesRole);
    m_scratchPadToggle = new FOLToggleViewAction(this);
    m_scratchPadToggle->setShowHideText(tr("Show &Scratch Pad"), tr("Hide &Scratch Pad"));
    m_scratchPadToggle->setShortcut(QKeySequence(tr("Ctrl+/")));
}

QMenu *FOLApplicationActions::recentProjectsMenu(QWidget *parent)
{
    auto *menu = new QMenu(tr("&Recent Projects..."), parent);
    fillRecentMenu(menu);
    m_recentMenus.append(menu);
    connect(menu, &QObject::destroyed, this, &FOLApplicationActions::releaseObject);
    return menu;
}

void FOLApplicationActions::setRecentActionList(const QList<QAction *> &actions)
{
    m_recentActions = actions;
    for (QMenu *menu : qAsConst(m_recentMenus))
        fillRecentMenu(menu);
}

void FOLApplicationActions::releaseObject(QObject *object)
{
    // The menu part of the object is gone when destroyed() arrives, so qobject_cast would give
    // null; the cast only yields the address to look up.
    m_recentMenus.removeAll(static_cast<QMenu *>(object));
}

void FOLApplicationActions::fillRecentMenu(QMenu *menu)
{
    // clear() deletes only actions that the menu itself owns, such as the separator; m_clearMenu
    // belongs to this object and can be added again.
    menu->clear();
    menu->addActions(m_recentActions);
    menu->addSeparator();
    menu->addAction(m_clearMenu);
}
