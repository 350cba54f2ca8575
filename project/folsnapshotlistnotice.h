#ifndef FOLSNAPSHOTLISTNOTICE_H
#define FOLSNAPSHOTLISTNOTICE_H

#include "folprojectfolderformat.h"

#include <QCoreApplication>
#include <QString>

class FOLProjectModel;
class QModelIndex;

// What the writer is told of an item's snapshot list that could not be read
// whole: once, in a notice as it is first read, and for as long as the item
// is chosen, on the line over its list, so that the list never looks
// complete.
class FOLSnapshotListNotice
{
    Q_DECLARE_TR_FUNCTIONS(FOLSnapshotListNotice)

public:
    // The notice: whose list, why, which snapshots are shown and where the
    // list as it was is kept.
    static QString notice(const QString &title, const FOLProjectFolderFormat::SnapshotListDamage &damage);
    // The line over the list: that only part of it could be read, why, and
    // where it is kept as it was.
    static QString mark(const FOLProjectFolderFormat::SnapshotListDamage &damage);
    // What the item's list, as it now stands on disk, left out; reading it
    // keeps a damaged one aside as its first reading did. An empty file
    // name for an item without snapshots and a list read whole.
    static FOLProjectFolderFormat::SnapshotListDamage of(FOLProjectModel *model, const QModelIndex &index);
};

#endif // FOLSNAPSHOTLISTNOTICE_H
