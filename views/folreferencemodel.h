#ifndef FOLREFERENCEMODEL_H
#define FOLREFERENCEMODEL_H

#include "folreference.h"

#include <QAbstractListModel>
#include <QFileIconProvider>
#include <QPointer>

class FOLProjectModel;

// A working copy of one list of references (an item's or the project's), as the
// inspector's references pane edits it: titles with icons and tool tips, renamed,
// re-pointed, removed, reordered by drag and drop, and added by dropping files, web
// addresses and binder items. The pane loads the list from the project model and
// stores it back when it chooses; modelChanged() tells it that there is something
// to store.
//
// Rows dragged out travel as "application/folianter.rows" (the process ID as qint64,
// the model's address as qint32, then each row as qint32 to the end of the data) and
// as "text/uri-list" of their URLs. Only this model of this running program takes
// the rows back.
class FOLReferenceModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit FOLReferenceModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Renames the row's reference.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // Moves rows of this model, links files and web addresses, and links binder
    // items of this model's project.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // The row's fields; empty values (internal ID -1) for a row that is not there.
    QString title(const QModelIndex &index) const;
    QUrl url(const QModelIndex &index) const;
    int internalId(const QModelIndex &index) const;
    // Change one field of a row; a new URL makes the reference external, a new
    // internal ID makes it a link to that binder item.
    void setTitle(const QModelIndex &index, const QString &title);
    void setUrl(const QModelIndex &index, const QUrl &url);
    void setInternalId(const QModelIndex &index, int ID);

    bool appendReference(const FOLReference &reference);
    QList<FOLReference> references() const { return m_references; }
    void setReferences(const QList<FOLReference> &references);
    // Replace the list with the stored one when it differs.
    void loadReferences(const QModelIndex &index);
    void loadProjectReferences();
    void storeReferences(const QModelIndex &index);
    void storeProjectReferences();

    void setProjectModel(FOLProjectModel *model);
    FOLProjectModel *projectModel() const;

signals:
    // The list changed in a way that the pane is to store.
    void modelChanged();

private:
    bool hasRow(const QModelIndex &index) const;
    void insertReferences(int position, const QList<FOLReference> &references);
    QList<FOLReference> droppedRows(const QMimeData *data) const;
    QList<FOLReference> droppedUrls(const QMimeData *data) const;
    QList<FOLReference> droppedItems(const QMimeData *data) const;
    void replaceWhenDifferent(const QList<FOLReference> &references);

    QList<FOLReference> m_references;
    QPointer<FOLProjectModel> m_projectModel;
    QFileIconProvider m_iconProvider;
};

#endif // FOLREFERENCEMODEL_H
