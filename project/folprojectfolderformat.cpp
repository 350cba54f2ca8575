// The folder format object and the files of each item in Docs: documents' names,
// imported media, deleting and copying, checksums.
#include "folprojectfolderformat.h"

#include "folbackgroundwriter.h"
#include "folcommitbatch.h"
#include "foldocumentrecords.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folsnapshotfolder.h"
#include "folstagingfolder.h"
#include "foltextdocument.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The names of all files in Docs that belong to one item.
QStringList itemFileFilters(int itemId)
{
    const QString id = QString::number(itemId);
    return {id + QStringLiteral(".*"), id + QStringLiteral("_notes.rtf"),
            id + QStringLiteral("_synopsis.txt"), id + QStringLiteral("_icImages.*")};
}

// The name of the file that a file staged by a save ("<.name>.staged", or
// its temporary file) is to replace; the name itself for any other file.
QString placeOfStagedFile(const QString &name)
{
    const int staged = name.lastIndexOf(QLatin1String(".staged"));
    if (!name.startsWith(QLatin1Char('.')) || staged < 2)
        return name;
    return name.mid(1, staged - 1);
}

bool isPlainExtension(const QString &extension)
{
    return !extension.contains(QLatin1Char('/')) && !extension.contains(QLatin1Char('\\'));
}

} // namespace

FOLProjectFolderFormat::FOLProjectFolderFormat()
    : m_backgroundWriter(std::make_unique<FOLBackgroundWriter>()),
      m_documentsWriter(std::make_unique<FOLBackgroundWriter>())
{}

// The background writers wait for their files before they go.
FOLProjectFolderFormat::~FOLProjectFolderFormat() = default;

void FOLProjectFolderFormat::waitForBackgroundWrites()
{
    m_documentsWriter->waitForAll();
    m_backgroundWriter->waitForAll();
}

QString FOLProjectFolderFormat::formatVersion() const
{
    return QStringLiteral("1.0");
}

QString FOLProjectFolderFormat::uiSettingsPath(const QString &path) const
{
    bool ok = false;
    const QDir settings = settingsDirectory(path, &ok);
    if (!ok)
        return QString();
    return settings.absoluteFilePath(QStringLiteral("ui.ini"));
}

QUrl FOLProjectFolderFormat::documentUrl(const QString &path, int itemId, const QString &extension) const
{
    // The extension comes from the project file; it must not name a file
    // outside Docs.
    if (extension.contains(QLatin1Char('/')) || extension.contains(QLatin1Char('\\')))
        return QUrl();
    // Viewers are given the place of the file even when Docs cannot be made:
    // never a file of the same name elsewhere.
    docsDirectory(path);
    return QUrl::fromLocalFile(
        docsPathOf(path).absoluteFilePath(QString::number(itemId) + QLatin1Char('.') + extension));
}

QString documentFileName(int itemId, int kind)
{
    switch (kind) {
    case 1:
        return QString::number(itemId) + QStringLiteral("_notes.rtf");
    case 2:
        return QString::number(itemId) + QStringLiteral("_synopsis.txt");
    default:
        return QString::number(itemId) + QStringLiteral(".rtf");
    }
}

QString projectNoteFileName(int noteId)
{
    return QStringLiteral("Note-%1.rtf").arg(noteId);
}

int projectNoteIdOfFile(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("\\ANote-([0-9]{1,9})\\.rtf\\z"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString missingProjectNoteName(int noteId)
{
    return projectNoteFileName(noteId) + QStringLiteral(".missing");
}

QString missingDocumentNoteName(int itemId, int kind)
{
    // Named as a file of the item ("<id>.*"): it is copied, duplicated and
    // deleted with the item's other files.
    switch (kind) {
    case 1:
        return QString::number(itemId) + QStringLiteral(".notes.missing");
    case 2:
        return QString::number(itemId) + QStringLiteral(".synopsis.missing");
    default:
        return QString::number(itemId) + QStringLiteral(".text.missing");
    }
}

QByteArray documentChecksum(const QString &path, int itemId, int kind)
{
    // Reading only: no folder is made.
    FOLRegularFile file(docsPathOf(path).absoluteFilePath(documentFileName(itemId, kind)));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result();
}

bool FOLProjectFolderFormat::writeMediaFile(const QString &path, int itemId, const QString &extension,
                                            QIODevice *source)
{
    if (!source || !isPlainExtension(extension))
        return false;
    if (!source->isOpen() && !source->open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const QDir docs = docsDirectory(path, &ok);
    if (!ok)
        return false;
    auto saveFile = std::make_unique<FOLSaveFile>(
        docs.absoluteFilePath(QString::number(itemId) + QLatin1Char('.') + extension));
    if (!saveFile->open(QIODevice::WriteOnly))
        return false;
    if (!source->isSequential())
        saveFile->setWholeSize(source->size());
    // Copied in pieces: imported films and recordings can be large.
    qint64 written = 0;
    QByteArray buffer;
    while (true) {
        buffer = source->read(1 << 20);
        if (buffer.isEmpty())
            break;
        if (saveFile->write(buffer) != buffer.size()) {
            saveFile->cancelWriting();
            return false;
        }
        written += buffer.size();
    }
    if (written == 0) {
        saveFile->cancelWriting();
        return false;
    }
    if (m_commitBatch) {
        m_commitBatch->add(std::move(saveFile), itemId);
        return true;
    }
    return saveFile->commit();
}

bool FOLProjectFolderFormat::deleteItemFiles(const QString &path, int itemId)
{
    // The project's records stop naming the files before they go: a file
    // they name that is not there is a document deleted or lost, never one
    // the program removed itself. Records that could not be changed keep
    // the files, which then keep their ID from any new item.
    QString reason;
    if (!FOLDocumentRecords::forgetItems(path, {itemId}, &reason)) {
        m_lastError = reason;
        return false;
    }
    bool allDeleted = true;
    QDir docs = docsPathOf(path);
    docs.setFilter(QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    docs.setNameFilters(itemFileFilters(itemId));
    for (const QFileInfo &info : docs.entryInfoList()) {
        // A file the user marked read-only stays, even for a program that
        // could delete it anyway.
        if (!info.isWritable() || !info.permission(QFile::WriteOwner))
            continue;
        allDeleted = QFile::remove(info.absoluteFilePath()) && allDeleted;
    }

    // The snapshots go with the item: a later item that is given the same ID
    // must not inherit them, nor their cached list.
    if (m_snapshotCache.itemId() == itemId)
        m_snapshotCache.clear();
    const QFileInfo snapshots(snapshotsPathOf(path, itemId));
    if (snapshots.isSymLink())
        allDeleted = QFile::remove(snapshots.absoluteFilePath()) && allDeleted;
    else if (snapshots.isDir())
        allDeleted = FOLSnapshotFolder::remove(snapshots.absoluteFilePath()) && allDeleted;
    // Outside a save: the next one makes the removals durable.
    FOLSaveJournal::namesChanged(docs.absolutePath());
    FOLSaveJournal::namesChanged(snapshots.absolutePath());
    return allDeleted;
}

bool itemFilesExist(const QString &path, int itemId)
{
    QDir docs = docsPathOf(path);
    docs.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    // Files a save staged for the ID count too: finishing that save would
    // put them over a new item's.
    QStringList filters = itemFileFilters(itemId);
    for (const QString &filter : itemFileFilters(itemId))
        filters << QLatin1Char('.') + filter + QStringLiteral(".staged*");
    docs.setNameFilters(filters);
    return !docs.entryList().isEmpty() || itemSnapshotsExist(path, itemId);
}

bool itemSnapshotsExist(const QString &path, int itemId)
{
    const QFileInfo snapshots(snapshotsPathOf(path, itemId));
    return snapshots.exists() || snapshots.isSymLink();
}

int itemIdOfDocsFile(const QString &name)
{
    // The names itemFileFilters matches: the ID, then ".", "_notes.rtf",
    // "_synopsis.txt" or "_icImages.".
    int digits = 0;
    while (digits < name.size() && digits < 6 && name.at(digits).isDigit() && name.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0 || (digits > 1 && name.at(0) == QLatin1Char('0')))
        return -1;
    const QStringRef rest = name.midRef(digits);
    if (rest.startsWith(QLatin1Char('.')) || rest == QLatin1String("_notes.rtf") ||
        rest == QLatin1String("_synopsis.txt") || rest.startsWith(QLatin1String("_icImages.")))
        return name.leftRef(digits).toInt();
    return -1;
}

QSet<int> itemIdsWithDocsFiles(const QString &path)
{
    QSet<int> IDs;
    QDir docs = docsPathOf(path);
    docs.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    const QStringList names = docs.entryList();
    for (const QString &name : names) {
        const int ID = itemIdOfDocsFile(placeOfStagedFile(name));
        if (ID >= 0)
            IDs.insert(ID);
    }
    return IDs;
}

QList<QPair<QString, QString>> FOLProjectFolderFormat::uncopyableItemFiles(const QString &path, int itemId)
{
    QList<QPair<QString, QString>> files;
    QDir docs = docsPathOf(path);
    docs.setFilter(QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    docs.setNameFilters(itemFileFilters(itemId));
    for (const QString &name : docs.entryList(QDir::NoFilter, QDir::Name)) {
        FOLRegularFile file(docs.absoluteFilePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            files.append({file.fileName(), file.errorString()});
            continue;
        }
        for (int kind = 0; kind < 3; ++kind) {
            const QString document = docs.absoluteFilePath(documentFileName(itemId, kind));
            if (name == missingDocumentNoteName(itemId, kind) && !QFileInfo::exists(document))
                files.append({document, QCoreApplication::translate(
                                            "QObject", "missing, left out when the project was copied (%1)")
                                            .arg(QString::fromUtf8(file.read(4096)).simplified())});
        }
    }
    // And documents whose files the project's records name, gone since.
    for (int kind = 0; kind < 3; ++kind) {
        const QString name = documentFileName(itemId, kind);
        if (FOLDocumentRecords::docsFileGone(path, name) &&
            !QFileInfo::exists(docs.absoluteFilePath(missingDocumentNoteName(itemId, kind))))
            files.append({docs.absoluteFilePath(name), QCoreApplication::translate("QObject", "missing: %1")
                                                           .arg(FOLDocumentRecords::goneProblem())});
    }
    return files;
}

QStringList FOLProjectFolderFormat::missingDocumentFiles(const QString &path)
{
    QStringList files;
    bool docsCleared = false;
    bool notesCleared = false;
    QDir docs = docsPathOf(path);
    docs.setFilter(QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    docs.setNameFilters({QStringLiteral("*.missing")});
    for (const QString &name : docs.entryList(QDir::NoFilter, QDir::Name)) {
        const int itemId = itemIdOfDocsFile(name);
        for (int kind = 0; itemId >= 0 && kind < 3; ++kind) {
            const QFileInfo document(docs.absoluteFilePath(documentFileName(itemId, kind)));
            if (name != missingDocumentNoteName(itemId, kind))
                continue;
            // A file that is there again clears its mark, which no copy
            // carries on then.
            if (document.exists() || document.isSymLink()) {
                if (QFile::remove(docs.absoluteFilePath(name)))
                    docsCleared = true;
                else
                    qWarning() << "could not remove" << docs.absoluteFilePath(name);
                continue;
            }
            // A few lines at most: the file it was to be copied from and why not.
            FOLRegularFile note(docs.absoluteFilePath(name));
            const QString why = note.open(QIODevice::ReadOnly)
                                    ? QString::fromUtf8(note.read(4096)).simplified()
                                    : note.errorString();
            files.append(
                document.absoluteFilePath() + QStringLiteral(": ") +
                QCoreApplication::translate("QObject", "missing, left out when the project was copied (%1)")
                    .arg(why));
        }
    }
    // So are project notes.
    QDir notes(filesEntryPath(path, QStringLiteral("ProjectNotes")));
    notes.setFilter(QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    notes.setNameFilters({QStringLiteral("*.missing")});
    const QString suffix = QStringLiteral(".missing");
    for (const QString &name : notes.entryList(QDir::NoFilter, QDir::Name)) {
        const int noteId = projectNoteIdOfFile(name.left(name.size() - suffix.size()));
        const QFileInfo note(notes.absoluteFilePath(projectNoteFileName(noteId)));
        if (noteId < 0 || name != missingProjectNoteName(noteId))
            continue;
        if (note.exists() || note.isSymLink()) {
            if (QFile::remove(notes.absoluteFilePath(name)))
                notesCleared = true;
            else
                qWarning() << "could not remove" << notes.absoluteFilePath(name);
            continue;
        }
        FOLRegularFile why(notes.absoluteFilePath(name));
        files.append(
            note.absoluteFilePath() + QStringLiteral(": ") +
            QCoreApplication::translate("QObject", "missing, left out when the project was copied (%1)")
                .arg(why.open(QIODevice::ReadOnly) ? QString::fromUtf8(why.read(4096)).simplified()
                                                   : why.errorString()));
    }
    // So does the note of a snapshot file that a copy left out, once the
    // file is back in its place.
    const QDir snapshots(projectDirectory(path).absoluteFilePath(QStringLiteral("Snapshots")));
    static const QRegularExpression itemFolder(QStringLiteral("\\A(0|[1-9][0-9]{0,8})\\.snapshots\\z"));
    QStringList snapshotsCleared;
    for (const QString &folder : snapshots.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!itemFolder.match(folder).hasMatch())
            continue;
        const QDir dir(snapshots.absoluteFilePath(folder));
        for (const QString &name :
             dir.entryList({QStringLiteral("*.rtf.missing")}, QDir::Files | QDir::Hidden)) {
            const QFileInfo snapshot(dir.absoluteFilePath(name.chopped(suffix.size())));
            if (!snapshot.exists() && !snapshot.isSymLink())
                continue;
            if (QFile::remove(dir.absoluteFilePath(name)))
                snapshotsCleared << dir.absolutePath();
            else
                qWarning() << "could not remove" << dir.absoluteFilePath(name);
        }
    }
    // A mark that came back after a power cut would name a file as missing
    // that is there.
    QString error;
    if (docsCleared && !syncFolder(docs.absolutePath(), &error))
        qWarning().noquote() << "could not sync" << docs.absolutePath() << ":" << error;
    if (notesCleared && !syncFolder(notes.absolutePath(), &error))
        qWarning().noquote() << "could not sync" << notes.absolutePath() << ":" << error;
    snapshotsCleared.removeDuplicates();
    for (const QString &folder : qAsConst(snapshotsCleared)) {
        if (!syncFolder(folder, &error))
            qWarning().noquote() << "could not sync" << folder << ":" << error;
    }
    return files;
}

bool FOLProjectFolderFormat::copyItemFiles(const QString &path, int fromId, int toId, FOLTextDocument *text,
                                           FOLTextDocument *notes, FOLTextDocument *synopsis)
{
    if (fromId == toId)
        return true;
    bool ok = false;
    QDir docs = docsDirectory(path, &ok);
    if (!ok)
        return false;
    // The files of documents changed in memory are not the copy's text.
    QStringList fromMemory;
    for (const FOLTextDocument *document : {text, notes, synopsis}) {
        if (document && !document->unchanged())
            fromMemory << documentFileName(fromId, document->kind());
    }
    docs.setFilter(QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    docs.setNameFilters(itemFileFilters(fromId));
    const QString from = QString::number(fromId);
    const QString to = QString::number(toId);
    bool allCopied = true;
    for (const QString &name : docs.entryList()) {
        if (fromMemory.contains(name))
            continue;
        // Every name of the item begins with its ID: 3.rtf, 3_notes.rtf, 3.tar.gz.
        const QString target = to + name.mid(from.size());
        if (docs.exists(target)) {
            allCopied = false;
            continue;
        }
        QString reason;
        if (!FOLSaveFile::copyFile(docs.absoluteFilePath(name), docs.absoluteFilePath(target), &reason)) {
            m_lastError = reason;
            allCopied = false;
        }
    }
    const bool written =
        allCopied && (fromMemory.isEmpty() || writeDocumentsOfCopy(path, toId, text, notes, synopsis));
    // The copy's files have their names outside a save: the save that puts
    // the copy in the project file makes them durable first.
    FOLSaveJournal::namesChanged(docs.absolutePath());
    return written;
}
