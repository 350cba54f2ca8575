#ifndef FOLDOCUMENTINTERFACE_H
#define FOLDOCUMENTINTERFACE_H

class QModelIndex;

// What the document view asks of each research viewer (PDF, image, media, web
// archive): whether it can show an item, and to show one. The document view
// hands every item it shows to every viewer's loadIndex and then shows the
// viewer that belongs to the item's type, so loadIndex must take any index,
// of any model, and applies canDisplay first.
class FOLDocumentInterface
{
public:
    virtual ~FOLDocumentInterface() = default;

    virtual bool canDisplay(const QModelIndex &index) const = 0;
    virtual void loadIndex(const QModelIndex &index) = 0;
};

#endif // FOLDOCUMENTINTERFACE_H
