#include "folsavefile.h"

#include "folregularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The length of an open file as the disk holds it now: QFileDevice::size()
// answers 0 once a flush has failed, however much did reach the disk.
qint64 lengthOnDisk(const QFileDevice &file)
{
    struct stat status;
    const int descriptor = file.handle();
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0)
        return 0;
    return status.st_size;
}

// Why the disk took no more than onDisk bytes. Qt's own write keeps the
// system's error only when not a single byte went through, so the file is
// asked again, one byte past its end (the file is dropped anyway).
QString systemReason(const QFileDevice &file, qint64 onDisk)
{
    const int descriptor = file.handle();
    const char byte = 0;
    if (descriptor >= 0 && ::pwrite(descriptor, &byte, 1, onDisk) < 0)
        return qt_error_string(errno);
    return file.error() != QFileDevice::NoError ? file.errorString() : QString();
}

QString shortfall(qint64 onDisk, qint64 meant, const QString &reason)
{
    QString text = FOLSaveFile::tr("Only %1 of %2 bytes could be written").arg(onDisk).arg(meant);
    text += reason.isEmpty() ? FOLSaveFile::tr("; the disk may be full") : QStringLiteral(": ") + reason;
    return text;
}

// Puts the contents of the open temporary file in place by linking the file
// there (QSaveFile's temporary file has no name, or one beside the place);
// over a file that stands there, through a name beside it and a rename,
// which replaces the file in one step. 0 when in place, else why not.
int linkIntoPlace(int descriptor, const QString &place)
{
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(descriptor);
    const QByteArray target = QFile::encodeName(place);
    if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray aside =
            target + '.' + QByteArray::number(QRandomGenerator::global()->generate() % 0x1000000, 16);
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, aside.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        if (::rename(aside.constData(), target.constData()) == 0)
            return 0;
        const int failure = errno;
        ::unlink(aside.constData());
        return failure;
    }
    return EEXIST;
}

// Whether a file system cannot link the file into place at all (no hard
// links, no /proc): QSaveFile's own way is taken there.
bool cannotLink(int failure)
{
    return failure == EPERM || failure == EOPNOTSUPP || failure == EXDEV || failure == EMLINK ||
           failure == ENOSYS || failure == ENOENT;
}

bool sameContents(const QString &a, const QString &b)
{
    FOLRegularFile first(a);
    FOLRegularFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) ||
        first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        if (first.read(1 << 16) != second.read(1 << 16))
            return false;
    }
    return true;
}

} // namespace

FOLSaveFile::FOLSaveFile(const QString &name, QObject *parent) : QSaveFile(name, parent) {}

FOLSaveFile::FOLSaveFile(const QString &name, LinkHandling links, QObject *parent)
    : QSaveFile(name, parent), m_links(links)
{}

bool FOLSaveFile::open(OpenMode mode)
{
    const QFileInfo info(fileName());
    // Written through, the link is followed by QSaveFile itself, which puts
    // the new file in the place of the link's final target.
    if (m_links == ReplaceLink && info.isSymLink() && !QFile::remove(info.filePath())) {
        setErrorString(tr("Could not replace the link %1").arg(info.filePath()));
        return false;
    }
    const QFileInfo place(this->place());
    for (const QFileInfo &at : {info, place}) {
        if (at.isDir() && !at.isSymLink()) {
            setErrorString(tr("A folder stands at %1").arg(at.filePath()));
            return false;
        }
    }
    // As the file itself would: one that may not be written is not replaced.
    if (!m_place.isEmpty() && place.isFile() && !place.isSymLink() && !place.isWritable()) {
        setErrorString(tr("Existing file %1 is not writable").arg(place.filePath()));
        return false;
    }
    m_extent = 0;
    return QSaveFile::open(mode);
}

qint64 FOLSaveFile::writeData(const char *data, qint64 length)
{
    m_extent = qMax(m_extent, pos() + length);
    return QSaveFile::writeData(data, length);
}

bool FOLSaveFile::commit()
{
    if (isOpen()) {
        const bool flushed = flush();
        const qint64 onDisk = lengthOnDisk(*this);
        if (!flushed || onDisk < m_extent) {
            // The system's reason, such as "No space left on device", is gone
            // once the temporary file is dropped.
            const QString reason = systemReason(*this, onDisk);
            cancelWriting();
            QSaveFile::commit();
            setErrorString(shortfall(onDisk, qMax(m_extent, m_wholeSize), reason));
            return false;
        }
        // Qt's own commit syncs as well, but takes no notice when the disk
        // answers that it could not keep the file (EIO of a failing disk,
        // ENOSPC of a home folder over its quota): the file would be put in
        // place, and could come back empty or old. Synced here, and kept out
        // of its place when the sync fails.
        if (::fdatasync(handle()) != 0) {
            const QString reason = qt_error_string(errno);
            cancelWriting();
            QSaveFile::commit();
            setErrorString(tr("Could not be written to the disk: %1").arg(reason));
            return false;
        }
        // Put in place here rather than by Qt's commit, which would sync the
        // file once more: each sync waits for the disk's cache, and a save of
        // many files would take half as long again.
        if (error() == QFileDevice::NoError) {
            const int failure = linkIntoPlace(handle(), finalPlace());
            if (failure == 0) {
                // Closed; the temporary file's own name, if it had one, goes
                // with the save file.
                QFileDevice::close();
                return true;
            }
            if (!cannotLink(failure)) {
                cancelWriting();
                QSaveFile::commit();
                setErrorString(qt_error_string(failure));
                return false;
            }
        }
    }
    return QSaveFile::commit();
}

QString FOLSaveFile::finalPlace() const
{
    // As QSaveFile finds it: written through links, the place is the last
    // target of a chain of links.
    QFileInfo place(fileName());
    if (m_links == WriteThroughLink && place.isSymLink()) {
        for (int depth = 0; depth < 128 && place.isSymLink(); ++depth)
            place.setFile(place.symLinkTarget());
        if (!place.isSymLink())
            return place.filePath();
    }
    return fileName();
}

bool FOLSaveFile::writeFile(const QString &path, const QByteArray &data, QString *error, LinkHandling links)
{
    FOLSaveFile file(path, links);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!ok) {
        if (error)
            *error = file.failure();
        if (file.isOpen())
            file.cancelWriting();
    }
    return ok;
}

bool FOLSaveFile::copyFile(const QString &source, const QString &destination, QString *error)
{
    FOLRegularFile from(source);
    if (!from.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source + QStringLiteral(": ") + from.errorString();
        return false;
    }
    FOLSaveFile to(destination);
    if (!to.open(QIODevice::WriteOnly)) {
        if (error)
            *error = to.failure();
        return false;
    }
    to.setWholeSize(from.size());
    QByteArray piece(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = from.read(piece.data(), piece.size());
        if (read < 0) {
            if (error)
                *error = source + QStringLiteral(": ") + from.errorString();
            to.cancelWriting();
            return false;
        }
        if (read == 0)
            break;
        if (to.write(piece.constData(), read) != read)
            break; // the commit names the shortfall
    }
    if (!to.commit()) {
        if (error)
            *error = to.failure();
        return false;
    }
    // As a copy keeps them: a script or a read-only original stays so.
    QFile::setPermissions(destination, from.permissions());
    return true;
}

bool FOLSaveFile::keepDamagedCopy(const QString &fileName, QString *kept)
{
    const QString suffix = QStringLiteral(".damaged");
    kept->clear();
    if (!QFileInfo(fileName).isFile())
        return true;
    for (int n = 1; n < 1000; ++n) {
        const QString candidate =
            n == 1 ? fileName + suffix : fileName + QLatin1Char('.') + QString::number(n) + suffix;
        const QFileInfo info(candidate);
        if (info.exists() || info.isSymLink()) {
            if (info.isFile() && !info.isSymLink() && sameContents(fileName, candidate)) {
                *kept = candidate;
                return true;
            }
            continue;
        }
        if (!copyFile(fileName, candidate))
            return false;
        *kept = candidate;
        return true;
    }
    return false;
}

bool FOLSaveFile::holds(const QString &path, const QByteArray &data)
{
    // A link in the file's place is replaced by a save, never kept.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() != data.size())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stored = file.read(data.size() + 1);
    return stored == data;
}

bool FOLSaveFile::writeFileUnlessSame(const QString &path, const QByteArray &data, QString *error)
{
    return holds(path, data) || writeFile(path, data, error);
}

bool FOLSaveFile::writeWhole(QFileDevice &file, const QByteArray &data, QString *error)
{
    const qint64 written = file.write(data);
    const bool flushed = written == data.size() && file.flush();
    const qint64 onDisk = lengthOnDisk(file);
    if (flushed && onDisk >= data.size()) {
        // The owner's commit ignores what its own sync answers.
        if (::fdatasync(file.handle()) == 0)
            return true;
        const QString reason = qt_error_string(errno);
        if (error)
            *error = file.fileName() + QStringLiteral(": ") +
                     tr("Could not be written to the disk: %1").arg(reason);
        if (auto *saveFile = qobject_cast<QSaveFile *>(&file))
            saveFile->cancelWriting();
        return false;
    }
    if (error) {
        const QString reason = systemReason(file, onDisk);
        *error = file.fileName() + QStringLiteral(": ") + shortfall(onDisk, data.size(), reason);
    }
    if (auto *saveFile = qobject_cast<QSaveFile *>(&file))
        saveFile->cancelWriting();
    return false;
}

bool FOLSaveFile::fellShort() const
{
    if (!isOpen())
        return false;
    const_cast<FOLSaveFile *>(this)->flush();
    return lengthOnDisk(*this) < m_extent;
}

QString FOLSaveFile::failure() const
{
    // A write the disk cut short leaves Qt without the system's reason, and
    // may not even count as an error: what was written tells. Bytes still in
    // the buffer are no shortfall, so they go first.
    if (isOpen()) {
        const_cast<FOLSaveFile *>(this)->flush();
        const qint64 onDisk = lengthOnDisk(*this);
        if (onDisk < m_extent)
            return place() + QStringLiteral(": ") +
                   shortfall(onDisk, qMax(m_extent, m_wholeSize), systemReason(*this, onDisk));
    }
    return place() + QStringLiteral(": ") + errorString();
}
