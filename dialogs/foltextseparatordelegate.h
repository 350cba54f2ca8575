#ifndef FOLTEXTSEPARATORDELEGATE_H
#define FOLTEXTSEPARATORDELEGATE_H

#include <QStyledItemDelegate>

// Edits a separator's type with a combo box of the three types; the custom
// text with the standard line edit.
class FOLTextSeparatorDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FOLTextSeparatorDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

#endif // FOLTEXTSEPARATORDELEGATE_H
