/*
 * Presents a tree of keywords to Qt views and lets them edit, drag and drop it. m_keywords finds a
 * keyword by its ID; each keyword holds its parent's ID and its children's IDs in row order, and
 * m_topLevel does the same for the keywords whose parent is -1. A model index carries the ID,
 * while its row is the position in the sibling list, so a move must change both the lists and the
 * parent ID. Structural changes are made between Qt's begin and end calls, then modelChanged is
 * emitted. Drags carry titles, which a move looks up again on the drop.
 */
#include "folkeywordmodel.h"

#include "folicon.h"

#include <QMimeData>
#include <QVector>

#include <cstdlib>

namespace {
// simplified() turns this character into a plain space, so a title stored by setTitle or
// insertKeyword cannot contain it and a joined drag splits back into the same titles.
const QChar LineSeparator(0x2028);
}

FOLKeywordModel::FOLKeywordModel(QObject *parent) : QAbstractItemModel(parent) {}

FOLKeywordModel::~FOLKeywordModel() = default;

// The ordered children of a keyword, or the top level for -1; null for an unknown ID. The pointer
// leads into m_keywords, so it must not be kept across an insert or erase there.
QList<int> *FOLKeywordModel::childList(int parentID)
{
    if (parentID == -1)
        return &m_topLevel;
    auto it = m_keywords.find(parentID);
    return it == m_keywords.end() ? nullptr : &it->childIDs;
}

const QList<int> *FOLKeywordModel::childList(int parentID) const
{
    return const_cast<FOLKeywordModel *>(this)->childList(parentID);
}

// Counts the keyword itself and its ancestors: 0 for -1 or an unknown ID, 1 for a top-level
// keyword, 2 for its child.
int FOLKeywordModel::nestingLevel(int ID) const
{
    int level = 0;
    // A damaged chain that loops ends at the number of keywords.
    for (int next = ID; next != -1 && level <= m_keywords.size(); ++level) {
        const auto it = m_keywords.constFind(next);
        if (it == m_keywords.constEnd())
            break;
        next = it->parentID;
    }
    return level;
}

// Counts levels from the keyword down, itself included: 1 without children, 0 for an unknown ID.
// Added to the nestingLevel of a new parent, it gives the deepest level a move would reach.
int FOLKeywordModel::subtreeDepth(int ID) const
{
    int deepest = 0;
    QVector<QPair<int, int>> pending{{ID, 1}};
    while (!pending.isEmpty()) {
        const QPair<int, int> entry = pending.takeLast();
        const auto it = m_keywords.constFind(entry.first);
        if (it == m_keywords.constEnd())
            continue;
        deepest = qMax(deepest, entry.second);
        for (int child : it->childIDs)
            pending.append({child, entry.second + 1});
    }
    return deepest;
}

int FOLKeywordModel::parentIDOf(const QModelIndex &parent) const
{
    return parent.isValid() ? int(parent.internalId()) : -1;
}

QModelIndex FOLKeywordModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column != 0 || (parent.isValid() && parent.model() != this))
        return QModelIndex();
    const QList<int> *children = childList(parentIDOf(parent));
    if (!children || row >= children->size())
        return QModelIndex();
    return createIndex(row, 0, quintptr(children->at(row)));
}

QModelIndex FOLKeywordModel::parent(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return QModelIndex();
    auto it = m_keywords.constFind(int(index.internalId()));
    if (it == m_keywords.constEnd() || it->parentID == -1)
        return QModelIndex();
    return indexForID(it->parentID);
}

int FOLKeywordModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && (parent.model() != this || parent.column() != 0))
        return 0;
    const QList<int> *children = childList(parentIDOf(parent));
    return children ? children->size() : 0;
}

int FOLKeywordModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// Finds the row by searching the sibling list, so the cost grows with the number of siblings. For
// -1 the result is the invalid index, which is what Qt's begin calls expect for the top level.
QModelIndex FOLKeywordModel::indexForID(int ID) const
{
    auto it = m_keywords.constFind(ID);
    if (ID == -1 || it == m_keywords.constEnd())
        return QModelIndex();
    const QList<int> *siblings = childList(it->parentID);
    const int row = siblings ? siblings->indexOf(ID) : -1;
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(ID));
}

// Ignores case and extra white space, so " Red  Fox " finds "red fox". insertKeyword relies on
// this to refuse a duplicate, and dropMimeData to find the keywords being moved.
QModelIndex FOLKeywordModel::indexForTitle(const QString &title) const
{
    const QString wanted = title.simplified();
    for (auto it = m_keywords.constBegin(); it != m_keywords.constEnd(); ++it) {
        if (it->title.compare(wanted, Qt::CaseInsensitive) == 0)
            return indexForID(it.key());
    }
    return QModelIndex();
}

QString FOLKeywordModel::title(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return QString();
    return m_keywords.value(int(index.internalId())).title;
}

QColor FOLKeywordModel::color(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return QColor();
    return m_keywords.value(int(index.internalId())).color;
}

QVariant FOLKeywordModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();
    auto it = m_keywords.constFind(int(index.internalId()));
    if (it == m_keywords.constEnd())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return it->title;
    case Qt::DecorationRole:
        return colorSwatchIcon(it->color, false).icon;
    case ColorRole:
        return it->color;
    default:
        return QVariant();
    }
}

bool FOLKeywordModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return value.canConvert<QString>() && setTitle(index, value.toString());
    // The decoration is read as an icon but set as a colour, from which data draws the icon.
    case Qt::DecorationRole:
    case ColorRole:
        return value.canConvert<QColor>() && setColor(index, value.value<QColor>());
    default:
        return false;
    }
}

bool FOLKeywordModel::setTitle(const QModelIndex &index, const QString &title)
{
    const QString simplified = title.simplified();
    if (simplified.isEmpty() || !index.isValid() || index.model() != this)
        return false;
    auto it = m_keywords.find(int(index.internalId()));
    if (it == m_keywords.end())
        return false;
    it->title = simplified;
    emit dataChanged(index, index);
    emit modelChanged();
    return true;
}

bool FOLKeywordModel::setColor(const QModelIndex &index, const QColor &color)
{
    if (!index.isValid() || index.model() != this)
        return false;
    auto it = m_keywords.find(int(index.internalId()));
    if (it == m_keywords.end())
        return false;
    it->color = color;
    emit dataChanged(index, index);
    emit modelChanged();
    return true;
}

Qt::ItemFlags FOLKeywordModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the empty area of a view; a drop there goes to the top level.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
           Qt::ItemIsEnabled;
}

Qt::DropActions FOLKeywordModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions FOLKeywordModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

// The lowest unused ID from 1 up: with 1, 2 and 4 taken it gives 3. The ID of a removed keyword is
// therefore given out again.
int FOLKeywordModel::nextFreeID() const
{
    int ID = 1;
    while (m_keywords.contains(ID))
        ++ID;
    return ID;
}

bool FOLKeywordModel::insertKeyword(int row, const QModelIndex &parent, const QString &title)
{
    const QString simplified = title.simplified();
    if (simplified.isEmpty() || indexForTitle(simplified).isValid())
        return false;
    if (parent.isValid() && parent.model() != this)
        return false;
    const int parentID = parentIDOf(parent);
    QList<int> *children = childList(parentID);
    // The new keyword lies one level below its parent, so a parent already at the limit can take
    // none.
    if (!children || nestingLevel(parentID) >= MaximumNestingDepth)
        return false;
    row = qBound(0, row, children->size());

    // The mask leaves the three colour bytes, and fromRgb ignores alpha, so the colour is opaque.
    Keyword keyword(nextFreeID(), parentID, simplified, QColor::fromRgb(QRgb(std::rand() & 0xFFFFFF)));
    beginInsertRows(parent, row, row);
    m_keywords.insert(keyword.ID, keyword);
    // Looked up again because the insert above may have moved the keyword that holds the list.
    childList(parentID)->insert(row, keyword.ID);
    endInsertRows();
    emit modelChanged();
    return true;
}

// Adds a keyword under an ID the caller chose, after its siblings. The parent must be there
// already, so a tree is built from the top down, siblings in order. An ID that is negative or
// taken gives an invalid index and changes nothing.
QModelIndex FOLKeywordModel::addKeywordWithID(int ID, int parentID)
{
    if (ID < 0 || m_keywords.contains(ID) || ID == parentID)
        return QModelIndex();
    QList<int> *children = childList(parentID);
    if (!children)
        return QModelIndex();
    const int row = children->size();
    beginInsertRows(indexForID(parentID), row, row);
    m_keywords.insert(ID, Keyword(ID, parentID));
    childList(parentID)->append(ID);
    endInsertRows();
    emit modelChanged();
    return createIndex(row, 0, quintptr(ID));
}

// Erases the keyword and all below it from m_keywords alone; the caller takes the ID out of the
// sibling list. The children's IDs are copied before the erase destroys the list that holds them.
void FOLKeywordModel::removeSubtree(int ID)
{
    QList<int> pending{ID};
    while (!pending.isEmpty()) {
        const int current = pending.takeLast();
        auto it = m_keywords.find(current);
        if (it == m_keywords.end())
            continue;
        pending += it->childIDs;
        m_keywords.erase(it);
    }
}

bool FOLKeywordModel::removeKeyword(const QModelIndex &index)
{
    if (!index.isValid() || index.model() != this)
        return false;
    const int ID = int(index.internalId());
    auto it = m_keywords.constFind(ID);
    if (it == m_keywords.constEnd())
        return false;
    const int parentID = it->parentID;
    QList<int> *siblings = childList(parentID);
    const int row = siblings ? siblings->indexOf(ID) : -1;
    if (row < 0)
        return false;
    // One row is announced for the whole subtree, since Qt takes the descendants as gone with it.
    beginRemoveRows(indexForID(parentID), row, row);
    childList(parentID)->removeAt(row);
    removeSubtree(ID);
    endRemoveRows();
    emit modelChanged();
    return true;
}

QStringList FOLKeywordModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *FOLKeywordModel::mimeData(const QModelIndexList &indexes) const
{
    QStringList titles;
    for (const QModelIndex &index : indexes) {
        if (index.isValid())
            titles << data(index, Qt::DisplayRole).toString();
    }
    auto *mime = new QMimeData;
    mime->setText(titles.join(LineSeparator));
    return mime;
}

bool FOLKeywordModel::allowMove(const QModelIndex &sourceParent, int row,
                                const QModelIndex &destinationParent, int destinationRow) const
{
    // Both gaps beside the row leave it where it is: row 2 dropped at 2 or 3 does not move.
    if (destinationParent == sourceParent)
        return !(destinationRow >= row && destinationRow <= row + 1);
    // Walk up from the destination: meeting the moved row on the way means
    // the destination lies inside it.
    QModelIndex ancestor = destinationParent;
    int position = ancestor.row();
    for (;;) {
        // Here position is the row, under ancestor, of the child the walk came up through. If the
        // moved keyword is row 1 of this parent and the walk came through row 1, the destination
        // is that keyword or lies inside it.
        if (ancestor == sourceParent)
            return position != row;
        // The top was reached without passing the source's parent, so the destination is outside
        // the moved subtree.
        if (!ancestor.isValid())
            return true;
        position = ancestor.row();
        ancestor = ancestor.parent();
    }
}

bool FOLKeywordModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                   const QModelIndex &parent)
{
    if (!data || !data->hasText() || (parent.isValid() && parent.model() != this))
        return false;
    if (action != Qt::MoveAction && action != Qt::CopyAction)
        return false;
    // Qt passes row -1 for a drop onto an item itself; the bound makes that 0, so the keywords
    // become its first children.
    int destination = qBound(0, row, rowCount(parent));
    const QStringList titles = data->text().split(LineSeparator, Qt::SkipEmptyParts);

    // Copying makes new keywords from the titles alone, without colours or children; insertKeyword
    // refuses a title that exists.
    if (action == Qt::CopyAction) {
        for (const QString &title : titles)
            insertKeyword(destination++, parent, title);
        return true;
    }

    const int newParentID = parentIDOf(parent);
    // Either every keyword moves or none: a move that would nest the tree
    // deeper than a project file may hold refuses the whole drop.
    for (const QString &title : titles) {
        // A title that names no keyword here also refuses the whole move. This pass only reads, so
        // a refusal leaves the tree as it was.
        const QModelIndex source = indexForTitle(title);
        if (!source.isValid() || !allowMove(source.parent(), source.row(), parent, destination) ||
            nestingLevel(newParentID) + subtreeDepth(int(source.internalId())) > MaximumNestingDepth)
            return false;
    }
    for (const QString &title : titles) {
        // Looked up afresh, because each move before it may have shifted rows.
        const QModelIndex source = indexForTitle(title);
        const QModelIndex oldParent = source.parent();
        const int oldParentID = parentIDOf(oldParent);
        const int sourceRow = source.row();
        const int ID = int(source.internalId());
        // beginMoveRows counts destination with the row still in place, but the list insert comes
        // after its removal. Moving B in A, B, C, D from row 1 to 3 leaves A, C, D, so B goes in
        // at 2, giving A, C, B, D.
        const int target =
            (oldParentID == newParentID && sourceRow < destination) ? destination - 1 : destination;
        // An earlier title of the same drop may have put this one in place
        // already; it then simply stays.
        if (beginMoveRows(oldParent, sourceRow, sourceRow, parent, destination)) {
            childList(oldParentID)->removeAt(sourceRow);
            childList(newParentID)->insert(target, ID);
            m_keywords[ID].parentID = newParentID;
            endMoveRows();
        }
        // The next title goes right after this one, moved or not, which keeps the dragged order.
        destination = target + 1;
    }
    emit modelChanged();
    return true;
}
