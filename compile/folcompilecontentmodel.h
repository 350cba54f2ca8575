#ifndef FOLCOMPILECONTENTMODEL_H
#define FOLCOMPILECONTENTMODEL_H

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>

class FOLProjectModel;

// The items a compile can take: a root item's subtree as a flat list in binder
// order, each row with the "Include", "Pg Break Before" and "As-Is" checks,
// which start as the item's own compile flags and change for this compile
// only: nothing is written back to the items.
class FOLCompileContentModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { IncludeColumn = 0, TitleColumn = 1, PageBreakColumn = 2, AsIsColumn = 3 };
    // Which rows compile: 0 included, 1 excluded, 2 all.
    enum DocumentSet { IncludedDocuments = 0, ExcludedDocuments = 1, AllDocuments = 2 };

    struct Row
    {
        QPersistentModelIndex index;
        bool include = false;
        bool pageBreakBefore = false;
        bool asIs = false;
    };

    explicit FOLCompileContentModel(QObject *parent = nullptr);

    // The root and its subtree; for a root folder (Draft, Research, Trash)
    // its children and their subtrees, without the folder itself.
    void setRoot(const QModelIndex &root);
    QModelIndex root() const { return m_root; }
    // Adds a row for the item, then for each of its descendants.
    void appendItem(FOLProjectModel *model, const QModelIndex &index);

    QList<Row> rows() const { return m_rows; }
    QModelIndexList compileItems(int documentSet) const;
    // The row's check; false for an item without a row.
    bool pageBreakBefore(const QModelIndex &index) const;
    bool compileAsIs(const QModelIndex &index) const;
    // Sets the column's check on every row.
    void setColumnChecked(int column, bool checked);
    bool isChecked(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    const Row *rowOf(const QModelIndex &item) const;
    static bool *flagOf(Row &row, int column);

    QPersistentModelIndex m_root;
    QList<Row> m_rows;
    // The row of each item, by the item's internal ID in the project model.
    QHash<quintptr, int> m_rowOfItem;
};

#endif // FOLCOMPILECONTENTMODEL_H
