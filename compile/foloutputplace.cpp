#include "foloutputplace.h"

#include "folsavejournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool isThere(const QString &path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

} // namespace

FOLOutputPlace::FOLOutputPlace(const QString &path)
    : m_path(path), m_wasThere(isThere(path)), m_before(FOLFileStamp::of(path))
{}

QString FOLOutputPlace::afterFailedWrite(FOLCopyAdvice::Copy copy) const
{
    const QString shown = QDir::toNativeSeparators(m_path);
    if (!m_wasThere) {
        if (!isThere(m_path) || QFileInfo(m_path).isDir())
            return QString();
        QFile made(m_path);
        if (!made.remove())
            return tr("What had been written to %1 could not be removed again (%2): it may not be whole.")
                .arg(shown, made.errorString());
        // Best effort: the write has failed already, and a name the disk
        // keeps after all names a whole file.
        syncFolder(QFileInfo(m_path).absolutePath());
        return tr("What had been written to %1 was removed again: nothing of it is left.").arg(shown);
    }
    if (!m_before.isValid())
        return QString();
    if (FOLFileStamp::of(m_path) != m_before) {
        // Put in place whole, but its folder could not be synced after.
        if (FOLFileStamp::of(m_path).isValid())
            return tr("%1 holds what was written, but the disk may not keep it so: after a crash the "
                      "earlier file may be back.")
                .arg(shown);
        return QString();
    }
    switch (copy) {
    case FOLCopyAdvice::Copy::Compile:
        return tr("The earlier %1 is kept as it was: it does not hold this compile.").arg(shown);
    case FOLCopyAdvice::Copy::Annotations:
        return tr("The earlier %1 is kept as it was: it does not hold these annotations.").arg(shown);
    case FOLCopyAdvice::Copy::Print:
        return tr("The earlier %1 is kept as it was: it does not hold these pages.").arg(shown);
    default:
        return tr("The earlier %1 is kept as it was.").arg(shown);
    }
}

QString FOLOutputPlace::whatToDo(const QString &path, const QString &reason, FOLCopyAdvice::Copy copy)
{
    // A folder of that name is never replaced by a file.
    const QFileInfo file(path);
    if (file.isDir() && !file.isSymLink())
        return tr("Choose another name, or move that folder away first.");
    // The nearest folder of the file's that is there: the disk it is on.
    QFileInfo folder(file.absolutePath());
    while (!folder.exists() && !folder.isRoot())
        folder.setFile(folder.absolutePath());
    if (FOLCopyAdvice::isFull(folder.absoluteFilePath(), {reason}, QString()))
        return FOLCopyAdvice::fullDisk(copy, folder.absoluteFilePath());
    return tr("Choose a location you can write to.");
}
