#include "folitemmenu.h"

#include "folactionmenu.h"
#include "folmenutext.h"
#include "folprojectmodel.h"

#include <QAction>
#include <QIcon>

FOLActionMenu *itemMenu(QWidget *parent, const QModelIndex &index, QObject *receiver, const char *slot)
{
    auto *menu = new FOLActionMenu(parent);
    const QAbstractItemModel *model = index.model();
    for (int row = 0; model && row < model->rowCount(index); ++row)
        addItemAction(menu, model->index(row, 0, index), receiver, slot);
    return menu;
}

void addItemAction(QMenu *menu, const QModelIndex &index, QObject *receiver, const char *slot)
{
    const auto *model = qobject_cast<const FOLProjectModel *>(index.model());
    if (!model || !menu)
        return;
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QString title = index.data(Qt::DisplayRole).toString();

    auto *action = new QAction(icon, menuText(title), menu);
    if (receiver && slot)
        QObject::connect(action, SIGNAL(triggered()), receiver, slot);
    action->setData(model->identity(index));
    // Other menus of the program hide their icons; the binder's belong to its items.
    action->setIconVisibleInMenu(true);

    const int children = model->rowCount(index);
    if (children > 0) {
        auto *submenu = new FOLActionMenu(menu);
        for (int row = 0; row < model->rowCount(index); ++row)
            addItemAction(submenu, model->index(row, 0, index), receiver, slot);
        action->setMenu(submenu);
    }
    menu->addAction(action);
}
