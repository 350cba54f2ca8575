#ifndef FOLSTYLEDITEMDELEGATE_H
#define FOLSTYLEDITEMDELEGATE_H

#include <QStyledItemDelegate>

// The standard delegate, except that a value of type double (a share from 0 to 1, such
// as a target's progress) is drawn as a small progress bar instead of a number.
class FOLStyledItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FOLStyledItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

#endif // FOLSTYLEDITEMDELEGATE_H
