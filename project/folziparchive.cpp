/*
 * Writes, lists and unpacks ZIP archives with QuaZip over a device the caller supplies. An archive
 * is opened in one mode, entries are added or read, and close() finishes it and gives the final
 * result. When writing, a failure in any entry is remembered until close(), which then reports the
 * whole archive as failed. Extraction lists the entries, checks them all, and only then walks the
 * archive again to write them out. Failing steps leave their message through fail().
 */
#include "folziparchive.h"

#include "folsavefile.h"
#include "folzipwritedevice.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <limits>

namespace {

// Data is copied in pieces of 65536 bytes, so adding or extracting a large entry does not need all
// of it in memory.
constexpr qint64 ChunkSize = 1 << 16;

// In Unix terms 755 for folders, which need the execute bit to be entered, and 644 for files
// below.
const QFile::Permissions FolderPermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
    QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions FilePermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                           QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;

QString tr(const char *text)
{
    return QCoreApplication::translate("FOLZipArchive", text);
}

} // namespace

FOLZipArchive::FOLZipArchive(QIODevice *device) : m_device(device) {}

FOLZipArchive::~FOLZipArchive()
{
    // The result is lost here, so a caller that must know whether the archive was written calls
    // close() first.
    close();
}

// Returns false so that a caller can record the message and leave in one statement. A later
// message replaces an earlier one.
bool FOLZipArchive::fail(const QString &message)
{
    m_error = message;
    return false;
}

// The flag stays set until the next open(), so close() fails even if later entries went in well.
// The first reason given is kept, as later ones may only follow from it.
bool FOLZipArchive::failWriting(const QString &message)
{
    m_writeFailed = true;
    const QString reason = m_writeDevice ? m_writeDevice->failure() : QString();
    if (m_writeFailure.isEmpty())
        m_writeFailure = reason;
    return fail(reason.isEmpty() ? message : message + QLatin1Char(' ') + reason);
}

bool FOLZipArchive::open(Mode mode)
{
    m_error.clear();
    m_writeFailed = false;
    m_writeFailure.clear();
    if (!m_device)
        return fail(tr("There is no file to open."));
    // A device that is already open stays the caller's to close; m_openedDevice notes the other
    // case for close() and for the failure paths below.
    if (!m_device->isOpen()) {
        if (!m_device->open(mode == ReadOnly ? QIODevice::ReadOnly : QIODevice::WriteOnly))
            return fail(m_device->errorString());
        m_openedDevice = true;
    }
    if (mode == WriteOnly) {
        // QuaZip writes through a device that keeps why a write failed.
        m_writeDevice = std::make_unique<FOLZipWriteDevice>(m_device);
        if (!m_writeDevice->open(QIODevice::WriteOnly)) {
            m_writeDevice.reset();
            if (m_openedDevice) {
                m_device->close();
                m_openedDevice = false;
            }
            return fail(tr("Could not start the archive."));
        }
    }
    // QuaZip holds a bare pointer to the device it is given, so m_zip has to be reset before
    // m_writeDevice, here and in close().
    m_zip =
        std::make_unique<QuaZip>(m_writeDevice ? static_cast<QIODevice *>(m_writeDevice.get()) : m_device);
    // The device is closed (or committed) by whoever opened it: QuaZip would
    // commit a save file behind the caller's back.
    m_zip->setAutoClose(false);
    // Names without the UTF-8 flag are in the code page the ZIP format names.
    if (QTextCodec *codec = QTextCodec::codecForName("IBM437"))
        m_zip->setFileNameCodec(codec);
    // UTF-8 keeps names in any script, and ZIP64 lifts the format's limits of 4 GiB and 65535
    // entries.
    if (mode == WriteOnly) {
        m_zip->setUtf8Enabled(true);
        m_zip->setZip64Enabled(true);
    }
    if (!m_zip->open(mode == ReadOnly ? QuaZip::mdUnzip : QuaZip::mdCreate)) {
        m_zip.reset();
        // The reason is fetched before the write device that holds it is destroyed.
        const QString reason = m_writeDevice ? m_writeDevice->failure() : QString();
        m_writeFailure = reason;
        m_writeDevice.reset();
        if (m_openedDevice) {
            m_device->close();
            m_openedDevice = false;
        }
        if (mode == ReadOnly)
            return fail(tr("The file is not a ZIP archive."));
        return fail(reason.isEmpty() ? tr("Could not start the archive.")
                                     : tr("Could not start the archive.") + QLatin1Char(' ') + reason);
    }
    return true;
}

// Works from the inside out: QuaZip writes the central directory, the write device flushes it, and
// then the underlying device is closed or committed. Another order would lose the end of the
// archive. Without an open archive it only tells whether an error is on record.
bool FOLZipArchive::close()
{
    if (!m_zip)
        return m_error.isEmpty();
    // Asked before closing, after which QuaZip no longer knows the mode.
    const bool writing = m_zip->getMode() == QuaZip::mdCreate;
    m_zip->close();
    const bool closed = m_zip->getZipError() == 0;
    m_zip.reset();
    // What a file still buffers must reach it before the archive counts as
    // written: the caller goes on to read or commit it.
    QString reason;
    if (m_writeDevice) {
        if (!m_writeDevice->flushInner())
            m_writeFailed = true;
        reason = m_writeDevice->failure();
        if (m_writeFailure.isEmpty())
            m_writeFailure = reason;
        m_writeDevice->close();
        m_writeDevice.reset();
    }
    if (m_openedDevice) {
        // A save file cannot be closed, only committed or cancelled.
        if (auto *saveFile = qobject_cast<FOLSaveFile *>(m_device)) {
            if (!saveFile->commit()) {
                m_writeFailed = true;
                // A reason from the write device came earlier and is nearer to the cause, so the
                // save file's own text only fills a gap.
                if (reason.isEmpty())
                    reason = saveFile->errorString();
            }
        } else {
            m_device->close();
        }
        m_openedDevice = false;
    }
    // Covers failures of earlier entries as well as those of closing.
    if (writing && (!closed || m_writeFailed))
        return fail(reason.isEmpty() ? tr("Could not write the archive.")
                                     : tr("Could not write the archive.") + QLatin1Char(' ') + reason);
    return closed || fail(tr("The archive is damaged."));
}

bool FOLZipArchive::addDirectory(const QString &name)
{
    if (!m_zip || m_zip->getMode() != QuaZip::mdCreate)
        return fail(tr("The archive is not open for writing."));
    // The trailing slash is what marks a folder in a ZIP archive, and entries() recognises folders
    // by it.
    QString entry = name;
    if (!entry.endsWith(QLatin1Char('/')))
        entry += QLatin1Char('/');
    QuaZipNewInfo info(entry);
    info.setPermissions(FolderPermissions);
    // Unix folders also say so in the high bits of the attributes.
    info.externalAttr |= 0x10;
    QuaZipFile file(m_zip.get());
    // No password, and zero for the CRC, the method and the level: the entry is stored
    // uncompressed, as it has no data.
    if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, 0, 0)) {
        return failWriting(tr("Could not add %1 to the archive.").arg(name));
    }
    file.close();
    if (file.getZipError() != 0) {
        return failWriting(tr("Could not add %1 to the archive.").arg(name));
    }
    return true;
}

// Wraps the bytes in a buffer so that both forms share one copying loop.
bool FOLZipArchive::addFile(const QString &name, const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return addFile(name, &buffer);
}

// Reads from the source's current position to its end and leaves it open. The source must already
// be open for reading.
bool FOLZipArchive::addFile(const QString &name, QIODevice *source)
{
    if (!m_zip || m_zip->getMode() != QuaZip::mdCreate)
        return fail(tr("The archive is not open for writing."));
    if (!source || !source->isReadable())
        return fail(tr("Could not read %1.").arg(name));
    QuaZipNewInfo info(name);
    info.setPermissions(FilePermissions);
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::WriteOnly, info)) {
        return failWriting(tr("Could not add %1 to the archive.").arg(name));
    }
    bool ok = true;
    while (ok) {
        const QByteArray chunk = source->read(ChunkSize);
        if (chunk.isEmpty()) {
            // An empty read at the end is fine; one that failed is not.
            ok = source->atEnd() || source->isSequential();
            break;
        }
        ok = file.write(chunk) == chunk.size();
    }
    // Closing writes what the compressor still holds, so the error is asked for afterwards. A
    // partly written entry cannot be taken back, which is why the failure counts against the whole
    // archive.
    file.close();
    if (!ok || file.getZipError() != 0) {
        return failWriting(tr("Could not add %1 to the archive.").arg(name));
    }
    return true;
}

// An empty list may mean an empty archive, a failure or an archive not open for reading; a damaged
// one also leaves an error message.
QList<FOLZipArchive::Entry> FOLZipArchive::entries()
{
    m_error.clear();
    QList<Entry> list;
    if (!m_zip || m_zip->getMode() != QuaZip::mdUnzip)
        return list;
    for (bool more = m_zip->goToFirstFile(); more; more = m_zip->goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!m_zip->getCurrentFileInfo(&info)) {
            fail(tr("The archive is damaged."));
            return QList<Entry>();
        }
        Entry entry;
        entry.name = info.name;
        // The archive states sizes as unsigned. One beyond the signed range is held at its
        // maximum, so that it stays huge instead of turning negative.
        entry.size =
            qint64(qMin<quint64>(info.uncompressedSize, quint64(std::numeric_limits<qint64>::max())));
        entry.isDirectory = info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'));
        entry.isSymLink = info.isSymbolicLink();
        // Bit 0 of an entry's flags marks it as encrypted.
        entry.isEncrypted = info.flags & 0x1;
        list.append(entry);
        // Past the limit the list is refused anyway: stop before a hostile
        // central directory fills memory.
        if (list.size() > MaxEntries)
            break;
    }
    // The walk ends in the same way at the last entry and at an error; only the error code tells
    // them apart.
    if (m_zip->getZipError() != 0) {
        fail(tr("The archive is damaged."));
        return QList<Entry>();
    }
    return list;
}

// Takes the first entry whose name matches exactly, including case. The output is set only after
// the whole entry was read and checked, and may be null when only the check is wanted.
bool FOLZipArchive::readFile(const QString &name, QByteArray *data, qint64 maxSize)
{
    m_error.clear();
    if (!m_zip || m_zip->getMode() != QuaZip::mdUnzip)
        return fail(tr("The archive is not open for reading."));
    for (bool more = m_zip->goToFirstFile(); more; more = m_zip->goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!m_zip->getCurrentFileInfo(&info))
            break;
        if (info.name != name)
            continue;
        // The stated size is refused before memory is reserved for it; a size equal to maxSize
        // still passes.
        if (info.uncompressedSize > quint64(maxSize))
            return fail(tr("%1 is too large.").arg(name));
        QuaZipFile file(m_zip.get());
        if (!file.open(QIODevice::ReadOnly))
            return fail(tr("Could not read %1 from the archive.").arg(name));
        QByteArray bytes;
        bytes.reserve(int(info.uncompressedSize));
        bool ok = true;
        while (ok) {
            const QByteArray chunk = file.read(ChunkSize);
            if (chunk.isEmpty())
                break;
            // The data may unpack to more than the stated size, so the running total is held to
            // the limit as well.
            ok = bytes.size() + chunk.size() <= maxSize;
            bytes.append(chunk);
        }
        ok = ok && file.getZipError() == 0;
        file.close();
        // Closing checks the CRC, hence the second look at the error. The size comparison catches
        // data that ended early.
        if (!ok || file.getZipError() != 0 || quint64(bytes.size()) != info.uncompressedSize)
            return fail(tr("Could not read %1 from the archive.").arg(name));
        if (data)
            *data = bytes;
        return true;
    }
    return fail(tr("The archive holds no %1.").arg(name));
}

// Gives a null string for a name that is refused and an empty one for a name that means the target
// folder itself, such as "./". checkEntries() and extractAll() depend on that difference. For
// example, "a\.\b//c" becomes "a/b/c", while "a/../b" is refused even though it would stay inside.
QString FOLZipArchive::safeRelativePath(const QString &name)
{
    QString path = name;
    // Comes before the tests, so that a leading backslash counts as an absolute path and "..\x" is
    // split into its parts.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // No slash is required after the colon, as "C:x" also names a place on another drive.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (path.startsWith(QLatin1Char('/')) || drive.match(path).hasMatch())
        return QString();
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return QString();
        parts.append(part);
    }
    return parts.isEmpty() ? QStringLiteral("") : parts.join(QLatin1Char('/'));
}

// Judges names, flags and stated sizes alone, so a refused archive has written nothing to the
// folder yet.
bool FOLZipArchive::checkEntries(const QList<Entry> &entries)
{
    if (entries.size() > MaxEntries)
        return fail(tr("The archive holds more than %1 entries.").arg(MaxEntries));
    qint64 total = 0;
    for (const Entry &entry : entries) {
        if (safeRelativePath(entry.name).isNull())
            return fail(tr("The archive entry %1 lies outside the folder it unpacks to.").arg(entry.name));
        if (entry.isSymLink)
            return fail(tr("The archive entry %1 is a link.").arg(entry.name));
        if (entry.isEncrypted)
            return fail(tr("The archive entry %1 is encrypted.").arg(entry.name));
        total += entry.size;
        if (entry.size < 0 || entry.size > MaxExtractedBytes || total > MaxExtractedBytes)
            return fail(tr("The archive would unpack to more than %1 bytes.").arg(MaxExtractedBytes));
    }
    return true;
}

// Reads the entry at which m_zip currently stands; the entry argument only describes it, so the
// caller must keep the two in step. The budget is shared by all entries of one extraction and goes
// down with each chunk, before the chunk is written.
bool FOLZipArchive::extractFile(const Entry &entry, const QString &target, qint64 *budget)
{
    const QString &name = entry.name;
    QuaZipFile source(m_zip.get());
    if (!source.open(QIODevice::ReadOnly))
        return fail(tr("Could not read %1 from the archive.").arg(name));
    FOLSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        source.close();
        return fail(tr("Could not write %1.").arg(target) + QLatin1Char(' ') + file.failure());
    }
    file.setWholeSize(entry.size);
    bool ok = true;
    qint64 written = 0;
    while (ok) {
        const QByteArray chunk = source.read(ChunkSize);
        if (chunk.isEmpty())
            break;
        // The stated sizes were checked; the data itself is held to them too.
        *budget -= chunk.size();
        written += chunk.size();
        if (*budget < 0) {
            ok = fail(tr("The archive would unpack to more than %1 bytes.").arg(MaxExtractedBytes));
            break;
        }
        if (file.write(chunk) != chunk.size())
            ok = fail(tr("Could not write %1.").arg(target) + QLatin1Char(' ') + file.failure());
    }
    // A read that fails ends like the data does: the error and the size tell
    // them apart. Closing checks the CRC of data read to its end.
    const bool readFailed = source.getZipError() != 0 || written != entry.size;
    source.close();
    // Tested only while ok still holds, so that a message about writing or the budget is not
    // replaced by one about damage.
    if (ok && (readFailed || source.getZipError() != 0))
        ok = fail(tr("The archive entry %1 is damaged.").arg(name));
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return fail(tr("Could not write %1.").arg(target) + QLatin1Char(' ') + file.failure());
    // The permissions stated in the archive are not used.
    QFile::setPermissions(target, FilePermissions);
    return true;
}

// The folder must exist. Entries written before a failure stay there, so the caller has to clear
// away a partial result.
bool FOLZipArchive::extractAll(const QString &folder)
{
    if (!m_zip || m_zip->getMode() != QuaZip::mdUnzip)
        return fail(tr("The archive is not open for reading."));
    const QDir root(folder);
    if (!root.exists())
        return fail(tr("Could not create directory at %1.").arg(folder));
    const QList<Entry> list = entries();
    if (!m_error.isEmpty() || !checkEntries(list))
        return false;

    qint64 budget = MaxExtractedBytes;
    int index = 0;
    // The index moves in the loop's own step, so an entry skipped with continue still keeps it
    // level with the archive's position.
    for (bool more = m_zip->goToFirstFile(); more; more = m_zip->goToNextFile(), ++index) {
        // The central directory is read again: it must still be the one checked.
        if (index >= list.size() || m_zip->getCurrentFileName() != list.at(index).name)
            return fail(tr("The archive is damaged."));
        const Entry &entry = list.at(index);
        const QString relative = safeRelativePath(entry.name);
        // The entry stands for the target folder itself, which already exists.
        if (relative.isEmpty())
            continue;
        const QString target = root.absoluteFilePath(relative);
        // An archive need not list the folder of a file, or may list it later, so a file's parent
        // is made here too.
        const QString parent = entry.isDirectory ? target : QFileInfo(target).absolutePath();
        if (!root.mkpath(parent))
            return fail(tr("Could not create directory at %1.").arg(parent));
        if (entry.isDirectory) {
            QFile::setPermissions(target, FolderPermissions);
            continue;
        }
        if (!extractFile(entry, target, &budget))
            return false;
    }
    // A walk broken off by an error ends the loop just as the last entry does.
    if (m_zip->getZipError() != 0)
        return fail(tr("The archive is damaged."));
    return true;
}
