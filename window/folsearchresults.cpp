#include "folsearchresults.h"

#include "binderitem.h"
#include "folcollectionmetadata.h"
#include "folmissingdocuments.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folrichtextfileend.h"
#include "foltextdocument.h"

#include <QFileInfo>
#include <QListView>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

FOLSearchResults::FOLSearchResults(QWidget *parent) : QWidget(parent)
{
    m_listView = new QListView(this);
    m_listView->setObjectName(QStringLiteral("searchResultsList"));
    m_listView->setFrameShape(QFrame::NoFrame);
    // A note naming many files, or long paths in a narrow binder, wraps
    // inside a long name where it must and scrolls rather than being cut off.
    m_notSearched = new QTextBrowser(this);
    m_notSearched->setObjectName(QStringLiteral("notSearchedNote"));
    m_notSearched->setFrameShape(QFrame::NoFrame);
    m_notSearched->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_notSearched->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_notSearched->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notSearched->viewport()->setBackgroundRole(QPalette::Window);
    m_notSearched->document()->setDocumentMargin(4);
    m_notSearched->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_notSearched);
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
    showNotSearched(&collection);
}

void FOLSearchResults::showNotSearched(const FOLCollectionMetaData *collection)
{
    FOLMissingDocuments missing;
    const bool search = collection && (collection->type == CollectionType::RecentSearch ||
                                       collection->type == CollectionType::SavedSearch);
    const SearchType type = collection ? collection->searchType : SearchType::Title;
    const bool texts = type == SearchType::All || type == SearchType::Text;
    const bool notes = type == SearchType::All || type == SearchType::Notes;
    const bool synopses = type == SearchType::All || type == SearchType::Synopsis;
    if (m_model && search && (texts || notes || synopses)) {
        QModelIndexList items;
        if (collection->searchScope == SearchScope::Draft) {
            items = m_model->descendants(m_model->draftFolderIndex());
        } else {
            for (int row = 0; row < m_model->rowCount(); ++row)
                items << m_model->descendants(m_model->index(row, 0));
        }
        for (const QModelIndex &index : items) {
            BinderItem *item = m_model->itemForIndex(index);
            if (!item || isRootFolderType(item->type))
                continue;
            // Only documents whose files this account may not read, or that
            // are missing from a copy of the project, are read here, and
            // those whose files may have been cut short: the index holds
            // only what could be read of them, at every start.
            const bool unreadable = m_model->documentUnreadable(index, FOLTextDocument::MainText) ||
                                    m_model->documentUnreadable(index, FOLTextDocument::Notes) ||
                                    m_model->documentUnreadable(index, FOLTextDocument::Synopsis);
            // Loaded documents tell whether they were read only in part.
            if (!unreadable && !item->synopsisDocument &&
                !(texts && mayBeCutShort(item->ID, FOLTextDocument::MainText)) &&
                !(notes && mayBeCutShort(item->ID, FOLTextDocument::Notes)) &&
                !(synopses && !m_model->readInPartSynopsisText(index).isEmpty()))
                continue;
            const FOLProjectModel::QuietReading quiet(m_model);
            m_model->loadItemDocuments(item);
            if (texts)
                missing.leavesOut(item->textDocument);
            if (notes)
                missing.leavesOut(item->notesDocument);
            if (synopses)
                missing.leavesOut(item->synopsisDocument);
        }
    }
    m_notSearched->setPlainText(
        missing.note(tr("These documents could not be read, so their current text was not searched:"),
                     tr("These documents could be read only in part, so only what could be read of them was "
                        "searched:"),
                     false));
    m_notSearched->setVisible(!missing.isEmpty());
    fitNotSearched();
    m_notSearchedDocuments = missing;
    if (m_notSearched->isVisible())
        m_notSearchedDocuments.noteTold();
}

void FOLSearchResults::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The note names each document with what became of its file: the
    // writer's word of them, which no box repeats.
    if (!m_notSearched->isHidden())
        m_notSearchedDocuments.noteTold();
}

void FOLSearchResults::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitNotSearched();
}

void FOLSearchResults::fitNotSearched()
{
    if (m_notSearched->isHidden())
        return;
    const int room = std::max(height() / 2, fontMetrics().lineSpacing() * 3);
    QTextDocument *document = m_notSearched->document();
    document->setTextWidth(width());
    int needed = int(std::ceil(document->size().height()));
    if (needed > room) {
        document->setTextWidth(width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        needed = int(std::ceil(document->size().height()));
    }
    m_notSearched->setFixedHeight(std::min(needed, room));
}

bool FOLSearchResults::mayBeCutShort(int itemId, int kind) const
{
    // One cut short is read to tell; an empty one is told as such by the
    // model, and so is one that cannot be opened.
    const QString fileName = docsPathOf(m_model->path()).filePath(documentFileName(itemId, kind));
    return QFileInfo(fileName).size() > 0 && !richTextFileEndsWhole(fileName);
}

QString FOLSearchResults::notSearchedText() const
{
    return m_notSearched->isHidden() ? QString() : m_notSearched->toPlainText();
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
    showNotSearched(nullptr);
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
