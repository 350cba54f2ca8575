#ifndef FOLOUTLINEDELEGATE_H
#define FOLOUTLINEDELEGATE_H

#include "folstyleditemdelegate.h"

// The outliner's cells: the synopsis wraps in its column and is edited in a
// roomy plain-text editor; label, status and target type are chosen from a
// list; every other column is edited the standard way.
class FOLOutlineDelegate : public FOLStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FOLOutlineDelegate(QObject *parent = nullptr);

    int synopsisColumnWidth() const { return m_synopsisWidth; }

    bool eventFilter(QObject *object, QEvent *event) override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

public slots:
    // Follows the header's sectionResized: keeps the synopsis column's width.
    void setColumnWidth(int section, int oldSize, int newSize);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_synopsisWidth = -1;
};

#endif // FOLOUTLINEDELEGATE_H
