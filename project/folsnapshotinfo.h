#ifndef FOLSNAPSHOTINFO_H
#define FOLSNAPSHOTINFO_H

#include "documentlinks.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One snapshot of an item's text. A snapshot is identified by its date, so
// two records are equal when they name the same instant, in whatever time
// zone each date was given.
class FOLSnapshotInfo
{
public:
    FOLSnapshotInfo() = default;
    FOLSnapshotInfo(const QString &title, const QDateTime &date,
                    const DocumentLinks &links = DocumentLinks());

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date) { m_date = date; }
    DocumentLinks links() const { return m_links; }
    void setLinks(const DocumentLinks &links) { m_links = links; }

    bool operator==(const FOLSnapshotInfo &other) const;
    bool operator!=(const FOLSnapshotInfo &other) const { return !(*this == other); }

    // Makes the record usable in QVariant under the name "FOLSnapshotInfo".
    static void registerMetaType();

private:
    QString m_title;
    QDateTime m_date;
    DocumentLinks m_links;
};

Q_DECLARE_METATYPE(FOLSnapshotInfo)

#endif // FOLSNAPSHOTINFO_H
