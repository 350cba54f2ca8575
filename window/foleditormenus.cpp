#include "foleditormenus.h"

#include "folactionmenu.h"
#include "folformatactions.h"
#include "folitemmenu.h"

#include <QMenu>

FOLEditorMenus::FOLEditorMenus() = default;

FOLEditorMenus::~FOLEditorMenus() = default;

void FOLEditorMenus::addFormatActions(QMenu *menu, FOLFormatActions *actions)
{
    // The format action set does not offer its edit and split actions yet:
    // until it does, the menu starts with the spelling entries.
    Q_UNUSED(menu)
    if (!actions)
        return;
}

QMenu *FOLEditorMenus::itemMenu(QWidget *parent, const QModelIndex &index, QObject *receiver,
                                const char *slot)
{
    return ::itemMenu(parent, index, receiver, slot);
}
