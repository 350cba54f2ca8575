#include "folsearchresults.h"

#include "folcollectionmetadata.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

FOLSearchResults::FOLSearchResults(QWidget *parent) : QWidget(parent)
{
    m_listView = new QListView(this);
    m_listView->setObjectName(QStringLiteral("searchResultsList"));
    m_listView->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_listView);
    m_proxy = new FOLProjectProxyModel(this);
    m_listView->setModel(m_proxy);
    connect(m_listView, &QAbstractItemView::clicked, this, &FOLSearchResults::clicked);
}

void FOLSearchResults::setProjectModel(FOLProjectModel *model)
{
    m_model = model;
    m_proxy->setSourceModel(model);
}

void FOLSearchResults::showCollection(const FOLCollectionMetaData &collection)
{
    showIndexes(m_model ? m_model->collectionIndexes(collection) : QModelIndexList());
}

void FOLSearchResults::showKeywords(const QList<int> &keywordIDs)
{
    // An item is found when it carries any of the keywords. The model's walk
    // keeps only items that carry all of them, so it runs once per keyword and
    // the finds are joined, each once, in binder order.
    QModelIndexList found;
    if (m_model) {
        const QModelIndex first = m_model->index(0, 0, QModelIndex());
        QSet<QModelIndex> seen;
        for (int ID : keywordIDs) {
            const QModelIndexList carrying = m_model->indexesWithKeywords(first, {ID}, -1);
            for (const QModelIndex &index : carrying) {
                if (!seen.contains(index)) {
                    seen.insert(index);
                    found << index;
                }
            }
        }
        std::sort(found.begin(), found.end(), &FOLProjectModel::binderOrderLessThan);
    }
    showIndexes(found);
}

bool FOLSearchResults::isEmpty() const
{
    return m_proxy->rowCount() == 0;
}

void FOLSearchResults::showIndexes(const QModelIndexList &indexes)
{
    QList<QPersistentModelIndex> persistent;
    persistent.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        persistent << QPersistentModelIndex(index);
    m_proxy->setSourceIndexes(persistent);
    if (m_proxy->rowCount() > 0)
        m_listView->setCurrentIndex(m_proxy->index(0, 0));
}
