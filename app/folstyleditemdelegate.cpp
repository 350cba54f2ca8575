/*
 * Shows cells whose edit data is a double as a bar, and protects text being typed in a line
 * editor. The type check steers both halves of the drawing: the base paint calls initStyleOption,
 * which empties the text, and paint then lays the bar over the background the base has drawn.
 * setEditorData works independently of this.
 */
#include "folstyleditemdelegate.h"

#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace {

bool holdsShare(const QModelIndex &index)
{
    // Tests the stored type, not whether it converts: an integer or a numeric string still shows
    // as text.
    return index.data(Qt::EditRole).userType() == QMetaType::Double;
}

} // namespace

FOLStyledItemDelegate::FOLStyledItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void FOLStyledItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->version >= 4 && holdsShare(index))
        option->text.clear();
}

void FOLStyledItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // Typing sets this flag and setting the text from code resets it, so a refresh doesn't block
    // the next one.
    if (line->isModified())
        return;
    QStyledItemDelegate::setEditorData(editor, index);
    line->selectAll();
}

void FOLStyledItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!holdsShare(index))
        return;

    const QRect &r = option.rect;
    // A row 16 pixels high gets a bar of 6, rows from 20 up get 10, and very low ones still get 2.
    const int barHeight = qBound(2, r.height() - 10, 10);
    QRect bar(QPoint(r.left() + 5, r.top()), QPoint(r.right() - 5, r.top() + barHeight - 1));
    bar.moveCenter(r.center());

    // A share is drawn from 0 to 1; anything beyond, or no number at all, is clamped.
    double share = index.data(Qt::EditRole).toDouble();
    if (std::isnan(share))
        share = 0;
    share = qBound(0.0, share, 1.0);

    const QColor highlight = option.palette.color(QPalette::Highlight);
    const QColor fill = highlight.lightnessF() > 0.5 ? highlight.darker(200) : highlight.lighter(150);

    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setBrush(option.palette.color(QPalette::Base));
    painter->drawRect(bar);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    // The fraction is cut off: 0.333 of a 90 pixel bar fills 29.
    painter->drawRect(QRect(bar.left(), bar.top(), int(bar.width() * share), bar.height()));
    painter->restore();
}
