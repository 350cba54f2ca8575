#ifndef FOLOUTLINE_H
#define FOLOUTLINE_H

#include <QAction>
#include <QMenu>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

class FOLOutlineDelegate;
class FOLOutlinePanelHeader;
class FOLProjectActions;
class FOLStatusBar;
class QAbstractItemModel;
class QItemSelectionModel;
class QTreeView;

// The items of an editor pane's group as an outline: one row per item with
// up to seventeen metadata columns, a gear button that shows and hides
// columns, cell editors for synopsis, label, status and target type, and a
// footer of item commands. Each of the two editor panes keeps its expanded
// rows, shown columns and column widths in the project's settings.
//
// The public slots take project-model indexes and the index signal carries
// one; inside, the rows are those of the pane's project proxy model.
class FOLOutline : public QWidget
{
    Q_OBJECT
public:
    explicit FOLOutline(QWidget *parent = nullptr);
    ~FOLOutline() override;

    void setModel(QAbstractItemModel *model);
    void setSelectionModel(QItemSelectionModel *selectionModel);
    // Once, when the pane gets its project: the footer and the cell editors.
    void setProjectActions(FOLProjectActions *actions);

    // The expanded rows, shown columns and widths of the first or the second
    // editor pane. Both need a project proxy model over a project model.
    void saveState(bool first);
    void restoreState(bool first);
    // Whether that state is kept in the project's settings; without, the
    // outline keeps it only as long as it lives and starts with the defaults.
    static void setStateKeptInProject(bool kept);
    static bool stateKeptInProject();
    // The item IDs of the expanded rows under the parent, depth first.
    QList<int> expandedItems(const QModelIndex &parent) const;

    QTreeView *treeView() const;
    FOLOutlinePanelHeader *header() const { return m_header; }
    FOLOutlineDelegate *cellDelegate() const { return m_delegate; }
    FOLStatusBar *footer() const { return m_footer; }
    QMenu *contextMenu() const { return m_contextMenu; }

signals:
    void showInOtherView(const QModelIndex &index);
    void newItemFromReturnKey();

public slots:
    bool expand(const QModelIndex &index);
    // Only while the outline has the keyboard focus.
    bool rename(const QModelIndex &index);
    bool setCurrent(const QModelIndex &index);
    bool setSelection(const QModelIndexList &indexes);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private slots:
    void showContextMenu(const QPoint &point);
    void itemActivated(const QModelIndex &index);
    // Widens each shown count column to the widest count its shown rows
    // hold ("3 (read in part)", "Not read"), so that none is cut short;
    // a column wider than that stays as the writer made it. A count column
    // widened or switched on makes its room within the pane.
    void fitCountColumns();

private:
    class TreeView;
    QModelIndex mapFromProject(const QModelIndex &index) const;
    // Fits the count columns once the current event is handled.
    void scheduleCountFit();
    // When the columns reach past the pane and a count column is cut at its
    // edge, takes the room the columns lack from the other shown columns,
    // as far as their heads allow (measured by the rows in sight): the
    // count is read whole, without scrolling, wherever the pane is wide
    // enough.
    void makeRoomForCounts(const QModelIndexList &rows);

    TreeView *m_tree = nullptr;
    FOLOutlinePanelHeader *m_header = nullptr;
    FOLStatusBar *m_footer = nullptr;
    FOLOutlineDelegate *m_delegate = nullptr;
    QPointer<QMenu> m_contextMenu;
    QPointer<QAction> m_openInOtherEditor;
    // The state last saved, when it is not kept in the project.
    QList<int> m_keptExpanded;
    QList<int> m_keptVisible;
    QList<int> m_keptWidths;
    bool m_hasKeptState = false;
    bool m_countFitQueued = false;
    // A count column was switched on since the last fit.
    bool m_countColumnShown = false;
};

#endif // FOLOUTLINE_H
