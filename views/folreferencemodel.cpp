/*
 * Keeps an editable list of references and exchanges it with the project only in the load and
 * store methods. An edit or drop that changes m_references announces it to the views and then
 * emits modelChanged. A drag writes row numbers and URLs; dropMimeData picks one of three readers
 * by format and action, and each returns finished references for insertReferences to put in. A
 * move inserts copies only: the originals go through removeRows, which the view calls afterwards.
 */
#include "folreferencemodel.h"

#include "folicon.h"
#include "folprojectmodel.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>

#include <algorithm>

namespace {

const QString RowsFormat = QStringLiteral("application/folianter.rows");
const QString NodeFormat = QStringLiteral("application/folianter.node");
const QString UriListFormat = QStringLiteral("text/uri-list");

// Drag data comes from other programs too: read it with a fixed stream version and
// take a value only when it was read whole.
template <typename T> bool readValue(QDataStream &stream, T &value)
{
    stream >> value;
    return stream.status() == QDataStream::Ok;
}

} // namespace

FOLReferenceModel::FOLReferenceModel(QObject *parent) : QAbstractListModel(parent) {}

// The row limit matters for an index kept from before a removal, which can point past the end of
// the list.
bool FOLReferenceModel::hasRow(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < m_references.size();
}

int FOLReferenceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_references.size();
}

QVariant FOLReferenceModel::data(const QModelIndex &index, int role) const
{
    if (!hasRow(index) || role > Qt::ToolTipRole)
        return QVariant();
    const FOLReference &reference = m_references.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return reference.title;
    case Qt::ToolTipRole:
        if (reference.isInternal())
            return tr("[Internal Link]");
        return reference.url;
    case Qt::DecorationRole: {
        if (reference.isInternal()) {
            // m_projectModel is a QPointer and turns null when the project model is destroyed;
            // internal links then go without an icon.
            if (!m_projectModel)
                return QVariant();
            return m_projectModel->data(m_projectModel->indexForIdentity(reference.internalId),
                                        Qt::DecorationRole);
        }
        QIcon icon;
        if (reference.url.scheme() == QLatin1String("file"))
            icon = m_iconProvider.icon(QFileInfo(reference.url.toLocalFile()));
        else
            icon = binderIcon(int(BinderItemType::WebArchive), 0);
        if (icon.isNull())
            icon = binderIcon(int(BinderItemType::Text), 0);
        return icon;
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags FOLReferenceModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space between and below the rows. Only it accepts drops:
    // rows lack the drop flag, so a drag lands between two references rather than on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    if (index.column() != 0)
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
}

bool FOLReferenceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !hasRow(index) || !value.canConvert<QString>())
        return false;
    QString &title = m_references[index.row()].title;
    const bool changed = title != value.toString();
    title = value.toString();
    emit dataChanged(index, index);
    // A rename is a change to store, whoever made it.
    if (changed)
        emit modelChanged();
    return true;
}

bool FOLReferenceModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > m_references.size())
        return false;
    // The last row is inclusive here, while the end given to erase is exclusive: row 3 and count 2
    // announce rows 3 to 4 and erase up to 5.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_references.erase(m_references.begin() + row, m_references.begin() + row + count);
    endRemoveRows();
    emit modelChanged();
    return true;
}

Qt::DropActions FOLReferenceModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions FOLReferenceModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::LinkAction;
}

QStringList FOLReferenceModel::mimeTypes() const
{
    return {RowsFormat, NodeFormat, UriListFormat};
}

QMimeData *FOLReferenceModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        if (hasRow(index) && !rows.contains(index.row()))
            rows << index.row();
    }
    // Rows travel in list order, not in the order they were selected: 4, 1, 4 becomes 1, 4.
    std::sort(rows.begin(), rows.end());

    QByteArray uriList;
    QByteArray rowData;
    QDataStream stream(&rowData, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    // droppedRows reads these in the same order and types, so the two must change together. The
    // address is cut to its low 32 bits, and the reader cuts its own the same way before
    // comparing.
    stream << qint64(QCoreApplication::applicationPid()) << qint32(quintptr(this));
    for (int row : qAsConst(rows)) {
        stream << qint32(row);
        // Internal links have no URL; RFC 2483 lists URIs in their encoded form.
        const QUrl &url = m_references.at(row).url;
        if (!url.isRelative())
            uriList += url.toEncoded() + "\r\n";
    }
    auto *data = new QMimeData;
    data->setData(UriListFormat, uriList);
    data->setData(RowsFormat, rowData);
    return data;
}

// Turns row numbers back into copies of the references and leaves the originals in place. Missing
// data, a failed read of the first two values, or another process or model gives an empty list.
QList<FOLReference> FOLReferenceModel::droppedRows(const QMimeData *data) const
{
    QList<FOLReference> copies;
    QDataStream stream(data->data(RowsFormat));
    stream.setVersion(QDataStream::Qt_5_15);
    qint64 process = 0;
    qint32 model = 0;
    if (!readValue(stream, process) || !readValue(stream, model) ||
        process != QCoreApplication::applicationPid() || model != qint32(quintptr(this)))
        return copies;
    QList<int> rows;
    qint32 row = 0;
    // A number cut off at the end stops the loop, but the rows read before it still count: 10
    // bytes give two rows.
    while (!stream.atEnd() && readValue(stream, row)) {
        // Each row of the list at most once, whatever the data claims.
        if (row >= 0 && row < m_references.size() && !rows.contains(row))
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    for (int listed : qAsConst(rows))
        copies << m_references.at(listed);
    return copies;
}

QList<FOLReference> FOLReferenceModel::droppedUrls(const QMimeData *data) const
{
    QList<FOLReference> links;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        FOLReference reference;
        reference.setUrl(url);
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) {
            const QFileInfo file(path);
            // A folder's path may end in a slash, for which fileName() is empty: "/work/notes/"
            // gets the title "notes" through dirName().
            reference.title = file.isDir() ? QDir(path).dirName() : file.fileName();
        }
        links << reference;
    }
    return links;
}

// Expects the project's path and then item IDs to the end of the data. dropMimeData has checked
// that m_projectModel is set, which the first comparison relies on.
QList<FOLReference> FOLReferenceModel::droppedItems(const QMimeData *data) const
{
    QList<FOLReference> links;
    QDataStream stream(data->data(NodeFormat));
    stream.setVersion(QDataStream::Qt_5_15);
    QString project;
    if (!readValue(stream, project) || project != m_projectModel->path())
        return links;
    qint32 ID = 0;
    while (!stream.atEnd() && readValue(stream, ID)) {
        // Only items of this project: an ID that names none links to nothing.
        const QModelIndex item = m_projectModel->indexForIdentity(ID);
        if (!item.isValid())
            continue;
        FOLReference reference;
        reference.title = m_projectModel->title(item);
        reference.setInternalId(ID);
        links << reference;
    }
    return links;
}

bool FOLReferenceModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                     const QModelIndex &)
{
    if (!data)
        return false;
    // A row of -1 means the drop hit no particular place and appends. With 3 references, -1 and 7
    // both give 3, and 1 stays 1.
    const int position = qBound(0, row == -1 ? m_references.size() : row, m_references.size());
    QList<FOLReference> dropped;
    // A drag of this model's rows can carry URLs as well, so the action decides along with the
    // format: Move reorders, Link adds.
    if (data->hasFormat(RowsFormat) && action == Qt::MoveAction)
        dropped = droppedRows(data);
    else if (data->hasUrls() && action == Qt::LinkAction)
        dropped = droppedUrls(data);
    else if (data->hasFormat(NodeFormat) && action == Qt::LinkAction && m_projectModel)
        dropped = droppedItems(data);
    if (dropped.isEmpty())
        return false;
    insertReferences(position, dropped);
    // Dropped references are stored like any other change, so a reload before the
    // next edit does not take them away again.
    emit modelChanged();
    return true;
}

// Expects a position from 0 to the list's size and at least one reference, as an empty list would
// put the last row before the first. It leaves modelChanged to its callers.
void FOLReferenceModel::insertReferences(int position, const QList<FOLReference> &references)
{
    beginInsertRows(QModelIndex(), position, position + references.size() - 1);
    for (int i = 0; i < references.size(); ++i)
        m_references.insert(position + i, references.at(i));
    endInsertRows();
}

QString FOLReferenceModel::title(const QModelIndex &index) const
{
    return hasRow(index) ? m_references.at(index.row()).title : QString();
}

QUrl FOLReferenceModel::url(const QModelIndex &index) const
{
    return hasRow(index) ? m_references.at(index.row()).url : QUrl();
}

int FOLReferenceModel::internalId(const QModelIndex &index) const
{
    return hasRow(index) ? m_references.at(index.row()).internalId : -1;
}

void FOLReferenceModel::setTitle(const QModelIndex &index, const QString &title)
{
    if (!hasRow(index) || m_references.at(index.row()).title == title)
        return;
    m_references[index.row()].title = title;
    emit dataChanged(index, index);
    emit modelChanged();
}

void FOLReferenceModel::setUrl(const QModelIndex &index, const QUrl &url)
{
    if (!hasRow(index) || m_references.at(index.row()).url == url)
        return;
    // Set through the reference's own method, since a new URL also changes what kind of reference
    // it is, not just one field.
    m_references[index.row()].setUrl(url);
    emit dataChanged(index, index);
    emit modelChanged();
}

void FOLReferenceModel::setInternalId(const QModelIndex &index, int ID)
{
    if (!hasRow(index) || m_references.at(index.row()).internalId == ID)
        return;
    m_references[index.row()].setInternalId(ID);
    emit dataChanged(index, index);
    emit modelChanged();
}

bool FOLReferenceModel::appendReference(const FOLReference &reference)
{
    insertReferences(m_references.size(), {reference});
    emit modelChanged();
    return true;
}

void FOLReferenceModel::setReferences(const QList<FOLReference> &references)
{
    beginResetModel();
    m_references = references;
    endResetModel();
    emit modelChanged();
}

// An equal list leaves rows and signals alone, so reading back what was just stored neither resets
// the view nor asks for another store.
void FOLReferenceModel::replaceWhenDifferent(const QList<FOLReference> &references)
{
    if (references != m_references)
        setReferences(references);
}

void FOLReferenceModel::loadReferences(const QModelIndex &index)
{
    // Without a project model the rows stay as they are; they are not cleared. Otherwise the
    // stored list wins over edits not stored yet.
    if (m_projectModel)
        replaceWhenDifferent(m_projectModel->references(index));
}

void FOLReferenceModel::loadProjectReferences()
{
    if (m_projectModel)
        replaceWhenDifferent(m_projectModel->projectReferences());
}

void FOLReferenceModel::storeReferences(const QModelIndex &index)
{
    if (m_projectModel)
        m_projectModel->setReferences(index, m_references);
}

void FOLReferenceModel::storeProjectReferences()
{
    if (m_projectModel)
        m_projectModel->setProjectReferences(m_references);
}

void FOLReferenceModel::setProjectModel(FOLProjectModel *model)
{
    // Icons of internal links come from the project model, so views have to read the rows anew.
    // The references themselves stay: the new project's list arrives only with a later load.
    beginResetModel();
    m_projectModel = model;
    endResetModel();
}

FOLProjectModel *FOLReferenceModel::projectModel() const
{
    return m_projectModel;
}
