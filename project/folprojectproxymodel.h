#ifndef FOLPROJECTPROXYMODEL_H
#define FOLPROJECTPROXYMODEL_H

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QVector>

class BinderItem;
class FOLProjectModel;

// The model behind the corkboard, the outliner and the search results: part
// of a project's binder with the items' metadata in seventeen columns.
//
// In root mode the rows are the children of one item (the source root), and
// their subtrees below them; in list mode the rows are a flat list of items
// in binder order. Values are read from the project model on each request,
// edits go back through its setters, drops are handed to it, and its changes
// to the shown items are passed on. Only the totals are cached.
class FOLProjectProxyModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column {
        TitleColumn,
        TypeColumn,
        SynopsisColumn,
        LabelColumn,
        StatusColumn,
        CreatedColumn,
        ModifiedColumn,
        WordCountColumn,
        CharacterCountColumn,
        TotalWordCountColumn,
        TotalCharacterCountColumn,
        IncludeInCompileColumn,
        PageBreakBeforeColumn,
        PreserveFormattingColumn,
        TargetColumn,
        TargetTypeColumn,
        ProgressColumn,
        ColumnCount
    };

    explicit FOLProjectProxyModel(QObject *parent = nullptr);

    // Forgets the shown items; callers attach the model before a view shows
    // the proxy, so no reset is announced.
    void setSourceModel(FOLProjectModel *model);
    FOLProjectModel *sourceModel() const { return m_sourceModel; }

    QPersistentModelIndex sourceRoot() const { return m_sourceRoot; }
    QList<QPersistentModelIndex> sourceIndexes() const { return m_sourceList; }
    // Shows the children of the item (root mode).
    void setSourceRoot(const QPersistentModelIndex &root);
    // Shows the items as a flat list in binder order (list mode).
    void setSourceIndexes(const QList<QPersistentModelIndex> &indexes);
    bool isRootMode() const { return m_sourceRoot.isValid(); }

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const;

    // With the rule on, rows take drops only while the preference to drop
    // onto items is on (the corkboard); the empty area always takes them.
    void setItemDropsFollowOption(bool follow) { m_itemDropsFollowOption = follow; }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;

signals:
    void sourceChanged(const QPersistentModelIndex &root);
    void sourceChanged(const QList<QPersistentModelIndex> &indexes);

private slots:
    void forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void forwardRowsAboutToBeInserted(const QModelIndex &parent, int first, int last);
    void forwardRowsInserted(const QModelIndex &parent, int first, int last);
    void forwardRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void forwardRowsRemoved(const QModelIndex &parent, int first, int last);
    void forwardRowsAboutToBeMoved(const QModelIndex &sourceParent, int first, int last,
                                   const QModelIndex &destinationParent, int destinationRow);
    void forwardRowsMoved(const QModelIndex &sourceParent, int first, int last,
                          const QModelIndex &destinationParent, int destinationRow);
    void updateLabelTitle();
    void updateStatusTitle();

private:
    // What a forwarded change began on the proxy, so that its end matches.
    enum class Pending { Nothing, Insert, Remove, Move, Reset };

    struct Totals
    {
        int words = 0;
        int characters = 0;
        // The texts counted, and of those the ones that could not be read
        // or were read only in part: such a count is not of whole texts.
        int texts = 0;
        int notRead = 0;
        int readInPart = 0;
        // Of those, the ones read whole as the plain text their files hold.
        int plainText = 0;
        void add(const Totals &other);
        bool operator==(const Totals &other) const;
    };

    BinderItem *rootItem() const;
    BinderItem *itemAt(const QModelIndex &proxyIndex) const;
    // Whether the source parent's children are rows of the proxy; its proxy
    // parent then goes to proxyParent.
    bool isShownParent(const QModelIndex &sourceParent, QModelIndex *proxyParent) const;
    bool isUnderRoot(const BinderItem *item) const;
    QVariant displayValue(const QModelIndex &source, int column) const;
    QVariant editValue(const QModelIndex &source, int column) const;
    QVariant toolTipValue(const QModelIndex &source, int column) const;
    double progress(const QModelIndex &source) const;
    // A count in a cell: the number alone when its texts were read whole
    // as they were saved, else with the note the editor's line has ("3
    // (read in part)", "Not read"), or that they were read as the plain
    // text their files hold ("3 (read as plain text)"); the tip says it of
    // words or characters, and of a single text why, as the editor says it
    // over the text.
    QVariant countValue(int count, const Totals &counts) const;
    QVariant countToolTip(const QString &counted, const Totals &counts, const QModelIndex &source) const;
    Totals totals(const QModelIndex &proxyIndex) const;
    void fillTotals() const;
    Totals fillSubtreeTotals(BinderItem *item) const;
    Totals ownCounts(const QModelIndex &source) const;
    // A change to the counts of one item moves the totals of its rows alone:
    // its ancestors' in root mode, those listed after it in list mode.
    void updateTotals(const QModelIndex &source);
    // Saved, a text read as plain text is rich text in its file now: the
    // counts of such texts say so no more.
    void dropStalePlainText();
    void clearTotals() const;

    QPointer<FOLProjectModel> m_sourceModel;
    QPersistentModelIndex m_sourceRoot;
    QList<QPersistentModelIndex> m_sourceList;
    bool m_itemDropsFollowOption = false;
    Pending m_pending = Pending::Nothing;
    // Filled for every shown row at once, on the first request after a
    // change of the tree. The own counts let an edit move the totals without
    // a new walk.
    mutable bool m_totalsValid = false;
    // Root mode: by item. List mode: by row, as an item may be listed twice.
    mutable QHash<const BinderItem *, Totals> m_totals;
    mutable QVector<Totals> m_listTotals;
    mutable QHash<const BinderItem *, Totals> m_ownCounts;
};

#endif // FOLPROJECTPROXYMODEL_H
