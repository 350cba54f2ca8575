/*
 * Takes a snapshot of a binder item's stored values, compares two snapshots one value at a time,
 * and writes a single value back into an item. itemOf() builds the snapshot and resolves label,
 * status and keyword IDs to titles; same() compares those titles, while copy() hands on the raw
 * IDs. Both switch over the same enum, and keywords are the one value that same() compares but
 * copy() passes over. Nothing here keeps state between calls.
 */
#include "follistedvalues.h"

#include "folkeywordmodel.h"
#include "folxmlvalues.h"

#include <QPixmap>

namespace {

// The first entry with the ID gives the title. An ID that the list lacks gives an empty string
// just as a negative one does, so in same() an item with label 7 and no such entry equals an item
// with label -1.
template <typename Entry> QString titleOf(const QList<Entry> &list, int ID)
{
    if (ID < 0)
        return QString();
    for (const Entry &entry : list) {
        if (entry.ID == ID)
            return entry.title;
    }
    return QString();
}

} // namespace

FOLListedValues::Item FOLListedValues::itemOf(const BinderItem &item, const FOLKeywordModel *keywords,
                                              const QList<Label> &labels, const QList<Status> &statuses)
{
    Item values;
    values.labelID = item.labelID;
    values.statusID = item.statusID;
    values.label = titleOf(labels, item.labelID);
    values.status = titleOf(statuses, item.statusID);
    values.includeInCompile = item.includeInCompile;
    values.breakBeforeParagraph = item.breakBeforeParagraph;
    values.compileAsIs = item.compileAsIs;
    values.ignoresTitlePrefixAndSuffix = item.ignoresTitlePrefixAndSuffix;
    values.isFavorite = item.isFavorite;
    // Titles keep the order of the item's IDs, and same() compares the lists in order: "a, b"
    // differs from "b, a". Without a keyword model the index is invalid each time and the list
    // stays empty.
    for (int ID : item.keywordIDs) {
        const QModelIndex keyword = keywords ? keywords->indexForID(ID) : QModelIndex();
        // One the list lacks is none the file keeps.
        if (keyword.isValid())
            values.keywords << keywords->title(keyword);
    }
    values.targetType = item.targetType;
    values.targetNotify = item.targetNotify;
    values.targetCount = item.targetCount;
    values.iconFileName = item.iconFileName;
    values.showSynopsisImage = item.showSynopsisImage;
    values.indexCardImageFileExtension = item.indexCardImageFileExtension;
    values.preferredExternalApplication = item.preferredExternalApplication;
    values.references = item.references;
    values.textMode = item.textMode;
    values.imageScaleFactor = item.imageScaleFactor;
    values.imageRotation = item.imageRotation;
    values.imageScalesProportionally = item.imageScalesProportionally;
    // Neither this map nor the modification time has an enumerator in Value, so same() and copy()
    // pass over both; whoever needs them reads them from the snapshot directly.
    values.customMetaData = item.customMetaData;
    values.modified = item.modified;
    return values;
}

bool FOLListedValues::same(Value value, const Item &one, const Item &other)
{
    // There is no default label, so a compiler that checks switches over enums can report an
    // enumerator added without a case. Such a value would otherwise reach the end and count as
    // unchanged.
    switch (value) {
    case LabelValue:
        return one.label == other.label;
    case StatusValue:
        return one.status == other.status;
    case IncludeInCompile:
        return one.includeInCompile == other.includeInCompile;
    case PageBreakBefore:
        return one.breakBeforeParagraph == other.breakBeforeParagraph;
    case CompileAsIs:
        return one.compileAsIs == other.compileAsIs;
    case IgnoresTitlePrefixAndSuffix:
        return one.ignoresTitlePrefixAndSuffix == other.ignoresTitlePrefixAndSuffix;
    case Keywords:
        return one.keywords == other.keywords;
    case DocumentTarget:
        // The three fields are one value: a target of 500 with the notification on differs from
        // 500 with it off, and copy() then moves all three together.
        return one.targetType == other.targetType && one.targetNotify == other.targetNotify &&
               one.targetCount == other.targetCount;
    case Favorite:
        return one.isFavorite == other.isFavorite;
    case Icon:
        return one.iconFileName == other.iconFileName;
    case SynopsisImage:
        return one.showSynopsisImage == other.showSynopsisImage &&
               one.indexCardImageFileExtension == other.indexCardImageFileExtension;
    case ExternalApplication:
        return one.preferredExternalApplication == other.preferredExternalApplication;
    case References:
        return one.references == other.references;
    case TextMode:
        return one.textMode == other.textMode;
    case PictureSettings:
        // As the project file writes it: a factor read back may differ in
        // its last digits from the one in memory.
        return realToText(one.imageScaleFactor) == realToText(other.imageScaleFactor) &&
               one.imageRotation == other.imageRotation &&
               one.imageScalesProportionally == other.imageScalesProportionally;
    // The count is no value of an item, so it falls to the result below and never reports a
    // difference.
    case ValueCount:
        break;
    }
    return true;
}

void FOLListedValues::copy(Value value, const Item &from, BinderItem *to)
{
    switch (value) {
    case LabelValue:
        // Compared by title but copied by ID, without any lookup: the ID in the snapshot must
        // already be numbered as in the list that the receiving item uses. The same holds for the
        // status.
        to->labelID = from.labelID;
        break;
    case StatusValue:
        to->statusID = from.statusID;
        break;
    case IncludeInCompile:
        to->includeInCompile = from.includeInCompile;
        break;
    case PageBreakBefore:
        to->breakBeforeParagraph = from.breakBeforeParagraph;
        break;
    case CompileAsIs:
        to->compileAsIs = from.compileAsIs;
        break;
    case IgnoresTitlePrefixAndSuffix:
        to->ignoresTitlePrefixAndSuffix = from.ignoresTitlePrefixAndSuffix;
        break;
    case DocumentTarget:
        to->targetType = from.targetType;
        to->targetNotify = from.targetNotify;
        to->targetCount = from.targetCount;
        break;
    case Favorite:
        to->isFavorite = from.isFavorite;
        break;
    case Icon:
        to->iconFileName = from.iconFileName;
        break;
    case SynopsisImage:
        to->showSynopsisImage = from.showSynopsisImage;
        to->indexCardImageFileExtension = from.indexCardImageFileExtension;
        // The picture shown was made from the file it named.
        delete to->imageCache;
        // The item outlives its deleted picture, so the pointer must be cleared: otherwise it
        // would dangle, and copying this value again would delete it twice.
        to->imageCache = nullptr;
        break;
    case ExternalApplication:
        to->preferredExternalApplication = from.preferredExternalApplication;
        break;
    case References:
        to->references = from.references;
        break;
    case TextMode:
        to->textMode = from.textMode;
        break;
    case PictureSettings:
        to->imageScaleFactor = from.imageScaleFactor;
        to->imageRotation = from.imageRotation;
        to->imageScalesProportionally = from.imageScalesProportionally;
        break;
    case Keywords:
    case ValueCount:
        break;
    }
}
