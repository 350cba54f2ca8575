/*
 * Turns a left double-click on a row's swatch into a colour question and writes the answer to the
 * model as a new icon and a new colour. Other events, and double-clicks beside the swatch, go to
 * QStyledItemDelegate.
 */
#include "folcoloritemdelegate.h"

#include "folcolordialog.h"
#include "folicon.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

FOLColorItemDelegate::FOLColorItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

bool FOLColorItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonDblClick && model && index.isValid() &&
        index.data(Qt::UserRole).toInt() != -1) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            QStyleOptionViewItem item(option);
            // Fills in the row's icon and its size; without them the style could not tell where
            // the decoration lies.
            initStyleOption(&item, index);
            const QWidget *widget = item.widget;
            const QStyle *style = widget ? widget->style() : QApplication::style();
            const QRect swatch = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, widget);
            if (swatch.contains(mouse->pos())) {
                // The colour may be stored as either type; a row with neither starts the dialog
                // from an invalid colour.
                const QVariant stored = index.data(Qt::UserRole + 1);
                const QColor current = stored.userType() == qMetaTypeId<FOLIcon>()
                                           ? stored.value<FOLIcon>().color
                                           : stored.value<QColor>();
                // The dialog runs an event loop, in which the model may change.
                const QPersistentModelIndex row(index);
                const QColor chosen = FOLColorDialog::getColor(current, QApplication::activeWindow());
                // After a cancel, or when the row was removed meanwhile, the model stays as it
                // was.
                if (chosen.isValid() && row.isValid()) {
                    model->setData(row, colorSwatchIcon(chosen, m_squareSwatches).icon, Qt::DecorationRole);
                    // A plain QColor replaces an FOLIcon too, so readers of this role must accept
                    // both.
                    model->setData(row, chosen, Qt::UserRole + 1);
                }
                // A cancelled question also counts as handled, so the base class does not see the
                // double-click.
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
