#ifndef REMOVINGMODEL_H
#define REMOVINGMODEL_H

#include "folprojectmodel.h"

// A project model that removes items the way the model's own operations
// must: inside an announced removal.
class RemovingModel : public FOLProjectModel
{
public:
    using FOLProjectModel::FOLProjectModel;
    void removeItem(const QModelIndex &index)
    {
        BinderItem *item = itemForIndex(index);
        beginRemoveRows(parent(index), index.row(), index.row());
        item->parent->children.removeAt(index.row());
        delete item;
        endRemoveRows();
    }
};

#endif // REMOVINGMODEL_H
