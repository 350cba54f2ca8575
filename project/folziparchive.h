#ifndef FOLZIPARCHIVE_H
#define FOLZIPARCHIVE_H

#include <QList>
#include <QString>

#include <memory>

class FOLZipWriteDevice;
class QIODevice;
class QuaZip;

// A ZIP archive on a device, read or written through QuaZip. Names are
// written in UTF-8 with the flag that says so, and every entry in Zip64 form,
// so that names in any script and files past 4 GB survive; folders are made
// with 0755 and files with 0644, whatever an archive asks for.
//
// Archives come from outside (templates, backups the user picks):
// extractAll checks every entry before it writes anything and refuses an
// archive whose entries would leave the target folder, that holds links, or
// that would unpack to more than the limits below.
//
// The device stays the caller's. It may be given closed (it is then opened
// and closed here) or open, such as a FOLSaveFile, which the caller commits
// after close() succeeded. When writing fails, errorString() ends with the
// system's reason, such as "No space left on device".
class FOLZipArchive
{
public:
    enum Mode { ReadOnly, WriteOnly };

    static constexpr int MaxEntries = 100000;
    static constexpr qint64 MaxExtractedBytes = qint64(2) << 30;

    struct Entry
    {
        QString name;
        qint64 size = 0; // uncompressed, as the archive states it
        bool isDirectory = false;
        bool isSymLink = false;
        bool isEncrypted = false;
    };

    explicit FOLZipArchive(QIODevice *device);
    ~FOLZipArchive();
    FOLZipArchive(const FOLZipArchive &) = delete;
    FOLZipArchive &operator=(const FOLZipArchive &) = delete;

    // False when the device cannot be opened, or when reading, when it holds
    // no ZIP archive.
    bool open(Mode mode);
    // When writing, writes the central directory: false when anything
    // written since open() failed.
    bool close();
    QString errorString() const { return m_error; }
    // Why the first write that failed failed, as the system said it (such
    // as "No space left on device"); empty when none failed or none said.
    QString writeFailure() const { return m_writeFailure; }

    // Writing. Names use "/" between folders; a folder's trailing "/" is
    // added when missing.
    bool addDirectory(const QString &name);
    bool addFile(const QString &name, const QByteArray &data);
    // Copies the source from where it stands to its end, in pieces.
    bool addFile(const QString &name, QIODevice *source);

    // Reading. The list stops one entry past MaxEntries; empty, with an
    // error, for a damaged central directory.
    QList<Entry> entries();
    // The bytes of the file entry of that exact name. False when there is
    // none, when it would be larger than maxSize, or when it is damaged.
    bool readFile(const QString &name, QByteArray *data, qint64 maxSize);
    // Writes every entry below the folder, which must exist. Nothing is
    // written unless every entry is safe and the archive keeps within the
    // limits; an archive that turns out damaged half-way leaves what was
    // written so far, for the caller to remove.
    bool extractAll(const QString &folder);

    // The relative path an entry name gives below a target folder, with "\"
    // taken as "/" and "." parts dropped; a null string for a name that would
    // leave the folder (absolute, a drive letter, or a ".." part). An empty
    // string names the folder itself.
    static QString safeRelativePath(const QString &name);

private:
    bool fail(const QString &message);
    // A failed write: the message, and the device's reason when it gave one.
    bool failWriting(const QString &message);
    bool checkEntries(const QList<Entry> &entries);
    bool extractFile(const Entry &entry, const QString &target, qint64 *budget);

    QIODevice *m_device = nullptr;
    std::unique_ptr<FOLZipWriteDevice> m_writeDevice;
    std::unique_ptr<QuaZip> m_zip;
    bool m_openedDevice = false;
    bool m_writeFailed = false;
    QString m_error;
    QString m_writeFailure;
};

#endif // FOLZIPARCHIVE_H
