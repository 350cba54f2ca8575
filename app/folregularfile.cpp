/*
 * Checks the path's type before a read-only open; missing names and modes with WriteOnly go
 * straight to QFile.
 */
#include "folregularfile.h"

#include <QCoreApplication>
#include <QFileInfo>

bool FOLRegularFile::open(OpenMode mode)
{
    if (!(mode & WriteOnly) && QFileInfo::exists(fileName()) && !QFileInfo(fileName()).isFile()) {
        setErrorString(QCoreApplication::translate("FOLRegularFile", "Not an ordinary file"));
        return false;
    }
    return QFile::open(mode);
}
