/*
 * Extends a string list with drag and drop of titles as text. mimeData() joins the dragged titles
 * into one string, and dropMimeData() splits such a string, checks it and inserts the titles, then
 * signals once that the user changed the list.
 */
#include "folinspectorkeywordsmodel.h"

#include <QMimeData>

namespace {
const QChar LineSeparator(0x2028);
}

FOLInspectorKeywordsModel::FOLInspectorKeywordsModel(QObject *parent) : QStringListModel(parent) {}

Qt::ItemFlags FOLInspectorKeywordsModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space between and below rows. It alone accepts drops, which
    // is what keeps a title from being dropped onto another.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
}

QStringList FOLInspectorKeywordsModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *FOLInspectorKeywordsModel::mimeData(const QModelIndexList &indexes) const
{
    QStringList titles;
    for (const QModelIndex &index : indexes) {
        if (index.isValid())
            titles << index.data(Qt::DisplayRole).toString();
    }
    auto *data = new QMimeData;
    data->setText(titles.join(LineSeparator));
    return data;
}

bool FOLInspectorKeywordsModel::dropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                                             const QModelIndex &parent)
{
    if (!data || !data->hasText() || parent.isValid())
        return false;
    // A drop below the rows (row -1) goes to the top, as the keyword tree does it.
    int position = qBound(0, row, rowCount());
    const QStringList titles = data->text().split(LineSeparator, Qt::SkipEmptyParts);
    if (titles.isEmpty())
        return false;
    const QStringList present = stringList();
    for (const QString &title : titles) {
        if (present.contains(title))
            return false;
    }
    // Stepping the position keeps the dropped order: two titles dropped at row 1 end up in rows 1
    // and 2.
    for (const QString &title : titles) {
        insertRows(position, 1);
        setData(index(position), title, Qt::EditRole);
        ++position;
    }
    emit userIntiatedDataChange();
    return true;
}
