#include "binderitem.h"

#include "foltextdocument.h"

#include <QPixmap>

BinderItem::BinderItem(int ID, BinderItem *parent)
{
    init(ID, parent, parent ? parent->children.size() : 0, QDateTime::currentDateTime());
}

BinderItem::BinderItem(int ID, BinderItem *parent, int row)
{
    init(ID, parent, row, QDateTime::currentDateTime());
}

BinderItem::BinderItem(int ID, BinderItem *parent, const QDateTime &created)
{
    init(ID, parent, parent ? parent->children.size() : 0, created);
}

void BinderItem::init(int id, BinderItem *parentItem, int row, const QDateTime &createdAt)
{
    ID = id;
    parent = parentItem;
    created = createdAt;
    modified = created;
    if (parent)
        parent->children.insert(qBound(0, row, parent->children.size()), this);
}

BinderItem::~BinderItem()
{
    // Without recursion: a damaged file may nest items very deeply.
    QList<BinderItem *> pending = children;
    children.clear();
    while (!pending.isEmpty()) {
        BinderItem *item = pending.takeLast();
        pending += item->children;
        item->children.clear();
        delete item;
    }
    delete imageCache;
    // The documents belong to the model and may still be held by a view:
    // they stay, but must not reach back to this item or ask for a save.
    for (FOLTextDocument *document : {textDocument, synopsisDocument, notesDocument}) {
        if (document) {
            document->setModel(nullptr);
            document->setItem(nullptr);
        }
    }
}

int BinderItem::row() const
{
    return parent ? parent->children.indexOf(const_cast<BinderItem *>(this)) : 0;
}

void touchItem(BinderItem *item)
{
    if (!item)
        return;
    item->modified = QDateTime::currentDateTime();
    delete item->imageCache;
    item->imageCache = nullptr;
}
