/*
 * Flattens part of a project's item tree into table rows, each holding its own copy of three
 * flags. setRoot fills the row list and a hash from item ID to row number together, and the two
 * must stay in step because questions about an item go through the hash to its row. Edits of one
 * cell or a whole column change the copies and announce it with dataChanged.
 */
#include "folcompilecontentmodel.h"

#include "folprojectmodel.h"

#include <QVector>

FOLCompileContentModel::FOLCompileContentModel(QObject *parent) : QAbstractTableModel(parent) {}

void FOLCompileContentModel::setRoot(const QModelIndex &root)
{
    beginResetModel();
    m_rows.clear();
    m_rowOfItem.clear();
    m_root = root;
    // An invalid root has no model, so the cast gives null and the table ends up empty.
    auto *model = qobject_cast<FOLProjectModel *>(const_cast<QAbstractItemModel *>(root.model()));
    if (model) {
        if (!model->isRootFolder(root)) {
            appendItem(model, root);
        } else {
            for (int row = 0; row < model->rowCount(root); ++row)
                appendItem(model, model->index(row, 0, root));
        }
    }
    endResetModel();
}

// Sends no row signals of its own, so it belongs between beginResetModel and endResetModel, as in
// setRoot; otherwise attached views would not learn of the new rows.
void FOLCompileContentModel::appendItem(FOLProjectModel *model, const QModelIndex &index)
{
    if (!model || !index.isValid())
        return;
    // The binder may nest deeply: walk it with a stack of its own.
    QList<QModelIndex> pending{index};
    while (!pending.isEmpty()) {
        const QModelIndex item = pending.takeLast();
        // The hash entry comes before the append, while the list's size is still the number of the
        // row about to be added: 0 for the first item.
        m_rowOfItem.insert(item.internalId(), m_rows.size());
        m_rows.append({item, model->includeInCompile(item), model->breakBeforeParagraph(item),
                       model->compileAsIs(item)});
        // Children go on the stack last to first, so the first is taken next. For A with children
        // B and C, and D below B, the rows come out as A, B, D, C.
        for (int row = model->rowCount(item) - 1; row >= 0; --row)
            pending.append(model->index(row, 0, item));
    }
}

QModelIndexList FOLCompileContentModel::compileItems(int documentSet) const
{
    QModelIndexList items;
    for (const Row &row : m_rows) {
        // A persistent index turns invalid when its item is removed from the project; the row
        // stays in the table but no longer compiles.
        if (!row.index.isValid())
            continue;
        if (documentSet == AllDocuments || (documentSet == IncludedDocuments && row.include) ||
            (documentSet == ExcludedDocuments && !row.include))
            items.append(row.index);
    }
    return items;
}

// The pointer leads into m_rows and holds only until the list changes.
const FOLCompileContentModel::Row *FOLCompileContentModel::rowOf(const QModelIndex &item) const
{
    if (!item.isValid())
        return nullptr;
    const auto found = m_rowOfItem.constFind(item.internalId());
    // A matching ID is not enough, as it was noted when the rows were filled. The row's persistent
    // index follows its item through moves, so comparing it also turns down an index of another
    // model or column.
    if (found == m_rowOfItem.constEnd() || m_rows.at(found.value()).index != item)
        return nullptr;
    return &m_rows.at(found.value());
}

bool FOLCompileContentModel::pageBreakBefore(const QModelIndex &index) const
{
    const Row *row = rowOf(index);
    return row && row->pageBreakBefore;
}

bool FOLCompileContentModel::compileAsIs(const QModelIndex &index) const
{
    const Row *row = rowOf(index);
    return row && row->asIs;
}

// Null for the title and for unknown columns, so callers must rule those out or test the result.
bool *FOLCompileContentModel::flagOf(Row &row, int column)
{
    switch (column) {
    case IncludeColumn:
        return &row.include;
    case PageBreakColumn:
        return &row.pageBreakBefore;
    case AsIsColumn:
        return &row.asIs;
    default:
        return nullptr;
    }
}

bool FOLCompileContentModel::isChecked(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return false;
    const Row &at = m_rows.at(row);
    switch (column) {
    case IncludeColumn:
        return at.include;
    case PageBreakColumn:
        return at.pageBreakBefore;
    case AsIsColumn:
        return at.asIs;
    default:
        return false;
    }
}

void FOLCompileContentModel::setColumnChecked(int column, bool checked)
{
    // Only columns 0, 2 and 3 get past this, which is why flagOf can be dereferenced below without
    // a test.
    if (m_rows.isEmpty() || column == TitleColumn || column < 0 || column >= 4)
        return;
    for (Row &row : m_rows)
        *flagOf(row, column) = checked;
    // One signal covers the whole column; the list is not empty here, so the last row's index is
    // valid.
    emit dataChanged(index(0, column), index(m_rows.size() - 1, column), {Qt::CheckStateRole});
}

int FOLCompileContentModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int FOLCompileContentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant FOLCompileContentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case IncludeColumn:
        return tr("Include");
    case TitleColumn:
        return tr("Title");
    case PageBreakColumn:
        return tr("Pg Break Before");
    case AsIsColumn:
        return tr("As-Is");
    default:
        return QVariant();
    }
}

QVariant FOLCompileContentModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= 4)
        return QVariant();
    const Row &row = m_rows.at(index.row());
    if (index.column() == TitleColumn) {
        // Title and icon are read from the project model at each call, not copied like the checks.
        if (role == Qt::DisplayRole || role == Qt::DecorationRole)
            return row.index.data(role);
        return QVariant();
    }
    if (role == Qt::CheckStateRole)
        return isChecked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags FOLCompileContentModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == TitleColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Without ItemIsUserCheckable the view would not turn a click on the check into a setData
    // call.
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

bool FOLCompileContentModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    bool ok = false;
    const int state = value.toInt(&ok);
    bool *flag = ok ? flagOf(m_rows[index.row()], index.column()) : nullptr;
    if (!flag)
        return false;
    // Only Qt::Checked, which is 2, sets the flag. A partial check, or a plain true that converts
    // to 1, clears it.
    const bool checked = state == Qt::Checked;
    if (*flag != checked) {
        *flag = checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    // Setting the value a cell already has still counts as success, but sends no signal.
    return true;
}
