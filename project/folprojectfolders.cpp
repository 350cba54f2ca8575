#include "folprojectfolders.h"

#include "folsavefile.h"
#include "folsavejournal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QDir::Filters EveryEntry = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

QString resolvedPath(const QString &path)
{
    // A path that does not exist yet is resolved through its nearest existing
    // ancestor, so that a new folder below a link compares where it will be.
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QStringList rest;
    while (!info.exists() && !info.isSymLink()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        rest.prepend(info.fileName());
        info = QFileInfo(parent);
    }
    QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty())
        resolved = info.absoluteFilePath();
    for (const QString &name : qAsConst(rest))
        resolved += QLatin1Char('/') + name;
    return QDir::cleanPath(resolved);
}

} // namespace

bool removeDirectoryRecursively(const QString &folder)
{
    const QFileInfo self(folder);
    if (self.isSymLink() || (self.exists() && !self.isDir()))
        return QFile::remove(folder);
    if (!self.exists())
        return true;
    const QFileInfoList entries = QDir(folder).entryInfoList(EveryEntry, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const bool ok = entry.isDir() && !entry.isSymLink() ? removeDirectoryRecursively(entry.filePath())
                                                            : QFile::remove(entry.filePath());
        if (!ok)
            return false;
    }
    return QDir().rmdir(folder);
}

namespace {

QString systemFailure(const QString &path, int error)
{
    return path + QStringLiteral(": ") + qt_error_string(error);
}

// Copies a regular file to a new name, whole or not at all (a failure
// removes what was written), with the source's permissions. Nothing is
// synced: a copy of many files is made durable once, as a whole. The
// kernel copies, sharing the blocks where the file system can.
// A source that this user may not read at all sets deniedRead.
bool copyNewFile(const QString &source, const QString &destination, bool ownerWrites, QString *error,
                 bool *deniedRead = nullptr)
{
    const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        if (deniedRead)
            *deniedRead = errno == EACCES || errno == EPERM;
        *error = systemFailure(source, errno);
        return false;
    }
    struct stat status;
    if (::fstat(from, &status) != 0) {
        *error = systemFailure(source, errno);
        ::close(from);
        return false;
    }
    const int to = ::open(QFile::encodeName(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (to < 0) {
        *error = systemFailure(destination, errno);
        ::close(from);
        return false;
    }
    qint64 copied = 0;
    int failure = 0; // errno of the write; -1 when the reading failed, with error set
    bool kernelCopies = true;
    QByteArray piece;
    while (failure == 0) {
        if (kernelCopies) {
            const ssize_t done = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
            if (done > 0) {
                copied += done;
                continue;
            }
            if (done == 0)
                break;
            if (errno == EINTR)
                continue;
            // Not between these file systems, or not by this kernel.
            if (copied == 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopies = false;
                continue;
            }
            failure = errno;
            break;
        }
        if (piece.isEmpty())
            piece.resize(1 << 16);
        const ssize_t read = ::read(from, piece.data(), size_t(piece.size()));
        if (read == 0)
            break;
        if (read < 0) {
            if (errno == EINTR)
                continue;
            *error = systemFailure(source, errno);
            failure = -1;
            break;
        }
        ssize_t written = 0;
        while (written < read) {
            const ssize_t now = ::write(to, piece.constData() + written, size_t(read - written));
            if (now > 0) {
                written += now;
                continue;
            }
            if (now < 0 && errno == EINTR)
                continue;
            failure = now < 0 ? errno : ENOSPC;
            break;
        }
        copied += written;
    }
    if (failure == 0 && copied < status.st_size)
        failure = ENOSPC;
    if (failure == 0 && ::fchmod(to, (status.st_mode & 07777) | (ownerWrites ? S_IWUSR : 0)) != 0)
        failure = errno;
    // Its way to the disk begins now, beside the copies that follow; the
    // sync that makes the whole copy durable then finds little left to do.
    if (failure == 0)
        ::sync_file_range(to, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(to) != 0 && failure == 0)
        failure = errno;
    ::close(from);
    if (failure == 0)
        return true;
    if (failure > 0)
        *error = destination + QStringLiteral(": ") +
                 FOLSaveFile::tr("Only %1 of %2 bytes could be written").arg(copied).arg(status.st_size) +
                 QStringLiteral(": ") + qt_error_string(failure);
    ::unlink(QFile::encodeName(destination).constData());
    return false;
}

struct FileCopy
{
    QString source;
    QString destination;
};

// Makes the folders and links of the copy, and lists the files to copy.
// Whether the folder's entries can be listed and entered; when not, error
// holds "<folder>: <the system's reason>", and deniedRead whether this
// user may not.
bool canList(const QString &folder, QString *error, bool *deniedRead)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int failure = descriptor < 0 ? errno : 0;
    // Listed but not entered, its entries could not be copied.
    if (descriptor >= 0 && ::faccessat(descriptor, ".", X_OK, AT_EACCESS) != 0)
        failure = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    if (failure == 0)
        return true;
    *deniedRead = failure == EACCES || failure == EPERM;
    *error = systemFailure(folder, failure);
    return false;
}

bool copyFolders(const QString &source, const QString &destination, const QString &relative,
                 const QStringList &skipped, std::vector<FileCopy> *files, QString *error,
                 QStringList *unreadable)
{
    const QDir from(source);
    const QDir to(destination);
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!from.exists())
        return fail(source + QStringLiteral(": ") + QObject::tr("no such folder"));
    if (!to.exists())
        return fail(destination + QStringLiteral(": ") + QObject::tr("no such folder"));
    const QFileInfoList entries = from.entryInfoList(EveryEntry, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name =
            relative.isEmpty() ? entry.fileName() : relative + QLatin1Char('/') + entry.fileName();
        if (skipped.contains(name))
            continue;
        const QString target = to.absoluteFilePath(entry.fileName());
        if (entry.isSymLink()) {
            if (!QFile::link(entry.symLinkTarget(), target))
                return fail(target + QStringLiteral(": ") + QObject::tr("the link could not be made"));
        } else if (entry.isDir()) {
            // A folder that cannot be listed is never copied as an empty one.
            QString reason;
            bool denied = false;
            if (!canList(entry.filePath(), &reason, &denied)) {
                if (!denied || !unreadable)
                    return fail(reason);
                unreadable->append(reason);
                continue;
            }
            // Refused when anything stands there already.
            if (!to.mkdir(entry.fileName()))
                return fail(target + QStringLiteral(": ") + QObject::tr("the folder could not be made"));
            if (!copyFolders(entry.filePath(), target, name, skipped, files, error, unreadable))
                return false;
        } else if (entry.isFile()) {
            files->push_back({entry.filePath(), target});
        }
        // A pipe or device node is no part of a project.
    }
    return true;
}

// Copies the files on a few threads at once: each copy waits for the
// system more than for the processor.
bool copyFiles(const std::vector<FileCopy> &files, bool ownerWrites, QString *error, QStringList *unreadable)
{
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex failureMutex;
    QString failure;
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size() && !failed; i = next++) {
            QString reason;
            bool denied = false;
            if (copyNewFile(files[i].source, files[i].destination, ownerWrites, &reason, &denied))
                continue;
            std::lock_guard<std::mutex> lock(failureMutex);
            if (denied && unreadable) {
                unreadable->append(reason);
                continue;
            }
            if (!failed.exchange(true))
                failure = reason;
        }
    };
    // More would mostly wait for each other: new names in one folder are
    // made one at a time.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers =
        std::min<std::size_t>({std::min<std::size_t>(cores, 4) - 1, files.size() / 64});
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread &thread : threads)
        thread.join();
    if (failed && error)
        *error = failure;
    return !failed;
}

} // namespace

bool canListFolder(const QString &folder, QString *error)
{
    QString reason;
    bool denied = false;
    if (canList(folder, &reason, &denied))
        return true;
    if (error)
        *error = reason;
    return false;
}

bool copyDirectoryRecursively(const QString &source, const QString &destination, const QStringList &skipped,
                              QString *error, bool ownerWrites, QStringList *unreadable)
{
    std::vector<FileCopy> files;
    if (!copyFolders(source, destination, QString(), skipped, &files, error, unreadable) ||
        !copyFiles(files, ownerWrites, error, unreadable))
        return false;
    if (unreadable)
        unreadable->sort();
    return true;
}

bool makeTreeDurable(const QString &folder, QString *error)
{
    const auto fail = [error](const QString &path, int failure) {
        if (error)
            *error = systemFailure(path, failure);
        return false;
    };
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return fail(folder, errno);
    // One sync of the whole file system costs one journal commit; a sync of
    // each of thousands of files costs one each.
    const int synced = ::syncfs(descriptor) == 0 ? 0 : errno;
    ::close(descriptor);
    if (synced == 0)
        return true;
    // Files are synced one by one only where the system cannot sync a file
    // system at once. Any other answer is a write the disk lost, which it
    // reports once: a sync of each file after it would pass, and the copy
    // would count as durable without that write.
    if (synced != ENOSYS && synced != EINVAL && synced != ENOTSUP)
        return fail(folder, synced);

    QStringList folders{folder};
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            folders << entry.filePath();
            continue;
        }
        const int file = ::open(QFile::encodeName(entry.filePath()).constData(), O_RDONLY | O_CLOEXEC);
        // A file removed since it was listed (a temporary file of a write
        // going on beside) needs no sync: its folder's sync makes it gone.
        if (file < 0 && errno == ENOENT)
            continue;
        const int failure = file < 0 ? errno : ::fsync(file) == 0 ? 0 : errno;
        if (file >= 0)
            ::close(file);
        if (failure != 0)
            return fail(entry.filePath(), failure);
    }
    for (const QString &each : qAsConst(folders)) {
        if (!syncFolder(each, error))
            return false;
    }
    return true;
}

bool syncFoldersUpTo(const QString &folder, const QString &top, QString *error)
{
    const QString last = QDir::cleanPath(QFileInfo(top).absoluteFilePath());
    for (QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());;) {
        if (!syncFolder(path, error))
            return false;
        const QString parent = QFileInfo(path).absolutePath();
        if (path == last || parent == path)
            return true;
        path = parent;
    }
}

bool makePathDurable(const QString &folder, QString *error)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The outermost folder missing: the folders made lie between it and path.
    QString outermost;
    for (QString at = path; !QFileInfo::exists(at) && !QFileInfo(at).isSymLink();) {
        outermost = at;
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            break;
        at = parent;
    }
    if (outermost.isEmpty())
        return true;
    // One at a time from the outermost, so that a failure says why.
    QStringList missing;
    for (QString at = path; at != QFileInfo(outermost).absolutePath(); at = QFileInfo(at).absolutePath())
        missing.prepend(at);
    for (const QString &at : qAsConst(missing)) {
        if (!makeFolder(at, error))
            return false;
    }
    return syncFoldersUpTo(path, QFileInfo(outermost).absolutePath(), error);
}

bool makeFolder(const QString &folder, QString *error)
{
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0)
        return true;
    if (error)
        *error = systemFailure(folder, errno);
    return false;
}

bool isSameOrInside(const QString &inner, const QString &folder)
{
    const QString innerPath = resolvedPath(inner);
    const QString folderPath = resolvedPath(folder);
    return innerPath == folderPath || innerPath.startsWith(folderPath + QLatin1Char('/')) ||
           folderPath == QLatin1String("/");
}
