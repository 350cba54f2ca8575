#ifndef FOLPROJECTMODELELSEWHEREITEMS_H
#define FOLPROJECTMODELELSEWHEREITEMS_H

// For the project model's own sources only.
#include "folprojectmodel.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class BinderItem;
class QDir;

// The items of a project file that another program saved, read from it as
// that program listed them.
namespace FOLProjectModelElsewhereItems {

// The items a project file lists, by ID: when each was made and its kind,
// which tell one item from another that took the same ID, and its title.
// Where each stands there, in places: its parent, the sibling before it.
// Whether the file was read to its end with every item in it listed, in
// whole: only then does an item missing from the list tell anything.
QHash<int, QString> itemsListedIn(const QString &fileName,
                                  QHash<int, FOLProjectModel::ItemListedElsewhere> *places,
                                  bool *whole = nullptr);

// The items a project file lists, as it has them with their settings,
// under root, by ID; none when the file cannot be read whole.
QHash<int, const BinderItem *> itemsReadFrom(const QByteArray &bytes, const QDir &folder, BinderItem *root);

} // namespace FOLProjectModelElsewhereItems

#endif // FOLPROJECTMODELELSEWHEREITEMS_H
