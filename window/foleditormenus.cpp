#include "foleditormenus.h"

#include "folactionmenu.h"
#include "folfocusaction.h"
#include "folformatactions.h"
#include "folitemmenu.h"

#include <QMenu>

FOLEditorMenus::FOLEditorMenus() = default;

FOLEditorMenus::~FOLEditorMenus() = default;

void FOLEditorMenus::addFormatActions(QMenu *menu, FOLFormatActions *actions)
{
    if (!menu || !actions)
        return;
    menu->addAction(actions->undoAction());
    menu->addAction(actions->redoAction());
    menu->addSeparator();
    menu->addAction(actions->cutAction());
    menu->addAction(actions->copyAction());
    menu->addAction(actions->copyStyleAction());
    menu->addAction(actions->copyWithoutAnnotationsAction());
    menu->addAction(actions->pasteAction());
    menu->addAction(actions->pasteStyleAction());
    menu->addAction(actions->pasteAndMatchStyleAction());
    menu->addAction(actions->selectAllAction());
    menu->addSeparator();
    menu->addAction(actions->splitAtSelectionAction());
    menu->addAction(actions->splitWithTitleAction());
}

QMenu *FOLEditorMenus::itemMenu(QWidget *parent, const QModelIndex &index, QObject *receiver,
                                const char *slot)
{
    return ::itemMenu(parent, index, receiver, slot);
}
