#include "folcorkboardview.h"

#include "folcorkdelegate.h"

#include <QLineEdit>
#include <QPlainTextEdit>

FOLCorkboardView::FOLCorkboardView(QWidget *parent) : QListView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setDragEnabled(true);
    setDropIndicatorShown(true);
    setDragDropOverwriteMode(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every card has the delegate's one size.
    setUniformItemSizes(true);
}

void FOLCorkboardView::requestEditor(bool title)
{
    if (QAbstractItemDelegate *delegate = itemDelegate()) {
        delegate->setProperty("editTitle", title);
        delegate->setProperty("editSynopsis", !title);
    }
}

void FOLCorkboardView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex index = editor ? indexAt(editor->geometry().center()) : QModelIndex();
    QListView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!index.isValid() || !model())
        return;

    const bool titleEditor = qobject_cast<QLineEdit *>(editor);
    const bool synopsisEditor = qobject_cast<QPlainTextEdit *>(editor);
    // A picture card has no synopsis editor: its title leads straight on to
    // the next card, or Tab would reopen the same title for ever.
    const auto *cards = qobject_cast<const FOLCorkDelegate *>(itemDelegate());
    const bool hasSynopsis = !cards || cards->hasSynopsisEditor(index);
    const QModelIndex parent = index.parent();
    const int count = model()->rowCount(parent);
    auto card = [&](int row) { return model()->index(row, 0, parent); };

    // Past the last card (or before the first) the walk ends with the edit:
    // going round to the other end would open a title or synopsis the writer
    // is not looking at, its text selected for the next keys to replace.
    QModelIndex next;
    bool nextIsTitle = true;
    switch (hint) {
    case QAbstractItemDelegate::EditNextItem:
        if (titleEditor && hasSynopsis) {
            next = index;
            nextIsTitle = false;
        } else if ((titleEditor || synopsisEditor) && index.row() + 1 < count) {
            next = card(index.row() + 1);
        }
        break;
    case QAbstractItemDelegate::EditPreviousItem:
        if (synopsisEditor) {
            next = index;
        } else if (titleEditor && index.row() > 0) {
            next = card(index.row() - 1);
            nextIsTitle = false;
        }
        break;
    default:
        return;
    }
    if (!next.isValid())
        return;
    requestEditor(nextIsTitle);
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if ((model()->flags(next) & Qt::ItemIsEditable) && !(editTriggers() & QAbstractItemView::CurrentChanged))
        edit(next);
}
