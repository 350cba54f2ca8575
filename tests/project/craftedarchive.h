#ifndef CRAFTEDARCHIVE_H
#define CRAFTEDARCHIVE_H

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

// An archive entry as no archive of ours is: a link, a stated size that
// the data does not have, any name at all.
struct CraftedEntry
{
    QString name;
    QByteArray data;
    bool link = false;
    quint64 claimedSize = 0; // written raw with this stated size when set
};

// The archive written through QuaZip itself; empty when it cannot be made.
inline QByteArray craftedArchive(const QList<CraftedEntry> &entries)
{
    QBuffer buffer;
    QuaZip zip(&buffer);
    zip.setZip64Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const CraftedEntry &entry : entries) {
        QuaZipNewInfo info(entry.name);
        if (entry.link)
            info.externalAttr = (0120777u << 16);
        QuaZipFile file(&zip);
        bool opened = false;
        if (entry.claimedSize) {
            info.uncompressedSize = entry.claimedSize;
            opened = file.open(QIODevice::WriteOnly, info, nullptr, 0x12345678, 0, 0, true);
        } else {
            opened = file.open(QIODevice::WriteOnly, info);
        }
        if (!opened)
            return QByteArray();
        file.write(entry.data);
        file.close();
    }
    zip.close();
    return buffer.data();
}

#endif // CRAFTEDARCHIVE_H
