#include "folsavejournal.h"

#include "folfilestamp.h"
#include "folregularfile.h"
#include "folsavefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

const QByteArray RecordHeader = QByteArrayLiteral("Folianter save record 1");
const QString StagedSuffix = QStringLiteral(".staged");
// A record of a save of every file of a large project is a few hundred
// kilobytes; one that claims more is damaged.
constexpr qint64 MaxRecordSize = qint64(16) << 20;
// Nor can a save have more files than the four of each of 65,535 items,
// beside the project notes and the project's own: one that lists more
// would only keep an open busy for minutes.
constexpr int MaxRecordPlaces = 6 * 65536;

QString translate(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

bool moveIntoPlace(const QString &staged, const QString &place, QString *error)
{
    if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(place).constData()) == 0)
        return true;
    if (error)
        *error = place + QStringLiteral(": ") + qt_error_string(errno);
    return false;
}

// The folders a save writes into; only these are searched for staged files.
QStringList saveFolders(const QString &projectFolder)
{
    const QDir project(projectFolder);
    return {project.absolutePath(), project.absoluteFilePath(QStringLiteral("Files")),
            project.absoluteFilePath(QStringLiteral("Files/Docs")),
            project.absoluteFilePath(QStringLiteral("Files/ProjectNotes")),
            project.absoluteFilePath(QStringLiteral("Settings"))};
}

// The files a save staged in the folder, and what a write of one left when
// it was cut short; a writer's file that only looks alike stays.
QStringList stagedIn(const QDir &dir)
{
    QStringList staged = dir.entryList({QStringLiteral(".*") + StagedSuffix + QLatin1Char('*')},
                                       QDir::Files | QDir::Hidden | QDir::System);
    staged.erase(
        std::remove_if(staged.begin(), staged.end(),
                       [](const QString &name) { return FOLSaveJournal::stagedPlace(name).isEmpty(); }),
        staged.end());
    return staged;
}

enum class Record { Whole, Damaged, Unreadable };

// The places a whole record lists, each inside one of the save's folders.
// Damaged: cut short, garbled or pointing elsewhere, so never acted on.
// Unreadable: the disk did not give it (with the reason), which says nothing
// of whether it is whole.
Record readRecord(const QString &record, const QString &projectFolder, QStringList *places,
                  QString *reason = nullptr)
{
    FOLRegularFile file(record);
    if (!file.open(QIODevice::ReadOnly)) {
        // A pipe or a device where the record belongs is no record of ours.
        if (!QFileInfo(record).isFile())
            return Record::Damaged;
        if (reason)
            *reason = record + QStringLiteral(": ") + file.errorString();
        return Record::Unreadable;
    }
    if (file.size() > MaxRecordSize)
        return Record::Damaged;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = record + QStringLiteral(": ") + file.errorString();
        return Record::Unreadable;
    }
    if (bytes.count('\n') > MaxRecordPlaces + 2)
        return Record::Damaged;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 3 || lines.first() != RecordHeader || !lines.last().isEmpty())
        return Record::Damaged;
    const QByteArray end = lines.at(lines.size() - 2);
    bool counted = false;
    if (!end.startsWith("end ") || end.mid(4).toInt(&counted) != lines.size() - 3 || !counted)
        return Record::Damaged;
    const QStringList folders = saveFolders(projectFolder);
    QStringList listed;
    for (int i = 1; i < lines.size() - 2; ++i) {
        const QString relative = QString::fromUtf8(QByteArray::fromPercentEncoding(lines.at(i)));
        const QString place = QDir::cleanPath(projectFolder + QLatin1Char('/') + relative);
        if (relative.isEmpty() || QDir::isAbsolutePath(relative) ||
            relative.split(QLatin1Char('/')).contains(QStringLiteral("..")) ||
            !folders.contains(QFileInfo(place).absolutePath()))
            return Record::Damaged;
        listed.append(place);
    }
    *places = listed;
    return Record::Whole;
}

// The places that the record in the project folder lists, when it is there
// (a file, not a link) and whole.
bool readWholeRecord(const QString &projectFolder, QStringList *places)
{
    const QString record = FOLSaveJournal::recordPath(projectFolder);
    const QFileInfo recordInfo(record);
    return recordInfo.isFile() && !recordInfo.isSymLink() &&
           readRecord(record, projectFolder, places) == Record::Whole;
}

// The records that saves of this program left half-way, by project folder:
// the next save of the project finishes its own, and no other.
std::mutex ownRecordsMutex;
QHash<QString, FOLFileStamp> ownRecords;

void keepOwnRecord(const QString &folder, const FOLFileStamp &stamp)
{
    std::lock_guard<std::mutex> lock(ownRecordsMutex);
    ownRecords.insert(folder, stamp);
}

void forgetOwnRecord(const QString &folder)
{
    std::lock_guard<std::mutex> lock(ownRecordsMutex);
    ownRecords.remove(folder);
}

bool isOwnRecord(const QString &folder, const QString &record)
{
    std::lock_guard<std::mutex> lock(ownRecordsMutex);
    const auto it = ownRecords.constFind(folder);
    return it != ownRecords.constEnd() && *it == FOLFileStamp::of(record);
}

// The project folders whose record was removed without the removal being
// made durable: the record may come back after a power cut, and would then
// be carried out over the staged files of a later save. The next save or
// open makes the removal durable first.
std::mutex unsyncedRemovalsMutex;
QSet<QString> unsyncedRemovals;

// Removes the record of a save that is whole in place (or was never acted
// on), durably.
bool removeRecord(const QString &folder, const QString &record, QString *error)
{
    if (::unlink(QFile::encodeName(record).constData()) != 0 && errno != ENOENT) {
        if (error)
            *error = record + QStringLiteral(": ") + qt_error_string(errno);
        return false;
    }
    const bool synced = syncFolder(QFileInfo(record).absolutePath(), error);
    std::lock_guard<std::mutex> lock(unsyncedRemovalsMutex);
    if (synced)
        unsyncedRemovals.remove(folder);
    else
        unsyncedRemovals.insert(folder);
    return synced;
}

bool holdsUnsyncedRemoval(const QString &folder)
{
    std::lock_guard<std::mutex> lock(unsyncedRemovalsMutex);
    return unsyncedRemovals.contains(folder);
}

// The folders whose names changed outside a save (files of a copied or
// imported item), each with the number of its last change.
std::mutex changedFoldersMutex;
QHash<QString, quint64> changedFolders;
quint64 changes = 0;

bool isSameOrBelow(const QString &folder, const QString &projectFolder)
{
    return folder == projectFolder || folder.startsWith(projectFolder + QLatin1Char('/'));
}

QHash<QString, quint64> changedFoldersOf(const QString &projectFolder)
{
    std::lock_guard<std::mutex> lock(changedFoldersMutex);
    QHash<QString, quint64> of;
    for (auto it = changedFolders.cbegin(); it != changedFolders.cend(); ++it) {
        if (isSameOrBelow(it.key(), projectFolder))
            of.insert(it.key(), it.value());
    }
    return of;
}

// The folder's names are durable as they were at its change numbered so; a
// later change waits for the next save.
void changedFolderSynced(const QString &folder, quint64 change)
{
    std::lock_guard<std::mutex> lock(changedFoldersMutex);
    if (changedFolders.value(folder) == change)
        changedFolders.remove(folder);
}

} // namespace

bool syncFolder(const QString &folder, QString *error)
{
    const auto fail = [&](int failure) {
        if (error)
            *error = folder + QStringLiteral(": ") + qt_error_string(failure);
        return false;
    };
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return fail(errno);
    const int failure = ::fsync(descriptor) == 0 ? 0 : errno;
    ::close(descriptor);
    // Some file systems cannot sync a folder at all (the shared folders of
    // virtual machines answer EINVAL, some FUSE file systems ENOTSUP): there
    // the names are as durable as the system makes them, and saving must
    // still work. Any other answer is a folder the disk may not keep.
    if (failure == 0 || failure == EINVAL || failure == ENOTSUP)
        return true;
    return fail(failure);
}

void FOLSaveJournal::namesChanged(const QString &folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    std::lock_guard<std::mutex> lock(changedFoldersMutex);
    changedFolders.insert(path, ++changes);
}

bool FOLSaveJournal::syncChangedFolders(const QString &projectFolder, QString *error)
{
    const QString project = QDir::cleanPath(QDir(projectFolder).absolutePath());
    const QHash<QString, quint64> changed = changedFoldersOf(project);
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        // A folder removed since (an emptied trash) has no names to keep.
        if (!QFileInfo(it.key()).isDir()) {
            changedFolderSynced(it.key(), it.value());
            continue;
        }
        if (!syncFolder(it.key(), error))
            return false;
        changedFolderSynced(it.key(), it.value());
    }
    return true;
}

FOLSaveJournal::FOLSaveJournal(const QString &projectFolder)
    : m_folder(QDir::cleanPath(QDir(projectFolder).absolutePath()))
{}

FOLSaveJournal::~FOLSaveJournal()
{
    if (!m_committed)
        discard();
}

QString FOLSaveJournal::stagedName(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + StagedSuffix;
}

QString FOLSaveJournal::stagedPlace(const QString &name)
{
    static const QRegularExpression staged(QStringLiteral("\\A\\.(.+)\\.staged(\\.[A-Za-z0-9]{6})?\\z"));
    const QRegularExpressionMatch match = staged.match(name);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString FOLSaveJournal::target(const FOLSaveJournal *journal, const QString &fileName)
{
    return journal ? stagedName(fileName) : fileName;
}

QString FOLSaveJournal::recordPath(const QString &projectFolder)
{
    return QDir(projectFolder).absoluteFilePath(QStringLiteral("Files/save.journal"));
}

void FOLSaveJournal::add(const QString &fileName)
{
    const QString place = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_staged.contains(place)) {
        m_staged.insert(place);
        m_files.append(place);
    }
}

bool FOLSaveJournal::writeFile(FOLSaveJournal *journal, const QString &fileName, const QByteArray &bytes,
                               QString *error)
{
    if (!journal)
        return FOLSaveFile::writeFile(fileName, bytes, error);
    FOLSaveFile file(stagedName(fileName));
    file.setPlace(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.failure();
        if (file.isOpen())
            file.cancelWriting();
        return false;
    }
    journal->add(fileName);
    return true;
}

bool FOLSaveJournal::writeFileUnlessSame(FOLSaveJournal *journal, const QString &fileName,
                                         const QByteArray &bytes, QString *error)
{
    return FOLSaveFile::holds(fileName, bytes) || writeFile(journal, fileName, bytes, error);
}

bool FOLSaveJournal::holds(const QString &fileName) const
{
    const QString place = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_staged.contains(place);
}

bool FOLSaveJournal::isEmpty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_files.isEmpty();
}

void FOLSaveJournal::discard()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QString &fileName : qAsConst(m_files))
        QFile::remove(stagedName(fileName));
    m_files.clear();
    m_staged.clear();
}

bool FOLSaveJournal::commit(QString *error)
{
    bool ok = false;
    bool begun = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ok = commitLocked(error);
        begun = m_committed;
        // Stopped half-way: the record and the files still staged are the
        // next save's or open's to finish with.
        if (begun && !ok) {
            m_files.clear();
            m_staged.clear();
            if (m_record.isValid())
                keepOwnRecord(m_folder, m_record);
        }
    }
    if (!begun)
        discard();
    return ok;
}

bool FOLSaveJournal::commitLocked(QString *error)
{
    if (m_committed)
        return true;
    // What changed outside a save is durable before any file of this one
    // takes its place: the project file may list an item whose files were
    // made since the last save.
    if (!syncChangedFolders(m_folder, error))
        return false;
    if (m_files.isEmpty()) {
        m_committed = true;
        return true;
    }
    // A folder in a file's place would stop the moves half-way: refused
    // while nothing has moved yet.
    QStringList folders;
    for (const QString &fileName : qAsConst(m_files)) {
        const QFileInfo place(fileName);
        if (place.isDir() && !place.isSymLink()) {
            *error = fileName + QStringLiteral(": ") + FOLSaveFile::tr("A folder stands at %1").arg(fileName);
            return false;
        }
        if (!folders.contains(place.absolutePath()))
            folders.append(place.absolutePath());
    }
    const auto syncFolders = [&] {
        for (const QString &folder : qAsConst(folders)) {
            if (!syncFolder(folder, error))
                return false;
        }
        return true;
    };

    if (m_files.size() == 1) {
        if (!moveIntoPlace(stagedName(m_files.first()), m_files.first(), error))
            return false;
        m_committed = true;
        return syncFolders();
    }

    // The staged files' names are durable before the record that points at them.
    if (!syncFolders())
        return false;
    QByteArray record = RecordHeader + '\n';
    for (const QString &fileName : qAsConst(m_files))
        record += QDir(m_folder).relativeFilePath(fileName).toUtf8().toPercentEncoding("/") + '\n';
    record += "end " + QByteArray::number(m_files.size()) + '\n';
    const QString recordName = recordPath(m_folder);
    const QString recordFolder = QFileInfo(recordName).absolutePath();
    if (!FOLSaveFile::writeFile(recordName, record, error))
        return false;
    if (!syncFolder(recordFolder, error)) {
        // The record may reach the disk all the same: the staged files it
        // names are dropped only once its removal is durable. Otherwise they
        // stay, as after a save stopped half-way, for the next save or open.
        QString removal;
        if (!removeRecord(m_folder, recordName, &removal)) {
            m_committed = true;
            // Still there, it is this program's own, for its next save to finish.
            if (QFileInfo(recordName).isFile())
                m_record = FOLFileStamp::of(recordName);
            if (error)
                *error += QStringLiteral("; ") + removal;
        }
        return false;
    }
    // From here on the save is made: whatever stops it, the next open finishes it.
    m_committed = true;
    m_record = FOLFileStamp::of(recordName);
    for (const QString &fileName : qAsConst(m_files)) {
        if (!moveIntoPlace(stagedName(fileName), fileName, error))
            return false;
    }
    // The moves are durable before the record that would redo them goes,
    // and the record is gone for good before the save counts as made: a
    // record that came back after a power cut would be carried out over the
    // staged files of a later save.
    if (!syncFolders() || !removeRecord(m_folder, recordName, error))
        return false;
    forgetOwnRecord(m_folder);
    return true;
}

bool FOLSaveJournal::finishInterrupted(const QString &projectFolder, bool scan, QString *error,
                                       bool *onlyStagedFilesLeft)
{
    if (onlyStagedFilesLeft)
        *onlyStagedFilesLeft = false;
    const QString folder = QDir::cleanPath(QDir(projectFolder).absolutePath());
    const QString record = recordPath(folder);
    const QFileInfo recordInfo(record);
    // A record whose removal this program could not make durable may come
    // back: it is gone for good before anything is staged again.
    if (!recordInfo.exists() && !recordInfo.isSymLink() && holdsUnsyncedRemoval(folder) &&
        !removeRecord(folder, record, error))
        return false;
    if (recordInfo.exists() || recordInfo.isSymLink()) {
        QStringList places;
        const Record read = recordInfo.isFile() && !recordInfo.isSymLink()
                                ? readRecord(record, folder, &places, error)
                                : Record::Damaged;
        // A record the disk would not give may be whole: it stays until it can be read.
        if (read == Record::Unreadable)
            return false;
        if (read == Record::Whole) {
            // Every folder the record names is synced, not only those this
            // open moves files in: the moves the save made before it was
            // cut short may not be on the disk yet either, and once the
            // record is gone nothing would redo them.
            QStringList folders;
            for (const QString &place : qAsConst(places)) {
                const QString staged = stagedName(place);
                const QFileInfo stagedInfo(staged);
                if (!folders.contains(stagedInfo.absolutePath()))
                    folders.append(stagedInfo.absolutePath());
                // Moved already, before the save was cut short.
                if (!stagedInfo.isFile() || stagedInfo.isSymLink())
                    continue;
                if (!moveIntoPlace(staged, place, error))
                    return false;
            }
            for (const QString &listed : qAsConst(folders)) {
                // A folder that is not there holds no name the save moved
                // into it: a place in it was never filled.
                if (!QFileInfo(listed).isDir())
                    continue;
                if (!syncFolder(listed, error))
                    return false;
            }
        }
        // A damaged record was never acted on: nothing moves before it is whole.
        if (!removeRecord(folder, record, error))
            return false;
        forgetOwnRecord(folder);
    }
    if (!scan)
        return true;
    bool ok = true;
    for (const QString &saveFolder : saveFolders(folder)) {
        QDir dir(saveFolder);
        for (const QString &name : stagedIn(dir)) {
            if (!dir.remove(name)) {
                ok = false;
                if (error)
                    *error = translate("Could not remove the file at %1.").arg(dir.absoluteFilePath(name));
            }
        }
    }
    if (!ok && onlyStagedFilesLeft)
        *onlyStagedFilesLeft = true;
    return ok;
}

QStringList FOLSaveJournal::leftovers(const QString &projectFolder)
{
    const QDir project(QDir::cleanPath(QDir(projectFolder).absolutePath()));
    QStringList left;
    const QFileInfo record(recordPath(project.absolutePath()));
    if (record.exists() || record.isSymLink())
        left << project.relativeFilePath(record.absoluteFilePath());
    for (const QString &saveFolder : saveFolders(project.absolutePath())) {
        const QDir dir(saveFolder);
        for (const QString &name : stagedIn(dir))
            left << project.relativeFilePath(dir.absoluteFilePath(name));
    }
    return left;
}

QStringList FOLSaveJournal::recordedPlaces(const QString &projectFolder)
{
    const QString folder = QDir::cleanPath(QDir(projectFolder).absolutePath());
    QStringList places;
    if (!readWholeRecord(folder, &places))
        return QStringList();
    const QDir project(folder);
    for (QString &place : places)
        place = project.relativeFilePath(place);
    return places;
}

bool FOLSaveJournal::finishInCopy(const QString &projectFolder, const QString &copy, QString *error)
{
    const QString folder = QDir::cleanPath(QDir(projectFolder).absolutePath());
    QStringList places;
    if (!readWholeRecord(folder, &places))
        return true;
    const QDir project(folder);
    const QDir target(copy);
    for (const QString &place : qAsConst(places)) {
        const QString staged = stagedName(place);
        const QFileInfo stagedInfo(staged);
        // Moved already: the copy has it from its place.
        if (!stagedInfo.isFile() || stagedInfo.isSymLink())
            continue;
        if (!FOLSaveFile::copyFile(staged, target.absoluteFilePath(project.relativeFilePath(place)), error))
            return false;
    }
    return true;
}

bool FOLSaveJournal::holdsOthersUnfinishedSave(const QString &projectFolder)
{
    const QString folder = QDir::cleanPath(QDir(projectFolder).absolutePath());
    const QString record = recordPath(folder);
    const QFileInfo recordInfo(record);
    if (!recordInfo.isFile() || recordInfo.isSymLink() || isOwnRecord(folder, record))
        return false;
    QStringList places;
    switch (readRecord(record, folder, &places)) {
    case Record::Damaged:
        return false;
    case Record::Unreadable:
        return true;
    case Record::Whole:
        break;
    }
    // Once every file is in place, finishing it only removes the record.
    return std::any_of(places.cbegin(), places.cend(), [](const QString &place) {
        const QFileInfo staged(stagedName(place));
        return staged.isFile() && !staged.isSymLink();
    });
}
