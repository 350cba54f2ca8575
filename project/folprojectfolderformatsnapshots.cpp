// The project folder format: snapshots of item texts and their indexes.

#include "folprojectfolderformat.h"

#include "foldocumentrecords.h"
#include "folnonrichtext.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folsnapshotfolder.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"
#include "folxmlreader.h"
#include "folxmlvalues.h"
#include "folxmlwriter.h"
#include "rtfdialect.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>

namespace {

const QString IndexFileName = QStringLiteral("index.xml");
// The note a copy of the project carries in place of a list it could not read.
const QString MissingIndexFileName = QStringLiteral("index.xml.missing");
const QString SnapshotSuffix = QStringLiteral(".rtf");

QString translate(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QString snapshotFileName(const QDateTime &date)
{
    return formatDateTime(date, true) + SnapshotSuffix;
}

bool sameSecond(const QDateTime &a, const QDateTime &b)
{
    return a.isValid() && b.isValid() && a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}

// Writes the index into the folder and makes it durable there; the reason
// of a failure in error.
bool writeIndexInto(const QString &folder, const QList<FOLSnapshotInfo> &list, QString *error)
{
    FOLSaveFile file(QDir(folder).absoluteFilePath(IndexFileName));
    const auto failed = [&]() {
        *error = translate("Could not save the file at %1.").arg(file.fileName()) + QLatin1Char(' ') +
                 file.failure();
        if (file.isOpen())
            file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    FOLXmlWriter writer(&file);
    writeSnapshotIndexXml(writer, list);
    if (writer.hasError() || !file.commit())
        return failed();
    // A list written again is there: the note of one left out goes.
    const QString mark = QDir(folder).absoluteFilePath(MissingIndexFileName);
    if (QFileInfo::exists(mark) && !QFile::remove(mark))
        qWarning() << "could not remove" << mark;
    // The new index is durable before anything it no longer lists goes.
    if (!syncFolder(folder)) {
        *error = translate("Could not save the file at %1.").arg(file.fileName()) + QLatin1Char(' ') +
                 folder + QStringLiteral(": ") + qt_error_string(errno);
        return false;
    }
    return true;
}

QByteArray indexBytes(const QList<FOLSnapshotInfo> &list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&buffer);
    writeSnapshotIndexXml(writer, list);
    return buffer.data();
}

// The names of the files in the item folder that are named like snapshots,
// with the instant each name gives.
QList<QPair<QString, QDateTime>> datedSnapshotFiles(const QString &folder)
{
    QList<QPair<QString, QDateTime>> files;
    const QStringList names = QDir(folder).entryList({QLatin1Char('*') + SnapshotSuffix},
                                                     QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString &name : names) {
        const QString base = name.chopped(SnapshotSuffix.size());
        // The file-name form is 24 characters; anything else is no snapshot
        // and is not worth a warning from the date parser.
        if (base.size() != 24)
            continue;
        const QDateTime date = parseDateTime(base, true);
        if (date.isValid())
            files.append({name, date});
    }
    return files;
}

} // namespace

QString snapshotFilePath(const QString &path, int itemId, const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    bool ok = false;
    QDir snapshots = snapshotsDirectory(path, &ok);
    if (!ok)
        return QString();
    const QString folder = QStringLiteral("%1.snapshots").arg(itemId);
    if (!snapshots.exists(folder) && !snapshots.mkdir(folder))
        return QString();
    if (!snapshots.cd(folder))
        return QString();
    return snapshots.absoluteFilePath(snapshotFileName(date));
}

void writeSnapshotIndexXml(FOLXmlWriter &writer, const QList<FOLSnapshotInfo> &list)
{
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Snapshots"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.0"));
    for (const FOLSnapshotInfo &snapshot : list) {
        writer.writeStartElement(QStringLiteral("Snapshot"));
        if (!snapshot.title().isEmpty())
            writer.writeTextElement(QStringLiteral("Title"), snapshot.title());
        writer.writeTextElement(QStringLiteral("Date"), formatDateTime(snapshot.date()));
        if (!snapshot.links().links.isEmpty())
            writeLinksXml(writer, snapshot.links(), DocumentLinks());
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
}

bool readSnapshotIndexXml(QXmlStreamReader &reader, QList<FOLSnapshotInfo> &list)
{
    // A file of no elements fails as XML; one of other elements is no list
    // that lists nothing: its titles would be lost with it.
    if (!reader.readNextStartElement())
        return true;
    if (reader.name() != QLatin1String("Snapshots"))
        return false;
    if (reader.attributes().value(QLatin1String("Version")) != QLatin1String("1.0"))
        return false;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Snapshot")) {
            reader.skipCurrentElement();
            continue;
        }
        FOLSnapshotInfo snapshot;
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("Title")) {
                // Only a title read to its end is the snapshot's.
                const QString title = reader.readElementText(QXmlStreamReader::SkipChildElements);
                if (!reader.hasError())
                    snapshot.setTitle(title);
            } else if (reader.name() == QLatin1String("Date")) {
                snapshot.setDate(parseDateTime(reader.readElementText(QXmlStreamReader::SkipChildElements)));
            } else if (reader.name() == QLatin1String("Links")) {
                DocumentLinks links;
                readLinksXml(reader, &links, nullptr);
                snapshot.setLinks(links);
            } else {
                reader.skipCurrentElement();
            }
        }
        if (reader.hasError()) {
            // Cut within a snapshot whose date was read: its file is known
            // by that date, and the title read before it is its own. Cut
            // between its title and its date, it comes last without a date:
            // the title read whole is kept for the file it belongs to.
            if (snapshot.date().isValid() || !snapshot.title().isEmpty())
                list.append(snapshot);
            return false;
        }
        if (!snapshot.date().isValid()) {
            reader.raiseError(translate("A snapshot has no valid date."));
            return false;
        }
        list.append(snapshot);
    }
    return !reader.hasError();
}

QList<FOLSnapshotInfo> snapshotsOnDisk(const QString &folder)
{
    QList<FOLSnapshotInfo> list;
    FOLRegularFile file(QDir(folder).absoluteFilePath(IndexFileName));
    if (file.open(QIODevice::ReadOnly)) {
        FOLXmlReader reader(&file);
        readSnapshotIndexXml(reader, list);
    }
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const FOLSnapshotInfo &snapshot) { return !snapshot.date().isValid(); }),
               list.end());
    for (FOLSnapshotInfo &snapshot : list)
        snapshot.setLinks(DocumentLinks());
    // The files the list does not name are snapshots all the same, untitled.
    for (const auto &entry : datedSnapshotFiles(folder)) {
        if (std::none_of(list.cbegin(), list.cend(), [&entry](const FOLSnapshotInfo &snapshot) {
                return sameSecond(snapshot.date(), entry.second);
            }))
            list.append(FOLSnapshotInfo(QString(), entry.second));
    }
    return list;
}

bool snapshotFileExists(const QString &folder, const QDateTime &date)
{
    const QFileInfo info(QDir(folder).absoluteFilePath(snapshotFileName(date)));
    return info.exists() || info.isSymLink();
}

QString leftOutSnapshotNoteName(const QString &snapshotFileName)
{
    return snapshotFileName + QStringLiteral(".missing");
}

bool snapshotLeftOut(const QString &fileName, QString *from, QString *why)
{
    const QFileInfo info(fileName);
    FOLRegularFile note(leftOutSnapshotNoteName(fileName));
    if (info.exists() || info.isSymLink() || !note.exists())
        return false;
    from->clear();
    if (!note.open(QIODevice::ReadOnly)) {
        *why = note.errorString();
        return true;
    }
    // A line: the snapshot file it was to be copied from, and why not.
    const QString entry = QString::fromUtf8(note.read(4096)).trimmed();
    const QString end = SnapshotSuffix + QStringLiteral(": ");
    const int named = entry.indexOf(end);
    if (named > 0 && QDir::isAbsolutePath(entry)) {
        *from = entry.left(named + SnapshotSuffix.size());
        *why = entry.mid(named + end.size());
    } else {
        *why = entry;
    }
    return true;
}

bool FOLProjectFolderFormat::snapshotIndexFailure(const QString &fileName, const QString &reason)
{
    m_lastError = translate("The snapshot list at %1 could not be read: %2").arg(fileName, reason);
    qWarning().noquote() << m_lastError;
    return false;
}

bool FOLProjectFolderFormat::snapshotList(const QString &path, int itemId, QList<FOLSnapshotInfo> &list)
{
    m_snapshotListDamage = SnapshotListDamage();
    const FOLFileStamp indexStamp =
        FOLFileStamp::of(QDir(snapshotsPathOf(path, itemId)).absoluteFilePath(IndexFileName));
    if (m_snapshotCache.lookUp(path, itemId, indexStamp, list))
        return true;
    m_snapshotCache.clear();

    // Listing changes nothing on disk: an item without a folder simply has
    // no snapshots.
    const QString folder = snapshotsPathOf(path, itemId);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists() && !folderInfo.isSymLink()) {
        // Unless a copy of the project was made without its Snapshots
        // folder, which could not be read: the item's snapshots, if it had
        // any, were left out, and the note says where they stand.
        FOLRegularFile mark(projectDirectory(path).absoluteFilePath(leftOutSnapshotsFolderNoteName()));
        if (!mark.exists())
            return true;
        const QString problem =
            translate("it is missing: the snapshots of the project were all left out when the project was "
                      "copied (%1).")
                .arg(mark.open(QIODevice::ReadOnly) ? QString::fromUtf8(mark.read(4096)).simplified()
                                                    : mark.errorString());
        const QString fileName = QDir(folder).absoluteFilePath(IndexFileName);
        m_snapshotListDamage = {fileName, QString(), problem, 0, 0, SnapshotListDamage::Gone};
        return snapshotIndexFailure(fileName, problem);
    }
    if (!folderInfo.isDir()) {
        m_lastError = translate("Could not read the file at %1.").arg(folder);
        return false;
    }

    FOLRegularFile file(QDir(folder).absoluteFilePath(IndexFileName));
    QList<FOLSnapshotInfo> indexed;
    // The snapshot files are the item's all the same, untitled.
    const auto listFiles = [&]() {
        int files = 0;
        for (const auto &entry : datedSnapshotFiles(folder)) {
            list.append(FOLSnapshotInfo(QString(), entry.second));
            ++files;
        }
        return files;
    };
    const QFileInfo indexInfo(file.fileName());
    if (!indexInfo.exists() && !indexInfo.isSymLink()) {
        // The program never leaves snapshot files without their list: one
        // that is not there was deleted or lost, with the titles it gave
        // them; or a copy of the project left it out, and says why.
        FOLRegularFile mark(QDir(folder).absoluteFilePath(MissingIndexFileName));
        const bool marked = mark.exists();
        const int files = listFiles();
        if (!marked && files == 0)
            return true;
        const QString problem =
            !marked
                ? translate("it is gone (deleted or lost).")
                : translate("it is missing, left out when the project was copied (%1).")
                      .arg(mark.open(QIODevice::ReadOnly) ? QString::fromUtf8(mark.read(4096)).simplified()
                                                          : mark.errorString());
        m_snapshotListDamage = {file.fileName(), QString(), problem, 0, files, SnapshotListDamage::Gone};
        return snapshotIndexFailure(file.fileName(), problem);
    }
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            // Nothing is read of it, and nothing replaces it while it cannot
            // be read; what it lists stays on disk.
            const QString problem = translate("the file could not be opened (%1).").arg(file.errorString());
            const int files = listFiles();
            m_snapshotListDamage = {
                file.fileName(), QString(), problem, 0, files, SnapshotListDamage::Unreadable};
            return snapshotIndexFailure(file.fileName(), problem);
        }
        FOLXmlReader reader(&file);
        const bool read = readSnapshotIndexXml(reader, indexed);
        // The title of a snapshot the list was cut in before its date.
        QString cutTitle;
        if (!indexed.isEmpty() && !indexed.last().date().isValid())
            cutTitle = indexed.takeLast().title();
        list.append(indexed);
        if (reader.hasError() || !read) {
            const QString problem =
                reader.hasError() ? reader.errorString() : translate("it is not a list this program reads.");
            // The snapshots are the files: those the part read does not
            // list are the item's all the same, untitled; save the one the
            // list was cut in after its title. The list names snapshots in
            // the order they were taken: that one is the first file taken
            // after every snapshot read.
            QDateTime lastRead;
            for (const FOLSnapshotInfo &snapshot : qAsConst(indexed)) {
                if (!lastRead.isValid() || snapshot.date() > lastRead)
                    lastRead = snapshot.date();
            }
            int unlisted = 0;
            int titled = 0;
            for (const auto &entry : datedSnapshotFiles(folder)) {
                if (std::none_of(indexed.cbegin(), indexed.cend(), [&entry](const FOLSnapshotInfo &snapshot) {
                        return sameSecond(snapshot.date(), entry.second);
                    })) {
                    if (!cutTitle.isEmpty() && (!lastRead.isValid() || entry.second > lastRead)) {
                        list.append(FOLSnapshotInfo(cutTitle, entry.second));
                        cutTitle.clear();
                        ++titled;
                        continue;
                    }
                    list.append(FOLSnapshotInfo(QString(), entry.second));
                    ++unlisted;
                }
            }
            // Kept as it is read, before any change to the snapshots can
            // replace it with the part that could be read.
            QString kept;
            if (!keepDamagedFile(file.fileName(), &kept))
                kept.clear();
            m_snapshotListDamage = {file.fileName(), kept, problem, int(indexed.size()) + titled, unlisted};
            return snapshotIndexFailure(file.fileName(), problem);
        }
    }
    if (indexed.isEmpty()) {
        // Without an index that lists them, the files are still the item's
        // snapshots, untitled; the next change to them writes the index anew.
        for (const auto &entry : datedSnapshotFiles(folder))
            list.append(FOLSnapshotInfo(QString(), entry.second));
        return true;
    }
    m_snapshotCache.store(path, itemId, indexStamp, list);
    return true;
}

bool FOLProjectFolderFormat::writeSnapshotIndex(const QString &path, int itemId,
                                                const QList<FOLSnapshotInfo> &list)
{
    m_snapshotCache.clear();
    const QString folderName = QStringLiteral("%1.snapshots").arg(itemId);

    if (list.isEmpty()) {
        const QString folder = snapshotsPathOf(path, itemId);
        if (FOLSnapshotFolder::removeKeepingDamaged(folder))
            return true;
        m_lastError = translate("Could not remove the file at %1.").arg(folder);
        return false;
    }

    bool ok = false;
    QDir folder = snapshotsDirectory(path, &ok);
    if (!ok || (!folder.exists(folderName) && !folder.mkdir(folderName))) {
        qDebug() << "could not create subdir" << folderName;
        m_lastError = translate("Could not create directory at %1.").arg(snapshotsPathOf(path, itemId));
        return false;
    }
    if (!folder.cd(folderName)) {
        qDebug() << "could not enter subdir" << folderName;
        m_lastError = translate("Could not create directory at %1.").arg(snapshotsPathOf(path, itemId));
        return false;
    }
    QString reason;
    if (!writeIndexInto(folder.absolutePath(), list, &reason)) {
        m_lastError = reason;
        return false;
    }
    return true;
}

bool FOLProjectFolderFormat::normalizeSnapshotFolder(const QString &path, int itemId)
{
    const QString folder = snapshotsPathOf(path, itemId);
    if (!QFileInfo(folder).isDir())
        return true;

    // Snapshots named in another offset get their UTC name; a name that is
    // taken already stays as it is rather than replace another snapshot.
    QDir dir(folder);
    for (const auto &entry : datedSnapshotFiles(folder)) {
        const QString canonical = snapshotFileName(entry.second);
        if (entry.first != canonical && !dir.exists(canonical))
            dir.rename(entry.first, canonical);
    }

    m_snapshotCache.clear();
    QList<FOLSnapshotInfo> list;
    if (!snapshotList(path, itemId, list))
        return false;
    if (!list.isEmpty()) {
        // Rewritten only when it differs, so that reading a snapshot keeps
        // the list cached.
        FOLRegularFile index(dir.absoluteFilePath(IndexFileName));
        if (index.open(QIODevice::ReadOnly) && index.readAll() == indexBytes(list))
            return true;
        index.close();
        return writeSnapshotIndex(path, itemId, list);
    }
    // No index listing a snapshot and no snapshot file: the folder goes.
    return writeSnapshotIndex(path, itemId, list);
}

bool FOLProjectFolderFormat::snapshotListForChange(const QString &path, int itemId,
                                                   QList<FOLSnapshotInfo> &list)
{
    // Whether the index could be read is what the list below tells.
    // A change refused over a damaged list says why once: the failures of
    // the readings below are said again, with what became of the change.
    const QStringList before = m_lastError.all();
    normalizeSnapshotFolder(path, itemId);
    list.clear();
    if (snapshotList(path, itemId, list))
        return true;
    const SnapshotListDamage damage = m_snapshotListDamage;
    if (damage.fileName.isEmpty())
        return false;
    // The writer was told the list is gone: a change lists the snapshots
    // shown.
    if (damage.kind == SnapshotListDamage::Gone)
        return true;
    if (damage.kind != SnapshotListDamage::Unreadable && !damage.keptAs.isEmpty())
        return true;
    // What else went wrong on the way stays said.
    const QStringList since = m_lastError.all().mid(before.size());
    m_lastError.clear();
    for (const QString &error : before)
        m_lastError = error;
    for (const QString &error : since) {
        if (!error.contains(damage.fileName))
            m_lastError = error;
    }
    if (damage.kind == SnapshotListDamage::Unreadable) {
        m_lastError = translate("The snapshot list at %1 could not be read: %2 It was not replaced.")
                          .arg(damage.fileName, damage.problem);
        return false;
    }
    m_lastError = translate("The snapshot list at %1 could not be read whole: %2 It could not be kept "
                            "aside, so it was not replaced.")
                      .arg(damage.fileName, damage.problem);
    return false;
}

bool FOLProjectFolderFormat::addSnapshot(const QString &path, int itemId, const FOLSnapshotInfo &snapshot,
                                         QTextDocument *text)
{
    if (!text || !snapshot.date().isValid())
        return false;
    QList<FOLSnapshotInfo> list;
    if (!snapshotListForChange(path, itemId, list))
        return false;

    // An item's first snapshot comes into being with its folder, file and
    // index together: they are made under a hidden name and the folder takes
    // its place whole.
    const QString itemFolder = snapshotsPathOf(path, itemId);
    const QFileInfo itemFolderInfo(itemFolder);
    const bool first = list.isEmpty() && !itemFolderInfo.exists() && !itemFolderInfo.isSymLink();
    const QString staging = itemFolderInfo.absolutePath() + QStringLiteral("/.") + itemFolderInfo.fileName() +
                            QStringLiteral(".new");
    bool made = false;
    if (first) {
        snapshotsDirectory(path, &made);
        made = made && FOLSnapshotFolder::remove(staging) && QDir().mkdir(staging);
    }
    const QString fileName = !first ? snapshotFilePath(path, itemId, snapshot.date())
                             : made ? QDir(staging).absoluteFilePath(snapshotFileName(snapshot.date()))
                                    : QString();
    if (fileName.isEmpty()) {
        m_lastError = translate("Could not create directory at %1.").arg(itemFolder);
        return false;
    }
    const QString folder = QFileInfo(fileName).absolutePath();
    const auto dropNewFile = [&] {
        if (first)
            FOLSnapshotFolder::remove(staging);
        else
            QFile::remove(fileName);
    };
    // One snapshot a second: the date names the file.
    if (QFileInfo::exists(fileName) || QFileInfo(fileName).isSymLink()) {
        m_lastError =
            translate("There is already a snapshot taken at %1.").arg(formatDateTime(snapshot.date()));
        return false;
    }

    FOLSaveFile file(fileName);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        const auto writer = RTFDialect::current().createWriter(&file);
        written = writer->write(text) && file.commit();
    }
    if (!written) {
        m_lastError =
            translate("Could not save the file at %1.").arg(fileName) + QLatin1Char(' ') + file.failure();
        file.cancelWriting();
        if (first)
            FOLSnapshotFolder::remove(staging);
        return false;
    }
    // The snapshot's file and its name are durable before an index lists
    // it: the index never names a file the disk lost.
    if (!syncFolder(folder)) {
        m_lastError = translate("Could not save the file at %1.").arg(fileName) + QLatin1Char(' ') + folder +
                      QStringLiteral(": ") + qt_error_string(errno);
        dropNewFile();
        return false;
    }

    FOLSnapshotInfo stored(snapshot.title(), snapshot.date(), documentLinksOf(text));
    list.append(stored);
    m_snapshotCache.clear();
    QString reason;
    if (!writeIndexInto(folder, list, &reason)) {
        m_lastError = reason;
        // Without its entry the file would be a snapshot nobody listed.
        dropNewFile();
        return false;
    }
    if (!first)
        return true;
    const QString snapshots = itemFolderInfo.absolutePath();
    if (!QDir().rename(staging, itemFolder) || !syncFolder(snapshots) ||
        !syncFolder(projectDirectory(path).absolutePath())) {
        m_lastError = translate("Could not create directory at %1.").arg(itemFolder) + QLatin1Char(' ') +
                      qt_error_string(errno);
        FOLSnapshotFolder::remove(staging);
        return false;
    }
    return true;
}

bool FOLProjectFolderFormat::removeSnapshot(const QString &path, int itemId, const FOLSnapshotInfo &snapshot)
{
    QList<FOLSnapshotInfo> list;
    if (!snapshotListForChange(path, itemId, list))
        return false;
    const auto found = std::find_if(list.begin(), list.end(), [&snapshot](const FOLSnapshotInfo &entry) {
        return entry.title() == snapshot.title() && sameSecond(entry.date(), snapshot.date());
    });
    if (found == list.end())
        return false;

    const QString fileName =
        QDir(snapshotsPathOf(path, itemId)).absoluteFilePath(snapshotFileName(found->date()));
    const QFileInfo fileInfo(fileName);
    const bool fileThere = fileInfo.exists() || fileInfo.isSymLink();
    const QList<FOLSnapshotInfo> before = list;
    list.erase(found);
    // The last snapshot goes with its folder, index and file in one step.
    if (list.isEmpty())
        return writeSnapshotIndex(path, itemId, list);
    // The index stops listing the snapshot before its file goes: at no
    // moment does it name a file that is gone. A file that is gone already
    // leaves only its entry to remove.
    if (!writeSnapshotIndex(path, itemId, list))
        return false;
    if (fileThere && !QFile::remove(fileName)) {
        m_lastError = translate("Could not remove the file at %1.").arg(fileName);
        // The snapshot stays, listed as before.
        if (!writeSnapshotIndex(path, itemId, before))
            qWarning() << "could not list the snapshot at" << fileName << "again";
        return false;
    }
    // A snapshot that a copy of the project left out goes with its note.
    const QString note = leftOutSnapshotNoteName(fileName);
    if (QFileInfo::exists(note) && !QFile::remove(note))
        qWarning() << "could not remove" << note;
    syncFolder(fileInfo.absolutePath());
    return true;
}

bool FOLProjectFolderFormat::moveSnapshots(const QString &path, int fromId, int toId,
                                           const QList<QDateTime> &dates)
{
    QList<FOLSnapshotInfo> from;
    if (dates.isEmpty() || !QFileInfo(snapshotsPathOf(path, fromId)).isDir())
        return true;
    if (!snapshotListForChange(path, fromId, from))
        return false;
    QList<FOLSnapshotInfo> to;
    if (!snapshotListForChange(path, toId, to))
        return false;
    QList<FOLSnapshotInfo> moving;
    for (const FOLSnapshotInfo &entry : qAsConst(from)) {
        const auto taken = [&entry](const QDateTime &date) { return sameSecond(entry.date(), date); };
        const auto there = [&entry](const FOLSnapshotInfo &other) {
            return sameSecond(entry.date(), other.date());
        };
        if (std::any_of(dates.cbegin(), dates.cend(), taken) && std::none_of(to.cbegin(), to.cend(), there))
            moving.append(entry);
    }
    if (moving.isEmpty())
        return true;
    const QDir fromFolder(snapshotsPathOf(path, fromId));
    // Copied first, durably, and listed in the other item's index: at no
    // moment is a snapshot in neither. An item that had no snapshots gets
    // its folder whole, made under a hidden name with the files and their
    // index, as with its first snapshot: never files without their list.
    const QString itemFolder = snapshotsPathOf(path, toId);
    const QFileInfo itemFolderInfo(itemFolder);
    const bool first = to.isEmpty() && !itemFolderInfo.exists() && !itemFolderInfo.isSymLink();
    const QString staging = itemFolderInfo.absolutePath() + QStringLiteral("/.") + itemFolderInfo.fileName() +
                            QStringLiteral(".new");
    if (first) {
        bool made = false;
        snapshotsDirectory(path, &made);
        if (!made || !FOLSnapshotFolder::remove(staging) || !QDir().mkdir(staging)) {
            m_lastError = translate("Could not create directory at %1.").arg(itemFolder);
            return false;
        }
    }
    QString toFolder;
    QList<FOLSnapshotInfo> moved;
    for (const FOLSnapshotInfo &entry : qAsConst(moving)) {
        const QString source = fromFolder.absoluteFilePath(snapshotFileName(entry.date()));
        if (!QFileInfo::exists(source))
            continue;
        const QString target = first ? QDir(staging).absoluteFilePath(snapshotFileName(entry.date()))
                                     : snapshotFilePath(path, toId, entry.date());
        QString error;
        if (target.isEmpty()) {
            m_lastError = translate("Could not create directory at %1.").arg(snapshotsPathOf(path, toId));
            return false;
        }
        if (!FOLSaveFile::copyFile(source, target, &error)) {
            m_lastError = translate("Could not save the file at %1.").arg(target) + QLatin1Char(' ') + error;
            if (first)
                FOLSnapshotFolder::remove(staging);
            return false;
        }
        toFolder = QFileInfo(target).absolutePath();
        moved.append(entry);
    }
    if (moved.isEmpty()) {
        if (first)
            FOLSnapshotFolder::remove(staging);
        return true;
    }
    m_snapshotCache.clear();
    QString reason;
    if (!syncFolder(toFolder) || !syncFolder(QFileInfo(toFolder).absolutePath()) ||
        !writeIndexInto(toFolder, to + moved, &reason) ||
        (first && (!QDir().rename(staging, itemFolder) || !syncFolder(itemFolderInfo.absolutePath()) ||
                   !syncFolder(projectDirectory(path).absolutePath())))) {
        m_lastError = reason.isEmpty() ? translate("Could not save the file at %1.").arg(itemFolder) +
                                             QLatin1Char(' ') + qt_error_string(errno)
                                       : reason;
        if (first)
            FOLSnapshotFolder::remove(staging);
        return false;
    }
    // Then they leave the first item: its index first, then their files.
    QList<FOLSnapshotInfo> staying;
    for (const FOLSnapshotInfo &entry : qAsConst(from)) {
        if (std::none_of(moved.cbegin(), moved.cend(), [&entry](const FOLSnapshotInfo &other) {
                return sameSecond(entry.date(), other.date());
            }))
            staying.append(entry);
    }
    if (!writeSnapshotIndex(path, fromId, staying))
        return false;
    if (staying.isEmpty())
        return true;
    bool removed = true;
    for (const FOLSnapshotInfo &entry : qAsConst(moved)) {
        const QString fileName = fromFolder.absoluteFilePath(snapshotFileName(entry.date()));
        if (!QFile::remove(fileName)) {
            qWarning() << "could not remove" << fileName << "after it was copied to item" << toId;
            removed = false;
        }
    }
    if (removed)
        syncFolder(fromFolder.absolutePath());
    return true;
}

bool FOLProjectFolderFormat::setSnapshotTitle(const QString &path, int itemId, const QDateTime &date,
                                              const QString &title)
{
    QList<FOLSnapshotInfo> list;
    if (!snapshotListForChange(path, itemId, list))
        return false;
    bool changed = false;
    for (FOLSnapshotInfo &entry : list) {
        if (!sameSecond(entry.date(), date))
            continue;
        if (entry.title() == title)
            return true;
        entry.setTitle(title);
        changed = true;
    }
    return changed && writeSnapshotIndex(path, itemId, list);
}

namespace {

// The bytes of a snapshot's file; false, with why in problem, when they
// could not be read.
bool readSnapshotBytes(const QString &fileName, QByteArray *bytes, QString *problem)
{
    FOLRegularFile file(fileName);
    // The index lists the snapshot: a file that is not there was left out
    // of this copy of the project, when a note says so, or else deleted or
    // lost.
    if (!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink()) {
        QString from;
        QString why;
        *problem = snapshotLeftOut(fileName, &from, &why)
                       ? translate("missing, left out when the project was copied (%1)")
                             .arg(from.isEmpty() ? why : from + QStringLiteral(": ") + why)
                       : FOLDocumentRecords::goneProblem();
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = translate("the file could not be opened (%1).").arg(file.errorString());
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *problem =
            translate("the disk reported an error while the file was read (%1).").arg(file.errorString());
        return false;
    }
    return true;
}

// Reads a snapshot's text into the document; false, with why in problem,
// when it was not read whole (the document then holds what could be read).
// Plain text is read whole, with what to tell the writer of it in problem.
bool readSnapshotText(const QByteArray &bytes, QTextDocument *document, QString *problem)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The program never writes an empty snapshot: one that is empty lost
    // what it held. Plain text is the text it holds.
    const FOLNonRichText::Result other = FOLNonRichText::examine(&buffer);
    if (other.nature == FOLNonRichText::PlainText) {
        document->setPlainText(other.text);
        *problem = other.said;
        return true;
    }
    // Plain text cut inside a letter: read as far as the cut, in part.
    if (other.nature == FOLNonRichText::CutPlainText) {
        document->setPlainText(other.text);
        *problem = other.problem;
        return false;
    }
    if (other.nature != FOLNonRichText::RichText) {
        document->clear();
        *problem = other.problem;
        return false;
    }
    RTFDocumentReader reader(&buffer);
    if (!reader.read(document)) {
        *problem = reader.problem();
        return false;
    }
    return true;
}

} // namespace

bool FOLProjectFolderFormat::readSnapshot(const QString &path, int itemId, const FOLSnapshotInfo &snapshot,
                                          QTextDocument *document)
{
    if (!document || !snapshot.date().isValid())
        return false;
    // A list that cannot be read does not keep a snapshot from being shown.
    normalizeSnapshotFolder(path, itemId);

    const QString fileName =
        QDir(snapshotsPathOf(path, itemId)).absoluteFilePath(snapshotFileName(snapshot.date()));
    QByteArray bytes;
    QString problem;
    if (!readSnapshotBytes(fileName, &bytes, &problem)) {
        m_lastError = translate("Could not read the file at %1: %2").arg(fileName, problem);
        return false;
    }
    // Read once aside: a damaged snapshot must not replace the text it
    // would be rolled back over.
    QTextDocument trial;
    if (!readSnapshotText(bytes, &trial, &problem)) {
        m_lastError = translate("Could not read the file at %1: %2").arg(fileName, problem);
        qWarning().noquote() << m_lastError;
        return false;
    }
    readSnapshotText(bytes, document, &problem);
    FOLTextDocument::applyInternalLinks(document, snapshot.links().links);
    return true;
}

bool FOLProjectFolderFormat::previewSnapshot(const QString &path, int itemId, const FOLSnapshotInfo &snapshot,
                                             QTextDocument *document, QString *problem)
{
    problem->clear();
    if (!document || !snapshot.date().isValid())
        return false;
    normalizeSnapshotFolder(path, itemId);
    document->clear();
    QByteArray bytes;
    if (!readSnapshotBytes(
            QDir(snapshotsPathOf(path, itemId)).absoluteFilePath(snapshotFileName(snapshot.date())), &bytes,
            problem))
        return false;
    const bool whole = readSnapshotText(bytes, document, problem);
    FOLTextDocument::applyInternalLinks(document, snapshot.links().links);
    return whole;
}
