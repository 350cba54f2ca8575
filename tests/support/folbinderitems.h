#ifndef FOLBINDERITEMS_H
#define FOLBINDERITEMS_H

#include "folprojectmodel.h"

#include <QList>
#include <QModelIndex>
#include <QStringList>

#include <functional>

// The items of a project's binder, for tests that look at every one of
// them whatever its place.
class FOLBinderItems
{
public:
    // Every item, in binder order: each before the items it holds, those
    // before its next sibling.
    static QList<QModelIndex> of(const FOLProjectModel *model)
    {
        QList<QModelIndex> items;
        const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                items << index;
                walk(index);
            }
        };
        walk(QModelIndex());
        return items;
    }

    // The title of every item, in binder order.
    static QStringList titles(const FOLProjectModel *model)
    {
        QStringList titles;
        for (const QModelIndex &index : of(model))
            titles << index.data().toString();
        return titles;
    }
};

#endif // FOLBINDERITEMS_H
