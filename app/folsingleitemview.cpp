/*
 * Hit tests, cursor moves and painting are all answered from currentIndex(), so the view keeps no
 * state of its own and changes what it shows when the current index changes.
 */
#include "folsingleitemview.h"

#include <QPainter>
#include <QScrollBar>

FOLSingleItemView::FOLSingleItemView(QWidget *parent) : QAbstractItemView(parent)
{
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
}

QRect FOLSingleItemView::visualRect(const QModelIndex &index) const
{
    // With nothing current, currentIndex() is invalid and equals any other invalid index; the
    // isValid() test keeps such an index from being given the whole view.
    if (index.isValid() && index == currentIndex())
        return QRect(0, 0, width(), height());
    return QRect();
}

void FOLSingleItemView::scrollTo(const QModelIndex &, ScrollHint) {}

QModelIndex FOLSingleItemView::indexAt(const QPoint &) const
{
    return currentIndex();
}

void FOLSingleItemView::keyboardSearch(const QString &) {}

QModelIndex FOLSingleItemView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return currentIndex();
}

int FOLSingleItemView::horizontalOffset() const
{
    return 0;
}

int FOLSingleItemView::verticalOffset() const
{
    return 0;
}

bool FOLSingleItemView::isIndexHidden(const QModelIndex &index) const
{
    return index == currentIndex();
}

// The base class selects through this call on mouse presses and drags, so these leave the
// selection unchanged.
void FOLSingleItemView::setSelection(const QRect &, QItemSelectionModel::SelectionFlags) {}

QRegion FOLSingleItemView::visualRegionForSelection(const QItemSelection &selection) const
{
    const QModelIndex current = currentIndex();
    if (selection.contains(current))
        return QRegion(visualRect(current));
    return QRegion();
}

void FOLSingleItemView::paintEvent(QPaintEvent *)
{
    const QModelIndex current = currentIndex();
    // An invalid current index has row and column -1, so the delegate is never asked to paint it.
    if (!model() || current.row() < 0 || current.column() < 0)
        return;
    QStyleOptionViewItem option = viewOptions();
    option.rect = visualRect(current);
    QPainter painter(viewport());
    itemDelegate(current)->paint(&painter, option, current);
}
