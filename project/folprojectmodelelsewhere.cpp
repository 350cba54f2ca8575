// What another program with the project open saved into it since this
// program read it: found before a save writes over it, and taken in.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "foldocumentrecords.h"
#include "folkeptversiontitle.h"
#include "follistedvalues.h"
#include "folmessagebox.h"
#include "folprojectfilefacts.h"
#include "folprojectfilenames.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodelelsewhereitems.h"
#include "folprojectmodelpendingsave.h"
#include "folprojectsavelock.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "folxmlvalues.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QWidget>

#include <algorithm>

using FOLProjectModelElsewhereItems::itemsListedIn;
using FOLProjectModelElsewhereItems::itemsReadFrom;

namespace {

// The name under which a project file that another program saved is kept
// beside it: "<name>.other", or "<name>.<n>.other" when another file holds
// that name; a file of the same bytes there is taken as it is.
QString otherProgramsCopyName(const QString &fileName, bool *same)
{
    QFile current(fileName);
    const QByteArray bytes = current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
    for (int n = 1;; ++n) {
        const QString name =
            n == 1 ? fileName + QStringLiteral(".other") : QStringLiteral("%1.%2.other").arg(fileName).arg(n);
        QFile kept(name);
        if (!kept.exists()) {
            *same = false;
            return name;
        }
        if (!bytes.isEmpty() && kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes) {
            *same = true;
            return name;
        }
    }
}

// Keeps the project file that another program saved beside it; its name in
// kept, and in made whether this call wrote it (a copy of the same bytes
// may be there already). False, told too, when it could not be kept: the
// save, or the copy the look was for, then stops.
bool keepProjectFileOfOtherProgram(FOLProjectModel *model, const QString &fileName,
                                   FOLSavedElsewhere::Kind kind, QString *kept, bool *made)
{
    QWidget *parent = qobject_cast<QWidget *>(model->QObject::parent());
    bool same = false;
    *kept = otherProgramsCopyName(fileName, &same);
    *made = !same;
    QString error;
    if (!same && !FOLSaveFile::copyFile(fileName, *kept, &error)) {
        qWarning() << "could not keep" << fileName << "saved by another program:" << error;
        const QString changed =
            FOLProjectModel::tr("The project file %1 was changed by another program since "
                                "Folianter read it: the project is open in two places.")
                .arg(QDir::toNativeSeparators(fileName));
        QString stopped;
        switch (kind) {
        case FOLSavedElsewhere::Kind::Save:
            stopped = FOLProjectModel::tr("Folianter did not save over it, as it could not keep the other "
                                          "program's version first (%1). Close the project in the other "
                                          "program, then save again.");
            break;
        case FOLSavedElsewhere::Kind::Copy:
            stopped = FOLProjectModel::tr("Folianter did not make the backup, as it could not keep the other "
                                          "program's version first (%1). Close the project in the other "
                                          "program, then make the backup again.");
            break;
        case FOLSavedElsewhere::Kind::SaveAs:
            stopped =
                FOLProjectModel::tr("Folianter did not save the project under the new name, as it could "
                                    "not keep the other program's version first (%1); this window is "
                                    "still on the project. Close the project in the other program, then "
                                    "save the project again with Save As.");
            break;
        }
        FOLMessageBox::notifyAside(QMessageBox::Critical, parent,
                                   FOLProjectModel::tr("Project Changed by Another Program"),
                                   changed + QLatin1Char(' ') + stopped.arg(error));
        return false;
    }
    qWarning() << "the project file" << fileName << "was changed by another program; kept as" << *kept;
    return true;
}

// Every title the binder holds.
QSet<QString> titlesIn(const QAbstractItemModel *model)
{
    QSet<QString> titles;
    QList<QModelIndex> parents{QModelIndex()};
    while (!parents.isEmpty()) {
        const QModelIndex parent = parents.takeLast();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            titles.insert(index.data().toString());
            parents << index;
        }
    }
    return titles;
}

// The item's flag of whether it has its file of a kind (text, notes, synopsis).
bool &hasFileOfKind(BinderItem *item, int kind)
{
    return kind == 0 ? item->hasTextFile : kind == 1 ? item->hasNotesFile : item->hasSynopsisFile;
}

} // namespace

// Another program with the project open may be saving it: its save
// ends first, and this one then sees what it saved. A document or a
// project file that is no longer the one this model read or wrote last
// was saved by such a program (the writer was warned that the project
// is open, and opened it all the same). What that program saved is
// never written over unseen: its files are kept, the documents it added
// are taken into the binder, and the writer is told.
bool FOLProjectModel::lookAtWhatOthersSaved(PendingSave &pending)
{
    // What the look takes in is written by this save: no change left to save.
    const quint64 changesBefore = m_changeCount;
    const auto taken = qScopeGuard([this, &pending, changesBefore] {
        if (pending.changeCount == changesBefore)
            pending.changeCount = m_changeCount;
    });
    const QString &path = m_path;
    pending.lock = std::make_shared<FOLProjectSaveLock>(projectDirectory(path).absolutePath());
    if (!pending.lock->isHeld()) {
        m_saveRefusal = tr("%1: another program is saving this project; save again once it is done")
                            .arg(QDir::toNativeSeparators(projectDirectory(path).absolutePath()));
        pending.lock.reset();
        return false;
    }
    const QString fileName = findProjectFile(projectDirectory(path));
    QString keptAs;
    const FOLFileStamp onDisk = FOLFileStamp::of(fileName);
    // A save that stops before anything is written looks at the same
    // project file again, and takes in what it holds then.
    const FOLFileStamp lookedFrom = m_projectFileStamp;
    QHash<int, QString> theirs;
    QHash<int, ItemListedElsewhere> theirItems;
    QList<QPair<BinderItem *, QString>> renamed;
    QList<QPair<QString, QString>> bothRenamed;
    // The items the other program deleted that this save lets go too, the
    // outermost of each branch, and the titles of those it keeps.
    QList<BinderItem *> deletedToo;
    QStringList keptChanged;
    // Those of them of which a text this window did not have in memory is
    // gone with the other's deletion.
    QStringList keptWithout;
    // Those of them whose snapshots went with it: the bytes went, and this
    // window never held them; the writer is told which, by title and date.
    QList<QPair<QString, QList<FOLSnapshotInfo>>> snapshotsLost;
    QList<int> snapshotsLostOf;
    // Their project file's bytes, and whether its copy beside it was made
    // by this look.
    QByteArray theirBytes;
    bool keptHere = false;
    std::unique_ptr<BinderItem> theirRoot;
    QString valuesTaken;
    std::unique_ptr<FOLProjectModel> theirModel;
    // How many items had each title as the look began (untitled ones are
    // named "Untitled"): an item whose title another item has too, then or
    // now, is named in the box with its file, which tells it apart.
    const auto shownTitle = [](const QString &title) { return title.isEmpty() ? tr("Untitled") : title; };
    QHash<QString, int> titlesBefore;
    forEachItem([&](const BinderItem *item) { ++titlesBefore[shownTitle(item->title)]; });
    const auto named = [&](const BinderItem *item, const QString &title) {
        int now = 0;
        forEachItem([&](const BinderItem *each) { now += shownTitle(each->title) == shownTitle(title); });
        if (!item || (titlesBefore.value(shownTitle(title)) < 2 && now < 2))
            return title;
        return FOLSavedElsewhere::apart(title, docsPathOf(m_path).filePath(documentFileName(item->ID, 0)));
    };
    auto stop = [&] {
        m_projectFileStamp = lookedFrom;
        pending.lock.reset();
        // What the window took in of the other's save before it stopped
        // (titles, values) stays, as the disk holds it too: the writer
        // hears of it now, with the save that failed, not from a window
        // that changed unexplained. The next look finds it taken already.
        if (!renamed.isEmpty() || !valuesTaken.isEmpty()) {
            PendingSave::SavedElsewhere told;
            told.projectFile = fileName;
            told.keptAs = keptAs;
            told.projectFileChanged = true;
            for (const auto &[item, before] : qAsConst(renamed))
                told.renamed << qMakePair(named(item, before), named(item, item->title));
            told.bothRenamed = bothRenamed;
            told.valuesTaken = valuesTaken;
            pending.savedElsewhere = told;
        }
        return false;
    };
    if ((m_projectFileStamp.isValid() || m_projectFileAwaited) && onDisk.isValid() &&
        onDisk != m_projectFileStamp) {
        if (!keepProjectFileOfOtherProgram(this, fileName, pending.kind, &keptAs, &keptHere))
            return stop();
        m_projectFileStamp = onDisk;
        m_projectFileChanged = true;
        bool theirsWhole = false;
        theirs = itemsListedIn(keptAs, &theirItems, &theirsWhole);
        FOLRegularFile kept(keptAs);
        if (kept.open(QIODevice::ReadOnly))
            theirBytes = kept.readAll();
        if (kept.error() != QFileDevice::NoError)
            theirBytes.clear();
        // What the items it added hold besides their titles is taken too.
        theirRoot = std::make_unique<BinderItem>(-1, nullptr);
        const QHash<int, const BinderItem *> read =
            itemsReadFrom(theirBytes, projectDirectory(path), theirRoot.get());
        for (auto it = theirItems.begin(); it != theirItems.end(); ++it)
            it->read = read.value(it.key());
        QSet<int> listed;
        for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
            listed.insert(it.key());
            ItemListedElsewhere &item = theirItems[it.key()];
            item.created = parseDateTime(it.value().section(QLatin1Char('\n'), 0, 0));
            item.type = static_cast<BinderItemType>(
                itemTypeNames().value(it.value().section(QLatin1Char('\n'), 1, 1)));
            item.title = it.value().section(QLatin1Char('\n'), 2);
        }
        // Every ID the other program's project file lists is its item's:
        // none is given to what this save keeps or makes.
        for (int ID : qAsConst(listed))
            m_usedIDs.insert(ID);
        // Each program gave an item it made the same free ID, neither
        // knowing of the other's: theirs is on disk under it already, so
        // this window's takes another before any of its files is written.
        // The titles of those that moved are told by the box of the save
        // that is written, whether this one or, when it stops, the next.
        if (!moveOwnItemsOffTheirIDs(listed, &m_movedUntold))
            return stop();
        // A title the other program gave an item since this window read or
        // wrote the project file: taken, unless this window gave the item
        // one of its own since, which stands (and the writer is told).
        forEachItem([&](BinderItem *item) {
            const auto listedHere = m_listedIDs.constFind(item->ID);
            const auto other = theirs.constFind(item->ID);
            if (listedHere == m_listedIDs.cend() || other == theirs.cend() ||
                other->section(QLatin1Char('\n'), 0, 1) !=
                    formatDateTime(item->created) + QLatin1Char('\n') +
                        itemTypeNames().name(static_cast<int>(item->type)))
                return;
            const QString theirTitle = other->section(QLatin1Char('\n'), 2);
            const QString &listedTitle = *listedHere;
            // A version kept is listed as the save that kept it named it.
            const QString title = FOLKeptVersionTitle::onDisk(item->title);
            if (theirTitle == listedTitle || theirTitle == title)
                return;
            // A save names an untitled item "Untitled" where the option asks
            // for it: that is no title given here.
            if (title == listedTitle || (listedTitle.isEmpty() && item->title == tr("Untitled")))
                renamed << qMakePair(item, theirTitle);
            else
                bothRenamed << qMakePair(named(item, item->title), named(item, theirTitle));
        });
        for (auto &[item, title] : renamed) {
            qWarning() << "item" << item->ID << "was renamed by another program to" << title;
            const QString before = item->title;
            const QDateTime modifiedBefore = item->modified;
            setTitle(indexForItem(item), title);
            // Renamed when the other program renamed it, not when this look
            // took the title in: else each program's save gives the item a
            // modification date of its own, and every save of one shows the
            // other a changed project file.
            const BinderItem *their = theirItems.value(item->ID).read;
            if (their && their->modified.isValid())
                item->modified =
                    modifiedBefore.isValid() ? qMax(modifiedBefore, their->modified) : their->modified;
            title = before;
        }
        // An item this window's project file listed that the other's lists
        // no more: the other program deleted it since (emptied the Trash).
        // Unless this window changed it since (its title, its place, a text
        // of it, or any file of it is on disk again), this save lets it go
        // too, as the other did: written again, it would come back here,
        // and to the other program as a document it never had. Its files
        // are gone already; none is written or removed here. A branch goes
        // only whole: an item kept here keeps the folders that hold it. A
        // list read in part tells nothing of what is missing from it.
        if (theirsWhole) {
            const auto valuesChangedHere = [this](const BinderItem *item) {
                if (!m_listedValues)
                    return false;
                const auto listed = m_listedValues->items.constFind(item->ID);
                if (listed == m_listedValues->items.cend())
                    return false;
                const FOLListedValues::Item now =
                    FOLListedValues::itemOf(*item, m_keywordModel, m_labels, m_statuses);
                for (int value = 0; value < FOLListedValues::ValueCount; ++value) {
                    if (!FOLListedValues::same(static_cast<FOLListedValues::Value>(value), now, *listed))
                        return true;
                }
                // A field without a value is an empty one.
                const QStringList fields = now.customMetaData.keys() + listed->customMetaData.keys();
                return std::any_of(fields.cbegin(), fields.cend(), [&now, &listed](const QString &field) {
                    return now.customMetaData.value(field) != listed->customMetaData.value(field);
                });
            };
            const auto changedHere = [this, &valuesChangedHere](BinderItem *item) {
                const QString listedTitle = m_listedIDs.value(item->ID);
                if (FOLKeptVersionTitle::onDisk(item->title) != listedTitle &&
                    !(listedTitle.isEmpty() && item->title == tr("Untitled")))
                    return true;
                const int parentID = !item->parent || item->parent == m_rootItem ? -1 : item->parent->ID;
                if (parentID != m_listedParents.value(item->ID, -2))
                    return true;
                for (FOLTextDocument *document :
                     {item->textDocument, item->notesDocument, item->synopsisDocument}) {
                    if (document && !document->unchanged())
                        return true;
                }
                // A value the writer gave it here (a label, a status, a
                // keyword, a field, a setting of the compile) is a change
                // as much as one to its text.
                if (valuesChangedHere(item))
                    return true;
                // So is a snapshot the writer took of it here since.
                if (m_snapshotsTakenSinceListed.contains(item->ID))
                    return true;
                return itemFilesExist(m_path, item->ID);
            };
            // Parents before their items: walked backwards, an item's
            // items are settled before it.
            QList<BinderItem *> items;
            forEachItem([&items](BinderItem *item) { items << item; });
            QSet<BinderItem *> goes;
            QSet<BinderItem *> stays;
            for (auto it = items.crbegin(); it != items.crend(); ++it) {
                BinderItem *item = *it;
                if (!m_listedIDs.contains(item->ID) || theirs.contains(item->ID) ||
                    isRootFolderType(item->type)) {
                    stays.insert(item);
                    continue;
                }
                if (changedHere(item)) {
                    keptChanged.prepend(named(item, item->title));
                    const QDir docs = docsPathOf(m_path);
                    FOLTextDocument *documents[3] = {item->textDocument, item->notesDocument,
                                                     item->synopsisDocument};
                    for (int kind = 0; kind < 3; ++kind) {
                        // Read here before its file went, it is written again.
                        const bool read =
                            documents[kind] && m_documentStamps.value(item->ID).value(kind).isValid();
                        if (!read && hasFileOfKind(item, kind) &&
                            !QFileInfo::exists(docs.filePath(documentFileName(item->ID, kind)))) {
                            keptWithout.prepend(named(item, item->title));
                            break;
                        }
                    }
                    stays.insert(item);
                    continue;
                }
                if (std::any_of(item->children.cbegin(), item->children.cend(),
                                [&stays](BinderItem *child) { return stays.contains(child); }))
                    stays.insert(item);
                else
                    goes.insert(item);
            }
            for (BinderItem *item : qAsConst(items)) {
                if (goes.contains(item) && !goes.contains(item->parent))
                    deletedToo << item;
                // One the writer took snapshots of here that goes all the
                // same (taken before this window last wrote the project
                // file, which the other program read) takes them along:
                // they are named, with every other snapshot of it that went.
                if (!goes.contains(item) || !m_snapshotsTakenSinceOpened.contains(item->ID))
                    continue;
                const QList<FOLSnapshotInfo> lost = snapshotsGoneSinceSeen(item->ID);
                if (!lost.isEmpty()) {
                    qWarning() << "item" << item->ID << "let go here lost" << lost.size()
                               << "snapshots with another program's deletion";
                    snapshotsLost << qMakePair(item->title, lost);
                    snapshotsLostOf << item->ID;
                }
            }
            // The files of an item kept here that went with the other's
            // deletion took their records with them: put back on the record
            // as gone, before this save lists the item again, they keep its
            // documents missing at every start to come, never texts that
            // were never written. One this window has in memory as read is
            // written again instead.
            const QDir docs = docsPathOf(m_path);
            QStringList goneWithTheirs;
            for (BinderItem *item : qAsConst(items)) {
                if (!stays.contains(item) || !m_listedIDs.contains(item->ID) || theirs.contains(item->ID) ||
                    isRootFolderType(item->type))
                    continue;
                FOLTextDocument *documents[3] = {item->textDocument, item->notesDocument,
                                                 item->synopsisDocument};
                for (int kind = 0; kind < 3; ++kind) {
                    const QString fileName = docs.filePath(documentFileName(item->ID, kind));
                    const bool read =
                        documents[kind] && m_documentStamps.value(item->ID).value(kind).isValid();
                    if (!read && hasFileOfKind(item, kind) && !QFileInfo::exists(fileName) &&
                        !QFileInfo(fileName).isSymLink())
                        goneWithTheirs << documentFileName(item->ID, kind);
                }
                const QList<FOLSnapshotInfo> lost = snapshotsGoneSinceSeen(item->ID);
                if (!lost.isEmpty()) {
                    qWarning() << "item" << item->ID << "kept here lost" << lost.size()
                               << "snapshots with another program's deletion";
                    snapshotsLost << qMakePair(item->title, lost);
                    snapshotsLostOf << item->ID;
                }
            }
            QString error;
            if (!FOLDocumentRecords::recordKeptGone(m_path, goneWithTheirs, &error)) {
                qWarning().noquote() << "could not record the files gone with another program's deletion:"
                                     << error;
                m_saveRefusal = tr("%1: the project's records of the files another program deleted with "
                                   "items this window keeps could not be written (%2)")
                                    .arg(QDir::toNativeSeparators(docs.absolutePath()), error);
                return stop();
            }
        }
        valuesTaken = takeValuesSavedElsewhere(keptAs, &theirModel);
        pending.listedThere =
            PendingSave::ListedThere{theirs, theirItems, theirModel ? theirModel->listedValues() : nullptr};
    }
    // A text this window has in memory as it read or wrote it, whose file
    // is gone since the other program saved (it moved or removed it): this
    // save writes it again, so that what the window shows as saved is on
    // disk. Without another program's save, a file gone is not the
    // window's to put back unasked.
    const auto going = [&deletedToo](BinderItem *item) {
        for (; item; item = item->parent) {
            if (deletedToo.contains(item))
                return true;
        }
        return false;
    };
    for (BinderItem *item : keptAs.isEmpty() ? QList<BinderItem *>() : m_loadedItems) {
        const auto stamps = m_documentStamps.constFind(item->ID);
        if (stamps == m_documentStamps.cend() || going(item))
            continue;
        for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            if (!document || !document->unchanged() || FOLProjectFolderFormat::documentUnreadable(document))
                continue;
            const int kind = document->kind();
            if (stamps->value(kind).isValid() &&
                !FOLFileStamp::of(docsPathOf(m_path).filePath(documentFileName(item->ID, kind))).isValid())
                document->setUnchanged(false);
        }
    }
    // What this save leaves as it is, not edited here, the window shows as
    // the other program saved it, as the disk holds it after the save.
    QStringList notesChanged;
    showUneditedAsSavedElsewhere(&notesChanged);
    if (!keepDocumentsSavedElsewhere(&pending.keptVersions))
        return stop();
    // An item both know of that the other's project file lists as another
    // (made at another time, or of another kind; a title the other program
    // gave it makes no other item of it: that is a rename): what the
    // other's item has on disk and this one's item lacks goes to an ID of
    // its own, to be gathered. The files of an item both know stay under
    // its ID, and this window knows of those the other program wrote.
    if (!keptAs.isEmpty()) {
        const QDir docs = docsPathOf(m_path);
        QList<BinderItem *> ours;
        forEachItem([&](BinderItem *item) {
            const auto other = theirs.constFind(item->ID);
            if (other == theirs.constEnd() || m_loadedItems.contains(item))
                return;
            if (other->section(QLatin1Char('\n'), 0, 1) !=
                formatDateTime(item->created) + QLatin1Char('\n') +
                    itemTypeNames().name(static_cast<int>(item->type))) {
                ours << item;
                return;
            }
            for (int kind = 0; kind < 3; ++kind) {
                bool &claimed = hasFileOfKind(item, kind);
                if (!claimed && FOLFileStamp::of(docs.filePath(documentFileName(item->ID, kind))).isValid())
                    claimed = true;
            }
        });
        for (BinderItem *item : qAsConst(ours)) {
            for (int kind = 0; kind < 3; ++kind) {
                const bool claimed = hasFileOfKind(item, kind);
                const QString fileName = docs.filePath(documentFileName(item->ID, kind));
                if (claimed || !FOLFileStamp::of(fileName).isValid())
                    continue;
                const int ID = nextFreeIdentity();
                QString error;
                if (ID < 0 ||
                    ::rename(QFile::encodeName(fileName).constData(),
                             QFile::encodeName(docs.filePath(documentFileName(ID, kind))).constData()) != 0 ||
                    !syncFolder(docs.path(), &error))
                    qWarning() << "could not set aside" << fileName << "of another program's item" << error;
            }
        }
    }
    int notesAdded = 0;
    if (!keepNotesSavedElsewhere(&pending.keptNoteVersions, &notesAdded))
        return stop();
    // What the other program deleted goes here too, now that the save goes
    // on: the binder and any editor of it follow, and its documents leave
    // memory unwritten. Nothing on disk is removed.
    QStringList deletedTitles;
    for (BinderItem *item : qAsConst(deletedToo)) {
        const QModelIndex index = indexForItem(item);
        if (!index.isValid())
            continue;
        QList<BinderItem *> branch{item};
        for (int at = 0; at < branch.size(); ++at)
            branch += branch.at(at)->children;
        for (BinderItem *each : qAsConst(branch)) {
            for (FOLTextDocument *document :
                 {each->textDocument, each->notesDocument, each->synopsisDocument}) {
                if (document) {
                    document->setUnchanged(true);
                    document->setModified(false);
                }
            }
        }
        // Told apart from it as deleteItemFiles tells them.
        QList<QPair<int, QString>> IDs;
        for (const BinderItem *each : qAsConst(branch))
            IDs.append({each->ID, formatDateTime(each->created) + QLatin1Char('\n') +
                                      itemTypeNames().name(static_cast<int>(each->type)) + QLatin1Char('\n') +
                                      QString::number(m_listedParents.value(each->ID, -1)) +
                                      QLatin1Char('\n') + m_listedIDs.value(each->ID)});
        qWarning() << "item" << item->ID << "was deleted by another program; let go here too";
        deletedTitles << named(item, item->title);
        const int row = index.row();
        BinderItem *parentItem = item->parent;
        beginRemoveRows(index.parent(), row, row);
        delete parentItem->children.takeAt(row);
        endRemoveRows();
        for (const auto &[ID, head] : qAsConst(IDs)) {
            if (m_searchIndex)
                m_searchIndex->removeItem(ID);
            m_documentStamps.remove(ID);
            m_removedIDs.insert(ID, head);
            m_snapshotsTakenSinceListed.remove(ID);
            m_snapshotsTakenSinceOpened.remove(ID);
        }
    }
    if (!deletedToo.isEmpty()) {
        dropUnknownCollectionIDs();
        m_projectFileChanged = true;
    }
    // The items this window deleted whose files another program wrote
    // since, where its project file is as this window knew it (the earlier
    // build saves a text alone so): kept as where it saved that file too,
    // with what this window knew of them. Where that file changed, the
    // gathering below finds them with the rest.
    QHash<int, ItemListedElsewhere> writtenSince;
    if (keptAs.isEmpty()) {
        for (auto it = m_removedIDs.cbegin(); it != m_removedIDs.cend(); ++it) {
            if (!removedFilesWrittenSince(it.key()))
                continue;
            ItemListedElsewhere &item = writtenSince[it.key()];
            item.created = parseDateTime(it.value().section(QLatin1Char('\n'), 0, 0));
            item.type = static_cast<BinderItemType>(
                itemTypeNames().value(it.value().section(QLatin1Char('\n'), 1, 1)));
            item.parentID = it.value().section(QLatin1Char('\n'), 2, 2).toInt();
            item.title = it.value().section(QLatin1Char('\n'), 3);
            qWarning() << "item" << it.key() << "deleted here was written by another program since; kept";
        }
    }
    if (keptAs.isEmpty() && pending.keptVersions.isEmpty() && pending.keptNoteVersions.isEmpty() &&
        notesAdded == 0 && writtenSince.isEmpty())
        return true;
    PendingSave::SavedElsewhere told;
    told.notesAdded = notesAdded;
    told.notesChanged = notesChanged;
    told.projectFile = fileName;
    told.keptAs = keptAs;
    told.projectFileChanged = !keptAs.isEmpty();
    told.moved = m_movedUntold;
    m_movedUntold.clear();
    for (const auto &[item, before] : qAsConst(renamed))
        told.renamed << qMakePair(named(item, before), named(item, item->title));
    told.bothRenamed = bothRenamed;
    told.deletedToo = deletedTitles;
    told.keptChanged = keptChanged;
    told.keptWithout = keptWithout;
    told.snapshotsLost = snapshotsLost;
    // Told once: what is on disk of them now is what this window has seen.
    for (int ID : qAsConst(snapshotsLostOf)) {
        rememberSnapshotsSeen(ID);
        m_snapshotsGoneSince.remove(ID);
        // Every list of its snapshots shows what is left of them.
        const QModelIndex index = indexForIdentity(ID);
        if (index.isValid()) {
            emit snapshotsChanged(index, index);
            emit dataChanged(index, index);
        }
    }
    told.valuesTaken = valuesTaken;
    // The versions of this window's texts that the other program kept, as
    // this window had saved them, at a save of its own: items its project
    // file lists that this window does not know, but no document it added.
    // Each is named by what it is a version of: a project note of that
    // title (one this window has, where no document has it), or the text,
    // notes or synopsis of a document (by the file the version has).
    const auto theirVersionName = [this](int ID, const QString &title) {
        const auto quoted = [](const QString &text) {
            return QLatin1Char('"') + (text.isEmpty() ? tr("Untitled") : text) + QLatin1Char('"');
        };
        const QString of = FOLKeptVersionTitle::of(title);
        const QDir docs = docsPathOf(m_path);
        const auto has = [&docs, ID](int kind) {
            return FOLFileStamp::of(docs.filePath(documentFileName(ID, kind))).isValid();
        };
        QString what;
        if (has(1) && !has(0))
            what = tr("the notes of the document %1").arg(quoted(of));
        else if (has(2) && !has(0))
            what = tr("the synopsis of the document %1").arg(quoted(of));
        else if (!titlesIn(this).contains(of) &&
                 std::any_of(m_projectNotes.cbegin(), m_projectNotes.cend(),
                             [&of](const QTextDocument *note) {
                                 return note && note->metaInformation(QTextDocument::DocumentTitle) == of;
                             }))
            what = tr("the project note %1").arg(quoted(of));
        else
            what = tr("the text of the document %1").arg(quoted(of));
        return tr("%1, as %2", "a version kept, and its title").arg(what, quoted(title));
    };
    // Each is named by the title the save that kept it gave it: the one the
    // other program told the writer, the one the project file holds, and
    // the one either program shows once the project is opened again.
    for (auto it = theirItems.cbegin(); it != theirItems.cend(); ++it) {
        if (it->type != BinderItemType::Folder && !m_listedIDs.contains(it.key()) &&
            !indexForIdentity(it.key()).isValid() && FOLKeptVersionTitle::isKept(it->title)) {
            ++told.theirVersions;
            told.theirVersionNames << theirVersionName(it.key(), it->title);
        }
    }
    told.folderTitle = tr("Saved by Another Program %1").arg(QDate::currentDate().toString(Qt::ISODate));
    // The items this window deleted that the other program kept, as it
    // changed them since: taken in again, and told as such, not as added.
    QSet<int> deletedHere;
    for (auto it = m_removedIDs.cbegin(); it != m_removedIDs.cend(); ++it) {
        if (theirItems.contains(it.key()))
            deletedHere.insert(it.key());
    }
    // What this window knows of the project file: the versions it read or
    // wrote, and those of the other's it met before.
    const auto knownVersions = [this]() -> FOLProjectFileFacts & {
        if (!m_projectFileKnown) {
            m_projectFileKnown = std::make_shared<FOLProjectFileFacts>();
            m_projectFileKnown->add(FOLProjectFileFacts(m_projectFileOpened));
            m_projectFileKnown->add(FOLProjectFileFacts(m_projectFileListed));
            m_projectFileOpened.clear();
            m_projectFileListed.clear();
        }
        return *m_projectFileKnown;
    };
    // One of them that it left under its title and in its place, but gave
    // a value since (a label, a status, a keyword, a field) that no version
    // this window knows gave it, it changed too: taken in again as well.
    if (!deletedHere.isEmpty() && !theirBytes.isEmpty()) {
        const QStringList leftOut = FOLProjectFileFacts::leftOut(
            knownVersions(), FOLProjectFileFacts(theirBytes), FOLProjectFileFacts(projectFileBytes()));
        for (int ID : qAsConst(deletedHere)) {
            const QString head = theirs.value(ID);
            const QString item = QStringLiteral("%1 %2 %3 ")
                                     .arg(QString::number(ID), head.section(QLatin1Char('\n'), 0, 0),
                                          head.section(QLatin1Char('\n'), 1, 1));
            if (std::any_of(leftOut.cbegin(), leftOut.cend(), [&item](const QString &piece) {
                    return piece.startsWith(item) && piece != item + QLatin1String("in") &&
                           piece != item + QLatin1String("Title");
                })) {
                m_removedIDs.remove(ID);
                m_removedFiles.remove(ID);
            }
        }
    }
    // The items it added are taken in with all it gave them.
    QSet<int> known;
    if (theirModel)
        forEachItem([&known](const BinderItem *item) { known.insert(item->ID); });
    const int gathered =
        keptAs.isEmpty() && pending.keptVersions.isEmpty() && pending.keptNoteVersions.isEmpty() &&
                writtenSince.isEmpty()
            ? 0
            : gatherUnlistedDocuments(told.folderTitle, keptAs.isEmpty() ? writtenSince : theirItems,
                                      &told.placed);
    // Those gathered with the rest are named as kept, not as added.
    int keptGathered = 0;
    for (auto it = writtenSince.cbegin(); it != writtenSince.cend(); ++it)
        deletedHere.insert(it.key());
    for (int ID : qAsConst(deletedHere)) {
        const QModelIndex index = indexForIdentity(ID);
        if (!index.isValid())
            continue;
        const QString title = index.data().toString();
        const auto placed = std::find_if(told.placed.begin(), told.placed.end(),
                                         [&title](const auto &one) { return one.first == title; });
        if (placed == told.placed.end()) {
            const BinderItem *parent = ownItem(index)->parent;
            if (gathered > 0 && parent && parent->type == BinderItemType::Folder &&
                parent->title == told.folderTitle) {
                told.keptThere << qMakePair(named(ownItem(index), title),
                                            QLatin1Char('"') + told.folderTitle + QLatin1Char('"'));
                ++keptGathered;
            }
            continue;
        }
        told.keptThere << qMakePair(named(ownItem(index), title),
                                    placed->second.isEmpty()
                                        ? tr("the binder")
                                        : QLatin1Char('"') + placed->second + QLatin1Char('"'));
        told.placed.erase(placed);
    }
    if (theirModel)
        told.valuesTaken += giveTakenItemsTheirValues(theirModel.get(), known);
    // An item the other program moved to another parent since this window
    // read or wrote the project file: moved there too (first when it is
    // first there, after the sibling before it there when this window has
    // it there, else at the end), unless this window moved it since: where
    // both moved it, this window's place stands. Where this window cannot
    // put it (it lacks that parent), it stays, and the writer is told. Its order within one parent is
    // left as it is here. Top to bottom, so that a sibling goes first.
    if (!keptAs.isEmpty()) {
        const auto sameItem = [this, &theirs](const BinderItem *item) {
            const auto other = theirs.constFind(item->ID);
            return other != theirs.cend() && other->section(QLatin1Char('\n'), 0, 1) ==
                                                 formatDateTime(item->created) + QLatin1Char('\n') +
                                                     itemTypeNames().name(static_cast<int>(item->type));
        };
        const auto parentID = [this](const BinderItem *item) {
            return !item->parent || item->parent == m_rootItem ? -1 : item->parent->ID;
        };
        // Where an item went, as the box names it.
        const auto quoted = [](const QString &title) {
            return QLatin1Char('"') + (title.isEmpty() ? tr("Untitled") : title) + QLatin1Char('"');
        };
        const auto whereIn = [this, &quoted](const BinderItem *parent) {
            return parent == m_rootItem                          ? tr("the binder")
                   : parent->type == BinderItemType::TrashFolder ? tr("the Trash")
                                                                 : quoted(parent->title);
        };
        QList<BinderItem *> moved;
        forEachItem([&](BinderItem *item) {
            const auto listedHere = m_listedParents.constFind(item->ID);
            const auto there = theirItems.constFind(item->ID);
            if (listedHere != m_listedParents.cend() && there != theirItems.cend() &&
                there->parentID != *listedHere && sameItem(item))
                moved << item;
        });
        std::sort(moved.begin(), moved.end(), [&theirItems](const BinderItem *one, const BinderItem *two) {
            return theirItems.value(one->ID).order < theirItems.value(two->ID).order;
        });
        for (BinderItem *item : qAsConst(moved)) {
            const ItemListedElsewhere there = theirItems.value(item->ID);
            BinderItem *parent = there.parentID < 0 ? m_rootItem : ownItem(indexForIdentity(there.parentID));
            if (parent && parent != m_rootItem && !sameItem(parent))
                parent = nullptr;
            // Both put it in the same place: nothing to take in or tell.
            if (parentID(item) == there.parentID)
                continue;
            if (parentID(item) != m_listedParents.value(item->ID)) {
                told.bothMoved << qMakePair(named(item, item->title),
                                            parent ? whereIn(parent)
                                                   : quoted(theirItems.value(there.parentID).title));
                continue;
            }
            if (!parent) {
                told.notMoved << qMakePair(named(item, item->title),
                                           quoted(theirItems.value(there.parentID).title));
                continue;
            }
            int row = parent->children.size();
            if (there.siblingBefore < 0) {
                row = 0;
            } else {
                BinderItem *sibling = ownItem(indexForIdentity(there.siblingBefore));
                if (sibling && sibling->parent == parent)
                    row = parent->children.indexOf(sibling) + 1;
            }
            if (!moveItems(parent, row, {item})) {
                qWarning() << "could not move item" << item->ID << "where another program moved it";
                told.notMoved << qMakePair(named(item, item->title), whereIn(parent));
                continue;
            }
            qWarning() << "item" << item->ID << "was moved by another program into" << there.parentID;
            told.movedThere << qMakePair(named(item, item->title), whereIn(parent));
        }
        // The order of the items in a parent that the other program changed
        // since this window read or wrote the project file: taken, unless
        // this window reordered that parent since too, where its order
        // stands. Only the items that stand there in both count: one this
        // window added or moved in keeps its place after the item before it.
        QHash<int, QList<int>> theirOrders;
        QList<int> listedThere = theirItems.keys();
        std::sort(listedThere.begin(), listedThere.end(), [&theirItems](int one, int two) {
            return theirItems.value(one).order < theirItems.value(two).order;
        });
        for (int ID : qAsConst(listedThere))
            theirOrders[theirItems.value(ID).parentID] << ID;
        // The items of one order that the other holds too, in that order.
        const auto within = [](const QList<int> &order, const QList<int> &other) {
            QList<int> common;
            for (int ID : order) {
                if (other.contains(ID))
                    common << ID;
            }
            return common;
        };
        QStringList reordered;
        QStringList bothReordered;
        for (auto it = theirOrders.cbegin(); m_listedValues && it != theirOrders.cend(); ++it) {
            BinderItem *parent = it.key() < 0 ? m_rootItem : ownItem(indexForIdentity(it.key()));
            const auto listedOrder = m_listedValues->orders.constFind(it.key());
            if (!parent || (parent != m_rootItem && !sameItem(parent)) ||
                listedOrder == m_listedValues->orders.cend())
                continue;
            QHash<int, BinderItem *> children;
            QList<int> ours;
            for (BinderItem *child : qAsConst(parent->children)) {
                children.insert(child->ID, child);
                ours << child->ID;
            }
            QList<int> their;
            for (int ID : *it) {
                if (children.contains(ID) && sameItem(children.value(ID)))
                    their << ID;
            }
            if (within(*listedOrder, their) == within(their, *listedOrder) ||
                within(ours, their) == within(their, ours))
                continue;
            if (within(*listedOrder, ours) != within(ours, *listedOrder)) {
                bothReordered << whereIn(parent);
                continue;
            }
            QList<int> merged = their;
            for (int at = 0; at < ours.size(); ++at) {
                if (!merged.contains(ours.at(at)))
                    merged.insert(at == 0 ? 0 : merged.indexOf(ours.at(at - 1)) + 1, ours.at(at));
            }
            bool moved = true;
            for (int row = 0; moved && row < merged.size(); ++row) {
                BinderItem *child = children.value(merged.at(row));
                if (parent->children.at(row) != child)
                    moved = moveItems(parent, row, {child});
            }
            if (!moved) {
                qWarning() << "could not put the items of" << it.key() << "in the order another program gave";
                bothReordered << whereIn(parent);
                continue;
            }
            qWarning() << "the items of" << it.key() << "were reordered by another program";
            reordered << whereIn(parent);
        }
        const QString between = tr(", ", "between titles");
        if (!reordered.isEmpty())
            told.valuesTaken +=
                QLatin1Char(' ') +
                tr("It changed the order of the documents in %1: this window took that order.", nullptr,
                   reordered.size())
                    .arg(reordered.join(between));
        if (!bothReordered.isEmpty())
            told.valuesTaken += QLatin1Char(' ') + tr("It changed the order of the documents in %1, which "
                                                      "this window changed too: this window's order stands.",
                                                      nullptr, bothReordered.size())
                                                       .arg(bothReordered.join(between));
    }
    // What the other program took in of this window's and kept in its own
    // gathering folder (that folder, and its versions of this window's
    // texts) is told as such, not as documents it added.
    static const QRegularExpression gatheringFolder(
        QStringLiteral("\\A%1\\z")
            .arg(QRegularExpression::escape(tr("Saved by Another Program %1"))
                     .replace(QLatin1String("\\%1"), QLatin1String("\\d{4}-\\d\\d-\\d\\d"))));
    int placedVersions = 0;
    QSet<QString> holdingVersions;
    for (auto it = told.placed.begin(); it != told.placed.end();) {
        if (FOLKeptVersionTitle::isKept(it->first)) {
            ++placedVersions;
            holdingVersions.insert(it->second);
            it = told.placed.erase(it);
        } else {
            ++it;
        }
    }
    // Such a folder that brought versions and nothing else is no document
    // it added.
    for (auto it = told.placed.begin(); it != told.placed.end();) {
        const QString folder = it->first;
        const bool holdsMore = std::any_of(told.placed.cbegin(), told.placed.cend(),
                                           [&folder](const auto &one) { return one.second == folder; });
        if (gatheringFolder.match(folder).hasMatch() && holdingVersions.contains(folder) && !holdsMore)
            it = told.placed.erase(it);
        else
            ++it;
    }
    // Each version is named to the minute of the other's save, or to the
    // second where the binder holds that title already (a version kept
    // earlier in the same minute, here or by the other program), as the
    // project file names them.
    QSet<QString> titles;
    for (const QString &title : titlesIn(this))
        titles.insert(FOLKeptVersionTitle::onDisk(title));
    for (const QHash<int, QStringList> *kept : {&pending.keptVersions, &pending.keptNoteVersions}) {
        QList<int> IDs = kept->keys();
        std::sort(IDs.begin(), IDs.end());
        for (int ID : qAsConst(IDs)) {
            const QModelIndex version = indexForIdentity(ID);
            const QStringList names = kept->value(ID);
            if (!version.isValid() || names.isEmpty())
                continue;
            // Where both are taken (versions kept in the same second, here
            // and by the other program), it takes the next free number:
            // no two versions share a title, in the binder or on disk.
            QString title = titles.contains(names.first()) ? names.value(1) : names.first();
            for (int n = 2; titles.contains(title); ++n)
                title = FOLKeptVersionTitle::numbered(names.value(1), n);
            titles.insert(title);
            ++(kept == &pending.keptVersions ? told.versions : told.noteVersions);
            // A version of a text whose title another text has too is named
            // with the file it is a version of.
            QString named = title;
            if (names.size() > 2) {
                const QString of = shownTitle(FOLKeptVersionTitle::of(title));
                int sharing = 0;
                forEachItem([&](const BinderItem *each) { sharing += shownTitle(each->title) == of; });
                if (sharing > 1)
                    named = FOLSavedElsewhere::apart(title, tr("a version of %1").arg(names.at(2)));
            }
            (kept == &pending.keptVersions ? told.versionTitles : told.noteVersionTitles) << named;
            setTitle(version, title);
        }
    }
    told.versionTitles.sort();
    told.noteVersionTitles.sort();
    // Their project file is kept aside only when it holds what this save
    // leaves out: a title or a place that this window's stands against
    // theirs, a move it could not take, any setting or order it does not
    // take in; unless this window knows that already, from its own earlier
    // versions (the other program never took in this window's change) or
    // from the other's that it met before (kept aside then). Otherwise a
    // copy made by this look goes again (one that was there before stays:
    // it may be all the writer has of an earlier version).
    if (!keptAs.isEmpty()) {
        const FOLProjectFileFacts theirFacts(theirBytes);
        const QStringList leftOut = FOLProjectFileFacts::leftOut(knownVersions(), theirFacts,
                                                                 FOLProjectFileFacts(projectFileBytes()));
        // What it holds is this window's to know from now on: in the save,
        // or in the copy kept aside.
        m_projectFileKnown->add(theirFacts);
        if (leftOut.isEmpty()) {
            if (keptHere && !QFile::remove(keptAs))
                qWarning() << "could not remove" << keptAs << "that this save holds all of";
            else
                told.keptAs.clear();
        } else {
            qWarning() << "kept" << keptAs << "for what the save leaves out of it:" << leftOut.mid(0, 20);
        }
    }
    told.theirVersions = std::min(told.theirVersions, std::max(0, gathered - keptGathered + placedVersions -
                                                                      told.versions - told.noteVersions));
    told.theirVersionNames = told.theirVersionNames.mid(0, told.theirVersions);
    told.theirVersionNames.sort();
    told.added = std::max(0, gathered - keptGathered + placedVersions - told.versions - told.noteVersions -
                                 told.theirVersions);
    pending.savedElsewhere = told;
    m_projectFileChanged = true;
    return true;
}
