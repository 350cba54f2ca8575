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
    // The entries act on the text the menu opened on, wherever the window's
    // keyboard was: a text on the full-screen paper is no widget of the
    // project window, whose focus the entries follow otherwise. And so they
    // are disabled where that text takes no changes.
    if (QWidget *text = menu->parentWidget())
        actions->retargetFocusActions(text);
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
