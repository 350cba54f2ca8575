#include "foloutline.h"

#include "folapplicationoptions.h"
#include "folicon.h"
#include "foloptions.h"
#include "foloutlinedelegate.h"
#include "foloutlinepanelheader.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folprojectsettings.h"
#include "folstatusbar.h"
#include "folviewprojectactions.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

// The tree, able to say whether a cell is being edited.
class FOLOutline::TreeView : public QTreeView
{
public:
    using QTreeView::QTreeView;
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    // Tab and Backtab in a cell editor walk the editable cells of the shown
    // columns as the writer reads them: along the row, then on to the next
    // row. The tree's own step goes down the same column and stays put on the
    // last row, which reopened the cell just left over what was typed in it.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (action != MoveNext && action != MovePrevious)
            return QTreeView::moveCursor(action, modifiers);
        return editableCellBeside(currentIndex(), action == MoveNext);
    }

private:
    // The next (or previous) editable cell after the given one; none past the
    // last, so that Tab there closes the editor and opens no other.
    QModelIndex editableCellBeside(const QModelIndex &cell, bool forward) const
    {
        if (!cell.isValid())
            return QModelIndex();
        const QHeaderView *columns = header();
        const int step = forward ? 1 : -1;
        QModelIndex row = cell;
        int visual = columns->visualIndex(cell.column());
        for (;;) {
            visual += step;
            if (visual < 0 || visual >= columns->count()) {
                row = forward ? indexBelow(row) : indexAbove(row);
                if (!row.isValid())
                    return QModelIndex();
                visual = forward ? 0 : columns->count() - 1;
            }
            const int column = columns->logicalIndex(visual);
            if (columns->isSectionHidden(column))
                continue;
            const QModelIndex next = row.sibling(row.row(), column);
            if (next.flags() & Qt::ItemIsEditable)
                return next;
        }
    }
};

namespace {

constexpr int outlineColumnCount = FOLProjectProxyModel::ColumnCount;

struct StateKeys
{
    FOLSettings::IntListKey expanded;
    FOLSettings::IntListKey visible;
    FOLSettings::IntListKey widths;
};

StateKeys stateKeys(bool first)
{
    if (first)
        return {FOLSettings::FirstOutlinerExpandedItems, FOLSettings::FirstOutlinerVisibleColumns,
                FOLSettings::FirstOutlinerColumnWidths};
    return {FOLSettings::SecondOutlinerExpandedItems, FOLSettings::SecondOutlinerVisibleColumns,
            FOLSettings::SecondOutlinerColumnWidths};
}

bool keptInProject = true;

// The columns whose cells hold a count, or say why there is none ("Not read").
constexpr int countColumns[] = {
    FOLProjectProxyModel::WordCountColumn, FOLProjectProxyModel::CharacterCountColumn,
    FOLProjectProxyModel::TotalWordCountColumn, FOLProjectProxyModel::TotalCharacterCountColumn};

bool isCountColumn(int column)
{
    return std::find(std::begin(countColumns), std::end(countColumns), column) != std::end(countColumns);
}

} // namespace

void FOLOutline::setStateKeptInProject(bool kept)
{
    keptInProject = kept;
}

bool FOLOutline::stateKeptInProject()
{
    return keptInProject;
}

FOLOutline::FOLOutline(QWidget *parent) : QWidget(parent)
{
    m_tree = new TreeView(this);
    m_header = new FOLOutlinePanelHeader(Qt::Horizontal, m_tree);
    m_tree->setHeader(m_header);
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setDragEnabled(true);
    m_tree->setDropIndicatorShown(true);
    m_tree->setDragDropOverwriteMode(false);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    m_tree->setUniformRowHeights(false);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->addScrollBarWidget(m_header->gearButton(), Qt::AlignTop);

    m_footer = new FOLStatusBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tree);
    layout->addWidget(m_footer);

    setFocusProxy(m_tree);
    m_tree->installEventFilter(this);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &FOLOutline::showContextMenu);
    // Rows come into view, a count column is switched on: the counts shown
    // are others.
    connect(m_tree, &QTreeView::expanded, this, &FOLOutline::scheduleCountFit);
    connect(m_tree->verticalScrollBar(), &QScrollBar::valueChanged, this, &FOLOutline::scheduleCountFit);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column, int oldSize, int newSize) {
        if (oldSize != 0)
            return;
        // A count column switched on takes its room within the pane.
        if (newSize > 0 && isCountColumn(column))
            m_countColumnShown = true;
        scheduleCountFit();
    });
}

FOLOutline::~FOLOutline() = default;

QTreeView *FOLOutline::treeView() const
{
    return m_tree;
}

void FOLOutline::setModel(QAbstractItemModel *model)
{
    if (QAbstractItemModel *old = m_tree->model())
        disconnect(old, nullptr, this, nullptr);
    m_tree->setModel(model);
    if (model) {
        // A count may grow longer with any change of the rows shown.
        connect(model, &QAbstractItemModel::dataChanged, this, &FOLOutline::scheduleCountFit);
        connect(model, &QAbstractItemModel::rowsInserted, this, &FOLOutline::scheduleCountFit);
        connect(model, &QAbstractItemModel::modelReset, this, &FOLOutline::scheduleCountFit);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FOLOutline::scheduleCountFit);
    }
    scheduleCountFit();
}

void FOLOutline::scheduleCountFit()
{
    if (m_countFitQueued)
        return;
    m_countFitQueued = true;
    QTimer::singleShot(0, this, &FOLOutline::fitCountColumns);
}

void FOLOutline::fitCountColumns()
{
    m_countFitQueued = false;
    const QAbstractItemModel *model = m_tree->model();
    // Only the rows in sight are measured: a count is read from its text,
    // and an outliner not shown, or a row scrolled out of sight, reads no
    // text for a width (a text read early would be the one kept when
    // another program changes its file).
    if (!model || !m_tree->isVisible())
        return;
    const int bottom = m_tree->viewport()->height();
    QModelIndexList rows;
    for (QModelIndex row = m_tree->indexAt(QPoint(0, 0));
         row.isValid() && m_tree->visualRect(row).top() < bottom; row = m_tree->indexBelow(row))
        rows << row;
    bool widened = false;
    for (const int column : countColumns) {
        if (column >= model->columnCount() || m_tree->isColumnHidden(column))
            continue;
        // As wide as its heading, and as the widest count in sight.
        int needed = m_header->sectionSizeHint(column);
        for (const QModelIndex &row : qAsConst(rows))
            needed = qMax(needed, m_tree->sizeHintForIndex(row.sibling(row.row(), column)).width());
        if (needed > m_tree->columnWidth(column)) {
            m_tree->setColumnWidth(column, needed);
            widened = true;
        }
    }
    if (widened || m_countColumnShown)
        makeRoomForCounts(rows);
    m_countColumnShown = false;
}

void FOLOutline::makeRoomForCounts(const QModelIndexList &rows)
{
    // The last column stretches to the pane's edge; beyond it, the columns
    // need more room than the pane has.
    const int room = m_tree->viewport()->width();
    int excess = m_header->length() - room;
    if (excess <= 0)
        return;
    const bool countCut = std::any_of(std::begin(countColumns), std::end(countColumns), [&](int column) {
        return column < m_header->count() && !m_header->isSectionHidden(column) &&
               m_header->sectionPosition(column) + m_header->sectionSize(column) > room;
    });
    if (!countCut)
        return;
    // The room comes from the other shown columns: first what they hold
    // beyond what their cells in sight show, then, where that brings every
    // count into the pane, what they hold beyond their heads; each time from
    // the one with the most to spare. A synopsis wraps in its cell and shows
    // whole at any width. Where the pane cannot hold the counts beside the
    // other heads, it scrolls to them, and the other cells stay whole.
    struct Donor
    {
        int column;
        int width;
        int head;
        int cells;
    };
    QList<Donor> donors;
    for (int column = 0; column < m_header->count(); ++column) {
        if (m_header->isSectionHidden(column) || isCountColumn(column))
            continue;
        const int head = qMax(m_header->minimumSectionSize(), m_header->sectionSizeHint(column));
        int cells = head;
        if (column != FOLProjectProxyModel::SynopsisColumn) {
            for (const QModelIndex &row : rows) {
                const QModelIndex cell = row.sibling(row.row(), column);
                // The tree's column steps its rows in by their depth.
                const int indent = m_tree->visualRect(cell).left() - m_tree->columnViewportPosition(column);
                cells = qMax(cells, qMax(0, indent) + m_tree->sizeHintForIndex(cell).width());
            }
        }
        donors.append({column, m_header->sectionSize(column), head, cells});
    }
    const auto giveUp = [&](int Donor::*least) {
        for (; excess > 0; --excess) {
            Donor *most = nullptr;
            for (Donor &donor : donors) {
                const int spare = donor.width - qMax(donor.head, donor.*least);
                if (spare > 0 && (!most || spare > most->width - qMax(most->head, most->*least)))
                    most = &donor;
            }
            if (!most)
                break;
            --most->width;
        }
    };
    giveUp(&Donor::cells);
    int beyondHeads = 0;
    for (const Donor &donor : qAsConst(donors))
        beyondHeads += qMax(0, donor.width - donor.head);
    if (excess <= beyondHeads)
        giveUp(&Donor::head);
    for (const Donor &donor : qAsConst(donors)) {
        if (donor.width != m_header->sectionSize(donor.column))
            m_header->resizeSection(donor.column, donor.width);
    }
}

void FOLOutline::setSelectionModel(QItemSelectionModel *selectionModel)
{
    if (QItemSelectionModel *old = m_tree->selectionModel())
        disconnect(old, &QItemSelectionModel::currentChanged, this, &FOLOutline::itemActivated);
    m_tree->setSelectionModel(selectionModel);
    // Like the corkboard: with "Open In Other Editor" on, the current row
    // opens in the other editor.
    if (selectionModel)
        connect(selectionModel, &QItemSelectionModel::currentChanged, this, &FOLOutline::itemActivated);
}

void FOLOutline::setProjectActions(FOLProjectActions *actions)
{
    if (m_contextMenu)
        return;
    m_contextMenu = actions ? actions->outlineContextMenu(this) : new QMenu(tr("Outline"), this);
    m_openInOtherEditor = fillViewFooter(m_footer, actions, m_contextMenu);

    m_delegate = new FOLOutlineDelegate(m_tree);
    m_delegate->setColumnWidth(FOLProjectProxyModel::SynopsisColumn, 0,
                               m_tree->columnWidth(FOLProjectProxyModel::SynopsisColumn));
    m_tree->setItemDelegate(m_delegate);
    connect(m_header, &QHeaderView::sectionResized, m_delegate, &FOLOutlineDelegate::setColumnWidth);
    connect(m_header, &QHeaderView::sectionResized, m_tree, &QTreeView::doItemsLayout);
}

void FOLOutline::showContextMenu(const QPoint &point)
{
    if (m_contextMenu)
        m_contextMenu->exec(m_tree->viewport()->mapToGlobal(point));
}

bool FOLOutline::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_tree && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        scheduleCountFit();
    if (object == m_tree && !m_tree->isEditing() && asksForNewItem(event)) {
        emit newItemFromReturnKey();
        event->accept();
        return true;
    }
    return QWidget::eventFilter(object, event);
}

QModelIndex FOLOutline::mapFromProject(const QModelIndex &index) const
{
    const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(m_tree->model());
    return proxy ? proxy->mapFromSource(index) : QModelIndex();
}

bool FOLOutline::rename(const QModelIndex &index)
{
    const QModelIndex row = mapFromProject(index);
    if (!m_tree->hasFocus() || !row.isValid())
        return false;
    m_tree->edit(row);
    return true;
}

bool FOLOutline::expand(const QModelIndex &index)
{
    const QModelIndex row = mapFromProject(index);
    if (!row.isValid())
        return false;
    m_tree->expand(row);
    return true;
}

bool FOLOutline::setCurrent(const QModelIndex &index)
{
    const QModelIndex row = mapFromProject(index);
    if (!row.isValid() || !m_tree->selectionModel())
        return false;
    // Whatever keys the writer still holds from a shortcut.
    m_tree->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    return true;
}

bool FOLOutline::setSelection(const QModelIndexList &indexes)
{
    if (!m_tree->hasFocus() || !m_tree->selectionModel())
        return false;
    QItemSelection selection;
    for (const QModelIndex &index : indexes) {
        const QModelIndex row = mapFromProject(index);
        if (row.isValid())
            selection.select(row, row);
    }
    m_tree->selectionModel()->select(selection,
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

void FOLOutline::itemActivated(const QModelIndex &index)
{
    if (!m_openInOtherEditor || !m_openInOtherEditor->isChecked())
        return;
    const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(m_tree->model());
    if (proxy)
        emit showInOtherView(proxy->mapToSource(index));
}

QList<int> FOLOutline::expandedItems(const QModelIndex &parent) const
{
    QList<int> IDs;
    const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(m_tree->model());
    if (!proxy || !proxy->sourceModel())
        return IDs;
    for (int row = 0; row < proxy->rowCount(parent); ++row) {
        const QModelIndex index = proxy->index(row, 0, parent);
        if (index.isValid() && m_tree->isExpanded(index)) {
            IDs << proxy->sourceModel()->identity(proxy->mapToSource(index));
            IDs << expandedItems(index);
        }
    }
    return IDs;
}

void FOLOutline::saveState(bool first)
{
    const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(m_tree->model());
    if (!proxy || !proxy->sourceModel() || !proxy->sourceModel()->projectSettings())
        return;
    FOLProjectSettings *settings = proxy->sourceModel()->projectSettings();
    const StateKeys keys = stateKeys(first);
    const QList<int> expanded = expandedItems(QModelIndex());
    QList<int> visible;
    QList<int> widths;
    for (int column = 0; column < outlineColumnCount; ++column) {
        if (!m_tree->isColumnHidden(column))
            visible << column;
        widths << m_tree->columnWidth(column);
    }
    if (!stateKeptInProject()) {
        m_keptExpanded = expanded;
        m_keptVisible = visible;
        m_keptWidths = widths;
        m_hasKeptState = true;
        return;
    }
    settings->setIntList(keys.expanded, expanded);
    settings->setIntList(keys.visible, visible);
    settings->setIntList(keys.widths, widths);
}

void FOLOutline::restoreState(bool first)
{
    const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(m_tree->model());
    if (!proxy || !proxy->sourceModel() || !proxy->sourceModel()->projectSettings())
        return;
    const FOLProjectModel *model = proxy->sourceModel();
    const FOLProjectSettings *settings = model->projectSettings();
    const StateKeys keys = stateKeys(first);

    const bool fromProject = stateKeptInProject();
    const auto value = [&](FOLSettings::IntListKey id, const QList<int> &kept) {
        if (fromProject)
            return settings->intListValue(id);
        return m_hasKeptState ? kept : settings->defaultIntList(id);
    };

    const QList<int> expanded = value(keys.expanded, m_keptExpanded);
    for (int ID : expanded) {
        // -1 would name the binder's invisible root.
        if (ID < 0)
            continue;
        const QModelIndex row = proxy->mapFromSource(model->indexForIdentity(ID));
        if (row.isValid())
            m_tree->expand(row);
    }

    const QList<int> visible = value(keys.visible, m_keptVisible);
    const QList<int> widths = value(keys.widths, m_keptWidths);
    for (int column = 0; column < outlineColumnCount; ++column) {
        const bool hidden = !visible.contains(column);
        m_header->setColumnHidden(column, hidden);
        // A shown column never gets a width that would make it vanish.
        if (column < widths.size() && (hidden || widths.at(column) > 0))
            m_tree->setColumnWidth(column, qMax(0, widths.at(column)));
    }
}
