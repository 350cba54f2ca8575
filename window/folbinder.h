#ifndef FOLBINDER_H
#define FOLBINDER_H

#include <QModelIndexList>
#include <QPointer>
#include <QWidget>

class FOLProjectModel;
class FOLSelection;
class QMenu;
class QTreeView;

// The binder pane of a project window: the project's items as a tree, with
// the binder's context menu of the project actions. The window restores and
// stores which rows are expanded and selects the items its panes show.
class FOLBinder : public QWidget
{
    Q_OBJECT
public:
    explicit FOLBinder(QWidget *parent = nullptr);
    ~FOLBinder() override;

    void setProjectModel(FOLProjectModel *model);
    FOLProjectModel *projectModel() const { return m_model; }
    QTreeView *treeView() const { return m_tree; }
    // The binder's own selection controller, following its tree.
    FOLSelection *selection() const;

    // Rows of the project model's indexes.
    void setExpanded(const QModelIndex &index, bool expanded);
    bool isExpanded(const QModelIndex &index) const;
    // The selected items, in the order of the binder.
    QModelIndexList selectedIndexes() const;

public slots:
    // Selects these items (and only these), making the first one current.
    void selectProjectItems(const QModelIndexList &indexes);
    void selectProjectItem(const QModelIndex &index);
    // Opens the item's title for editing.
    void renameProjectItem(const QModelIndex &index);
    void expandProjectItem(const QModelIndex &index);

signals:
    void clicked(const QModelIndex &index);
    // The selection changed, by the writer or through selectProjectItems.
    void projectSelectionChanged(const QModelIndexList &indexes);

private:
    void showContextMenu(const QPoint &position);

    FOLProjectModel *m_model = nullptr;
    QTreeView *m_tree = nullptr;
    QMenu *m_contextMenu = nullptr;
    // A child of the model, which may go first.
    QPointer<FOLSelection> m_selection;
};

#endif // FOLBINDER_H
