/*
 * Holds one list at a time: store() replaces the previous item's, and lookUp() leaves the caller's
 * list untouched on a miss.
 */
#include "folsnapshotcache.h"

bool FOLSnapshotCache::lookUp(const QString &path, int itemId, const FOLFileStamp &index,
                              QList<FOLSnapshotInfo> &list) const
{
    // An item id of -1 marks the empty cache, so it is refused even when asked for.
    if (m_itemId == -1 || itemId != m_itemId || path != m_path || !index.isValid() || index != m_index)
        return false;
    list = m_list;
    return true;
}

void FOLSnapshotCache::store(const QString &path, int itemId, const FOLFileStamp &index,
                             const QList<FOLSnapshotInfo> &list)
{
    m_path = path;
    m_itemId = itemId;
    m_index = index;
    m_list = list;
}

void FOLSnapshotCache::clear()
{
    m_path.clear();
    m_itemId = -1;
    m_index = FOLFileStamp();
    m_list.clear();
}
