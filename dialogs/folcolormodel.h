#ifndef FOLCOLORMODEL_H
#define FOLCOLORMODEL_H

#include "folsettings.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QList>
#include <QMap>

class FOLOptions;

// The colour preferences as a two-level tree: the groups "Index Cards",
// "Views" and "Revisions", each with its colours. The model holds the colours
// being edited; they reach a store only through writeColors. A group row's
// internal id is -1, a colour row's its colour id.
class FOLColorModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit FOLColorModel(QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Takes a colour for a colour row, without reporting a change.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Whether the index is a colour row, and which colour it is.
    static bool isColorRow(const QModelIndex &index);
    static FOLSettings::ColorKey colorId(const QModelIndex &index);
    QModelIndex indexForColor(FOLSettings::ColorKey id) const;

    // The colour held for the id; white when none is.
    QColor color(FOLSettings::ColorKey id) const;
    // Changes a held colour and reports it; false when the id has none.
    bool setColorAt(FOLSettings::ColorKey id, const QColor &color);

    void readColors(const FOLOptions *store);
    void writeColors(FOLOptions *store) const;

private:
    static constexpr quintptr GroupRow = quintptr(-1);

    QList<FOLSettings::ColorKey> m_groups[3];
    QMap<FOLSettings::ColorKey, QColor> m_colors;
};

#endif // FOLCOLORMODEL_H
