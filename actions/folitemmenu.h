#ifndef FOLITEMMENU_H
#define FOLITEMMENU_H

#include <QModelIndex>

class FOLActionMenu;
class QMenu;
class QObject;
class QWidget;

// Menus of binder items. Every entry carries its item's ID as the action's data and
// triggers the receiver's slot, given in the form that Qt's SLOT macro writes
// ("1insertLinkFromAction()"); the slot finds the chosen item through sender().
// An item with children gets a submenu of them, to any depth, and can itself be
// chosen (FOLActionMenu). The menus show the binder as it was when they were built.

// A new menu with an entry for each child of the index. The project model's root
// index gives the whole binder. Entries are added only for a FOLProjectModel's indexes.
FOLActionMenu *itemMenu(QWidget *parent, const QModelIndex &index, QObject *receiver, const char *slot);

// Adds the entry of one item, with its submenu of children, to the menu.
void addItemAction(QMenu *menu, const QModelIndex &index, QObject *receiver, const char *slot);

#endif // FOLITEMMENU_H
