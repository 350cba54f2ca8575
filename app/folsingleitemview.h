#ifndef FOLSINGLEITEMVIEW_H
#define FOLSINGLEITEMVIEW_H

#include <QAbstractItemView>

// An item view that shows one item, its current index, painted by its delegate over
// the whole view; the inspector shows one index card this way. It never scrolls, and
// wherever it is clicked it is the current index that was clicked. A key
// pressed on it acts on that index or does nothing: no key moves it to
// another item (the others around it still show the index they were given).
class FOLSingleItemView : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit FOLSingleItemView(QWidget *parent = nullptr);

    // The whole view for the current index; empty for every other index.
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    // Typing finds nothing: the view shows the one item it was given.
    void keyboardSearch(const QString &search) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    // The current index counts as hidden, so that it never appears among the selected
    // indexes; the view has nothing to hand out by dragging.
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void paintEvent(QPaintEvent *event) override;
};

#endif // FOLSINGLEITEMVIEW_H
