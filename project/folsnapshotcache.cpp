#include "folsnapshotcache.h"

bool FOLSnapshotCache::lookUp(const QString &path, int itemId, QList<FOLSnapshotInfo> &list) const
{
    if (m_itemId == -1 || itemId != m_itemId || path != m_path)
        return false;
    list = m_list;
    return true;
}

void FOLSnapshotCache::store(const QString &path, int itemId, const QList<FOLSnapshotInfo> &list)
{
    m_path = path;
    m_itemId = itemId;
    m_list = list;
}

void FOLSnapshotCache::clear()
{
    m_path.clear();
    m_itemId = -1;
    m_list.clear();
}
