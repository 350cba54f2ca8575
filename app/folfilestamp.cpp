/*
 * Takes the stamp from a single lstat() call, so its four fields describe one moment.
 */
#include "folfilestamp.h"

#include <QFile>

#include <sys/stat.h>

FOLFileStamp FOLFileStamp::of(const QString &path)
{
    FOLFileStamp stamp;
    struct stat status;
    // On failure every field keeps its -1, so isValid() is false.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return stamp;
    stamp.device = qint64(status.st_dev);
    stamp.inode = qint64(status.st_ino);
    stamp.size = qint64(status.st_size);
    stamp.modifiedNanoseconds = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return stamp;
}
