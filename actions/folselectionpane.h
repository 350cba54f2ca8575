#ifndef FOLSELECTIONPANE_H
#define FOLSELECTIONPANE_H

#include <QList>
#include <QPersistentModelIndex>

// An editor pane as a selection controller sees it. The panes belong to the
// project window, a floor above the actions: a pane implements this beside
// QObject, and the selection reaches the rest by signature, as the window's
// binder does: the pane's signal sourceChanged() and its slots
// renameProjectItem(QModelIndex), expandProjectItem(QModelIndex),
// selectProjectItem(QModelIndex) and selectProjectItems(QModelIndexList),
// which take project model indexes.
class FOLSelectionPane
{
public:
    // The view modes of a pane.
    enum ViewMode { DocumentMode = 0, CombinedTextMode = 1, CorkboardMode = 2, OutlineMode = 3 };

    virtual ~FOLSelectionPane();

    // The project model's items the pane shows: the root of its proxy model
    // alone when there is one, else the proxy's list; empty when it shows
    // nothing.
    virtual QList<QPersistentModelIndex> sourceIndexes() const = 0;
    virtual int viewMode() const = 0;

protected:
    FOLSelectionPane() = default;
};

#endif // FOLSELECTIONPANE_H
