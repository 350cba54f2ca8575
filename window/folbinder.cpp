/*
 * Shows a project as a tree page and a search results page under one tab bar, and presents the
 * page in front as the binder's selection. A tab change turns the stack, and the stack's change
 * hands that page's selection model to the FOLSelection and announces it. Readers go through
 * selectedIndexes(), which maps either page's rows to the project model, so they need not know
 * which page is shown. setProjectModel() comes first: until then there is no selection object, and
 * selection requests do nothing.
 */
#include "folbinder.h"

#include "folapplicationoptions.h"
#include "folcollectionmetadata.h"
#include "folicon.h"
#include "foloptions.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folsearchresults.h"
#include "folselection.h"
#include "folstatusbar.h"
#include "folstyleditemdelegate.h"
#include "foltabbar.h"
#include "folviewprojectactions.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

FOLBinder::FOLBinder(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    m_pages = new QStackedWidget(this);
    m_tabBar = new FOLTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("binderTabBar"));
    auto *treePage = new QWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_pages);

    m_tree = new QTreeView(treePage);
    m_tree->setObjectName(QStringLiteral("binderTree"));
    m_tree->setHeaderHidden(true);
    // Its title editor keeps what the writer types when a save names the item meanwhile.
    m_tree->setItemDelegate(new FOLStyledItemDelegate(m_tree));
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setDragEnabled(true);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(true);
    m_tree->setDragDropOverwriteMode(false);
    // What a drop moves or copies is the project model's to decide.
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setFrameShape(QFrame::NoFrame);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &FOLBinder::showItemContextMenu);
    connect(m_tree, &QAbstractItemView::clicked, this, &FOLBinder::clicked);

    m_footer = new FOLStatusBar(treePage);
    m_footer->setObjectName(QStringLiteral("binderFooter"));
    auto *treeLayout = new QVBoxLayout(treePage);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    treeLayout->addWidget(m_tree);
    treeLayout->addWidget(m_footer);

    setMinimumWidth(150);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    // Lets eventFilter() see the tree's key presses before the tree does.
    m_tree->installEventFilter(this);

    m_searchResults = new FOLSearchResults(this);
    // The pages go in the same order as the tabs below, because a tab's index is used directly as
    // the page's index.
    m_pages->addWidget(treePage);
    m_pages->addWidget(m_searchResults);

    m_tabBar->insertTab(m_tabBar->count(), tr("Binder"));
    m_tabBar->insertTab(m_tabBar->count(), tr("Search Results"));
    // The selection model follows the stack and not the tab bar, so by the time
    // updateSelectionModel() runs the page has already changed.
    connect(m_tabBar, &FOLTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_pages, &QStackedWidget::currentChanged, this, &FOLBinder::updateSelectionModel);
    // Connected before the results tab is hidden below, so that a count change from hiding it can
    // reach the handler.
    connect(m_tabBar, &FOLTabBar::visibleCountChanged, this, &FOLBinder::handleTabCountChange);
    m_tabBar->setTabClosable(SearchResultsPage, true);
    m_tabBar->setTabVisible(SearchResultsPage, false);

    setFocusProxy(m_tree);
}

FOLBinder::~FOLBinder() = default;

FOLSelection *FOLBinder::selection() const
{
    return m_selection.data();
}

void FOLBinder::setProjectModel(FOLProjectModel *model)
{
    // The first model stays for the binder's lifetime; a later call is ignored, so the connections
    // and footer actions below are made once.
    if (!model || m_model)
        return;
    m_model = model;
    m_tree->setModel(model);
    m_searchResults->setProjectModel(model);
    FOLProjectActions *actions = model->projectActions();

    // The view made a selection model with the model; this one is ours to follow.
    QItemSelectionModel *old = m_tree->selectionModel();
    m_tree->setSelectionModel(new QItemSelectionModel(model, m_tree));
    // A view does not delete the selection model it is given a replacement for, so the old one is
    // deleted here, after the view has let go of it.
    delete old;
    // Must come before the FOLSelection is set up, which is given this member, and before the
    // first select() below, so that projectSelectionChanged is emitted for it.
    setCurrentSelectionModel(m_tree->selectionModel());

    m_selection = new FOLSelection(model);
    m_selection->setObjectName(QStringLiteral("binder selection"));
    m_selection->setBinder(this);
    m_selection->setSelectionModel(m_currentSelectionModel);

    m_optionsAction =
        new QAction(namedIcon(QStringLiteral("Style"), QStringLiteral("Gear")).icon, QString(), this);
    if (footerToolTipsShown())
        m_optionsAction->setToolTip(tr("Options"));
    // Without project actions the footer keeps only the options button, with no menu, and
    // showItemContextMenu() has none to open.
    if (actions) {
        m_footer->addAction(actions->newTextAction());
        m_footer->addSeparator();
        m_footer->addAction(actions->newFolderAction());
        m_footer->addSeparator();
        m_itemMenu = actions->binderContextMenu(this);
        m_optionsAction->setMenu(m_itemMenu);
    }
    m_footer->addAction(m_optionsAction);
    m_footer->addSeparator();
    if (auto *button = qobject_cast<QToolButton *>(m_footer->widgetForAction(m_optionsAction))) {
        button->setObjectName(QStringLiteral("binderOptionsButton"));
        // The action has no handler of its own; a plain click has to open the menu at once.
        button->setPopupMode(QToolButton::InstantPopup);
    }

    // The Draft is selected, but nothing is current until the writer chooses.
    const QModelIndex first = model->index(0, 0, QModelIndex());
    if (first.isValid())
        m_tree->selectionModel()->select(first,
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QItemSelectionModel *FOLBinder::currentSelectionModel() const
{
    return m_currentSelectionModel.data();
}

bool FOLBinder::isShowingSearchResults() const
{
    return m_tabBar->currentIndex() == SearchResultsPage;
}

void FOLBinder::setExpanded(const QModelIndex &index, bool expanded)
{
    // An index of another model, such as a proxy behind the search results, is ignored and not
    // mapped.
    if (m_model && index.model() == m_model)
        m_tree->setExpanded(index, expanded);
}

bool FOLBinder::isExpanded(const QModelIndex &index) const
{
    return m_model && index.model() == m_model && m_tree->isExpanded(index);
}

QModelIndexList FOLBinder::selectedIndexes() const
{
    if (!m_currentSelectionModel || !m_model)
        return {};
    QModelIndexList indexes;
    // The search results select one column of their rows.
    QModelIndexList rows;
    const QModelIndexList selected = m_currentSelectionModel->selectedIndexes();
    for (const QModelIndex &index : selected) {
        // The tree selects whole rows, which gives one index for each column; keeping column 0
        // leaves one per item.
        if (index.column() == 0)
            rows << index;
    }
    for (QModelIndex index : rows) {
        // Proxies may be stacked, so the index is mapped down one layer at a time until it belongs
        // to the project model. A model that is no known proxy makes the index invalid, which ends
        // the loop and drops the row.
        while (index.isValid() && index.model() != m_model) {
            if (auto *project = qobject_cast<const FOLProjectProxyModel *>(index.model()))
                index = project->mapToSource(index);
            else if (auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
                index = proxy->mapToSource(index);
            else
                index = QModelIndex();
        }
        if (index.isValid())
            indexes << index;
    }
    // Binder order: an item before its children, siblings by row.
    const auto path = [](QModelIndex index) {
        // The path holds the row numbers from the top level down: the third child of the first top
        // item is [0, 2]. Lists compare element by element and a prefix comes first, so [0] sorts
        // before [0, 2], and that before [1].
        QList<int> rows;
        for (; index.isValid(); index = index.parent())
            rows.prepend(index.row());
        return rows;
    };
    std::sort(indexes.begin(), indexes.end(),
              [&path](const QModelIndex &a, const QModelIndex &b) { return path(a) < path(b); });
    return indexes;
}

void FOLBinder::showToolBarSearch(const FOLCollectionMetaData &collection)
{
    // An empty search text means there is no search to show, so the results tab goes away instead
    // of listing nothing.
    if (collection.searchText.isEmpty()) {
        hideSearch();
        return;
    }
    m_searchResults->showCollection(collection);
    showFilledResults();
}

void FOLBinder::showKeywordSearch(const QList<int> &keywordIDs)
{
    if (keywordIDs.isEmpty()) {
        hideSearch();
        return;
    }
    m_searchResults->showKeywords(keywordIDs);
    showFilledResults();
}

void FOLBinder::showFilledResults()
{
    // An empty list selects nothing, and says so to no one: the binder
    // selection asks again.
    if (m_searchResults->isEmpty() && m_selection) {
        // This matters most when the results page is already in front: showSearch() then turns no
        // page, and updateSelectionModel() does not run.
        m_selection->updateSelection();
        m_selection->updateCurrent();
    }
    showSearch();
}

void FOLBinder::showSearch()
{
    m_tabBar->setCurrentIndex(SearchResultsPage);
}

void FOLBinder::hideSearch()
{
    m_tabBar->setTabVisible(SearchResultsPage, false);
}

void FOLBinder::showBinder()
{
    m_tabBar->setCurrentIndex(BinderPage);
}

void FOLBinder::expandProjectItem(const QModelIndex &index)
{
    if (index.isValid())
        setExpanded(index, true);
}

void FOLBinder::renameProjectItem(const QModelIndex &index)
{
    // This also covers a call before setProjectModel(): a valid index has a model, which cannot
    // equal the null member.
    if (!index.isValid() || index.model() != m_model)
        return;
    // Straight to the selection model: the view's own setCurrentIndex reads the
    // keys held, and the Ctrl of a shortcut would deselect the item.
    m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_tree->scrollTo(index);
    // Asked twice (a new item is renamed as it is made), the open editor stays.
    if (!m_tree->indexWidget(index))
        m_tree->edit(index);
}

void FOLBinder::selectProjectItem(const QModelIndex &index)
{
    QItemSelectionModel *selection = m_tree->selectionModel();
    // An invalid index carries no model and is turned away here, so this method cannot be used to
    // clear the selection; selectProjectItems() with an empty list can.
    if (!selection || index.model() != m_model)
        return;
    // Clearing first makes the selection announce a change even if the item is already the only
    // one selected; ClearAndSelect alone would find no difference and emit nothing.
    selection->clearSelection();
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (index.isValid())
        m_tree->scrollTo(index);
}

void FOLBinder::selectProjectItems(const QModelIndexList &indexes)
{
    QItemSelectionModel *selection = m_tree->selectionModel();
    if (!selection || !m_model)
        return;
    QItemSelection items;
    for (const QModelIndex &index : indexes) {
        // Indexes of other models are skipped, since a selection model takes only those of its own
        // model.
        if (index.isValid() && index.model() == m_model)
            items.select(index, index);
    }
    // The first accepted index becomes current. When none is accepted, the current index becomes
    // invalid and the select() below empties the selection.
    const QModelIndex current = items.isEmpty() ? QModelIndex() : QModelIndex(items.first().topLeft());
    // The current index moves without touching the selection, so listeners hear of one selection
    // change, from select(), and find the current item already in place.
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(items, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (current.isValid())
        m_tree->scrollTo(current);
}

bool FOLBinder::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses of the tree are handled, and only once a selection object exists to create
    // the text with; the rest takes the usual way.
    if (watched != m_tree || event->type() != QEvent::KeyPress || !m_selection)
        return QFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QFrame::eventFilter(watched, event);
    // An open title editor takes its own Return.
    if (m_tree->indexWidget(m_tree->currentIndex()))
        return QFrame::eventFilter(watched, event);
    const FOLOptions *options = applicationOptions();
    // Without application options Return creates an item, just as it does with the setting on.
    if (options && !options->boolValue(FOLSettings::ReturnCreatesNewItem))
        return QFrame::eventFilter(watched, event);
    // The new item goes straight into title editing. If none could be made, the key is still
    // consumed, so the tree does not act on it either.
    const QModelIndex item = m_selection->createNewText();
    if (item.isValid())
        renameProjectItem(item);
    event->accept();
    return true;
}

void FOLBinder::showItemContextMenu(const QPoint &position)
{
    // A click on the empty area below the items opens nothing. The position is in viewport
    // coordinates, so the viewport does the mapping, not the tree.
    if (m_itemMenu && m_tree->indexAt(position).isValid())
        m_itemMenu->popup(m_tree->viewport()->mapToGlobal(position));
}

void FOLBinder::updateSelectionModel(int page)
{
    QItemSelectionModel *selectionModel =
        page == SearchResultsPage ? m_searchResults->listView()->selectionModel() : m_tree->selectionModel();
    // Stored before anyone is told, so that selectedIndexes() already reads the new page when the
    // FOLSelection or a listener of the signal asks. Turning the page does not itself emit
    // projectSelectionChanged; only a change within the model does.
    setCurrentSelectionModel(selectionModel);
    if (m_selection)
        m_selection->setSelectionModel(selectionModel);
    emit selectionModelChanged(selectionModel);
}

void FOLBinder::handleTabCountChange(int count)
{
    // The bar is hidden while a single tab is left, as there is nothing to switch to.
    m_tabBar->setVisible(count > 1);
}

void FOLBinder::setCurrentSelectionModel(QItemSelectionModel *selectionModel)
{
    // Setting the same model again must stop here: the lambda below would be connected a second
    // time, and each change would be reported twice.
    if (m_currentSelectionModel == selectionModel)
        return;
    // Cuts every connection from the old model to the binder, so that changes on the page left
    // behind are no longer reported as the binder's selection.
    if (m_currentSelectionModel)
        disconnect(m_currentSelectionModel, nullptr, this, nullptr);
    m_currentSelectionModel = selectionModel;
    // The signal carries the whole selection, read afresh and mapped to the project model, not
    // just the ranges that changed.
    if (selectionModel)
        connect(selectionModel, &QItemSelectionModel::selectionChanged, this,
                [this] { emit projectSelectionChanged(selectedIndexes()); });
}
