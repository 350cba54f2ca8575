#ifndef FOLINSPECTORREFERENCESDELEGATE_H
#define FOLINSPECTORREFERENCESDELEGATE_H

#include <QStyledItemDelegate>

// Edits a reference in a two-line pop-up over its row (FOLInspectorReferenceEdit).
// A double click on the reference's icon follows the link instead of editing it.
class FOLInspectorReferencesDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FOLInspectorReferencesDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // Where the row's icon is drawn, in the view's coordinates.
    QRect decorationRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;

signals:
    void followLink(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

#endif // FOLINSPECTORREFERENCESDELEGATE_H
