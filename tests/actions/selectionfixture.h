#ifndef SELECTIONFIXTURE_H
#define SELECTIONFIXTURE_H

#include "../project/binderfixture.h"
#include "folprojectproxymodel.h"
#include "folselection.h"
#include "folselectionpane.h"

#include <QItemSelectionModel>
#include <QStringList>

// Writes down the view requests it receives, with item IDs: "expand 10",
// "select 40", "rename 40", "select 10 11 12" (several items), "expand root".
class RequestLog : public QObject
{
    Q_OBJECT
public:
    explicit RequestLog(FOLProjectModel *model, QObject *parent = nullptr) : QObject(parent), m_model(model)
    {}

    QStringList requests;

    QString name(const QModelIndex &index) const
    {
        return index.isValid() ? QString::number(m_model->identity(index)) : QStringLiteral("root");
    }

public slots:
    void renameProjectItem(const QModelIndex &index) { requests << "rename " + name(index); }
    void expandProjectItem(const QModelIndex &index) { requests << "expand " + name(index); }
    void selectProjectItem(const QModelIndex &index) { requests << "select " + name(index); }
    void selectProjectItems(const QModelIndexList &indexes)
    {
        QStringList names;
        for (const QModelIndex &index : indexes)
            names << name(index);
        names.sort();
        requests << "select " + names.join(QLatin1Char(' '));
    }

private:
    FOLProjectModel *m_model;
};

// An editor pane: a project proxy over the items it shows, in a view mode.
class FakePane : public RequestLog, public FOLSelectionPane
{
    Q_OBJECT
public:
    explicit FakePane(FOLProjectModel *model) : RequestLog(model), selectionModel(&proxy)
    {
        proxy.setSourceModel(model);
    }

    QList<QPersistentModelIndex> sourceIndexes() const override
    {
        if (proxy.sourceRoot().isValid())
            return {proxy.sourceRoot()};
        return proxy.sourceIndexes();
    }
    int viewMode() const override { return mode; }

    void show(const QModelIndex &root, int viewMode)
    {
        mode = viewMode;
        proxy.setSourceRoot(root);
        emit sourceChanged();
    }
    void showList(const QList<QPersistentModelIndex> &items, int viewMode)
    {
        mode = viewMode;
        proxy.setSourceIndexes(items);
        emit sourceChanged();
    }
    // Selects the rows of the items (a whole row, as the outliner does) and
    // makes the first current.
    void selectItems(const QList<int> &IDs, FOLProjectModel *model)
    {
        QItemSelection selection;
        for (int ID : IDs) {
            const QModelIndex row = proxy.mapFromSource(model->indexForIdentity(ID));
            selection.select(row, row.sibling(row.row(), FOLProjectProxyModel::ColumnCount - 1));
        }
        selectionModel.select(selection, QItemSelectionModel::ClearAndSelect);
        if (!IDs.isEmpty())
            selectionModel.setCurrentIndex(proxy.mapFromSource(model->indexForIdentity(IDs.first())),
                                           QItemSelectionModel::NoUpdate);
    }

    FOLProjectProxyModel proxy;
    QItemSelectionModel selectionModel;
    int mode = DocumentMode;

signals:
    void sourceChanged();
};

// The fixture's binder (see BinderFixture) with a selection that follows a
// binder tree's selection model and sends its requests to a log.
struct SelectionFixture : BinderFixture
{
    QItemSelectionModel binderSelection{model.get()};
    RequestLog binder{model.get()};
    FOLSelection *selection = new FOLSelection(model.get());

    SelectionFixture()
    {
        selection->setBinder(&binder);
        selection->setSelectionModel(&binderSelection);
    }

    // Selects the items in the binder, the first (or the given one) current.
    void select(const QList<int> &IDs, int current = -2)
    {
        QItemSelection items;
        for (int ID : IDs)
            items.select(at(ID), at(ID));
        binderSelection.select(items, QItemSelectionModel::ClearAndSelect);
        if (current == -2)
            current = IDs.isEmpty() ? -1 : IDs.first();
        binderSelection.setCurrentIndex(current == -1 ? QModelIndex() : at(current),
                                        QItemSelectionModel::NoUpdate);
    }
};

#endif // SELECTIONFIXTURE_H
