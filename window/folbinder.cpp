#include "folbinder.h"

#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folselection.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

FOLBinder::FOLBinder(QWidget *parent) : QWidget(parent)
{
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("binderTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setUniformRowHeights(true);
    connect(m_tree, &QTreeView::clicked, this, &FOLBinder::clicked);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &FOLBinder::showContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    setFocusProxy(m_tree);
    setMinimumWidth(160);
}

FOLBinder::~FOLBinder() = default;

FOLSelection *FOLBinder::selection() const
{
    return m_selection.data();
}

void FOLBinder::setProjectModel(FOLProjectModel *model)
{
    m_model = model;
    m_tree->setModel(model);
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit projectSelectionChanged(selectedIndexes()); });
    delete m_contextMenu;
    m_contextMenu = nullptr;
    delete m_selection;
    m_selection = nullptr;
    if (model) {
        m_selection = new FOLSelection(model);
        m_selection->setObjectName(QStringLiteral("binder selection"));
        m_selection->setBinder(this);
        m_selection->setSelectionModel(m_tree->selectionModel());
    }
    if (model && model->projectActions())
        m_contextMenu = model->projectActions()->binderContextMenu(this);
}

void FOLBinder::setExpanded(const QModelIndex &index, bool expanded)
{
    if (index.model() == m_model)
        m_tree->setExpanded(index, expanded);
}

bool FOLBinder::isExpanded(const QModelIndex &index) const
{
    return index.model() == m_model && m_tree->isExpanded(index);
}

QModelIndexList FOLBinder::selectedIndexes() const
{
    if (!m_tree->selectionModel())
        return {};
    QModelIndexList indexes = m_tree->selectionModel()->selectedRows();
    // Binder order: an item before its children, siblings by row.
    const auto path = [](QModelIndex index) {
        QList<int> rows;
        for (; index.isValid(); index = index.parent())
            rows.prepend(index.row());
        return rows;
    };
    std::sort(indexes.begin(), indexes.end(),
              [&path](const QModelIndex &a, const QModelIndex &b) { return path(a) < path(b); });
    return indexes;
}

void FOLBinder::selectProjectItems(const QModelIndexList &indexes)
{
    QItemSelectionModel *selection = m_tree->selectionModel();
    if (!selection)
        return;
    QItemSelection items;
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && index.model() == m_model)
            items.select(index, index);
    }
    const QModelIndex current = items.isEmpty() ? QModelIndex() : QModelIndex(items.first().topLeft());
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(items, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (current.isValid())
        m_tree->scrollTo(current);
}

void FOLBinder::selectProjectItem(const QModelIndex &index)
{
    selectProjectItems({index});
}

void FOLBinder::renameProjectItem(const QModelIndex &index)
{
    if (index.isValid() && index.model() == m_model) {
        m_tree->setCurrentIndex(index);
        m_tree->edit(index);
    }
}

void FOLBinder::expandProjectItem(const QModelIndex &index)
{
    setExpanded(index, true);
}

void FOLBinder::showContextMenu(const QPoint &position)
{
    if (m_contextMenu)
        m_contextMenu->popup(m_tree->viewport()->mapToGlobal(position));
}
