#ifndef FOLBINDER_H
#define FOLBINDER_H

#include <QFrame>
#include <QList>
#include <QModelIndexList>
#include <QPointer>

class FOLCollectionMetaData;
class FOLProjectModel;
class FOLSearchResults;
class FOLSelection;
class FOLStatusBar;
class FOLTabBar;
class QAction;
class QItemSelectionModel;
class QMenu;
class QStackedWidget;
class QTreeView;

// The binder pane of a project window: the project's items as a tree that the
// writer rearranges by drag and drop, and a second page with the items a search
// found. A tab bar switches the pages; it shows only while both tabs do. The
// binder selection follows whichever page is current, and the window sends its
// changes on to an editor pane.
class FOLBinder : public QFrame
{
    Q_OBJECT
public:
    enum Page { BinderPage = 0, SearchResultsPage = 1 };

    explicit FOLBinder(QWidget *parent = nullptr);
    ~FOLBinder() override;

    // Once, by the project window.
    void setProjectModel(FOLProjectModel *model);
    FOLProjectModel *projectModel() const { return m_model; }
    // None before the model is set.
    FOLSelection *selection() const;
    // The tree's, or the search results list's.
    QItemSelectionModel *currentSelectionModel() const;
    bool isShowingSearchResults() const;

    // Rows of the project model's indexes.
    void setExpanded(const QModelIndex &index, bool expanded);
    bool isExpanded(const QModelIndex &index) const;
    // The items selected on the current page, as project model indexes in
    // binder order.
    QModelIndexList selectedIndexes() const;

    // An empty search text (no keywords) puts the results away.
    void showToolBarSearch(const FOLCollectionMetaData &collection);
    void showKeywordSearch(const QList<int> &keywordIDs);

    QTreeView *treeView() const { return m_tree; }
    FOLTabBar *tabBar() const { return m_tabBar; }
    FOLSearchResults *searchResults() const { return m_searchResults; }
    FOLStatusBar *footer() const { return m_footer; }
    QAction *optionsAction() const { return m_optionsAction; }
    QMenu *itemMenu() const { return m_itemMenu; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void showSearch();
    void hideSearch();
    void showBinder();
    void expandProjectItem(const QModelIndex &index);
    // Opens the item's title for editing.
    void renameProjectItem(const QModelIndex &index);
    // Makes the item the current and only selected one.
    void selectProjectItem(const QModelIndex &index);
    // Selects these items (and only these), making the first one current.
    void selectProjectItems(const QModelIndexList &indexes);

signals:
    void selectionModelChanged(QItemSelectionModel *selectionModel);
    void clicked(const QModelIndex &index);
    // The selection on the current page changed, by the writer or through the
    // selection requests.
    void projectSelectionChanged(const QModelIndexList &indexes);

private slots:
    void showItemContextMenu(const QPoint &position);
    void updateSelectionModel(int page);
    void handleTabCountChange(int count);

private:
    void setCurrentSelectionModel(QItemSelectionModel *selectionModel);
    void showFilledResults();

    FOLProjectModel *m_model = nullptr;
    // A child of the model, which may go first.
    QPointer<FOLSelection> m_selection;
    QPointer<QItemSelectionModel> m_currentSelectionModel;
    QMenu *m_itemMenu = nullptr;
    QAction *m_optionsAction = nullptr;
    QStackedWidget *m_pages = nullptr;
    FOLTabBar *m_tabBar = nullptr;
    QTreeView *m_tree = nullptr;
    FOLSearchResults *m_searchResults = nullptr;
    FOLStatusBar *m_footer = nullptr;
};

#endif // FOLBINDER_H
