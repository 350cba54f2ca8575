#ifndef FOLPROJECTSNAPSHOTS_H
#define FOLPROJECTSNAPSHOTS_H

#include "folsnapshotinfo.h"

#include <QDateTime>
#include <QList>
#include <QString>

class FOLXmlWriter;
class QXmlStreamReader;

// Snapshots of an item live in Snapshots/<id>.snapshots: one RTF file per
// snapshot, named by its date in UTC ("2010-11-05-14-03-27+0000.rtf"), and
// "index.xml" listing titles, dates and links. FOLProjectFolderFormat reads
// and writes them.

// The snapshot file of that date; makes Snapshots and the item's folder
// when missing, and gives a null string when either cannot be made.
QString snapshotFilePath(const QString &path, int itemId, const QDateTime &date);

// The whole index document.
void writeSnapshotIndexXml(FOLXmlWriter &writer, const QList<FOLSnapshotInfo> &list);
// Appends the snapshots of the index to the list; false on a file that is
// no snapshot index, an index of another version or a snapshot without a
// valid date (the entries before it stay appended).
bool readSnapshotIndexXml(QXmlStreamReader &reader, QList<FOLSnapshotInfo> &list);

// The titles and dates of the snapshots in an item's folder, as they are
// there, without links: those the index lists, then the files it does not
// list, untitled. Reads only, and changes nothing; empty when the folder
// holds none.
QList<FOLSnapshotInfo> snapshotsOnDisk(const QString &folder);
// Whether the item's folder holds the snapshot file of that date.
bool snapshotFileExists(const QString &folder, const QDateTime &date);

// The note a copy of the project carries beside the place of a snapshot file
// that it lacks because the file could not be read in the project it was
// copied from: "<date>.rtf.missing", holding "<file>: <why>" (see
// FOLProjectFolderFormat::markMissingDocuments).
QString leftOutSnapshotNoteName(const QString &snapshotFileName);
// Whether the snapshot file at fileName is not there because a copy of the
// project left it out (its note is there): then the file it was to be copied
// from, in the project the copy was made of, in from (empty when the note
// does not name one), and why it was left out, or why the note could not be
// read, in why.
bool snapshotLeftOut(const QString &fileName, QString *from, QString *why);
// The note a copy of the project carries in its folder, beside the place of
// the Snapshots folder, when that folder could not be read in the project it
// was copied from: "Snapshots.missing", holding "<folder>: <why>". An item
// without a folder of snapshots in the copy was left without any it had.
inline QString leftOutSnapshotsFolderNoteName()
{
    return QStringLiteral("Snapshots.missing");
}

#endif // FOLPROJECTSNAPSHOTS_H
