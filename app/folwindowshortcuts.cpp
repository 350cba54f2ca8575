#include "folwindowshortcuts.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

// Marks the actions whose reach keepToWindow made the window that holds them.
const char *const KeptProperty = "folKeptToWindow";

void collect(const QList<QAction *> &actions, QList<QAction *> *found, QList<const QMenu *> *seen)
{
    for (QAction *action : actions) {
        if (!found->contains(action))
            found->append(action);
        if (QMenu *menu = action->menu()) {
            if (!seen->contains(menu)) {
                seen->append(menu);
                collect(menu->actions(), found, seen);
            }
        }
    }
}

} // namespace

void FOLWindowShortcuts::keepToWindow(QWidget *window)
{
    if (!window)
        return;
    QList<QAction *> actions;
    QList<const QMenu *> seen;
    collect(window->actions(), &actions, &seen);
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // The widgets of this window only: a window it owns keeps its own keys.
        if (widget->window() == window)
            collect(widget->actions(), &actions, &seen);
    }
    for (QAction *action : qAsConst(actions)) {
        if (action->shortcuts().isEmpty())
            continue;
        // An action that several windows show (the application's) was kept
        // to the first of them already: each of them holds it as well.
        const bool kept = action->property(KeptProperty).toBool();
        if (!kept && action->shortcutContext() != Qt::WindowShortcut)
            continue;
        // Its reach is now the window and what lies in it; the window holds
        // it so that it fires wherever the focus is there, on the tool bars
        // and in the menus as well as in the work area.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setProperty(KeptProperty, true);
        if (!window->actions().contains(action))
            window->addAction(action);
    }
}

void FOLWindowShortcuts::lendTo(QAction *action, QWidget *floatingWindow)
{
    if (action && floatingWindow && !floatingWindow->actions().contains(action))
        floatingWindow->addAction(action);
}

void FOLWindowShortcuts::takeBack(QAction *action, QWidget *floatingWindow)
{
    if (action && floatingWindow)
        floatingWindow->removeAction(action);
}
