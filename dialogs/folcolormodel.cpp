/*
 * Serves a fixed two-level tree of colour settings to item views and keeps the edited colours in a
 * map until writeColors is called. The constructor sorts the ids into groups once, and index,
 * parent and rowCount answer from those lists. An index carries its colour id as internal id, so a
 * row finds its colour without a node object. readColors has to run before setColorAt can change
 * anything, since that method refuses ids the map does not hold.
 */
#include "folcolormodel.h"

#include "foloptions.h"

#include <algorithm>

namespace {
// Must equal the size of the m_groups array, which the index checks below rely on.
constexpr int groupCount = 3;
}

FOLColorModel::FOLColorModel(QObject *parent) : QAbstractItemModel(parent)
{
    // Ids whose group number is outside 0 to 2 are dropped: they get no row and are neither read
    // nor written.
    const QMap<FOLSettings::ColorKey, int> groups = FOLOptions::colorGroups();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (it.value() >= 0 && it.value() < groupCount)
            m_groups[it.value()].append(it.key());
    }
    for (QList<FOLSettings::ColorKey> &ids : m_groups)
        std::sort(ids.begin(), ids.end());
}

bool FOLColorModel::isColorRow(const QModelIndex &index)
{
    return index.isValid() && index.internalId() != GroupRow;
}

FOLSettings::ColorKey FOLColorModel::colorId(const QModelIndex &index)
{
    return FOLSettings::ColorKey(index.internalId());
}

// A colour's index packs the id, not the position: row 1 under group 2 carries the second id of
// m_groups[2]. Colour rows have no children, so a colour row as parent gives an invalid index.
QModelIndex FOLColorModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < groupCount ? createIndex(row, 0, GroupRow) : QModelIndex();
    if (parent.model() != this || isColorRow(parent) || parent.row() >= groupCount)
        return QModelIndex();
    const QList<FOLSettings::ColorKey> &ids = m_groups[parent.row()];
    return row < ids.size() ? createIndex(row, 0, quintptr(ids.at(row))) : QModelIndex();
}

QModelIndex FOLColorModel::indexForColor(FOLSettings::ColorKey id) const
{
    for (int group = 0; group < groupCount; ++group) {
        const int row = m_groups[group].indexOf(id);
        if (row >= 0)
            return createIndex(row, 0, quintptr(id));
    }
    return QModelIndex();
}

// The index holds no group number, so the group is found by searching the lists for the id. Group
// rows are top level and give an invalid parent.
QModelIndex FOLColorModel::parent(const QModelIndex &child) const
{
    if (!isColorRow(child))
        return QModelIndex();
    for (int group = 0; group < groupCount; ++group) {
        if (m_groups[group].contains(colorId(child)))
            return createIndex(group, 0, GroupRow);
    }
    return QModelIndex();
}

int FOLColorModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return groupCount;
    if (isColorRow(parent) || parent.row() >= groupCount)
        return 0;
    return m_groups[parent.row()].size();
}

int FOLColorModel::columnCount(const QModelIndex &parent) const
{
    return isColorRow(parent) ? 0 : 1;
}

QVariant FOLColorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();
    if (!isColorRow(index))
        return role == Qt::DisplayRole ? FOLOptions::colorGroupTitle(index.row()) : QVariant();
    if (role == Qt::DisplayRole)
        return FOLOptions::colorTitle(colorId(index));
    if (role == Qt::EditRole)
        return color(colorId(index));
    return QVariant();
}

QVariant FOLColorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Color Setting");
    return QAbstractItemModel::headerData(section, orientation, role);
}

// Views that need to hear of an edit are served by setColorAt, which emits dataChanged.
bool FOLColorModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isColorRow(index) || index.model() != this || !value.canConvert<QColor>())
        return false;
    m_colors.insert(colorId(index), value.value<QColor>());
    return true;
}

QColor FOLColorModel::color(FOLSettings::ColorKey id) const
{
    return m_colors.value(id, QColor(Qt::white));
}

bool FOLColorModel::setColorAt(FOLSettings::ColorKey id, const QColor &color)
{
    if (!m_colors.contains(id))
        return false;
    m_colors.insert(id, color);
    const QModelIndex changed = indexForColor(id);
    emit dataChanged(changed, changed);
    return true;
}

void FOLColorModel::readColors(const FOLOptions *store)
{
    // The rows stay the same, but the reset makes attached views fetch each colour again.
    beginResetModel();
    m_colors.clear();
    for (const QList<FOLSettings::ColorKey> &ids : m_groups) {
        for (const FOLSettings::ColorKey id : ids)
            m_colors.insert(id, store->colorValue(id));
    }
    endResetModel();
}

void FOLColorModel::writeColors(FOLOptions *store) const
{
    for (const QList<FOLSettings::ColorKey> &ids : m_groups) {
        for (const FOLSettings::ColorKey id : ids) {
            // A colour never read is left alone rather than stored as no colour.
            if (m_colors.contains(id))
                store->setColor(id, m_colors.value(id));
        }
    }
}
