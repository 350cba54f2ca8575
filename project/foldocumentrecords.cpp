#include "foldocumentrecords.h"

#include "folfilestamp.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectnotes.h"
#include "folprojectsnapshots.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folsnapshotinfo.h"
#include "folxmlreader.h"
#include "folxmlvalues.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

const QString ChecksumFileName = QStringLiteral("docs.checksum");

// Larger files are not read: no project holds that many documents, and a
// file that claims to must not fill the memory.
constexpr qint64 MaximumChecksumFileSize = qint64(16) << 20;

// The kind of document whose file the name is (documentFileName); -1 for
// any other name.
int documentKindOf(const QString &name, int *itemId)
{
    *itemId = itemIdOfDocsFile(name);
    for (int kind = 0; *itemId >= 0 && kind < 3; ++kind) {
        if (name == documentFileName(*itemId, kind))
            return kind;
    }
    return -1;
}

bool absent(const QString &fileName)
{
    const QFileInfo info(fileName);
    return !info.exists() && !info.isSymLink();
}

// The names of the document files the checksum file vouches for, read once
// for each version of the file: a project reads many documents that have
// no file (most items have no notes), and asks each time.
class RecordCache
{
public:
    QSet<QString> names(const QString &checksumFile) { return entry(checksumFile).names; }
    QString checksum(const QString &checksumFile, const QString &name)
    {
        return entry(checksumFile).checksums.value(name);
    }

private:
    struct Entry
    {
        FOLFileStamp stamp;
        QSet<QString> names;
        QHash<QString, QString> checksums;
    };

    Entry entry(const QString &checksumFile)
    {
        const FOLFileStamp stamp = FOLFileStamp::of(checksumFile);
        QMutexLocker lock(&m_mutex);
        const auto found = m_entries.constFind(checksumFile);
        if (found != m_entries.constEnd() && found->stamp == stamp)
            return *found;
        Entry entry;
        entry.stamp = stamp;
        if (stamp.isValid()) {
            const QHash<QString, QString> checksums = FOLDocumentRecords::readChecksumFile(checksumFile);
            for (auto it = checksums.constBegin(); it != checksums.constEnd(); ++it) {
                int itemId = -1;
                if (FOLDocumentRecords::isFileChecksum(it.value()) &&
                    documentKindOf(it.key(), &itemId) >= 0) {
                    entry.names.insert(it.key());
                    entry.checksums.insert(it.key(), it.value().toLower());
                }
            }
        }
        // A few projects are open at a time at most.
        if (m_entries.size() > 8)
            m_entries.clear();
        m_entries.insert(checksumFile, entry);
        return entry;
    }

    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

RecordCache &recordCache()
{
    static RecordCache cache;
    return cache;
}

QString checksumFileOf(const QString &path)
{
    return docsPathOf(path).absoluteFilePath(ChecksumFileName);
}

QString translate(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

QHash<QString, QString> FOLDocumentRecords::readChecksumFile(const QString &fileName)
{
    QHash<QString, QString> checksums;
    QFile file(fileName);
    // Only an ordinary file: a pipe would wait for ever, a device never end.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly) ||
        file.size() > MaximumChecksumFileSize)
        return checksums;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // Split at every "=" with the spaces around it, empty parts dropped.
        QList<QByteArray> parts = line.split('=');
        for (QByteArray &part : parts)
            part = part.trimmed();
        parts.removeAll(QByteArray());
        // A line without both is not one the program writes; it guards nothing.
        if (parts.size() >= 2)
            checksums.insert(QString::fromUtf8(parts.at(0)), QString::fromUtf8(parts.at(1)));
    }
    return checksums;
}

bool FOLDocumentRecords::isFileChecksum(const QString &text)
{
    static const QRegularExpression sha1(QStringLiteral("\\A[0-9a-fA-F]{40}\\z"));
    static const QRegularExpression zeros(QStringLiteral("\\A0{40}\\z"));
    return sha1.match(text).hasMatch() && !zeros.match(text).hasMatch();
}

bool FOLDocumentRecords::listedFileGone(const QString &fileName, const QString &checksum)
{
    return isFileChecksum(checksum) && absent(fileName);
}

bool FOLDocumentRecords::recordsDocsFile(const QString &path, const QString &name)
{
    return recordCache().names(checksumFileOf(path)).contains(name);
}

bool FOLDocumentRecords::recordsItem(const QString &path, int itemId)
{
    const QSet<QString> names = recordCache().names(checksumFileOf(path));
    for (int kind = 0; kind < 3; ++kind) {
        if (names.contains(documentFileName(itemId, kind)))
            return true;
    }
    return false;
}

QString FOLDocumentRecords::recordedChecksum(const QString &path, const QString &name)
{
    return recordCache().checksum(checksumFileOf(path), name);
}

QString FOLDocumentRecords::checksumOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

bool FOLDocumentRecords::noteWrites(const QString &path, const QStringList &names, FOLSaveJournal *journal,
                                    QString *error)
{
    bool vouched = false;
    for (const QString &name : names)
        vouched = vouched || !recordedChecksum(path, name).isEmpty();
    if (!vouched)
        return true;
    const QString fileName = checksumFileOf(path);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumChecksumFileSize) {
        if (error)
            *error = fileName + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    const QSet<QString> written(names.cbegin(), names.cend());
    QByteArray text;
    for (const QByteArray &line : lines) {
        const QString name = QString::fromUtf8(line.split('=').first().trimmed());
        if (written.contains(name))
            text += line.split('=').first().trimmed() + '=' + QByteArray(40, '0') + '\n';
        else if (!line.isEmpty())
            text += line + '\n';
    }
    QString reason;
    if (journal ? !FOLSaveJournal::writeFile(journal, fileName, text, &reason)
                : !FOLSaveFile::writeFile(fileName, text, &reason) ||
                      !syncFolder(docsPathOf(path).absolutePath(), &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

bool FOLDocumentRecords::docsFileGone(const QString &path, const QString &name)
{
    return absent(docsPathOf(path).absoluteFilePath(name)) && recordsDocsFile(path, name);
}

QString FOLDocumentRecords::goneProblem()
{
    return translate("the file is not there: it was deleted or lost after the project last had it, and the "
                     "project's own records still list it.");
}

QStringList FOLDocumentRecords::goneFiles(const QString &path)
{
    QStringList gone;
    const QString why = goneProblem();
    // A document a copy of the project noted as missing is told of by its
    // note (FOLProjectFolderFormat::missingDocumentFiles).
    const QDir docs = docsPathOf(path);
    QStringList names = recordCache().names(checksumFileOf(path)).values();
    names.sort();
    for (const QString &name : qAsConst(names)) {
        int itemId = -1;
        const int kind = documentKindOf(name, &itemId);
        if (kind >= 0 && absent(docs.absoluteFilePath(name)) &&
            !QFileInfo::exists(docs.absoluteFilePath(missingDocumentNoteName(itemId, kind))))
            gone << docs.absoluteFilePath(name) + QStringLiteral(": ") + why;
    }

    const QDir notes(filesEntryPath(path, QStringLiteral("ProjectNotes")));
    FOLRegularFile notesIndex(notes.absoluteFilePath(QStringLiteral("index.xml")));
    if (notesIndex.open(QIODevice::ReadOnly)) {
        ProjectNotesIndex index;
        FOLXmlReader reader(&notesIndex);
        readProjectNotesIndexXml(reader, index);
        for (auto it = index.cbegin(); it != index.cend(); ++it) {
            const QString file = notes.absoluteFilePath(projectNoteFileName(it.key()));
            if (absent(file) && !QFileInfo::exists(notes.absoluteFilePath(missingProjectNoteName(it.key()))))
                gone << file + QStringLiteral(": ") + why;
        }
    }

    const QDir snapshots(QFileInfo(snapshotsPathOf(path, 0)).absolutePath());
    const QStringList folders =
        snapshots.entryList({QStringLiteral("*.snapshots")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders) {
        const QDir dir(snapshots.absoluteFilePath(folder));
        FOLRegularFile index(dir.absoluteFilePath(QStringLiteral("index.xml")));
        if (!index.open(QIODevice::ReadOnly))
            continue;
        QList<FOLSnapshotInfo> list;
        FOLXmlReader reader(&index);
        readSnapshotIndexXml(reader, list);
        for (const FOLSnapshotInfo &snapshot : qAsConst(list)) {
            const QString file =
                dir.absoluteFilePath(formatDateTime(snapshot.date(), true) + QStringLiteral(".rtf"));
            if (snapshot.date().isValid() && absent(file))
                gone << file + QStringLiteral(": ") + why;
        }
    }
    return gone;
}

bool FOLDocumentRecords::forgetItems(const QString &path, const QSet<int> &itemIds, QString *error)
{
    const QString fileName = checksumFileOf(path);
    bool named = false;
    for (int itemId : itemIds)
        named = named || recordsItem(path, itemId);
    if (!named)
        return true;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumChecksumFileSize) {
        if (error)
            *error = fileName + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // Every other line stays as it is.
    QByteArray kept;
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    for (const QByteArray &line : lines) {
        int itemId = -1;
        const QString name = QString::fromUtf8(line.split('=').first().trimmed());
        if (documentKindOf(name, &itemId) >= 0 && itemIds.contains(itemId))
            continue;
        if (!line.isEmpty())
            kept += line + '\n';
    }
    // Durable before any file it no longer names goes.
    QString reason;
    if (!FOLSaveFile::writeFile(fileName, kept, &reason) ||
        !syncFolder(docsPathOf(path).absolutePath(), &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}
