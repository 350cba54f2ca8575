#ifndef FOLSEARCHRESULTS_H
#define FOLSEARCHRESULTS_H

#include "folmissingdocuments.h"

#include <QList>
#include <QModelIndexList>
#include <QWidget>

class FOLCollectionMetaData;
class FOLProjectModel;
class FOLProjectProxyModel;
class QListView;
class QTextBrowser;

// The binder's search results page: the items a search found, as a flat list
// in binder order. Above it, a search of texts, notes or synopses names the
// documents whose files could not be read: their current text was not
// searched (at most the words they held when they were last read).
class FOLSearchResults : public QWidget
{
    Q_OBJECT
public:
    explicit FOLSearchResults(QWidget *parent = nullptr);

    void setProjectModel(FOLProjectModel *model);
    // Lists what the project finds for a search (or the items of a collection);
    // the first row becomes current.
    void showCollection(const FOLCollectionMetaData &collection);
    // Lists the items that carry any of the keywords.
    void showKeywords(const QList<int> &keywordIDs);

    bool isEmpty() const;
    // The documents the last search could not read, or empty.
    QString notSearchedText() const;
    QListView *listView() const { return m_listView; }
    FOLProjectProxyModel *proxyModel() const { return m_proxy; }

signals:
    void clicked(const QModelIndex &index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showIndexes(const QModelIndexList &indexes);
    void showNotSearched(const FOLCollectionMetaData *collection);
    // Whether the item's file of that kind does not end as a whole rich
    // text file ends (it may have been cut short since it was last read).
    bool mayBeCutShort(int itemId, int kind) const;
    // Gives the note its whole height at the pane's width, or half the pane
    // with a scroll bar when it needs more: the results keep their room.
    void fitNotSearched();

    QTextBrowser *m_notSearched = nullptr;
    // The documents that note names, told once the writer sees it.
    FOLMissingDocuments m_notSearchedDocuments;
    QListView *m_listView = nullptr;
    FOLProjectModel *m_model = nullptr;
    FOLProjectProxyModel *m_proxy = nullptr;
};

#endif // FOLSEARCHRESULTS_H
