// Documents that the project file does not list: after an open from an older
// copy of the project file, the items made since are gathered again.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "foldocumentrecords.h"
#include "folkeywordmodel.h"
#include "folprojectfilenames.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "folunlaidlayout.h"
#include "folxmlvalues.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTextBlock>

#include <algorithm>

namespace {

// A title is a line of the binder, not the text.
constexpr int LongestTitle = 60;

// Every file of Docs and folder of Snapshots that an item ID names, by ID.
QMap<int, QFileInfoList> filesByItemId(const QString &path)
{
    QMap<int, QFileInfoList> files;
    QDir docs = docsPathOf(path);
    docs.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    const QFileInfoList inDocs = docs.entryInfoList();
    for (const QFileInfo &info : inDocs) {
        const int ID = itemIdOfDocsFile(info.fileName());
        if (ID >= 0)
            files[ID] << info;
    }
    QDir snapshots(projectDirectory(path).absoluteFilePath(QStringLiteral("Snapshots")));
    snapshots.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QFileInfoList inSnapshots = snapshots.entryInfoList({QStringLiteral("*.snapshots")});
    for (const QFileInfo &info : inSnapshots) {
        bool ok = false;
        const int ID = info.completeBaseName().toInt(&ok);
        // Only the name the item's ID gives: "7.snapshots", never "07.snapshots".
        if (ok && ID >= 0 && info.fileName() == QStringLiteral("%1.snapshots").arg(ID))
            files[ID] << info;
    }
    return files;
}

// The files of Docs and the folder of Snapshots that belong to one item, as
// filesByItemId finds them.
QFileInfoList filesOfItem(const QString &path, int ID)
{
    QFileInfoList files;
    QDir docs = docsPathOf(path);
    docs.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    const QString id = QString::number(ID);
    docs.setNameFilters({id + QStringLiteral(".*"), id + QStringLiteral("_*")});
    const QFileInfoList inDocs = docs.entryInfoList();
    for (const QFileInfo &info : inDocs) {
        if (itemIdOfDocsFile(info.fileName()) == ID)
            files << info;
    }
    const QFileInfo snapshots(snapshotsPathOf(path, ID));
    if (snapshots.exists() || snapshots.isSymLink())
        files << snapshots;
    return files;
}

// The name an item's file is remembered by: its folder's and its own.
QString removedFileKey(const QFileInfo &info)
{
    return info.absoluteDir().dirName() + QLatin1Char('/') + info.fileName();
}

// The checksum of what a file holds, of where a link points, or of the
// names and contents of all a folder holds; empty when any of it cannot be
// read (or is neither: a pipe would never end).
QString contentChecksum(const QFileInfo &info)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (info.isSymLink()) {
        hash.addData("link\n");
        hash.addData(QFile::encodeName(info.symLinkTarget()));
    } else if (info.isDir()) {
        hash.addData("folder\n");
        QStringList entries;
        QDirIterator it(info.absoluteFilePath(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << it.next();
        entries.sort();
        const QDir folder(info.absoluteFilePath());
        for (const QString &entry : qAsConst(entries)) {
            const QFileInfo each(entry);
            const QString checksum =
                each.isDir() && !each.isSymLink() ? QStringLiteral("folder") : contentChecksum(each);
            if (checksum.isEmpty())
                return QString();
            hash.addData(QFile::encodeName(folder.relativeFilePath(entry)) + '\n' + checksum.toLatin1() +
                         '\n');
        }
    } else if (info.isFile()) {
        QFile file(info.absoluteFilePath());
        // As the project's records have it.
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file) || file.error() != QFileDevice::NoError)
            return QString();
    } else {
        return QString();
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The first line of a text that has one, cut at a word to fit a title.
QString firstLine(const QString &text)
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}]")));
    for (const QString &line : lines) {
        const QString simplified = line.simplified();
        if (simplified.isEmpty())
            continue;
        if (simplified.size() <= LongestTitle)
            return simplified;
        int cut = simplified.lastIndexOf(QLatin1Char(' '), LongestTitle);
        if (cut < LongestTitle / 2)
            cut = LongestTitle;
        return simplified.left(cut) + QChar(0x2026);
    }
    return QString();
}

// Whether "<ID>.<extension>" in Docs is an item's imported file, rather than
// its text, its links, or a file kept aside or left half-written beside them.
bool isImportedFileExtension(const QString &extension)
{
    for (const char *own : {"rtf", "links"}) {
        const QLatin1String name(own);
        if (extension == name || extension.startsWith(name + QLatin1Char('.')))
            return false;
    }
    return !extension.isEmpty() && !extension.endsWith(QLatin1String(".damaged"));
}

// The stamp of a regular file, as text; empty for anything else.
QString stampText(const QString &fileName)
{
    const FOLFileStamp stamp = FOLFileStamp::of(fileName);
    if (!stamp.isValid())
        return QString();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(stamp.device)
        .arg(stamp.inode)
        .arg(stamp.size)
        .arg(stamp.modifiedNanoseconds);
}

// What tells one version of a file or folder of an item from another
// without reading it: the stamp of the file, or the names and stamps of
// all a folder holds. With the time the last of them was written, in
// nanoseconds. Empty, and -1, when any of it is neither a folder nor a
// regular file (a link, a pipe): such a thing is never taken as seen.
QString stampsOf(const QFileInfo &info, qint64 *lastWritten = nullptr)
{
    qint64 last = -1;
    const auto done = [&last, lastWritten](const QString &text) {
        if (lastWritten)
            *lastWritten = text.isEmpty() ? -1 : last;
        return text;
    };
    if (info.isSymLink())
        return done(QString());
    if (info.isFile()) {
        last = FOLFileStamp::of(info.absoluteFilePath()).modifiedNanoseconds;
        return done(stampText(info.absoluteFilePath()));
    }
    if (!info.isDir())
        return done(QString());
    QStringList entries;
    QDirIterator it(info.absoluteFilePath(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    const QDir folder(info.absoluteFilePath());
    QString text = QStringLiteral("folder\n");
    for (const QString &entry : qAsConst(entries)) {
        const QFileInfo each(entry);
        QString one = QStringLiteral("folder");
        if (each.isSymLink() || !each.isDir()) {
            one = stampText(entry);
            if (one.isEmpty())
                return done(QString());
            last = std::max(last, FOLFileStamp::of(entry).modifiedNanoseconds);
        }
        text += folder.relativeFilePath(entry) + QLatin1Char('\n') + one + QLatin1Char('\n');
    }
    return done(text);
}

// Whether the file is the imported file (a picture, a PDF, a page) of the item.
bool isImportedFileOf(const BinderItem *item, const QFileInfo &info)
{
    return !item->fileExtension.isEmpty() &&
           info.fileName() == QString::number(item->ID) + QLatin1Char('.') + item->fileExtension;
}

} // namespace

void FOLProjectModel::rememberOtherFilesSeen()
{
    m_otherFilesSeen.clear();
    if (!m_folderFormat)
        return;
    const QDir docs = docsPathOf(m_path);
    // Of items no longer in the binder nothing is told.
    QSet<int> IDs;
    forEachItem([&IDs](const BinderItem *item) { IDs.insert(item->ID); });
    for (QHash<int, SnapshotsSeen>::iterator it = m_snapshotsSeen.begin(); it != m_snapshotsSeen.end();)
        it = IDs.contains(it.key()) ? std::next(it) : m_snapshotsSeen.erase(it);
    for (auto it = m_snapshotsGoneSince.begin(); it != m_snapshotsGoneSince.end();)
        it = IDs.contains(it.key()) ? std::next(it) : m_snapshotsGoneSince.erase(it);
    forEachItem([this, &docs](BinderItem *item) {
        if (!item->fileExtension.isEmpty()) {
            const QFileInfo imported(
                docs.absoluteFilePath(QString::number(item->ID) + QLatin1Char('.') + item->fileExtension));
            if (imported.exists() || imported.isSymLink())
                m_otherFilesSeen.insert(removedFileKey(imported), stampsOf(imported));
        }
        rememberSnapshotsSeen(item->ID);
    });
}

void FOLProjectModel::rememberSnapshotsSeen(int ID) const
{
    if (!m_folderFormat)
        return;
    const QFileInfo snapshots(snapshotsPathOf(m_path, ID));
    if (snapshots.exists() || snapshots.isSymLink())
        m_otherFilesSeen.insert(removedFileKey(snapshots), stampsOf(snapshots));
    else
        m_otherFilesSeen.remove(removedFileKey(snapshots));
    // Their titles and dates: the list is read again only when it changed.
    const QString folder = snapshots.absoluteFilePath();
    const FOLFileStamp index = FOLFileStamp::of(QDir(folder).absoluteFilePath(QStringLiteral("index.xml")));
    const auto seen = m_snapshotsSeen.constFind(ID);
    const QList<FOLSnapshotInfo> now =
        seen != m_snapshotsSeen.cend() && index.isValid() && seen->index == index ? seen->list
                                                                                  : snapshotsOnDisk(folder);
    if (seen != m_snapshotsSeen.cend()) {
        for (const FOLSnapshotInfo &snapshot : seen->list) {
            if (!now.contains(snapshot) && !snapshotFileExists(folder, snapshot.date()))
                m_snapshotsGoneSince[ID] << snapshot;
        }
    }
    if (now.isEmpty())
        m_snapshotsSeen.remove(ID);
    else
        m_snapshotsSeen.insert(ID, {index, now});
}

QList<FOLSnapshotInfo> FOLProjectModel::snapshotsGoneSinceSeen(int ID) const
{
    QList<FOLSnapshotInfo> gone = m_snapshotsGoneSince.value(ID);
    const QString folder = snapshotsPathOf(m_path, ID);
    for (const FOLSnapshotInfo &snapshot : m_snapshotsSeen.value(ID).list) {
        if (!gone.contains(snapshot) && !snapshotFileExists(folder, snapshot.date()))
            gone << snapshot;
    }
    std::sort(gone.begin(), gone.end(),
              [](const FOLSnapshotInfo &one, const FOLSnapshotInfo &two) { return one.date() < two.date(); });
    return gone;
}

void FOLProjectModel::takeSettings(BinderItem *item, const BinderItem *read) const
{
    item->targetType = read->targetType;
    item->iconFileName = read->iconFileName;
    item->preferredExternalApplication = read->preferredExternalApplication;
    item->customMetaData = read->customMetaData;
    item->textSelection = read->textSelection;
    if (read->modified.isValid())
        item->modified = read->modified;
    // Only keywords this project has: the item must name none it lacks.
    item->keywordIDs.clear();
    for (int keyword : read->keywordIDs) {
        if (m_keywordModel->contains(keyword))
            item->keywordIDs << keyword;
    }
    item->references = read->references;
    item->textMode = read->textMode;
    item->typingAttributesRTFData = read->typingAttributesRTFData;
    item->originalURL = read->originalURL;
    item->labelID = read->labelID;
    item->statusID = read->statusID;
    item->targetCount = read->targetCount;
    item->currentPDFPage = read->currentPDFPage;
    item->imageScaleFactor = read->imageScaleFactor;
    item->imageRotation = read->imageRotation;
    item->imageScalesProportionally = read->imageScalesProportionally;
    item->includeInCompile = read->includeInCompile;
    item->breakBeforeParagraph = read->breakBeforeParagraph;
    item->compileAsIs = read->compileAsIs;
    item->showSynopsisImage = read->showSynopsisImage;
    item->ignoresTitlePrefixAndSuffix = read->ignoresTitlePrefixAndSuffix;
    item->targetNotify = read->targetNotify;
}

int FOLProjectModel::gatherUnlistedDocuments(const QString &folderTitle,
                                             const QHash<int, ItemListedElsewhere> &elsewhere,
                                             QList<QPair<QString, QString>> *placed)
{
    BinderItem *research = ownItem(researchFolderIndex());
    if (!m_folderFormat || !research)
        return 0;
    QSet<int> listed;
    forEachItem([&listed](BinderItem *item) { listed.insert(item->ID); });
    QMap<int, QFileInfoList> unlisted = filesByItemId(m_path);
    for (auto it = unlisted.begin(); it != unlisted.end();) {
        // What this window deleted stays deleted while its files hold what
        // they held then, whoever wrote them since.
        if (listed.contains(it.key()) || it.key() > MaximumIdentity || removedFilesAsDeleted(it.key()))
            it = unlisted.erase(it);
        else
            ++it;
    }
    // The items the other program made since, in the order its project file
    // lists them: a parent before its items, a sibling before the next.
    QList<int> theirNew;
    for (auto it = elsewhere.cbegin(); it != elsewhere.cend(); ++it) {
        if (listed.contains(it.key()) || m_listedIDs.contains(it.key()) || it.key() < 0 ||
            it.key() > MaximumIdentity)
            continue;
        // One removed here that the other lists as this window's project
        // file did, with no file of it left, is no item the other added: it
        // lists it from before it knew. One it gave another title or place
        // since, or wrote a file of since (this window removed them all),
        // it keeps as it changed it: so does this window, where it has it.
        const auto removed = m_removedIDs.constFind(it.key());
        if (removed != m_removedIDs.cend() && !unlisted.contains(it.key()) &&
            removed->section(QLatin1Char('\n'), 0, 1) ==
                formatDateTime(it->created) + QLatin1Char('\n') +
                    itemTypeNames().name(static_cast<int>(it->type)) &&
            removed->section(QLatin1Char('\n'), 2, 2) == QString::number(it->parentID) &&
            removed->section(QLatin1Char('\n'), 3) == it->title)
            continue;
        theirNew << it.key();
    }
    std::sort(theirNew.begin(), theirNew.end(),
              [&elsewhere](int a, int b) { return elsewhere.value(a).order < elsewhere.value(b).order; });
    for (int ID : qAsConst(theirNew)) {
        if (elsewhere.value(ID).type != BinderItemType::Folder && !unlisted.contains(ID))
            unlisted.insert(ID, QFileInfoList());
    }
    if (unlisted.isEmpty() && theirNew.isEmpty())
        return 0;
    // None of their IDs is given to the folder that gathers the rest.
    for (auto it = unlisted.cbegin(); it != unlisted.cend(); ++it)
        m_usedIDs.insert(it.key());
    for (int ID : qAsConst(theirNew))
        m_usedIDs.insert(ID);

    // Each made from its files, and from what the other program's project
    // file says of it.
    QList<int> numbered;
    const auto make = [&](int ID) {
        auto *item = new BinderItem(ID, nullptr);
        item->labelID = m_defaultLabelID;
        item->statusID = m_defaultStatusID;
        QDateTime first;
        QDateTime last;
        for (const QFileInfo &info : unlisted.value(ID)) {
            const QString name = info.fileName();
            const QString id = QString::number(ID);
            if (name == documentFileName(ID, FOLTextDocument::MainText))
                item->hasTextFile = true;
            else if (name == documentFileName(ID, FOLTextDocument::Notes))
                item->hasNotesFile = true;
            else if (name == documentFileName(ID, FOLTextDocument::Synopsis))
                item->hasSynopsisFile = true;
            else if (name.startsWith(id + QStringLiteral("_icImages.")))
                item->indexCardImageFileExtension = name.mid(id.size() + 10);
            else if (const QString extension = name.mid(id.size() + 1);
                     info.isFile() && name.startsWith(id + QLatin1Char('.')) &&
                     isImportedFileExtension(extension)) {
                // An imported file: a picture, a PDF, a web page, a sound.
                BinderItemType type = importedItemType(extension.toLower());
                if (extension == QLatin1String("html") || extension == QLatin1String("htm"))
                    type = BinderItemType::WebArchive;
                else if (type == BinderItemType::Text)
                    type = BinderItemType::Other;
                item->type = type;
                item->fileExtension = extension;
            }
            const QDateTime modified = info.lastModified();
            if (!first.isValid() || modified < first)
                first = modified;
            if (!last.isValid() || modified > last)
                last = modified;
        }
        item->showSynopsisImage = !item->indexCardImageFileExtension.isEmpty();
        if (first.isValid()) {
            item->created = first;
            item->modified = last;
        }
        const auto known = elsewhere.constFind(ID);
        if (known != elsewhere.constEnd()) {
            if (unlisted.value(ID).isEmpty() || known->read)
                item->type = known->type;
            if (known->created.isValid())
                item->created = known->created;
            item->title = known->title;
            if (known->read)
                takeSettings(item, known->read);
        } else {
            item->title = recoveredTitle(item, numbered.size() + 1);
            numbered << ID;
        }
        return item;
    };

    // Where the other program put them, when this model has that parent:
    // after the nearest sibling before it there that stands in it here.
    int placedHere = 0;
    for (int ID : qAsConst(theirNew)) {
        const ItemListedElsewhere there = elsewhere.value(ID);
        BinderItem *parentItem = there.parentID < 0 ? m_rootItem : ownItem(indexForIdentity(there.parentID));
        if (!parentItem || !canNest(indexForItem(parentItem), 1))
            continue;
        int row = there.siblingBefore < 0 ? 0 : parentItem->children.size();
        for (int before = there.siblingBefore; before >= 0;
             before = elsewhere.value(before, ItemListedElsewhere()).siblingBefore) {
            BinderItem *sibling = ownItem(indexForIdentity(before));
            if (sibling && sibling->parent == parentItem) {
                row = parentItem->children.indexOf(sibling) + 1;
                break;
            }
            // A sibling there that this model lists elsewhere or not at all:
            // the one before it.
            if (!elsewhere.contains(before) || elsewhere.value(before).parentID != there.parentID)
                break;
        }
        BinderItem *item = make(ID);
        insertImportedItems(parentItem, row, {item});
        unlisted.remove(ID);
        ++placedHere;
        if (placed)
            placed->append({item->title, parentItem == m_rootItem ? QString() : parentItem->title});
    }

    if (!unlisted.isEmpty() && canNest(indexForItem(research), 2)) {
        // What an earlier gathering of the day put at the end of the Research
        // has its folder already: the new items join it.
        BinderItem *existing = nullptr;
        for (BinderItem *child : qAsConst(research->children)) {
            if (child->type == BinderItemType::Folder && child->title == folderTitle)
                existing = child;
        }
        const int folderID = existing ? existing->ID : nextFreeIdentity();
        if (folderID >= 0) {
            QList<BinderItem *> items;
            for (auto it = unlisted.cbegin(); it != unlisted.cend(); ++it)
                items << make(it.key());
            if (existing) {
                insertImportedItems(existing, existing->children.size(), items);
            } else {
                auto *folder = new BinderItem(folderID, nullptr);
                folder->type = BinderItemType::Folder;
                folder->title = folderTitle;
                folder->labelID = m_defaultLabelID;
                folder->statusID = m_defaultStatusID;
                for (BinderItem *item : qAsConst(items)) {
                    item->parent = folder;
                    folder->children << item;
                }
                insertImportedItems(research, research->children.size(), {folder});
                if (m_searchIndex) {
                    for (BinderItem *item : qAsConst(items))
                        m_searchIndex->insertItem(item->ID);
                }
            }
            qWarning().noquote() << "gathered" << items.size()
                                 << "documents that the project file does not list in" << folderTitle;
            markProjectAsModified(true);
            return items.size();
        }
    }
    if (placedHere > 0)
        markProjectAsModified(true);
    return 0;
}

void FOLProjectModel::rememberRemovedFiles(const BinderItem *item)
{
    if (!m_folderFormat)
        return;
    QHash<QString, QString> files;
    const auto stamps = m_documentStamps.constFind(item->ID);
    for (const QFileInfo &info : filesOfItem(m_path, item->ID)) {
        const QString checksum = contentChecksum(info);
        // A text (its main text, notes or synopsis) is the one the writer
        // deleted only as this window knew it: held as it read or wrote
        // it, of bytes the records vouched for when it last read or wrote
        // the project file, or, where they vouched for none, older than
        // that project file (a save writes the documents before it). Any
        // other text, written by another program since, is not remembered,
        // and counts as changed: kept, and told. So do its snapshots and its
        // imported file, when they are not as this window last saw them, or,
        // never seen here, were written after that project file. The item's
        // other files (its links, its index card's picture) count as they
        // stand.
        bool known = true;
        if (isImportedFileOf(item, info) ||
            info.absoluteFilePath() == QFileInfo(snapshotsPathOf(m_path, item->ID)).absoluteFilePath()) {
            qint64 lastWritten = -1;
            const QString now = stampsOf(info, &lastWritten);
            const auto seen = m_otherFilesSeen.constFind(removedFileKey(info));
            if (seen != m_otherFilesSeen.cend())
                known = !now.isEmpty() && *seen == now;
            else
                known = lastWritten >= 0 && m_projectFileStamp.isValid() &&
                        lastWritten <= m_projectFileStamp.modifiedNanoseconds;
        }
        for (int kind = 0; kind < 3; ++kind) {
            if (info.fileName() != documentFileName(item->ID, kind))
                continue;
            const FOLFileStamp stamp = FOLFileStamp::of(info.absoluteFilePath());
            const auto vouched = m_checksumsKnown.constFind(info.fileName());
            if (stamps != m_documentStamps.cend())
                known = stamp == stamps->value(kind);
            else if (vouched != m_checksumsKnown.cend())
                known = vouched->contains(checksum);
            else
                known = m_projectFileStamp.isValid() &&
                        stamp.modifiedNanoseconds <= m_projectFileStamp.modifiedNanoseconds;
        }
        if (known && !checksum.isEmpty())
            files.insert(removedFileKey(info), checksum);
    }
    m_removedFiles.insert(item->ID, files);
}

void FOLProjectModel::rememberKnownChecksums()
{
    m_checksumsKnown =
        m_folderFormat ? FOLDocumentRecords::allVouchedChecksums(m_path) : QHash<QString, QStringList>();
}

bool FOLProjectModel::removedFilesAsDeleted(int ID) const
{
    const auto known = m_removedFiles.constFind(ID);
    if (known == m_removedFiles.cend() || !m_removedIDs.contains(ID))
        return false;
    const QFileInfoList files = filesOfItem(m_path, ID);
    if (files.size() != known->size())
        return false;
    return std::all_of(files.cbegin(), files.cend(), [&known](const QFileInfo &info) {
        const auto checksum = known->constFind(removedFileKey(info));
        return checksum != known->cend() && *checksum == contentChecksum(info);
    });
}

bool FOLProjectModel::removedFilesWrittenSince(int ID) const
{
    return m_removedFiles.contains(ID) && m_removedIDs.contains(ID) && !filesOfItem(m_path, ID).isEmpty() &&
           !removedFilesAsDeleted(ID);
}

QString FOLProjectModel::recoveredTitle(BinderItem *item, int number)
{
    // The writer knows a text by its first words; its title went with the
    // project file.
    QString title = firstLine(m_folderFormat->readSynopsis(m_path, item->ID));
    if (title.isEmpty() && item->hasTextFile) {
        FOLTextDocument text;
        text.setKind(FOLTextDocument::MainText);
        text.setDocumentLayout(new FOLUnlaidLayout(&text));
        m_folderFormat->readDocumentFile(m_path, item->ID, &text);
        title = firstLine(text.toPlainText());
    }
    if (title.isEmpty())
        title = tr("Recovered document %1").arg(number);
    return title;
}
