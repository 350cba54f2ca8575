// The project model's item operations: moving, duplicating, grouping and
// ungrouping items, the Trash.
#include "folprojectmodel.h"

#include "foldocumentrecords.h"
#include "folprojectfilenames.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "folxmlvalues.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
// The items of the indexes that are this model's, each once, in list order.
QList<BinderItem *> itemsOf(const FOLProjectModel *model, const QModelIndexList &indexes)
{
    QList<BinderItem *> items;
    QSet<BinderItem *> seen;
    for (const QModelIndex &index : indexes) {
        if (index.model() != model)
            continue;
        BinderItem *item = model->itemForIndex(index);
        if (item && !seen.contains(item)) {
            seen.insert(item);
            items << item;
        }
    }
    return items;
}

} // namespace

QModelIndex FOLProjectModel::parentIndexOf(BinderItem *item) const
{
    return !item || item == m_rootItem ? QModelIndex() : indexForItem(item);
}

bool FOLProjectModel::canPlaceItems(BinderItem *newParent, const QList<BinderItem *> &items,
                                    int extraLevels) const
{
    if (!newParent || !containsItem(newParent))
        return false;
    const QModelIndex parentIndex = parentIndexOf(newParent);
    const bool intoDraft = isInDraft(parentIndex) || newParent->type == BinderItemType::DraftFolder;
    const QList<BinderItem *> above = ancestorItems(newParent);
    for (BinderItem *item : items) {
        if (!item || item == m_rootItem || !containsItem(item))
            return false;
        if (isRootFolderType(item->type) && newParent != m_rootItem)
            return false;
        if (isResearchType(item->type) && intoDraft)
            return false;
        // An item placed into itself or below itself would leave the tree.
        if (item == newParent || above.contains(item))
            return false;
        if (!canNest(parentIndex, extraLevels + subtreeDepth(indexForItem(item))))
            return false;
    }
    return true;
}

bool FOLProjectModel::moveItems(BinderItem *newParent, int row, const QList<BinderItem *> &items)
{
    // A moved row's open editor is closed by its view.
    commitOpenEdits();
    QList<BinderItem *> unique;
    for (BinderItem *item : items) {
        if (!unique.contains(item))
            unique << item;
    }
    if (!canPlaceItems(newParent, unique, 0) || row < 0 || row > newParent->children.size())
        return false;

    const QModelIndex newParentIndex = parentIndexOf(newParent);
    for (BinderItem *item : qAsConst(unique)) {
        BinderItem *oldParent = item->parent;
        const int from = oldParent->children.indexOf(item);
        const bool sameParent = oldParent == newParent;
        if (sameParent && (row == from || row == from + 1)) {
            // Already at the insertion point.
            row = from + 1;
            continue;
        }
        const int to = sameParent && from < row ? row - 1 : row;
        beginMoveRows(parentIndexOf(oldParent), from, from, newParentIndex, row);
        oldParent->children.removeAt(from);
        newParent->children.insert(to, item);
        item->parent = newParent;
        endMoveRows();
        row = to + 1;
    }
    markProjectAsModified(true);
    return true;
}

bool FOLProjectModel::moveIndexes(const QModelIndex &parent, const QModelIndexList &indexes, int row)
{
    if (parent.isValid() && parent.model() != this)
        return false;
    QModelIndexList sorted = indexes;
    sortIntoBinderOrder(sorted);
    QList<BinderItem *> items = itemsOf(this, sorted);
    // A folder moves with its contents: its listed descendants stay inside it.
    const QSet<BinderItem *> listed(items.cbegin(), items.cend());
    items.erase(std::remove_if(items.begin(), items.end(),
                               [this, &listed](BinderItem *item) {
                                   const QList<BinderItem *> above = ancestorItems(item);
                                   return std::any_of(above.cbegin(), above.cend(), [&listed](BinderItem *a) {
                                       return listed.contains(a);
                                   });
                               }),
                items.end());
    BinderItem *newParent = parent.isValid() ? ownItem(parent) : m_rootItem;
    if (!newParent)
        return false;
    if (row < 0 || row > newParent->children.size())
        row = newParent->children.size();
    return moveItems(newParent, row, items);
}

bool FOLProjectModel::duplicateItem(const QModelIndex &source, const QModelIndex &target, bool recursive)
{
    m_duplicateErrors.clear();
    BinderItem *from = ownItem(source);
    BinderItem *to = ownItem(target);
    if (!source.isValid() || !target.isValid() || !from || !to || isInTrash(target) ||
        isRootFolderType(from->type) || isRootFolderType(to->type) || from == to)
        return false;
    // A copy obeys the placement rules of every other command: a research
    // file never lands in the Draft (New From Template takes its source
    // from anywhere).
    if (isResearchType(from->type) && isInDraft(target))
        return false;
    if (recursive) {
        // A copy made inside its own source would copy itself for ever, and
        // one too deep would stop half-way.
        if (ancestorItems(to).contains(from) || !canNest(target.parent(), subtreeDepth(source)))
            return false;
    }

    // The copy takes the text as it is now, edits not yet saved included,
    // from memory: the source's own files change only in a save, together
    // with the project file that describes them.
    if (m_folderFormat) {
        // Documents on their way to disk are there, or changed again, first.
        finishBackgroundSave();
        m_folderFormat->clearErrors();
        const bool loaded = m_loadedItems.contains(from);
        if (!m_folderFormat->copyItemFiles(m_path, from->ID, to->ID, loaded ? from->textDocument : nullptr,
                                           loaded ? from->notesDocument : nullptr,
                                           loaded ? from->synopsisDocument : nullptr)) {
            m_duplicateErrors = m_folderFormat->errors();
            if (m_duplicateErrors.isEmpty())
                m_duplicateErrors << tr("%1: the files of \"%2\" could not be copied")
                                         .arg(QDir::toNativeSeparators(docsPathOf(m_path).path()),
                                              from->title);
            return false;
        }
        // The copy's files are its own now: its documents read them when it
        // is first shown, even though no project file lists it yet.
        const QDir docs = docsPathOf(m_path);
        bool *claims[3] = {&to->hasTextFile, &to->hasNotesFile, &to->hasSynopsisFile};
        for (int kind = 0; kind < 3; ++kind) {
            const QFileInfo file(docs.filePath(documentFileName(to->ID, kind)));
            *claims[kind] = file.exists() || file.isSymLink();
        }
    }

    to->type = from->type;
    to->targetType = from->targetType;
    to->title = from->title;
    to->fileExtension = from->fileExtension;
    to->keywordIDs = from->keywordIDs;
    to->references = from->references;
    to->labelID = from->labelID;
    to->statusID = from->statusID;
    to->targetCount = from->targetCount;
    to->includeInCompile = from->includeInCompile;
    to->breakBeforeParagraph = from->breakBeforeParagraph;
    to->compileAsIs = from->compileAsIs;
    touchItem(to);
    if (m_searchIndex)
        m_searchIndex->setProperty(to->ID, FOLSearchIndex::Title, to->title);
    emit dataChanged(target, target);

    if (!recursive || from->children.isEmpty())
        return true;
    const QList<BinderItem *> children = from->children;
    if (!insertRows(0, children.size(), target))
        return false;
    for (int i = 0; i < children.size(); ++i) {
        if (!duplicateItem(indexForItem(children.at(i)), indexForItem(to->children.at(i)), true))
            return false;
    }
    return true;
}

QStringList FOLProjectModel::filesThatCannotBeCopied(const QModelIndex &index, bool recursive) const
{
    const BinderItem *item = ownItem(index);
    if (!item || !index.isValid())
        return QStringList();
    QStringList files;
    QList<const BinderItem *> items{item};
    for (int i = 0; i < items.size(); ++i) {
        const BinderItem *each = items.at(i);
        // The item's files as the binder lists them: text, notes, synopsis,
        // then the others.
        QStringList paths;
        QHash<QString, QString> sentences;
        const QString owner = each->title.isEmpty() ? QString() : tr("of \"%1\"").arg(each->title);
        const auto name = [&](const QString &file, const QString &reason) {
            if (!sentences.contains(file))
                paths << file;
            sentences.insert(file, fileSentence(file, owner, reason));
        };
        for (const auto &[file, reason] : FOLProjectFolderFormat::uncopyableItemFiles(m_path, each->ID))
            name(file, reason);
        // A copy of a file that holds no text, or of a fragment not yet the
        // writer's own, would pass for the document: the copy reads them
        // (named here, not told as read).
        const QModelIndex at = indexForIdentity(each->ID);
        if (!isRootFolderType(each->type)) {
            const QuietReading quiet(const_cast<FOLProjectModel *>(this));
            const_cast<FOLProjectModel *>(this)->loadItemDocuments(const_cast<BinderItem *>(each));
        }
        for (const int kind :
             {int(FOLTextDocument::MainText), int(FOLTextDocument::Notes), int(FOLTextDocument::Synopsis)}) {
            const FOLTextDocument *loaded = !each->synopsisDocument             ? nullptr
                                            : kind == FOLTextDocument::Notes    ? each->notesDocument
                                            : kind == FOLTextDocument::Synopsis ? each->synopsisDocument
                                                                                : each->textDocument;
            const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(loaded);
            QString reason;
            if (loaded && read.damaged)
                reason = read.problem;
            else if (loaded && !read.fileName.isEmpty() && !read.plainText && !read.missing &&
                     !FOLProjectFolderFormat::documentUnreadable(loaded) && !loaded->isModified())
                reason = tr("it could be read only in part: %1").arg(read.problem);
            else if (!each->synopsisDocument && at.isValid() && documentUnreadable(at, kind) &&
                     QFileInfo(docsPathOf(m_path).filePath(documentFileName(each->ID, kind))).isReadable())
                reason = tr("it holds nothing that could be read as text.");
            if (reason.isEmpty())
                continue;
            name(QDir::toNativeSeparators(docsPathOf(m_path).filePath(documentFileName(each->ID, kind))),
                 reason);
        }
        for (const QString &file : filesInBinderOrder(paths))
            files << sentences.value(file);
        // Its children next, before the items after it: binder order.
        if (recursive) {
            int at = i + 1;
            for (const BinderItem *child : each->children)
                items.insert(at++, child);
        }
    }
    return files;
}

namespace {
// The records of many items' files are dropped in one write before their
// files go (each deletion would otherwise rewrite them on its own).
void forgetDocumentRecords(const QString &path, const QList<BinderItem *> &items)
{
    QSet<int> IDs;
    for (const BinderItem *item : items)
        IDs.insert(item->ID);
    QString reason;
    if (!FOLDocumentRecords::forgetItems(path, IDs, &reason))
        qWarning().noquote() << "Could not update the list of document files:" << reason;
}

// The items the project file on disk does not list (made since it was
// written): their files may go at once.
QList<BinderItem *> unlistedItems(const QHash<int, QString> &listed, const QList<BinderItem *> &items)
{
    QList<BinderItem *> unlisted;
    for (BinderItem *item : items) {
        if (!listed.contains(item->ID))
            unlisted << item;
    }
    return unlisted;
}
} // namespace

bool FOLProjectModel::discardItem(const QModelIndex &index)
{
    BinderItem *item = ownItem(index);
    if (!index.isValid() || !item || !item->parent || isRootFolderType(item->type))
        return false;
    QList<BinderItem *> doomed{item};
    const QModelIndexList below = descendants(index);
    for (const QModelIndex &child : below)
        doomed << ownItem(child);
    BinderItem *parentItem = item->parent;
    const int row = parentItem->children.indexOf(item);
    if (m_folderFormat)
        forgetDocumentRecords(m_path, unlistedItems(m_listedIDs, doomed));
    beginRemoveRows(index.parent(), row, row);
    for (BinderItem *each : qAsConst(doomed))
        deleteItemFiles(each);
    delete parentItem->children.takeAt(row);
    endRemoveRows();
    dropUnknownCollectionIDs();
    markProjectAsModified(true);
    return true;
}

QModelIndex FOLProjectModel::groupIndexes(const QModelIndexList &indexes)
{
    commitOpenEdits();
    QModelIndexList sorted;
    for (const QModelIndex &index : indexes) {
        if (ownItem(index) && index.isValid())
            sorted << index;
    }
    if (sorted.isEmpty())
        return QModelIndex();
    sortIntoBinderOrder(sorted);
    const QList<BinderItem *> items = itemsOf(this, sorted);

    // Checked before the new item is made: a refused group leaves nothing
    // behind. Items of different root folders are never gathered into one.
    const QModelIndex parent = sorted.first().parent();
    BinderItem *parentItem = parent.isValid() ? ownItem(parent) : m_rootItem;
    const auto section = [this](BinderItem *item) {
        BinderItem *top = topLevelAncestor(item);
        return top && isRootFolderType(top->type) ? top : m_rootItem;
    };
    BinderItem *firstSection = section(items.first());
    if (std::any_of(items.cbegin(), items.cend(),
                    [&](BinderItem *item) { return section(item) != firstSection; }))
        return QModelIndex();
    // The new group itself counts as a Text item under the parent.
    const bool groupInDraft = isInDraft(parent) || parentItem->type == BinderItemType::DraftFolder;
    for (BinderItem *item : items) {
        if (isRootFolderType(item->type) || (groupInDraft && isResearchType(item->type)))
            return QModelIndex();
    }
    if (!canPlaceItems(parentItem, items, 1))
        return QModelIndex();

    const int row = sorted.first().row();
    if (!insertRows(row, 1, parent))
        return QModelIndex();
    const QModelIndex group = index(row, 0, parent);
    QModelIndexList moving;
    for (BinderItem *item : items)
        moving << indexForItem(item);
    return moveIndexes(group, moving, -1) ? group : QModelIndex();
}

bool FOLProjectModel::ungroupIndex(const QModelIndexList &indexes)
{
    QList<QPersistentModelIndex> groups;
    QModelIndexList withChildren;
    for (const QModelIndex &index : indexes) {
        BinderItem *item = ownItem(index);
        if (item && index.isValid() && !item->children.isEmpty())
            withChildren << index;
    }
    if (withChildren.isEmpty())
        return false;
    sortIntoBinderOrder(withChildren);
    for (const QModelIndex &index : qAsConst(withChildren))
        groups << QPersistentModelIndex(index);
    bool ok = true;
    for (const QPersistentModelIndex &group : qAsConst(groups)) {
        if (!group.isValid())
            continue;
        const QModelIndex current = group;
        QModelIndexList children;
        for (int row = 0; row < rowCount(current); ++row)
            children << index(row, 0, current);
        ok = moveIndexes(current.parent(), children, current.row() + 1) && ok;
    }
    return ok;
}

bool FOLProjectModel::moveToTrash(const QModelIndexList &indexes)
{
    const QModelIndex trash = trashFolderIndex();
    if (!trash.isValid())
        return false;
    for (const QModelIndex &index : indexes) {
        BinderItem *top = topLevelAncestor(ownItem(index));
        if (top && top->type == BinderItemType::TrashFolder)
            return false;
    }
    return moveIndexes(trash, indexes, -1);
}

bool FOLProjectModel::deleteItemFiles(BinderItem *item)
{
    if (!item)
        return false;
    if (m_searchIndex)
        m_searchIndex->removeItem(item->ID);
    m_snapshotsSeen.remove(item->ID);
    m_snapshotsGoneSince.remove(item->ID);
    m_snapshotsTakenSinceListed.remove(item->ID);
    m_snapshotsTakenSinceOpened.remove(item->ID);
    // With its parent and title as the project file lists it: another
    // program that lists it so lists it from before, and one that lists it
    // otherwise changed it since, and keeps it.
    if (m_listedIDs.contains(item->ID))
        m_removedIDs.insert(item->ID, formatDateTime(item->created) + QLatin1Char('\n') +
                                          itemTypeNames().name(static_cast<int>(item->type)) +
                                          QLatin1Char('\n') +
                                          QString::number(m_listedParents.value(item->ID, -1)) +
                                          QLatin1Char('\n') + m_listedIDs.value(item->ID));
    // A write left to the background must not bring back what goes now.
    if (m_pendingSave && m_folderFormat)
        m_folderFormat->waitForBackgroundWrites();
    for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
        if (document)
            document->setModified(false);
    }
    writeItemDocuments(item, true);
    // The files of an item the project file on disk lists stay until a
    // project file without it is in place: cut short before then, the next
    // start would find the item listed and its files gone, and take it for
    // a document never written. Those the records name keep their ID from
    // new items meanwhile.
    if (m_listedIDs.contains(item->ID)) {
        rememberRemovedFiles(item);
        return true;
    }
    return !m_folderFormat || m_folderFormat->deleteItemFiles(m_path, item->ID);
}

bool FOLProjectModel::emptyTrash()
{
    const QModelIndex trash = trashFolderIndex();
    BinderItem *trashItem = ownItem(trash);
    if (!trashItem || trashItem->children.isEmpty())
        return true;

    // Every item below the Trash, parents first, gathered before anything goes.
    QList<BinderItem *> doomed;
    const QModelIndexList below = descendants(trash);
    for (const QModelIndex &index : below)
        doomed << ownItem(index);

    // The project file stops listing the items before their records and
    // files go, so that no interruption leaves an item listed whose files
    // were deleted. Files a failed save or a kill leaves unlisted are
    // harmless: the records still name them, which keeps their IDs.
    QSet<int> listed;
    for (const BinderItem *item : qAsConst(doomed)) {
        if (m_listedIDs.contains(item->ID))
            listed.insert(item->ID);
    }
    if (m_folderFormat)
        forgetDocumentRecords(m_path, unlistedItems(m_listedIDs, doomed));
    beginRemoveRows(trash, 0, trashItem->children.size() - 1);
    for (BinderItem *item : qAsConst(doomed))
        deleteItemFiles(item);
    while (!trashItem->children.isEmpty())
        delete trashItem->children.takeFirst();
    endRemoveRows();

    dropUnknownCollectionIDs();
    markProjectAsModified(true);
    if (!save(false) || !m_folderFormat)
        return true;
    // In place and durable now. An item another program's save listed again
    // meanwhile (and this save kept) keeps its files.
    QSet<int> unlisted;
    for (const int ID : qAsConst(listed)) {
        if (!m_listedIDs.contains(ID))
            unlisted.insert(ID);
    }
    if (unlisted.isEmpty())
        return true;
    QString reason;
    if (!FOLDocumentRecords::forgetItems(m_path, unlisted, &reason)) {
        qWarning().noquote() << "Could not update the list of document files:" << reason;
        return true;
    }
    for (const int ID : qAsConst(unlisted))
        m_folderFormat->deleteItemFiles(m_path, ID);
    return true;
}
