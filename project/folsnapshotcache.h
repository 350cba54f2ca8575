#ifndef FOLSNAPSHOTCACHE_H
#define FOLSNAPSHOTCACHE_H

#include "folfilestamp.h"
#include "folsnapshotinfo.h"

#include <QList>
#include <QString>

// The snapshot list of one item as last read from its index. The inspector
// asks for the list of the item it shows again and again; the cache answers
// those from memory until any snapshot index is written, or until the index
// on disk is another (another program with the project open wrote it).
class FOLSnapshotCache
{
public:
    // The list stored for exactly this project path (as text) and item,
    // read from the index of that stamp.
    bool lookUp(const QString &path, int itemId, const FOLFileStamp &index,
                QList<FOLSnapshotInfo> &list) const;
    void store(const QString &path, int itemId, const FOLFileStamp &index,
               const QList<FOLSnapshotInfo> &list);
    void clear();

    QString path() const { return m_path; }
    int itemId() const { return m_itemId; }

private:
    QString m_path;
    int m_itemId = -1;
    FOLFileStamp m_index;
    QList<FOLSnapshotInfo> m_list;
};

#endif // FOLSNAPSHOTCACHE_H
