/*
 * Adds advice to the reasons a copy failed with. advise() first asks isFull(), which looks for the
 * system's disk-full message among the reasons and then compares the free space with the size of
 * the project. A full disk gets the sentence for that kind of copy from fullDisk(); otherwise a
 * reason about permissions gets a hint to choose another location. Reasons arrive as text, not as
 * error numbers, so recognising them rests on their wording.
 */
#include "folcopyadvice.h"

#include <QDir>
#include <QDirIterator>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

namespace {

// Searches for the words strerror() gives for each error, so a reason that puts the same error in
// other words is not recognised.
bool saysAny(const QStringList &reasons, std::initializer_list<int> errors)
{
    const QString text = reasons.join(QLatin1Char('\n'));
    for (const int error : errors) {
        if (text.contains(QString::fromLocal8Bit(std::strerror(error))))
            return true;
    }
    return false;
}

} // namespace

bool FOLCopyAdvice::isFull(const QString &folder, const QStringList &reasons, const QString &projectFolder)
{
    // A reported lack of room settles it, even if removing a partial copy has freed space since.
    if (saysAny(reasons, {ENOSPC}))
        return true;
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return false;
    // With no project to measure, the disk counts as full only when not one byte is available.
    if (projectFolder.isEmpty())
        return storage.bytesAvailable() < 1;
    // Adds up the file lengths, hidden files included and symbolic links left out. A project of 30
    // MB with 20 MB available counts as full; with exactly 30 MB available it does not.
    qint64 size = 0;
    QDirIterator files(projectFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        size += files.fileInfo().size();
    }
    return storage.bytesAvailable() < size;
}

QString FOLCopyAdvice::fullDisk(Copy copy, const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    if (copy == Copy::Compile)
        return tr("The disk that holds %1 is full: the compiled manuscript needs room there. Free some room "
                  "on that disk, or choose a location on another disk, then compile again.")
            .arg(shown);
    if (copy == Copy::Annotations)
        return tr("The disk that holds %1 is full: the annotations need room there. Free some room on that "
                  "disk, or choose a location on another disk, then export the annotations again.")
            .arg(shown);
    if (copy == Copy::Print)
        return tr("The disk that holds %1 is full: the printed pages need room there. Free some room on "
                  "that disk, or choose a file on another disk, then print again.")
            .arg(shown);
    if (copy == Copy::Export)
        return tr("The disk that holds %1 is full: the export needs room there for every file it writes. "
                  "Free some room on that disk, or choose a location on another disk, then export the "
                  "files again.")
            .arg(shown);
    // Unlike the other texts, this one does not suggest another location.
    if (copy == Copy::Template)
        return tr("The disk that holds %1 is full: the template needs room there for a whole copy of the "
                  "project. Free some room on that disk, then save the project as a template again.")
            .arg(shown);
    if (copy == Copy::NewProject)
        return tr("The disk that holds %1 is full: the new project needs room there for all the template "
                  "holds. Free some room on that disk, or choose a location on another disk, then make the "
                  "new project again.")
            .arg(shown);
    if (copy == Copy::Backup)
        return tr("The disk that holds %1 is full: the backup needs room there for a whole copy of the "
                  "project. Free some room on that disk, or choose a location on another disk, then make "
                  "the backup again.")
            .arg(shown);
    // Copy::SaveAs ends here, as would any kind without a branch above.
    return tr("The disk that holds %1 is full: the project needs room there for a whole copy of itself. "
              "Free some room on that disk, or choose a location on another disk, then save the project "
              "again with Save As.")
        .arg(shown);
}

// The list is both read and added to, so it must not be null; advice goes after the reasons
// already there.
void FOLCopyAdvice::advise(Copy copy, const QString &folder, const QString &projectFolder,
                           QStringList *reasons)
{
    // Asked first, so a full disk gets only this advice, even when a reason also speaks of
    // permissions.
    if (isFull(folder, *reasons, projectFolder)) {
        *reasons << fullDisk(copy, folder);
        return;
    }
    const QString text = reasons->join(QLatin1Char('\n'));
    // Nothing is added for errors other than these three, or when a reason already holds the
    // phrase. The hints below contain it in English, so a list advised once in English gets no
    // second hint.
    if (!saysAny(*reasons, {EACCES, EPERM, EROFS}) || text.contains(QLatin1String("you can write to")))
        return;
    if (copy == Copy::Backup)
        *reasons << tr("Choose a location you can write to, then make the backup again.");
    else if (copy == Copy::SaveAs)
        *reasons << tr("Choose a location you can write to, then save the project again with Save As.");
    else
        *reasons << tr("Choose a location you can write to.");
}
