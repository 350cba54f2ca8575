#ifndef FOLKEYWORDMODEL_H
#define FOLKEYWORDMODEL_H

#include "folnestinglimit.h"
#include "keyword.h"

#include <QAbstractItemModel>
#include <QMap>

// The keywords of one project as a one-column tree. Index internal IDs are
// keyword IDs. Items refer to keywords by ID; the project model keeps those
// references right by listening to this model's row and data signals.
class FOLKeywordModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The colour of a keyword, besides the swatch of the decoration role.
    static constexpr int ColorRole = Qt::UserRole + 1;

    explicit FOLKeywordModel(QObject *parent = nullptr);
    ~FOLKeywordModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    QModelIndex indexForID(int ID) const;
    // The first keyword in ID order with this title, compared simplified and
    // without regard to case.
    QModelIndex indexForTitle(const QString &title) const;
    QString title(const QModelIndex &index) const;
    QColor color(const QModelIndex &index) const;
    bool setTitle(const QModelIndex &index, const QString &title);
    bool setColor(const QModelIndex &index, const QColor &color);

    // A new keyword with a unique (simplified, case-insensitive) title and an
    // arbitrary colour; the row is clamped to the parent's children. Refused
    // below a keyword on the deepest level (MaximumNestingDepth).
    bool insertKeyword(int row, const QModelIndex &parent, const QString &title);
    // The project file reader's path: an untitled keyword appended under its
    // parent. Refused (invalid index) for a negative ID, an ID already used, or
    // a parent that is not there yet: a damaged file must not make two
    // keywords share an ID. The reader itself refuses trees that nest too deep.
    QModelIndex addKeywordWithID(int ID, int parentID);
    // Removes the keyword with all its descendants in one row removal.
    bool removeKeyword(const QModelIndex &index);

    // The smallest ID from 1 upwards that no keyword uses.
    int nextFreeID() const;
    bool contains(int ID) const { return m_keywords.contains(ID); }
    Keyword keyword(int ID) const { return m_keywords.value(ID); }
    // Top-level IDs in display order.
    QList<int> topLevelIDs() const { return m_topLevel; }
    int keywordCount() const { return m_keywords.size(); }

signals:
    void modelChanged();

private:
    // The children list of a parent ID (-1: the top level); null for an unknown ID.
    QList<int> *childList(int parentID);
    const QList<int> *childList(int parentID) const;
    int parentIDOf(const QModelIndex &parent) const;
    // The move check that beginMoveRows applies: never into itself or a
    // descendant, never onto its own place.
    bool allowMove(const QModelIndex &sourceParent, int row, const QModelIndex &destinationParent,
                   int destinationRow) const;
    void removeSubtree(int ID);
    // The level a keyword stands on (1 at the top level; 0 for -1, the top
    // level's parent), and the levels it spans with its descendants.
    int nestingLevel(int ID) const;
    int subtreeDepth(int ID) const;

    QMap<int, Keyword> m_keywords;
    QList<int> m_topLevel;
};

#endif // FOLKEYWORDMODEL_H
