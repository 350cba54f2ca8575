/*
 * Shows part of a FOLProjectModel to item views in one of two ways: as the tree below one chosen
 * item (root mode), or as a flat list of given source indexes (list mode). Reads and edits map a
 * proxy index to its source index and go on to the source model, whose change signals come back
 * through the forward handlers and leave as the proxy's own. Word and character totals are filled
 * on first demand and cached; structural changes drop the caches, changed data corrects them in
 * place. The "about to" handlers open a begin call and note it in m_pending, and the matching
 * "done" handler must follow to close that same call.
 */
#include "folprojectproxymodel.h"

#include "binderitem.h"
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QLocale>

#include <algorithm>
#include <utility>

namespace {

// The same columns that setData accepts. A column added here needs a case there too, or the view
// opens an editor whose value is then refused.
bool isEditableColumn(int column)
{
    switch (column) {
    case FOLProjectProxyModel::TitleColumn:
    case FOLProjectProxyModel::SynopsisColumn:
    case FOLProjectProxyModel::LabelColumn:
    case FOLProjectProxyModel::StatusColumn:
    case FOLProjectProxyModel::IncludeInCompileColumn:
    case FOLProjectProxyModel::PageBreakBeforeColumn:
    case FOLProjectProxyModel::PreserveFormattingColumn:
    case FOLProjectProxyModel::TargetColumn:
    case FOLProjectProxyModel::TargetTypeColumn:
        return true;
    default:
        return false;
    }
}

// Off when there are no application options. Read afresh on each call, so a changed option takes
// effect the next time a view asks for flags.
bool dropOnItemsAllowed()
{
    const FOLOptions *options = applicationOptions();
    return options && options->boolValue(FOLSettings::AllowDropOn);
}

} // namespace

FOLProjectProxyModel::FOLProjectProxyModel(QObject *parent) : QAbstractItemModel(parent) {}

// The root and the list point into the old model, so they go before the new one is taken. A caller
// sets one of them again afterwards to have rows to show.
void FOLProjectProxyModel::setSourceModel(FOLProjectModel *model)
{
    if (model == m_sourceModel)
        return;
    m_sourceRoot = QPersistentModelIndex();
    m_sourceList.clear();
    clearTotals();
    // Without this the old model would go on calling the handlers, which look everything up in
    // m_sourceModel.
    if (m_sourceModel)
        disconnect(m_sourceModel, nullptr, this, nullptr);
    m_sourceModel = model;
    if (!model)
        return;
    // Structural changes need both signals of a pair: the begin call must run while the source
    // still has its old rows, the end call once it has the new ones.
    connect(model, &QAbstractItemModel::dataChanged, this, &FOLProjectProxyModel::forwardDataChanged);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &FOLProjectProxyModel::forwardRowsAboutToBeInserted);
    connect(model, &QAbstractItemModel::rowsInserted, this, &FOLProjectProxyModel::forwardRowsInserted);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &FOLProjectProxyModel::forwardRowsAboutToBeRemoved);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &FOLProjectProxyModel::forwardRowsRemoved);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this,
            &FOLProjectProxyModel::forwardRowsAboutToBeMoved);
    connect(model, &QAbstractItemModel::rowsMoved, this, &FOLProjectProxyModel::forwardRowsMoved);
    connect(model, &FOLProjectModel::labelTitleChanged, this, &FOLProjectProxyModel::updateLabelTitle);
    connect(model, &FOLProjectModel::statusTitleChanged, this, &FOLProjectProxyModel::updateStatusTitle);
    // Saved at once or in the background.
    connect(model, &FOLProjectModel::saveFinished, this, &FOLProjectProxyModel::dropStalePlainText);
    // Turning modified is of no interest here; turning unmodified means the texts counted as plain
    // text have to be looked at again.
    connect(model, &FOLProjectModel::modifiedChanged, this, [this](bool modified) {
        if (!modified)
            dropStalePlainText();
    });
}

// Setting the root that is already shown sends no reset, so views keep their selection and their
// open branches.
void FOLProjectProxyModel::setSourceRoot(const QPersistentModelIndex &root)
{
    if (root == m_sourceRoot)
        return;
    beginResetModel();
    m_sourceRoot = root;
    m_sourceList.clear();
    clearTotals();
    endResetModel();
    // Sent after the reset, so that listeners already find the new rows. Both forms go out, since
    // a listener of the list must hear that it is now empty.
    emit sourceChanged(m_sourceRoot);
    emit sourceChanged(m_sourceList);
}

// Takes the place of any root. The order given by the caller is not kept, and an item given twice
// keeps two rows, which is why the handlers below walk the whole list instead of stopping at the
// first match.
void FOLProjectProxyModel::setSourceIndexes(const QList<QPersistentModelIndex> &indexes)
{
    beginResetModel();
    m_sourceRoot = QPersistentModelIndex();
    m_sourceList = indexes;
    // Binder order matters beyond looks: the totals of list mode run from the top row down. A
    // stable sort leaves indexes that compare equal in the order given.
    std::stable_sort(m_sourceList.begin(), m_sourceList.end(),
                     [](const QPersistentModelIndex &a, const QPersistentModelIndex &b) {
                         return FOLProjectModel::binderOrderLessThan(a, b);
                     });
    clearTotals();
    endResetModel();
    emit sourceChanged(m_sourceRoot);
    emit sourceChanged(m_sourceList);
}

// Null without a source model and also once the shown item is gone, because its persistent index
// turns invalid by itself. Callers take null as nothing to show.
BinderItem *FOLProjectProxyModel::rootItem() const
{
    return m_sourceModel && m_sourceRoot.isValid() ? m_sourceModel->itemForIndex(m_sourceRoot) : nullptr;
}

// In root mode an index carries its BinderItem as internal pointer. List mode indexes are created
// without one, so the mode is tested before the cast is used.
BinderItem *FOLProjectProxyModel::itemAt(const QModelIndex &proxyIndex) const
{
    return proxyIndex.isValid() && isRootMode() ? static_cast<BinderItem *>(proxyIndex.internalPointer())
                                                : nullptr;
}

// The walk starts at the parent, so the root does not count as under itself: it has no row of its
// own in the proxy.
bool FOLProjectProxyModel::isUnderRoot(const BinderItem *item) const
{
    const BinderItem *root = rootItem();
    if (!root || !item)
        return false;
    for (const BinderItem *ancestor = item->parent; ancestor; ancestor = ancestor->parent) {
        if (ancestor == root)
            return true;
    }
    return false;
}

// In root mode the column does not survive the mapping, as the lookup goes by item alone. Callers
// therefore pass the proxy's column along separately.
QModelIndex FOLProjectProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !m_sourceModel || proxyIndex.model() != this)
        return QModelIndex();
    if (isRootMode())
        return m_sourceModel->indexForItem(itemAt(proxyIndex));
    // A view may still hold an index from a longer list.
    if (proxyIndex.row() >= m_sourceList.size())
        return QModelIndex();
    // Invalid when the listed source row has gone in the meantime, so callers test the result
    // before using it.
    return m_sourceList.at(proxyIndex.row());
}

// The two modes treat the column differently: list mode keeps the source's column, root mode gives
// column 0. Of an item listed more than once, the first row is returned.
QModelIndex FOLProjectProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!m_sourceModel || !sourceIndex.isValid() || sourceIndex.model() != m_sourceModel)
        return QModelIndex();
    if (!isRootMode()) {
        // The search uses column 0 of the row, so that a source index in another column still
        // finds the item's entry.
        const int row =
            m_sourceList.indexOf(QPersistentModelIndex(sourceIndex.sibling(sourceIndex.row(), 0)));
        return row < 0 ? QModelIndex() : createIndex(row, sourceIndex.column());
    }
    BinderItem *item = m_sourceModel->itemForIndex(sourceIndex);
    // Items outside the shown branch, and the root itself, have no proxy index.
    if (!isUnderRoot(item))
        return QModelIndex();
    return createIndex(item->row(), 0, item);
}

// The answer and the index are kept apart because an invalid proxyParent is a proper result: it
// stands for the top level, whose source is the shown root. List mode says no, as its rows do not
// hang on a source parent.
bool FOLProjectProxyModel::isShownParent(const QModelIndex &sourceParent, QModelIndex *proxyParent) const
{
    if (!isRootMode())
        return false;
    if (sourceParent == m_sourceRoot) {
        *proxyParent = QModelIndex();
        return true;
    }
    *proxyParent = mapFromSource(sourceParent);
    return proxyParent->isValid();
}

// Structure.

int FOLProjectProxyModel::rowCount(const QModelIndex &parent) const
{
    if (!m_sourceModel)
        return 0;
    if (!isRootMode())
        return parent.isValid() ? 0 : m_sourceList.size();
    // By the convention of Qt's tree models children belong to column 0; the other cells of a row
    // have none.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const BinderItem *item = parent.isValid() ? itemAt(parent) : rootItem();
    return item ? item->children.size() : 0;
}

// A childless item reports no columns below it. index() checks against ColumnCount itself and does
// not depend on this answer.
int FOLProjectProxyModel::columnCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return ColumnCount;
    if (!isRootMode())
        return 0;
    const BinderItem *item = itemAt(parent);
    return item && !item->children.isEmpty() ? ColumnCount : 0;
}

QModelIndex FOLProjectProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount || !m_sourceModel)
        return QModelIndex();
    if (!isRootMode()) {
        if (parent.isValid() || row >= m_sourceList.size())
            return QModelIndex();
        // No pointer is stored in list mode; the row number alone leads back to the source through
        // m_sourceList.
        return createIndex(row, column);
    }
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    BinderItem *parentItem = parent.isValid() ? itemAt(parent) : rootItem();
    if (!parentItem || row >= parentItem->children.size())
        return QModelIndex();
    // Each cell of the row carries the item, so parent() and itemAt() need no search. Such an
    // index is good only as long as the item lives, which is why views must be told before rows
    // go.
    return createIndex(row, column, parentItem->children.at(row));
}

// In list mode itemAt gives null, which makes all rows top level, as a flat list needs.
QModelIndex FOLProjectProxyModel::parent(const QModelIndex &index) const
{
    const BinderItem *item = itemAt(index);
    if (!item)
        return QModelIndex();
    BinderItem *parentItem = item->parent;
    // Children of the shown root are top level here though they have a parent in the source. With
    // root A, its child B and B's child C, the parent of C is B, and the parent of B is the
    // invalid index.
    if (!parentItem || parentItem == rootItem() || !parentItem->parent)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

Qt::ItemFlags FOLProjectProxyModel::flags(const QModelIndex &index) const
{
    // The invalid index is the empty space around the rows. In root mode a drop there is welcome,
    // and dropMimeData takes it as a drop into the shown root.
    if (!index.isValid())
        return isRootMode() ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
    // Without m_itemDropsFollowOption items accept drops whatever the option says. In list mode
    // they do not, as dropMimeData refuses there.
    if (isRootMode() && (!m_itemDropsFollowOption || dropOnItemsAllowed()))
        result |= Qt::ItemIsDropEnabled;
    if (isEditableColumn(index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

Qt::DropActions FOLProjectProxyModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

// Values.

QVariant FOLProjectProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractItemModel::headerData(section, orientation, role);
    switch (section) {
    case TitleColumn:
        return tr("Title");
    case TypeColumn:
        return tr("Type");
    case SynopsisColumn:
        return tr("Synopsis");
    // A project may have its own word for labels; an empty one falls back to the standard word.
    // updateLabelTitle makes the views ask again when it changes.
    case LabelColumn: {
        const QString title = m_sourceModel ? m_sourceModel->labelTitle() : QString();
        return title.isEmpty() ? tr("Label") : title;
    }
    case StatusColumn: {
        const QString title = m_sourceModel ? m_sourceModel->statusTitle() : QString();
        return title.isEmpty() ? tr("Status") : title;
    }
    case CreatedColumn:
        return tr("Created Date");
    case ModifiedColumn:
        return tr("Modified Date");
    case WordCountColumn:
        return tr("Word Count");
    case CharacterCountColumn:
        return tr("Character Count");
    case TotalWordCountColumn:
        return tr("Total Word Count");
    case TotalCharacterCountColumn:
        return tr("Total Character Count");
    case IncludeInCompileColumn:
        return tr("Include in Draft");
    case PageBreakBeforeColumn:
        return tr("Page Break Before");
    case PreserveFormattingColumn:
        return tr("Preserve Formatting");
    case TargetColumn:
        return tr("Target");
    case TargetTypeColumn:
        return tr("Target Type");
    case ProgressColumn:
        return tr("Progress");
    default:
        return QAbstractItemModel::headerData(section, orientation, role);
    }
}

// The column is taken from the proxy index, since mapToSource may have dropped it.
QVariant FOLProjectProxyModel::data(const QModelIndex &index, int role) const
{
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // Totals are looked up by proxy index, not by source: in list mode they belong to the row,
        // and an item listed twice has a different running total in each place.
        if (index.column() == TotalWordCountColumn)
            return countValue(totals(index).words, totals(index));
        if (index.column() == TotalCharacterCountColumn)
            return countValue(totals(index).characters, totals(index));
        return displayValue(source, index.column());
    case Qt::EditRole:
        return editValue(source, index.column());
    case Qt::ToolTipRole:
        // A total may cover many texts, so no source is passed: the tip then gives no reason for a
        // single text, and there is no tip at all when everything was read whole.
        if (index.column() == TotalWordCountColumn)
            return countToolTip(tr("%1 words").arg(totals(index).words), totals(index), QModelIndex());
        if (index.column() == TotalCharacterCountColumn)
            return countToolTip(tr("%1 characters").arg(totals(index).characters), totals(index),
                                QModelIndex());
        return toolTipValue(source, index.column());
    case Qt::DecorationRole:
        if (index.column() == TypeColumn)
            return m_sourceModel->data(source, Qt::DecorationRole);
        if (index.column() == LabelColumn) {
            const Label label = m_sourceModel->label(source);
            // An ID of -1 means no label, hence no colour to show.
            return label.ID == -1 ? QVariant() : QVariant(label.color);
        }
        return QVariant();
    default:
        return QVariant();
    }
}

// What a cell shows, where editValue gives the raw value behind it: a label's title here, its ID
// there. Columns without a readable form of their own fall through to editValue.
QVariant FOLProjectProxyModel::displayValue(const QModelIndex &source, int column) const
{
    const QLocale locale;
    switch (column) {
    case TitleColumn:
        return m_sourceModel->data(source, Qt::DisplayRole);
    case SynopsisColumn: {
        // An empty text needs no item lookup, as there is nothing it could stand for.
        const QString shown = m_sourceModel->shownSynopsisText(source);
        // A synopsis whose file could not be read: a short mark in the
        // cell, as for one read in part; the tip says why and what to do.
        const BinderItem *item = shown.isEmpty() ? nullptr : m_sourceModel->itemForIndex(source);
        // Only a text equal to the notice for this very document is replaced by a short mark;
        // whatever else is shown passes unchanged.
        if (!item || !item->synopsisDocument ||
            shown != FOLProjectModel::unreadableDocumentText(item->synopsisDocument))
            return shown;
        const FOLProjectFolderFormat::PartialRead read =
            FOLProjectFolderFormat::partialRead(item->synopsisDocument);
        // The first flag set decides, so the order counts: a synopsis marked both deletedElsewhere
        // and gone is shown as deleted by another program.
        if (read.deletedElsewhere)
            return tr("Missing: another program deleted it.");
        if (read.gone)
            return tr("Missing: its file is gone.");
        if (read.missing)
            return tr("Missing: its file was left out of this copy.");
        return read.damaged ? tr("Not read: its file holds nothing readable.")
                            : tr("Not read: its file could not be read.");
    }
    case LabelColumn: {
        const Label label = m_sourceModel->label(source);
        return label.ID == -1 ? tr("No Label") : label.title;
    }
    case StatusColumn: {
        const Status status = m_sourceModel->status(source);
        return status.ID == -1 ? tr("No Status") : status.title;
    }
    case CreatedColumn:
        return locale.toString(m_sourceModel->created(source).toLocalTime(), QLocale::ShortFormat);
    case ModifiedColumn:
        return locale.toString(m_sourceModel->modified(source).toLocalTime(), QLocale::ShortFormat);
    // Items without a text of their own (PDF files, pictures, root folders)
    // count -1: they show no count at all.
    case WordCountColumn: {
        // The count is tested before it is formatted, since ownCounts turns -1 into 0 and would
        // make a picture look like an empty text.
        const int count = m_sourceModel->wordCount(source);
        return count < 0 ? QVariant() : countValue(count, ownCounts(source));
    }
    case CharacterCountColumn: {
        const int count = m_sourceModel->characterCount(source);
        return count < 0 ? QVariant() : countValue(count, ownCounts(source));
    }
    case TargetTypeColumn:
        switch (m_sourceModel->targetType(source)) {
        case TargetType::Words:
            return tr("Words");
        case TargetType::Characters:
            return tr("Characters");
        }
        return QVariant();
    default:
        return editValue(source, column);
    }
}

// The values editors start from, in the form setData takes back: IDs for label and status, a
// number for the target type. Progress is a fraction, so half of the target is 0.5, and has no
// case in setData.
QVariant FOLProjectProxyModel::editValue(const QModelIndex &source, int column) const
{
    switch (column) {
    case TitleColumn:
        return m_sourceModel->data(source, Qt::EditRole);
    case SynopsisColumn:
        return m_sourceModel->synopsisText(source);
    case LabelColumn:
        return m_sourceModel->labelID(source);
    case StatusColumn:
        return m_sourceModel->statusID(source);
    case IncludeInCompileColumn:
        return m_sourceModel->includeInCompile(source);
    case PageBreakBeforeColumn:
        return m_sourceModel->breakBeforeParagraph(source);
    case PreserveFormattingColumn:
        return m_sourceModel->compileAsIs(source);
    case TargetColumn:
        return m_sourceModel->targetCount(source);
    case TargetTypeColumn:
        return static_cast<int>(m_sourceModel->targetType(source));
    case ProgressColumn:
        return progress(source);
    default:
        return QVariant();
    }
}

// The two total columns are missing here because data() answers them before it comes to this.
QVariant FOLProjectProxyModel::toolTipValue(const QModelIndex &source, int column) const
{
    const QLocale locale;
    switch (column) {
    case TitleColumn:
    case SynopsisColumn:
        return m_sourceModel->synopsisToolTip(source);
    case LabelColumn:
    case StatusColumn:
        return displayValue(source, column);
    case CreatedColumn:
        return locale.toString(m_sourceModel->created(source).toLocalTime(), QLocale::LongFormat);
    case ModifiedColumn:
        return locale.toString(m_sourceModel->modified(source).toLocalTime(), QLocale::LongFormat);
    // Counted from the text's own words, not the subtree's, so the tip can name the reason when
    // that one text was not read whole.
    case WordCountColumn: {
        const int count = m_sourceModel->wordCount(source);
        return count < 0 ? QVariant() : countToolTip(tr("%1 words").arg(count), ownCounts(source), source);
    }
    case CharacterCountColumn: {
        const int count = m_sourceModel->characterCount(source);
        return count < 0 ? QVariant()
                         : countToolTip(tr("%1 characters").arg(count), ownCounts(source), source);
    }
    case IncludeInCompileColumn:
        return m_sourceModel->includeInCompile(source) ? tr("Include in compile")
                                                       : tr("Don't include in compile");
    case PageBreakBeforeColumn:
        return m_sourceModel->breakBeforeParagraph(source) ? tr("Break before paragraph")
                                                           : tr("Don't break before paragraph");
    case PreserveFormattingColumn:
        return m_sourceModel->compileAsIs(source) ? tr("Preserve formatting")
                                                  : tr("Don't preserve formatting");
    // No tip without a target, although the cell's value is then 0.0. With 250 counted towards a
    // target of 1000 the progress is 0.25 and the tip says "25.00 %"; with 1500 it says "150.00
    // %".
    case ProgressColumn:
        if (m_sourceModel->targetCount(source) < 1)
            return QVariant();
        // Towards the target of a text not read whole, as its words are.
        return countToolTip(tr("%1 %").arg(QString::number(progress(source) * 100.0, 'f', 2)),
                            ownCounts(source), source);
    default:
        return QVariant();
    }
}

// The type of the result varies: a plain number while all the texts counted were read whole,
// otherwise a string with a note on what is missing. Code that reads these cells must be ready for
// both.
QVariant FOLProjectProxyModel::countValue(int count, const Totals &counts) const
{
    if (counts.notRead == 0 && counts.readInPart == 0 && counts.plainText == 0)
        return count;
    return FOLProjectModel::withReadingNote(QLocale().toString(count), counts.texts, counts.notRead,
                                            counts.readInPart, counts.plainText);
}

// A valid source means the count is of one item, an invalid one that it is a total. When nothing
// is amiss the former still gets its number as a tip, the latter none.
QVariant FOLProjectProxyModel::countToolTip(const QString &counted, const Totals &counts,
                                            const QModelIndex &source) const
{
    if (counts.notRead == 0 && counts.readInPart == 0 && counts.plainText == 0)
        return source.isValid() ? QVariant(counted) : QVariant();
    QString tip = FOLProjectModel::withReadingNote(counted, counts.texts, counts.notRead, counts.readInPart,
                                                   counts.plainText);
    // Of one text, why: its file, and what became of it; of one read as
    // plain text, what the editor says over it.
    if (const QTextDocument *text = source.isValid() ? m_sourceModel->countedText(source) : nullptr) {
        // Not read comes before read in part. The last case is plain text, as one of the three
        // counts is above zero by now.
        const QString why = counts.notRead > 0      ? FOLProjectModel::unreadableReason(text)
                            : counts.readInPart > 0 ? FOLProjectModel::readInPartMark(text)
                                                    : FOLProjectModel::partialReadText(text);
        if (!why.isEmpty())
            tip += QLatin1Char('\n') + why;
    }
    return tip;
}

double FOLProjectProxyModel::progress(const QModelIndex &source) const
{
    // A target below 1 means none is set; returning early also keeps the division from a zero. The
    // result is not capped, so 1500 towards 1000 gives 1.5.
    const int target = m_sourceModel->targetCount(source);
    if (target < 1)
        return 0.0;
    return double(m_sourceModel->targetProgressCount(source)) / double(target);
}

// True means the value was handed to the source model, not that it differed from the old one. No
// dataChanged is sent from here: views hear of the edit when the source's own signal comes through
// forwardDataChanged.
bool FOLProjectProxyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QModelIndex source = mapToSource(index);
    if (!source.isValid() || role != Qt::EditRole)
        return false;
    switch (index.column()) {
    case TitleColumn:
        m_sourceModel->setTitle(source, value.toString());
        return true;
    case SynopsisColumn:
        m_sourceModel->setSynopsis(source, value.toString());
        return true;
    case LabelColumn:
        m_sourceModel->setLabelID(source, value.toInt());
        return true;
    case StatusColumn:
        m_sourceModel->setStatusID(source, value.toInt());
        return true;
    case IncludeInCompileColumn:
        m_sourceModel->setIncludeInCompile(source, value.toBool());
        return true;
    case PageBreakBeforeColumn:
        m_sourceModel->setBreakBeforeParagraph(source, value.toBool());
        return true;
    case PreserveFormattingColumn:
        m_sourceModel->setCompileAsIs(source, value.toBool());
        return true;
    case TargetColumn:
        m_sourceModel->setTargetCount(source, value.toInt());
        return true;
    case TargetTypeColumn: {
        bool isInt = false;
        const int type = value.toInt(&isInt);
        // toInt gives 0 for text that is no number, so without isInt such text would set type 0.
        // Other numbers are refused before the cast, which would take them unchecked.
        if (!isInt || (type != 0 && type != 1))
            return false;
        m_sourceModel->setTargetType(source, static_cast<TargetType>(type));
        return true;
    }
    default:
        return false;
    }
}

// Drag and drop.

QStringList FOLProjectProxyModel::mimeTypes() const
{
    return m_sourceModel ? m_sourceModel->mimeTypes() : QStringList();
}

// The source model packs the data, so it gets its own indexes; those that no longer have a source
// row are left out.
QMimeData *FOLProjectProxyModel::mimeData(const QModelIndexList &indexes) const
{
    if (!m_sourceModel)
        return nullptr;
    QModelIndexList sources;
    for (const QModelIndex &index : indexes) {
        const QModelIndex source = mapToSource(index);
        if (source.isValid())
            sources << source;
    }
    return m_sourceModel->mimeData(sources);
}

// Refused in list mode, whose rows stand in sorted order and say nothing of a place among the
// source's children.
bool FOLProjectProxyModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                        const QModelIndex &parent)
{
    if (!m_sourceModel || !isRootMode())
        return false;
    // A drop outside the rows goes into the shown root.
    const QModelIndex sourceParent = parent.isValid() ? mapToSource(parent) : QModelIndex(m_sourceRoot);
    if (!sourceParent.isValid())
        return false;
    // The row needs no mapping, as the children of a shown parent have the same row numbers in
    // both models. Row -1 means onto the parent itself, and Qt's convention wants column -1 with
    // it; a drop between rows gets column 0.
    return m_sourceModel->dropMimeData(data, action, row, row == -1 ? -1 : 0, sourceParent);
}

// Totals.

void FOLProjectProxyModel::Totals::add(const Totals &other)
{
    // The other side may hold negative amounts: updateTotals adds differences this way.
    words += other.words;
    characters += other.characters;
    texts += other.texts;
    notRead += other.notRead;
    readInPart += other.readInPart;
    plainText += other.plainText;
}

// The reading states are compared along with the counts, or a text now read whole with the same
// number of words would pass as unchanged and keep its note.
bool FOLProjectProxyModel::Totals::operator==(const Totals &other) const
{
    return words == other.words && characters == other.characters && texts == other.texts &&
           notRead == other.notRead && readInPart == other.readInPart && plainText == other.plainText;
}

FOLProjectProxyModel::Totals FOLProjectProxyModel::ownCounts(const QModelIndex &source) const
{
    // Items without a text of their own (root folders, research files)
    // answer -1: they add nothing.
    Totals counts;
    // Here -1 becomes 0; added as it is, a folder with ten pictures would lose ten words from its
    // total.
    counts.words = std::max(0, m_sourceModel->wordCount(source));
    counts.characters = std::max(0, m_sourceModel->characterCount(source));
    // An item without a counted text leaves texts and the three reading states at zero.
    if (const QTextDocument *text = m_sourceModel->countedText(source)) {
        counts.texts = 1;
        counts.notRead = FOLProjectModel::unreadTexts({text});
        counts.readInPart = FOLProjectModel::textsReadInPart({text});
        counts.plainText = FOLProjectModel::textsReadAsPlainText({text});
    }
    return counts;
}

// Works from the leaves up and stores two results per item: its own counts, which updateTotals
// later compares against, and the sum of its subtree. An item of 100 words with children of 50 and
// 30 gets 100 and 180.
FOLProjectProxyModel::Totals FOLProjectProxyModel::fillSubtreeTotals(BinderItem *item) const
{
    const Totals own = ownCounts(m_sourceModel->indexForItem(item));
    m_ownCounts.insert(item, own);
    Totals sum = own;
    for (BinderItem *child : qAsConst(item->children)) {
        const Totals childTotals = fillSubtreeTotals(child);
        sum.add(childTotals);
    }
    m_totals.insert(item, sum);
    return sum;
}

// Called from const reads such as data(), so it touches nothing but the caches. One pass fills
// them for all the rows, including those no view has asked for yet.
void FOLProjectProxyModel::fillTotals() const
{
    clearTotals();
    // Also set when there is nothing to count, so that an empty proxy does not try again on each
    // read.
    m_totalsValid = true;
    if (!m_sourceModel)
        return;
    if (isRootMode()) {
        // The root has no row, so it gets no entry; each of its children starts a subtree of its
        // own.
        if (BinderItem *root = rootItem()) {
            for (BinderItem *child : qAsConst(root->children))
                fillSubtreeTotals(child);
        }
        return;
    }
    // In list mode a total runs from the top row to this one: rows of 100, 50 and 30 words show
    // 100, 150 and 180. An item listed twice is added twice.
    Totals running;
    for (const QPersistentModelIndex &source : qAsConst(m_sourceList)) {
        const BinderItem *item = m_sourceModel->itemForIndex(source);
        const Totals own = source.isValid() ? ownCounts(source) : Totals();
        if (item && source.isValid())
            m_ownCounts.insert(item, own);
        running.add(own);
        // Appended for an invalid index too, with nothing added, so that entry and row numbers
        // stay in step.
        m_listTotals.append(running);
    }
}

// Fills the caches on first use. A row or item without an entry gets a Totals of its default
// value.
FOLProjectProxyModel::Totals FOLProjectProxyModel::totals(const QModelIndex &proxyIndex) const
{
    if (!m_totalsValid)
        fillTotals();
    if (isRootMode())
        return m_totals.value(itemAt(proxyIndex));
    return m_listTotals.value(proxyIndex.row());
}

// The keys are item pointers, so this has to run whenever rows come, go or move, before a view can
// ask again. The next call of totals() then counts everything anew.
void FOLProjectProxyModel::clearTotals() const
{
    m_totalsValid = false;
    m_totals.clear();
    m_listTotals.clear();
    m_ownCounts.clear();
}

// Corrects the cached totals after one item changed, without counting the others again. It
// announces just the other rows whose totals moved; the item's own row is left to the caller.
void FOLProjectProxyModel::updateTotals(const QModelIndex &source)
{
    // Nothing has been counted yet, so the first read will see the new text anyway.
    if (!m_totalsValid)
        return;
    BinderItem *item = m_sourceModel->itemForIndex(source);
    const auto own = m_ownCounts.find(item);
    // An item without an entry, such as the shown root, is part of no total.
    if (own == m_ownCounts.end())
        return;
    const Totals counts = ownCounts(source);
    // A text read anew may hold the same words and no longer be read in part.
    if (counts == *own)
        return;
    // From here on change holds new minus old. A text going from 100 to 120 words adds 20, one
    // going to 70 adds -30, and the reading states move in the same way.
    Totals change = counts;
    change.words -= own->words;
    change.characters -= own->characters;
    change.texts -= own->texts;
    change.notRead -= own->notRead;
    change.readInPart -= own->readInPart;
    change.plainText -= own->plainText;
    *own = counts;
    if (isRootMode()) {
        const BinderItem *root = rootItem();
        // The difference goes to the item and to its ancestors, stopping short of the root, which
        // has no total.
        for (BinderItem *row = item; row && row != root; row = row->parent) {
            m_totals[row].add(change);
            // The caller announces the item's whole row itself.
            if (row != item) {
                const QModelIndex shown = createIndex(row->row(), TotalWordCountColumn, row);
                emit dataChanged(shown, shown.sibling(shown.row(), TotalCharacterCountColumn));
            }
        }
        return;
    }
    // Every row from the first listing of the item on moves.
    int first = -1;
    // The running totals are built again from the stored own counts, where the changed item's
    // entry is already the new one, so no other text has to be counted.
    Totals running;
    for (int row = 0; row < m_sourceList.size(); ++row) {
        const QPersistentModelIndex &listed = m_sourceList.at(row);
        const Totals listedOwn =
            listed.isValid() ? m_ownCounts.value(m_sourceModel->itemForIndex(listed)) : Totals();
        running.add(listedOwn);
        m_listTotals[row] = running;
        if (first == -1 && listed == source)
            first = row;
    }
    // Rows above the first listing keep their totals. With five rows and the item in row 2, rows 3
    // and 4 are announced here and row 2 by the caller.
    if (first != -1 && first + 1 < m_sourceList.size()) {
        emit dataChanged(index(first + 1, TotalWordCountColumn),
                         index(m_sourceList.size() - 1, TotalCharacterCountColumn));
    }
}

// Run after a save: counts the items again that were last counted as plain text, so that cells
// whose text is no longer such lose their note. Nothing to do before totals were first asked for.
void FOLProjectProxyModel::dropStalePlainText()
{
    if (!m_totalsValid || !m_sourceModel)
        return;
    // Gathered first, because updateTotals writes to m_ownCounts, which this loop is walking.
    QList<BinderItem *> plain;
    for (auto own = m_ownCounts.cbegin(); own != m_ownCounts.cend(); ++own) {
        if (own->plainText > 0)
            plain << const_cast<BinderItem *>(own.key());
    }
    // Each row's own cells as well as the totals it moves.
    for (BinderItem *item : qAsConst(plain)) {
        const QModelIndex source = m_sourceModel->indexForItem(item);
        if (!source.isValid())
            continue;
        // Before the signals below, as a view may read the cells again at once and must find the
        // new totals.
        updateTotals(source);
        if (isRootMode()) {
            const QModelIndex shown = mapFromSource(source);
            if (shown.isValid())
                emit dataChanged(shown, shown.sibling(shown.row(), ProgressColumn));
            continue;
        }
        // No break after a match: the item may be listed in several rows.
        for (int position = 0; position < m_sourceList.size(); ++position) {
            if (m_sourceList.at(position) == source)
                emit dataChanged(index(position, 0), index(position, ProgressColumn));
        }
    }
}

// Changes of the source model.

void FOLProjectProxyModel::forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // The source's columns are not carried over. One source value can show in several cells here,
    // so whole rows are announced.
    const int last = std::max(topLeft.row(), bottomRight.row());
    for (int row = topLeft.row(); row <= last; ++row) {
        const QModelIndex source = topLeft.sibling(row, 0);
        if (isRootMode()) {
            // The shown root has no row to announce, so its change goes out as sourceChanged; the
            // mapping below then gives no index for it.
            if (source == m_sourceRoot)
                emit sourceChanged(m_sourceRoot);
            const QModelIndex shown = mapFromSource(source);
            if (!shown.isValid())
                continue;
            // The totals are put right before dataChanged, which makes views read them.
            updateTotals(source);
            emit dataChanged(shown, shown.sibling(shown.row(), ProgressColumn));
            continue;
        }
        // Set at the first match, so that the totals are worked out once though the item may fill
        // several rows, all of which are announced.
        bool listed = false;
        for (int position = 0; position < m_sourceList.size(); ++position) {
            if (m_sourceList.at(position) != source)
                continue;
            if (!listed)
                updateTotals(source);
            listed = true;
            emit dataChanged(index(position, 0), index(position, ProgressColumn));
        }
    }
}

// Rows keep their numbers below a shown parent, so first and last pass unchanged. Inserts
// elsewhere, and any in list mode, leave the rows here alone and nothing pending.
void FOLProjectProxyModel::forwardRowsAboutToBeInserted(const QModelIndex &parent, int first, int last)
{
    QModelIndex proxyParent;
    m_pending = Pending::Nothing;
    if (isShownParent(parent, &proxyParent)) {
        beginInsertRows(proxyParent, first, last);
        m_pending = Pending::Insert;
    }
}

void FOLProjectProxyModel::forwardRowsInserted(const QModelIndex &, int, int)
{
    // Before endInsertRows, during which views may already ask for the new totals.
    clearTotals();
    // An end call without its begin would break the model, so m_pending alone decides, not a
    // second look at the parent.
    if (m_pending == Pending::Insert)
        endInsertRows();
    m_pending = Pending::Nothing;
}

// In list mode the whole list is reset: a listed item may also go as a descendant of a removed
// row, and the row numbers given here do not tell that.
void FOLProjectProxyModel::forwardRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    m_pending = Pending::Nothing;
    if (!isRootMode()) {
        if (m_sourceList.isEmpty())
            return;
        beginResetModel();
        m_pending = Pending::Reset;
        return;
    }
    // The shown item itself going (with an ancestor, say): the proxy then
    // shows nothing, and its views must hear of it before the rows go.
    for (QModelIndex above = m_sourceRoot; above.isValid(); above = above.parent()) {
        // Tests each level from the shown item upwards. If it lies in a folder at row 5 and rows 4
        // to 6 beside that folder go, the match is found at the folder's level.
        if (above.parent() == parent && above.row() >= first && above.row() <= last) {
            // The root needs no clearing: its persistent index turns invalid with the removal, and
            // after the reset rowCount is 0.
            beginResetModel();
            m_pending = Pending::Reset;
            return;
        }
    }
    QModelIndex proxyParent;
    if (isShownParent(parent, &proxyParent)) {
        beginRemoveRows(proxyParent, first, last);
        m_pending = Pending::Remove;
    }
}

void FOLProjectProxyModel::forwardRowsRemoved(const QModelIndex &, int, int)
{
    clearTotals();
    // Taken out before the end call, so that a change set off by a view during that call finds
    // nothing pending.
    const Pending pending = std::exchange(m_pending, Pending::Nothing);
    if (pending == Pending::Remove) {
        endRemoveRows();
    } else if (pending == Pending::Reset) {
        // The persistent indexes of removed rows are invalid by now. They are dropped while the
        // reset is still open, so that views find the shortened list when it ends.
        m_sourceList.erase(
            std::remove_if(m_sourceList.begin(), m_sourceList.end(),
                           [](const QPersistentModelIndex &index) { return !index.isValid(); }),
            m_sourceList.end());
        endResetModel();
    }
}

// A move can look different from here: as a move when both parents are shown, as a removal when
// rows leave the shown branch, and as an insertion when they enter it.
void FOLProjectProxyModel::forwardRowsAboutToBeMoved(const QModelIndex &sourceParent, int first, int last,
                                                     const QModelIndex &destinationParent, int destinationRow)
{
    m_pending = Pending::Nothing;
    QModelIndex proxySource;
    QModelIndex proxyDestination;
    const bool sourceShown = isShownParent(sourceParent, &proxySource);
    const bool destinationShown = isShownParent(destinationParent, &proxyDestination);
    if (sourceShown && destinationShown) {
        // Qt refuses a move that would change nothing or put rows inside themselves, and opens no
        // operation then. A reset takes its place, so that views read the rows anew whatever the
        // source does.
        if (beginMoveRows(proxySource, first, last, proxyDestination, destinationRow)) {
            m_pending = Pending::Move;
        } else {
            beginResetModel();
            m_pending = Pending::Reset;
        }
    } else if (sourceShown) {
        beginRemoveRows(proxySource, first, last);
        m_pending = Pending::Remove;
    } else if (destinationShown) {
        // The new rows start at the destination and keep their number: rows 3 to 5 moved to row 2
        // come in as rows 2 to 4.
        beginInsertRows(proxyDestination, destinationRow, destinationRow + last - first);
        m_pending = Pending::Insert;
    }
}

void FOLProjectProxyModel::forwardRowsMoved(const QModelIndex &, int, int, const QModelIndex &, int)
{
    clearTotals();
    // Closes whichever operation the handler before the move opened. Each begin call needs its own
    // end call, so a kind of Pending added there needs a case here.
    switch (std::exchange(m_pending, Pending::Nothing)) {
    case Pending::Move:
        endMoveRows();
        break;
    case Pending::Remove:
        endRemoveRows();
        break;
    case Pending::Insert:
        endInsertRows();
        break;
    case Pending::Reset:
        endResetModel();
        break;
    case Pending::Nothing:
        break;
    }
}

// The header text is not passed along; views ask headerData again, which reads the title from the
// source model.
void FOLProjectProxyModel::updateLabelTitle()
{
    emit headerDataChanged(Qt::Horizontal, LabelColumn, LabelColumn);
}

void FOLProjectProxyModel::updateStatusTitle()
{
    emit headerDataChanged(Qt::Horizontal, StatusColumn, StatusColumn);
}
