#ifndef FOLCOLORITEMDELEGATE_H
#define FOLCOLORITEMDELEGATE_H

#include <QStyledItemDelegate>

// The delegate of lists whose rows carry a colour swatch (labels, keywords): a
// double-click on a row's swatch asks for a new colour. Rows hold their id under
// Qt::UserRole (-1: the row that stands for none, which has no colour to change), their
// colour under Qt::UserRole + 1 (a QColor or an FOLIcon) and the swatch shown as their
// decoration.
class FOLColorItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FOLColorItemDelegate(QObject *parent = nullptr);

    // Whether new swatches are square; round ones otherwise.
    bool squareSwatches() const { return m_squareSwatches; }
    void setSquareSwatches(bool square) { m_squareSwatches = square; }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    bool m_squareSwatches = false;
};

#endif // FOLCOLORITEMDELEGATE_H
