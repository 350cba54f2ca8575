/*
 * Appends a row and opens its editor, and on closing an editor sweeps out rows without text before
 * editFinished tells listeners to read the list.
 */
#include "folinspectorkeywordslistview.h"

FOLInspectorKeywordsListView::FOLInspectorKeywordsListView(QWidget *parent) : QListView(parent) {}

void FOLInspectorKeywordsListView::addNewItem()
{
    QAbstractItemModel *list = model();
    if (state() == EditingState || !list)
        return;
    const int row = list->rowCount();
    if (!list->insertRows(row, 1))
        return;
    const QModelIndex added = list->index(row, 0);
    setCurrentIndex(added);
    edit(added);
}

void FOLInspectorKeywordsListView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QListView::closeEditor(editor, hint);
    if (QAbstractItemModel *list = model()) {
        // row advances just when a row is kept, since removing one moves the next row into the
        // same number.
        for (int row = 0; row < list->rowCount();) {
            if (list->index(row, 0).data(Qt::EditRole).toString().isEmpty())
                list->removeRows(row, 1);
            else
                ++row;
        }
    }
    emit editFinished();
}
