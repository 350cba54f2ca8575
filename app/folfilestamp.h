#ifndef FOLFILESTAMP_H
#define FOLFILESTAMP_H

#include <QString>

// What tells one version of a file on disk from another without reading it:
// its identity on the disk, its size and the time of its last change. A save
// puts a new file in place, so a file replaced by anyone has another stamp.
struct FOLFileStamp
{
    qint64 device = -1;
    qint64 inode = -1;
    qint64 size = -1;
    qint64 modifiedNanoseconds = -1;

    // The stamp of the regular file at path; an invalid one when there is
    // none there (a link counts as none: a save would replace it).
    static FOLFileStamp of(const QString &path);
    bool isValid() const { return inode >= 0; }
    bool operator==(const FOLFileStamp &other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!=(const FOLFileStamp &other) const { return !(*this == other); }
};

#endif // FOLFILESTAMP_H
