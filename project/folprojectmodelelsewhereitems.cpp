// The items of a project file that another program saved, as it lists them.
#include "folprojectmodelelsewhereitems.h"

#include "binderitem.h"
#include "folprojectfilereader.h"
#include "folxmlreader.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QVector>
#include <QXmlStreamReader>

namespace FOLProjectModelElsewhereItems {

// Lists or loads the items of a project file without changing the open project. The light pass
// streams the XML with a stack of open items and gives each titled item a text and a place in the
// tree; places must be non-null and empty on entry, as its size numbers the items and helps decide
// whole. The full pass builds BinderItem objects under the caller's root and indexes them by ID.
QHash<int, QString> itemsListedIn(const QString &fileName,
                                  QHash<int, FOLProjectModel::ItemListedElsewhere> *places, bool *whole)
{
    QHash<int, QString> items;
    if (whole)
        *whole = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return items;
    int seen = 0;
    QXmlStreamReader reader(&file);
    int ID = -1;
    QString head;
    // The open items, outermost first (-1: one without a readable ID), and
    // the last item seen in each.
    QVector<int> open;
    // Holds one entry more than open, for the top level, so last() is valid even outside every
    // item.
    QVector<int> lastIn{-1};
    while (!reader.atEnd() && items.size() < 1000000) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("BinderItem") &&
            !open.isEmpty()) {
            open.removeLast();
            lastIn.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("BinderItem")) {
            ++seen;
            const QXmlStreamAttributes attributes = reader.attributes();
            bool ok = false;
            ID = attributes.value(QLatin1String("ID")).toInt(&ok);
            if (!ok || ID < 0)
                ID = -1;
            // Callers split this at the line breaks: the first two parts identify the item, and
            // all after them is the title.
            head = attributes.value(QLatin1String("Created")).toString() + QLatin1Char('\n') +
                   attributes.value(QLatin1String("Type")).toString();
            const int parent = open.isEmpty() ? -1 : open.last();
            // A parent of -1 is right only at the top level. Of items sharing an ID, the first
            // keeps its place.
            if (ID >= 0 && (open.isEmpty() || parent >= 0) && !places->contains(ID)) {
                FOLProjectModel::ItemListedElsewhere &place = (*places)[ID];
                place.parentID = parent;
                place.siblingBefore = lastIn.last();
                place.order = places->size();
            }
            lastIn.last() = ID;
            open << ID;
            lastIn << -1;
        } else if (reader.name() == QLatin1String("Title") && ID >= 0) {
            items.insert(ID, head + QLatin1Char('\n') + reader.readElementText());
            // Later Title elements are ignored until another item starts.
            ID = -1;
        }
    }
    // Two items with ID 5 give seen 2 but one entry, so whole stays false; a missing title or
    // unreadable ID does the same.
    if (whole)
        *whole = reader.atEnd() && !reader.hasError() && seen == items.size() && seen == places->size();
    // An item whose parent there is unreadable has no place to go to.
    for (auto it = places->begin(); it != places->end();) {
        if (items.contains(it.key()))
            ++it;
        else
            it = places->erase(it);
    }
    return items;
}

// The pointers lead into the tree under root and are good only as long as it is.
QHash<int, const BinderItem *> itemsReadFrom(const QByteArray &bytes, const QDir &folder, BinderItem *root)
{
    FOLXmlReader reader(bytes);
    reader.setProjectFolder(folder);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("FolianterProject"))
        return {};
    reader.setVersion(reader.attributes().value(QLatin1String("Version")).toString());
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Binder"))
        return {};
    FOLProjectFileReader fileReader(reader);
    while (reader.readNextStartElement()) {
        if (!fileReader.readBinderItem(root))
            return {};
    }
    // The loop ends alike at the end of Binder and at an XML error; only this tells them apart.
    if (reader.hasError())
        return {};
    QHash<int, const BinderItem *> items;
    QList<const BinderItem *> parents{root};
    // Walks the tree without recursion; root itself is not indexed.
    while (!parents.isEmpty()) {
        for (const BinderItem *item : parents.takeLast()->children) {
            items.insert(item->ID, item);
            parents << item;
        }
    }
    return items;
}

} // namespace FOLProjectModelElsewhereItems
