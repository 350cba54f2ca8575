#ifndef FOLKEYWORDHUDDELEGATE_H
#define FOLKEYWORDHUDDELEGATE_H

#include <QPointer>
#include <QStyledItemDelegate>

class FOLProjectModel;

// Renames keywords in the keywords panel. Renaming a keyword that documents carry
// asks first whether to rename it everywhere or to add the new title as a keyword
// of its own beside it.
class FOLKeywordHUDDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FOLKeywordHUDDelegate(QObject *parent = nullptr);

    void setProjectModel(FOLProjectModel *model);
    FOLProjectModel *projectModel() const;

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Whether any item of the project, the Trash's included, carries one of the keywords.
    static bool keywordsInUse(const FOLProjectModel *model, const QList<int> &IDs);

private:
    QPointer<FOLProjectModel> m_projectModel;
};

#endif // FOLKEYWORDHUDDELEGATE_H
