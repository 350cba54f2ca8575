#ifndef FOLSTYLEDITEMDELEGATE_H
#define FOLSTYLEDITEMDELEGATE_H

#include <QStyledItemDelegate>

// The standard delegate, except that a value of type double (a share from 0 to 1, such
// as a target's progress) is drawn as a small progress bar instead of a number, and that
// a line editor shows its text selected, so that typing replaces it.
//
// A view hands an open editor its item's data again whenever the item changes: a save
// names an untitled item "Untitled" while the writer is naming it. What the writer has
// typed stays; an editor not yet typed in shows the new text, selected.
class FOLStyledItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FOLStyledItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

#endif // FOLSTYLEDITEMDELEGATE_H
