#ifndef FOLINSPECTORKEYWORDSMODEL_H
#define FOLINSPECTORKEYWORDSMODEL_H

#include <QStringListModel>

// The keyword titles of one item, as the inspector's keywords pane edits them.
// Keywords travel as plain text, their titles joined by U+2028 (LINE SEPARATOR), the
// form the project's keyword tree writes too, so that keywords can be dragged
// between the pane and the keywords panel. Drops land between rows, never on one.
class FOLInspectorKeywordsModel : public QStringListModel
{
    Q_OBJECT
public:
    explicit FOLInspectorKeywordsModel(QObject *parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // Refuses the whole drop when any title is listed already (compared exactly):
    // dragging within the list changes nothing.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    // Titles were dropped in: the item's list is to be stored.
    void userIntiatedDataChange();
};

#endif // FOLINSPECTORKEYWORDSMODEL_H
