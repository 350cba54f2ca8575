// The project model's project-wide records: page setup, labels and statuses,
// keywords, collections, references, favourites and the template folder.

#include "folprojectmodel.h"

#include "folkeywordmodel.h"
#include "folsearchindex.h"

#include <QCoreApplication>
#include <QPrinter>

#include <algorithm>

// Project records ----------------------------------------------------------

QPrinter *FOLProjectModel::printer() const
{
    // The printer is made on first use, so a project that never needs its page setup never creates
    // one. This happens in a const method, and the pointer handed out stays the model's own.
    if (!m_printer) {
        m_printer = new QPrinter(QPrinter::PrinterResolution);
        if (m_printerSetUp)
            m_printerSetUp(m_printer);
        // The set-up is for one printer only. Clearing it keeps it from running again and frees
        // whatever the function had captured.
        m_printerSetUp = nullptr;
    }
    return m_printer;
}

void FOLProjectModel::setPrinter(QPrinter *printer)
{
    // Given again after a page set-up: its settings may have changed, and
    // the next save writes them.
    m_projectFileChanged = true;
    // This must come before the delete below: given its own printer again, the model would
    // otherwise destroy it and keep the dangling pointer.
    if (printer == m_printer)
        return;
    // The model owns its printer, so pointers got earlier from printer() are invalid from here on.
    delete m_printer;
    m_printer = printer;
    // A waiting set-up and a live printer never exist side by side. Left here, the old set-up
    // would run on a printer made later, after a setPrinter(nullptr).
    m_printerSetUp = nullptr;
}

void FOLProjectModel::setPrinterSetUp(const std::function<void(QPrinter *)> &setUp)
{
    // Dropping the current printer makes the next printer() call build a fresh one with the new
    // set-up. Unlike setPrinter(), this does not flag the project file as changed.
    delete m_printer;
    m_printer = nullptr;
    m_printerSetUp = setUp;
}

// Labels and statuses --------------------------------------------------------

void FOLProjectModel::setLabelTitle(const QString &title)
{
    if (title == m_labelTitle)
        return;
    markProjectAsModified(true);
    m_labelTitle = title;
    // The new title is stored before either signal goes out, so a listener that reads it back gets
    // the new one.
    emit labelTitleChanged(title);
    emit metaDataChanged();
}

void FOLProjectModel::setStatusTitle(const QString &title)
{
    if (title == m_statusTitle)
        return;
    markProjectAsModified(true);
    m_statusTitle = title;
    emit statusTitleChanged(title);
    emit metaDataChanged();
}

void FOLProjectModel::setDefaultLabelID(int ID)
{
    if (ID == m_defaultLabelID)
        return;
    // The default has to name an existing label. An unknown ID is refused: the old default stays
    // and the project is not marked.
    if (std::any_of(m_labels.cbegin(), m_labels.cend(),
                    [ID](const Label &entry) { return entry.ID == ID; })) {
        markProjectAsModified(true);
        m_defaultLabelID = ID;
    }
    // Sent for a refused ID as well, so a view showing the attempted choice can read back the
    // default that is really in force.
    emit metaDataChanged();
}

void FOLProjectModel::setDefaultStatusID(int ID)
{
    if (ID == m_defaultStatusID)
        return;
    // The same check as for the default label, against the status list.
    if (std::any_of(m_statuses.cbegin(), m_statuses.cend(),
                    [ID](const Status &entry) { return entry.ID == ID; })) {
        markProjectAsModified(true);
        m_defaultStatusID = ID;
    }
    emit metaDataChanged();
}

namespace {
// Keeps the first entry of each ID.
template <typename Entry> QList<Entry> uniqueByID(const QList<Entry> &entries)
{
    QList<Entry> result;
    QSet<int> seen;
    for (const Entry &entry : entries) {
        // The order of the list is kept: entries with the IDs 3, 5, 3 come out as the first 3 and
        // then 5.
        if (!seen.contains(entry.ID)) {
            seen.insert(entry.ID);
            result << entry;
        }
    }
    return result;
}

// IDs of the old list that are gone or whose entry differs in the new one.
template <typename Entry>
QSet<int> changedIDs(const QList<Entry> &oldEntries, const QList<Entry> &newEntries, QSet<int> *newIDs)
{
    // With old entries 1 Red, 2 Blue, 3 Green and new ones 1 Red, 2 Navy, 4 Grey, the result is
    // {2, 3}: 2 differs and 3 is gone. 4 is not in it, as no item can have used it through the old
    // list. newIDs becomes {1, 2, 4}; it must not be null, and callers use it to tell a removed
    // entry from an edited one.
    QHash<int, Entry> byID;
    for (const Entry &entry : newEntries) {
        byID.insert(entry.ID, entry);
        newIDs->insert(entry.ID);
    }
    QSet<int> changed;
    for (const Entry &entry : oldEntries) {
        auto it = byID.constFind(entry.ID);
        if (it == byID.constEnd() || !(*it == entry))
            changed.insert(entry.ID);
    }
    return changed;
}
} // namespace

namespace {
QList<Label> cleanedLabels(const QList<Label> &labels)
{
    QList<Label> list = uniqueByID(labels);
    // Items and defaults fall back to -1 when their label goes, so an entry with that ID must
    // exist. One that the list already has is kept, with its own title and place.
    if (std::none_of(list.cbegin(), list.cend(), [](const Label &entry) { return entry.ID == -1; }))
        list.prepend(Label(-1, QCoreApplication::translate("FOLProjectModel", "No Label"), QColor()));
    return list;
}

QList<Status> cleanedStatuses(const QList<Status> &statuses)
{
    QList<Status> list = uniqueByID(statuses);
    // The same guarantee for statuses, except that the added entry goes last instead of first.
    if (std::none_of(list.cbegin(), list.cend(), [](const Status &entry) { return entry.ID == -1; }))
        list.append(Status(-1, QCoreApplication::translate("FOLProjectModel", "No Status")));
    return list;
}
} // namespace

void FOLProjectModel::setLabels(const QList<Label> &labels)
{
    const QList<Label> list = cleanedLabels(labels);
    QSet<int> newIDs;
    const QSet<int> changed = changedIDs(m_labels, list, &newIDs);
    QList<BinderItem *> affected;
    // The walk only gathers items. They are changed and announced after m_labels is replaced,
    // because views answer dataChanged by calling label(), which would still find the old entries.
    forEachItem([&](BinderItem *item) {
        if (changed.contains(item->labelID))
            affected << item;
    });
    // The default may have named a label that is now gone; -1 is certain to be in the cleaned
    // list.
    if (!newIDs.contains(m_defaultLabelID))
        m_defaultLabelID = -1;
    m_labels = list;
    for (BinderItem *item : qAsConst(affected)) {
        // Only items whose label was removed lose it. Those whose label was renamed or recoloured
        // keep the ID, but are touched and repainted all the same.
        if (!newIDs.contains(item->labelID))
            item->labelID = -1;
        touchItem(item);
        const QModelIndex index = indexForItem(item);
        emit dataChanged(index, index);
    }
    emit labelsChanged();
    // Marked even when the new list equals the old one, as no comparison of the whole lists is
    // made.
    markProjectAsModified(true);
}

void FOLProjectModel::setStatusItems(const QList<Status> &statuses)
{
    const QList<Status> list = cleanedStatuses(statuses);
    QSet<int> newIDs;
    // The steps and their order match setLabels(): gather the items, replace the list, then
    // correct and announce each item.
    const QSet<int> changed = changedIDs(m_statuses, list, &newIDs);
    QList<BinderItem *> affected;
    forEachItem([&](BinderItem *item) {
        if (changed.contains(item->statusID))
            affected << item;
    });
    if (!newIDs.contains(m_defaultStatusID))
        m_defaultStatusID = -1;
    m_statuses = list;
    for (BinderItem *item : qAsConst(affected)) {
        // A removed status becomes -1, "No Status"; an edited one keeps its ID.
        if (!newIDs.contains(item->statusID))
            item->statusID = -1;
        touchItem(item);
        const QModelIndex index = indexForItem(item);
        emit dataChanged(index, index);
    }
    emit statusItemsChanged();
    markProjectAsModified(true);
}

void FOLProjectModel::setStoredLabels(const QList<Label> &labels)
{
    // Unlike setLabels(), this neither touches items nor marks the project. An item whose label ID
    // is missing from the list keeps that ID, and label() then answers with the colourless
    // default.
    m_labels = cleanedLabels(labels);
    // The default ID is checked against the list just stored, so it should be set before this call
    // or be checked by its own setter afterwards.
    if (std::none_of(m_labels.cbegin(), m_labels.cend(),
                     [this](const Label &entry) { return entry.ID == m_defaultLabelID; }))
        m_defaultLabelID = -1;
    emit labelsChanged();
}

void FOLProjectModel::setStoredStatusItems(const QList<Status> &statuses)
{
    // The counterpart of setStoredLabels(): items keep their status IDs, and only the default is
    // corrected.
    m_statuses = cleanedStatuses(statuses);
    if (std::none_of(m_statuses.cbegin(), m_statuses.cend(),
                     [this](const Status &entry) { return entry.ID == m_defaultStatusID; }))
        m_defaultStatusID = -1;
    emit statusItemsChanged();
}

// Keywords -------------------------------------------------------------------

QList<int> FOLProjectModel::keywordIDs(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? item->keywordIDs : QList<int>();
}

QStringList FOLProjectModel::keywordTitles(const QModelIndex &index) const
{
    QStringList titles;
    BinderItem *item = ownItem(index);
    if (!item)
        return titles;
    // Titles come in the order of the item's keyword IDs, one for each ID.
    for (int ID : qAsConst(item->keywordIDs))
        titles << m_keywordModel->title(m_keywordModel->indexForID(ID));
    return titles;
}

void FOLProjectModel::setKeywordTitles(const QModelIndex &index, const QStringList &titles)
{
    BinderItem *item = ownItem(index);
    if (!item)
        return;
    QList<int> IDs;
    for (const QString &title : titles) {
        QModelIndex keyword = m_keywordModel->indexForTitle(title);
        // A title that no keyword has is added as a new keyword at the top level, in row 0, which
        // is why index(0, 0) finds it right after. If the insertion fails, the index stays invalid
        // and the title is skipped.
        if (!keyword.isValid() && m_keywordModel->insertKeyword(0, QModelIndex(), title))
            keyword = m_keywordModel->index(0, 0);
        // The internal ID of a keyword index is the keyword's ID. Titles that lead to the same
        // keyword count once: "Sea", "Sea" gives a single ID.
        if (keyword.isValid() && !IDs.contains(int(keyword.internalId())))
            IDs << int(keyword.internalId());
    }
    // The list replaces the old one entirely, so an empty list of titles clears the item's
    // keywords. There is no comparison first: the item counts as changed even with the same
    // keywords.
    item->keywordIDs = IDs;
    itemChanged(item);
}

QModelIndexList FOLProjectModel::indexesWithKeywords(const QModelIndex &start, const QList<int> &IDs,
                                                     int maximum) const
{
    QModelIndexList result;
    // Without this check an empty list of IDs would match every item, as any set contains the
    // empty one. A negative maximum passes and means no limit, since counting down from it does
    // not reach 0.
    if (maximum == 0 || IDs.isEmpty())
        return result;
    const QSet<int> wanted(IDs.cbegin(), IDs.cend());
    auto carriesAll = [&wanted](BinderItem *item) {
        const QSet<int> has(item->keywordIDs.cbegin(), item->keywordIDs.cend());
        // The item must carry all the wanted keywords: with {4, 7} wanted, an item with 4, 7 and 9
        // matches and one with only 4 does not.
        return has.contains(wanted);
    };
    // Appends when wanted; false once the maximum is reached.
    auto visit = [&](const QModelIndex &index) {
        if (carriesAll(ownItem(index))) {
            result << index;
            if (--maximum == 0)
                return false;
        }
        return true;
    };
    // Visits the start, everything below it, then its following siblings in the same way; siblings
    // before it are left out. The loop ends when the next row has no item, and an invalid start
    // gives an empty result.
    for (QModelIndex current = start; ownItem(current); current = current.sibling(current.row() + 1, 0)) {
        if (!visit(current))
            return result;
        const QModelIndexList below = descendants(current);
        for (const QModelIndex &index : below) {
            if (!visit(index))
                return result;
        }
    }
    return result;
}

void FOLProjectModel::removeKeywordsFromDocuments(const QModelIndex &parent, int first, int last)
{
    // A removed keyword takes its descendants with it: items must lose those
    // IDs too, or a later keyword that reuses an ID would appear on them.
    QSet<int> removed;
    for (int row = first; row <= last; ++row) {
        // The rows are looked up in the keyword model, so this has to run while the keywords being
        // removed are still there.
        const QModelIndex rowIndex = m_keywordModel->index(row, 0, parent);
        if (!rowIndex.isValid())
            continue;
        // A stack of IDs replaces recursion: each ID taken off adds its children, until the whole
        // branch is in the set. If 5 has the children 6 and 7, removing 5 collects all three.
        QList<int> pending{int(rowIndex.internalId())};
        while (!pending.isEmpty()) {
            const int ID = pending.takeLast();
            removed.insert(ID);
            pending << m_keywordModel->keyword(ID).childIDs;
        }
    }
    forEachItem([&](BinderItem *item) {
        bool changed = false;
        // Going backwards keeps the remaining positions right after a removeAt(); going forwards
        // would skip the entry after each one removed.
        for (int i = item->keywordIDs.size() - 1; i >= 0; --i) {
            if (removed.contains(item->keywordIDs.at(i))) {
                item->keywordIDs.removeAt(i);
                changed = true;
            }
        }
        // Only items that lost a keyword are announced. They are not touched, so their modified
        // dates stay as they were.
        if (changed) {
            const QModelIndex index = indexForItem(item);
            emit dataChanged(index, index);
        }
    });
    markProjectAsModified(true);
}

void FOLProjectModel::updateKeywordsForDocuments(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    QSet<int> keywords;
    // The validity of topLeft is part of the loop condition, so an invalid range collects nothing
    // and no item is announced.
    for (int row = topLeft.row(); topLeft.isValid() && row <= bottomRight.row(); ++row) {
        const QModelIndex keyword = topLeft.sibling(row, 0);
        if (keyword.isValid())
            keywords.insert(int(keyword.internalId()));
    }
    QList<BinderItem *> affected;
    forEachItem([&](BinderItem *item) {
        for (int ID : qAsConst(item->keywordIDs)) {
            if (keywords.contains(ID)) {
                affected << item;
                // One match is enough; without the break an item with two changed keywords would
                // be listed and announced twice.
                break;
            }
        }
    });
    for (BinderItem *item : qAsConst(affected)) {
        // The items hold keyword IDs, which have not changed, so there is nothing to store in
        // them: views only need to fetch the titles or colours again.
        const QModelIndex index = indexForItem(item);
        emit dataChanged(index, index);
    }
}

// Collections ----------------------------------------------------------------

void FOLProjectModel::dropUnknownCollectionIDs()
{
    for (FOLCollectionMetaData &collection : m_collections) {
        // Only an arbitrary collection is a fixed list of items. collectionIndexes() does not read
        // the IDs of the other kinds, so they are left alone.
        if (collection.type != CollectionType::Arbitrary)
            continue;
        for (int i = collection.binderIDs.size() - 1; i >= 0; --i) {
            if (!indexForIdentity(collection.binderIDs.at(i)).isValid())
                collection.binderIDs.removeAt(i);
        }
    }
}

void FOLProjectModel::appendStandardCollections(bool titled)
{
    if (!addsStandardCollections())
        return;
    auto hasType = [this](CollectionType type) {
        return std::any_of(
            m_collections.cbegin(), m_collections.cend(),
            [type](const FOLCollectionMetaData &collection) { return collection.type == type; });
    };
    // A collection is added only if none of its type is there, so repeated calls add no
    // duplicates. When both are missing, the binder goes in before the search results.
    if (!hasType(CollectionType::Binder)) {
        FOLCollectionMetaData binder(CollectionType::Binder);
        if (titled)
            binder.title = tr("Binder", "Binder collection");
        m_collections << binder;
    }
    if (!hasType(CollectionType::RecentSearch)) {
        FOLCollectionMetaData results(CollectionType::RecentSearch);
        if (titled)
            results.title = tr("Search Results", "Search results collection");
        m_collections << results;
    }
}

void FOLProjectModel::setCollections(const QList<FOLCollectionMetaData> &collections)
{
    m_projectFileChanged = true;
    m_collections = collections;
    // The unknown IDs are dropped from the model's own list, not from the caller's. The items must
    // already be in the model by now, or their IDs would count as unknown.
    dropUnknownCollectionIDs();
    appendStandardCollections(false);
}

QModelIndexList FOLProjectModel::collectionIndexes(const FOLCollectionMetaData &collection) const
{
    QModelIndexList result;
    if (collection.type == CollectionType::RecentSearch || collection.type == CollectionType::SavedSearch) {
        // A search collection is worked out anew on each call, so without a search index it is
        // empty.
        if (!m_searchIndex)
            return result;
        // Must come before the search, or properties changed since the index last took them in
        // would be matched by their old values.
        m_searchIndex->refreshStaleProperties();
        const QList<int> found = m_searchIndex->search(collection);
        for (int ID : found) {
            const QModelIndex index = indexForIdentity(ID);
            // The index may still know an ID that no longer leads to an item here; such hits are
            // passed over.
            if (!index.isValid())
                continue;
            // The collection's own limits are applied to the hits one by one, and all must hold:
            // with Include and the Draft scope, a compiled item outside the draft is still left
            // out.
            if (collection.compileSetting == CollectionCompileSetting::Include && !includeInCompile(index))
                continue;
            if (collection.compileSetting == CollectionCompileSetting::Exclude && includeInCompile(index))
                continue;
            if (collection.searchScope == SearchScope::Draft && !isInDraft(index))
                continue;
            result << index;
        }
        return result;
    }
    // The remaining types, such as the binder collection, list no items through this method.
    if (collection.type != CollectionType::Arbitrary)
        return result;
    // The order of the stored IDs is the order of the result; IDs without an item are skipped, not
    // removed.
    for (int ID : collection.binderIDs) {
        const QModelIndex index = indexForIdentity(ID);
        if (index.isValid())
            result << index;
    }
    return result;
}

// References, favourites, template folder ------------------------------------

void FOLProjectModel::setProjectReferences(const QList<FOLReference> &references)
{
    if (references == m_projectReferences)
        return;
    m_projectReferences = references;
    emit referencesChanged();
    markProjectAsModified(true);
}

QModelIndexList FOLProjectModel::favoriteIndexes() const
{
    QModelIndexList result;
    const QModelIndexList all = descendants(rootIndex());
    for (const QModelIndex &index : all) {
        // ownItem() is used without a null check because descendants() is relied on to give only
        // indexes of this model's items.
        if (ownItem(index)->isFavorite)
            result << index;
    }
    return result;
}

QModelIndex FOLProjectModel::templateFolderIndex() const
{
    BinderItem *found = nullptr;
    forEachItem([&found](BinderItem *item) {
        if (item->isTemplateFolder)
            found = item;
        // The answer turns false with the find, so the walk can end at the first template folder.
        return !found;
    });
    return found ? indexForItem(found) : QModelIndex();
}

void FOLProjectModel::setTemplateFolder(const QModelIndex &index)
{
    const QModelIndex previous = templateFolderIndex();
    if (index == previous)
        return;
    // At most one item should carry the flag, so the old folder loses it before the new one gets
    // it. A listener to this first dataChanged finds no template folder at all.
    if (BinderItem *current = ownItem(previous)) {
        current->isTemplateFolder = false;
        emit dataChanged(previous, previous);
    }
    // An index without an item is allowed and leaves the project with no template folder.
    if (BinderItem *item = ownItem(index)) {
        item->isTemplateFolder = true;
        emit dataChanged(index, index);
    }
    // The choice is stored in the project file: a choice made alone must
    // reach the disk too. Items are not touched.
    markProjectAsModified(true);
    emit templateFolderChanged(index, previous);
}
