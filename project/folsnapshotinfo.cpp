/*
 * Carries a snapshot's title, date and links, and defines equality.
 */
#include "folsnapshotinfo.h"

FOLSnapshotInfo::FOLSnapshotInfo(const QString &title, const QDateTime &date, const DocumentLinks &links)
    : m_title(title), m_date(date), m_links(links)
{}

bool FOLSnapshotInfo::operator==(const FOLSnapshotInfo &other) const
{
    // Dates compare as instants: 12:00 at UTC+2 equals 10:00 UTC. Titles must match too; links are
    // ignored.
    return m_title == other.m_title && m_date.toUTC() == other.m_date.toUTC();
}

void FOLSnapshotInfo::registerMetaType()
{
    qRegisterMetaType<FOLSnapshotInfo>("FOLSnapshotInfo");
}
