#include "folprojectmodel.h"

#include "folactionsetservice.h"
#include "folapplicationoptions.h"
#include "foldocumentrecords.h"
#include "folicon.h"
#include "folkeywordmodel.h"
#include "foloptions.h"
#include "folprojectfileassembler.h"
#include "folprojectfolderformat.h"
#include "folprojectsettings.h"
#include "folsearchindex.h"
#include "folsnapshotinfo.h"
#include "folspellingservice.h"
#include "foltextdocument.h"
#include "foltextfiledecoder.h"
#include "foltrace.h"

#include <QDebug>
#include <QFile>
#include <QPrinter>

#include <algorithm>

namespace {

// Whether the synopsis file of the item holds other bytes than the program
// left there: no UTF-8 text where it ends (cut inside a letter), or not the
// bytes the records vouch for (cut between two letters). Emptied, or of
// another kind of file, it is unreadable (documentUnreadable).
bool synopsisCutShort(const QString &path, int itemId)
{
    const QString name = documentFileName(itemId, FOLTextDocument::Synopsis);
    QFile file(docsPathOf(path).filePath(name));
    if (file.size() <= 0 || file.size() >= (1 << 20) || !QFileInfo(file.fileName()).isFile() ||
        !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.contains('\0'))
        return false;
    return FOLTextFileDecoder::decode(bytes).badBytes > 0 ||
           FOLDocumentRecords::differsFromRecords(path, name, bytes);
}

} // namespace

FOLProjectModel::FOLProjectModel(const QString &path, FOLProjectFolderFormat *folderFormat, QObject *parent)
    : QAbstractItemModel(parent), m_name(::projectName(path)), m_path(path), m_folderFormat(folderFormat)
{
    // The lists always hold their "none" entries, as setLabels and
    // setStatusItems keep them: a project file without the lists is then
    // saved with them at once, not only at its second save.
    m_labels = {Label(-1, tr("No Label"), QColor())};
    m_statuses = {Status(-1, tr("No Status"))};
    // Views keep snapshot records in item-model roles.
    FOLSnapshotInfo::registerMetaType();
    m_rootItem = new BinderItem(-1, nullptr);
    m_keywordModel = new FOLKeywordModel(this);
    connect(m_keywordModel, &FOLKeywordModel::rowsAboutToBeRemoved, this,
            &FOLProjectModel::removeKeywordsFromDocuments);
    connect(m_keywordModel, &FOLKeywordModel::dataChanged, this,
            &FOLProjectModel::updateKeywordsForDocuments);
    connect(m_keywordModel, &FOLKeywordModel::modelChanged, this,
            qOverload<>(&FOLProjectModel::markProjectAsModified));
    // Items are deleted only inside an announced removal or reset: forget
    // them there, before and after, so the look-up cache never holds a
    // deleted item.
    auto forget = [this] { m_itemsByID.clear(); };
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FOLProjectModel::forgetLoadedItemsUnder);
    connect(this, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, forget);
    connect(this, &QAbstractItemModel::modelReset, this, forget);
}

FOLProjectModel::~FOLProjectModel()
{
    // A model that was never set up (a project file that failed to read)
    // holds nothing to save, and its lock is its opener's to deal with.
    finishBackgroundSave();
    if (m_setUp && !m_saved) {
        // A project whose last save failed closes as it is, never as saved.
        if (!saveProject(m_path)) {
            qWarning() << "could not save" << m_path << "while closing it";
        } else {
            m_saved = true;
            emit modifiedChanged(false);
        }
    }
    stopAutosave();
    if (m_setUp && m_folderFormat) {
        // The files whose bytes may not be those of their documents: not
        // read, or read in part (whether their documents are still loaded
        // or were let go since) and not written since, or holding changes
        // not written.
        QSet<QString> doubtful = m_filesNotReadWhole;
        forEachItem([&doubtful](BinderItem *item) {
            const FOLTextDocument *documents[] = {item->textDocument, item->notesDocument,
                                                  item->synopsisDocument};
            for (int kind = 0; kind < 3; ++kind) {
                const FOLTextDocument *document = documents[kind];
                if (document && !document->unchanged())
                    doubtful.insert(documentFileName(item->ID, kind));
            }
        });
        QString reason;
        if (!FOLDocumentRecords::recordFilesAtClose(m_path, doubtful, &reason))
            qWarning().noquote() << "The list of the project's document files was not brought up to date:"
                                 << reason;
    }
    folTraceQuit(QStringLiteral("project-closing"));
    // The index keeps its values for the next open while the tree it
    // describes still stands.
    if (m_searchIndex) {
        m_searchIndex->save(m_path);
        m_searchIndex.reset();
    }
    folTraceQuit(QStringLiteral("search-index-saved"));
    // The zipped copy of the project file made meanwhile is on disk before
    // the project counts as closed.
    if (m_folderFormat)
        m_folderFormat->waitForBackgroundWrites();
    delete m_rootItem;
    m_rootItem = nullptr;
    if (m_setUp && m_folderFormat)
        removeOwnUserLock(m_path);
    delete m_printer;
}

void FOLProjectModel::setUpProject()
{
    // What set-up adds or drops is not in the project file yet.
    const int collectionsRead = m_collections.size();
    bool itemsMended = false;
    if (m_rootItem->children.isEmpty()) {
        m_projectFileChanged = true;
        const struct
        {
            BinderItemType type;
            QString title;
        } roots[] = {{BinderItemType::DraftFolder, tr("Draft")},
                     {BinderItemType::ResearchFolder, tr("Research")},
                     {BinderItemType::TrashFolder, tr("Trash")}};
        beginResetModel();
        for (const auto &root : roots) {
            auto *item = new BinderItem(nextFreeIdentity(), m_rootItem);
            item->type = root.type;
            item->title = root.title;
        }
        endResetModel();
        insertRows(0, 1, draftFolderIndex());

        if (titlesLabelAndStatusFields()) {
            m_labelTitle = tr("Label");
            m_statusTitle = tr("Status");
        }
        m_labels = {Label(-1, tr("No Label"), QColor()), Label(0, tr("Concept"), QColor(192, 192, 255)),
                    Label(1, tr("Chapter"), QColor(255, 192, 192))};
        m_statuses = {Status(-1, tr("No Status")),    Status(0, tr("N/A")),
                      Status(1, tr("To Do")),         Status(2, tr("First Draft")),
                      Status(3, tr("Revised Draft")), Status(4, tr("Final Draft")),
                      Status(5, tr("Done"))};
    }
    if (m_projectNotes.isEmpty())
        addProjectNote(tr("General"));
    if (m_collections.isEmpty())
        appendStandardCollections(true);
    forEachItem([this, &itemsMended](BinderItem *item) {
        m_usedIDs.insert(item->ID);
        // A damaged file may name keywords it does not list; a new keyword
        // given such an ID must not appear on the item.
        const auto unknown = std::remove_if(item->keywordIDs.begin(), item->keywordIDs.end(),
                                            [this](int ID) { return !m_keywordModel->contains(ID); });
        if (unknown != item->keywordIDs.end()) {
            item->keywordIDs.erase(unknown, item->keywordIDs.end());
            itemsMended = true;
        }
    });
    if (itemsMended || m_collections.size() != collectionsRead)
        m_projectFileChanged = true;
    m_itemsByID.clear();
    setUpSettingsAndServices();
    folTraceStart(QStringLiteral("phase search-index"));
    setUpSearchIndex();
    // The document files it has now are on the record before any can go.
    QString reason;
    if (m_folderFormat && !m_path.isEmpty() && !FOLDocumentRecords::recordFilesPresent(m_path, &reason))
        qWarning().noquote() << "The list of the project's document files was not brought up to date:"
                             << reason;
    m_setUp = true;
}

void FOLProjectModel::setUpSettingsAndServices()
{
    // The store makes its folder only when something is written to it; the
    // spell checker reads the project's ignored words from it.
    if (!m_projectSettings && !m_path.isEmpty())
        m_projectSettings = new FOLProjectSettings(FOLProjectSettings::settingsFilePath(m_path), this);
    if (FOLSpellingService *spelling = FOLSpellingService::instance(); spelling && !m_spellChecker)
        m_spellChecker = spelling->createSpellChecker(this);
    if (FOLActionSetService *actions = FOLActionSetService::instance(); actions && !m_projectActions) {
        m_projectActions = actions->createProjectActions(this);
        m_formatActions = actions->createFormatActions(this);
    }
}

void FOLProjectModel::setUpSearchIndex()
{
    if (m_searchIndex || !m_folderFormat)
        return;
    m_searchIndex = std::make_unique<FOLSearchIndex>(this);
    // After the window shows: a large project's index takes a while to read,
    // and every search waits for it.
    m_searchIndex->loadInBackground(m_path);
}

// Item model -------------------------------------------------------------

BinderItem *FOLProjectModel::ownItem(const QModelIndex &index) const
{
    if (index.model() != this)
        return nullptr;
    return static_cast<BinderItem *>(index.internalPointer());
}

QModelIndex FOLProjectModel::rootIndex() const
{
    return createIndex(-1, -1, nullptr);
}

QModelIndex FOLProjectModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() && parent.model() != this)
        return QModelIndex();
    BinderItem *parentItem = ownItem(parent);
    if (!parentItem)
        parentItem = m_rootItem;
    if (row == -1 && column == -1 && !parent.isValid())
        return rootIndex();
    if (row < 0 || row >= parentItem->children.size())
        return QModelIndex();
    return createIndex(row, column, parentItem->children.at(row));
}

QModelIndex FOLProjectModel::parent(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    // Top-level items answer the toolkit's own invalid index rather than
    // rootIndex(): views and proxy models compare parents with QModelIndex()
    // and would lose track of the top level otherwise.
    if (!item || !item->parent || item->parent == m_rootItem)
        return QModelIndex();
    return indexForItem(item->parent);
}

int FOLProjectModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.model() != this)
        return 0;
    BinderItem *item = ownItem(parent);
    return (item ? item : m_rootItem)->children.size();
}

int FOLProjectModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool FOLProjectModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

int FOLProjectModel::decorationFlags(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item)
        return 0;
    int flags = 0;
    // Loaded documents are the truth; the flags stand in while they are not.
    // A text whose file could not be read whole, or not at all, or is gone
    // since the project last had it, holds the writer's words all the same
    // (only not here): it is never shown as an empty text, loaded or not.
    if (const FOLTextDocument *text = item->textDocument) {
        if (!text->isEmpty() || FOLProjectFolderFormat::readNotWhole(text))
            flags |= BinderIconHasText;
    } else if (item->hasTextFile ||
               ((item->type == BinderItemType::Text || item->type == BinderItemType::Folder) &&
                documentUnreadable(index, FOLTextDocument::MainText))) {
        flags |= BinderIconHasText;
    }
    if (item->synopsisDocument ? !item->synopsisDocument->isEmpty() : item->hasSynopsisFile)
        flags |= BinderIconHasSynopsis;
    if (!item->children.isEmpty())
        flags |= BinderIconHasChildren;
    if (item->textMode == QLatin1String("Script"))
        flags |= BinderIconScriptMode;
    return flags;
}

QString FOLProjectModel::synopsisText(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item || isRootFolderType(item->type))
        return QString();
    // A synopsis whose file was cut short is read as any document read in
    // part is, at its first reading: kept aside and told, never shown as
    // if whole. So is one whose file cannot be read at all, or is gone,
    // unless a reader that names it itself reads quietly.
    if (!item->synopsisDocument && m_folderFormat &&
        (synopsisCutShort(m_path, item->ID) ||
         (m_quietReads == 0 && documentUnreadable(index, FOLTextDocument::Synopsis))))
        itemWithDocuments(index);
    if (item->synopsisDocument) {
        tellNotReadWhole(item->synopsisDocument);
        return item->synopsisDocument->toPlainText();
    }
    return m_folderFormat ? m_folderFormat->readSynopsis(m_path, item->ID) : QString();
}

QString FOLProjectModel::readInPartSynopsisText(const QModelIndex &index) const
{
    const BinderItem *item = ownItem(index);
    if (!item || !index.isValid() || isRootFolderType(item->type))
        return QString();
    // Read at once, as synopsisText reads it: then the mark is the loaded
    // document's, as long as the item stays loaded, and found again from
    // its file (and the records) once the item is read anew.
    if (!item->synopsisDocument && (!m_folderFormat || !synopsisCutShort(m_path, item->ID)))
        return QString();
    item = itemWithDocuments(index);
    return item ? readInPartMark(item->synopsisDocument) : QString();
}

QString FOLProjectModel::plainText(const QModelIndex &index) const
{
    return documentText(index, FOLTextDocument::MainText);
}

QString FOLProjectModel::notesText(const QModelIndex &index) const
{
    return documentText(index, FOLTextDocument::Notes);
}

QString FOLProjectModel::documentText(const QModelIndex &index, int kind) const
{
    BinderItem *item = ownItem(index);
    if (!item || isRootFolderType(item->type))
        return QString();
    if (kind == FOLTextDocument::MainText && item->type != BinderItemType::Folder &&
        item->type != BinderItemType::Text)
        return QString();
    const auto own = [kind](const BinderItem *of) {
        return kind == FOLTextDocument::MainText ? of->textDocument : of->notesDocument;
    };
    if (FOLTextDocument *loaded = own(item)) {
        // Read before by a count, which tells nothing: told now.
        tellNotReadWhole(loaded);
        return loaded->toPlainText();
    }
    if (!m_folderFormat)
        return QString();
    // Read into a scratch document that reports to no one.
    FOLTextDocument document;
    document.setKind(kind);
    m_folderFormat->readDocumentFile(m_path, item->ID, &document);
    noteReading(item->ID, &document);
    // A document not read whole (kept aside just now when read in part,
    // unreadable, or gone) is told at this first reading, whatever asked
    // for it (the search index as the project opens), as when a view reads
    // it: the item's own documents then hold what could be read, and tell
    // of it. A reader that names it itself reads quietly.
    if (m_quietReads == 0 &&
        (FOLProjectFolderFormat::readNotWhole(&document) || documentUnreadable(index, kind))) {
        if (const BinderItem *loaded = itemWithDocuments(index); loaded && own(loaded))
            return own(loaded)->toPlainText();
    }
    return document.toPlainText();
}

void FOLProjectModel::tellNotReadWhole(const FOLTextDocument *document) const
{
    if (m_quietReads == 0 && FOLProjectFolderFormat::readNotWhole(document))
        const_cast<FOLProjectModel *>(this)->noticePartialRead(document);
}

QVariant FOLProjectModel::data(const QModelIndex &index, int role) const
{
    BinderItem *item = ownItem(index);
    if (!item)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return item->title.isEmpty() ? tr("Untitled") : item->title;
    case Qt::DecorationRole: {
        const QIcon icon = binderIcon(int(item->type), decorationFlags(index));
        return item->isTemplateFolder ? templateOverlayIcon(icon) : icon;
    }
    case Qt::EditRole:
        return item->title;
    case Qt::ToolTipRole:
        return synopsisToolTip(index);
    default:
        return QVariant();
    }
}

bool FOLProjectModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    BinderItem *item = ownItem(index);
    if (!item || (role != Qt::DisplayRole && role != Qt::EditRole) || !value.canConvert<QString>())
        return false;
    item->title = value.toString();
    // A title renamed in a view is searched for like any other.
    if (m_searchIndex)
        m_searchIndex->setProperty(item->ID, FOLSearchIndex::Title, item->title);
    markProjectAsModified(true);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags FOLProjectModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
           Qt::ItemIsEnabled;
}

Qt::DropActions FOLProjectModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::LinkAction;
}

bool FOLProjectModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // The views may close their editors for the new rows: what they hold is
    // stored first.
    commitOpenEdits();
    if (parent.isValid() && parent.model() != this)
        return false;
    BinderItem *parentItem = ownItem(parent);
    if (!parentItem)
        parentItem = m_rootItem;
    if (count < 1 || row < 0 || row > parentItem->children.size() || isInTrash(parent) ||
        parentItem->type == BinderItemType::TrashFolder || !canNest(parent, 1))
        return false;

    // Take every ID before announcing anything: running out half-way must
    // leave the tree as it was.
    QList<int> IDs;
    for (int ID = m_lowestFreeID; ID <= MaximumIdentity && IDs.size() < count; ++ID) {
        if (isIdentityFree(ID))
            IDs << ID;
    }
    if (IDs.size() < count)
        return false;

    beginInsertRows(parent.isValid() ? parent : QModelIndex(), row, row + count - 1);
    for (int ID : IDs) {
        m_usedIDs.insert(ID);
        auto *item = new BinderItem(ID, parentItem, row);
        item->labelID = m_defaultLabelID;
        item->statusID = m_defaultStatusID;
        m_itemsByID.insert(ID, item);
    }
    while (m_usedIDs.contains(m_lowestFreeID))
        ++m_lowestFreeID;
    markProjectAsModified(true);
    endInsertRows();
    if (m_searchIndex) {
        for (int ID : qAsConst(IDs))
            m_searchIndex->insertItem(ID);
    }
    return true;
}

// Identity and navigation --------------------------------------------------

QModelIndex FOLProjectModel::indexForItem(BinderItem *item) const
{
    if (!item)
        return QModelIndex();
    if (item == m_rootItem)
        return rootIndex();
    if (!item->parent)
        return QModelIndex();
    const int row = item->parent->children.indexOf(item);
    return row < 0 ? QModelIndex() : createIndex(row, 0, item);
}

BinderItem *FOLProjectModel::itemForIndex(const QModelIndex &index) const
{
    return ownItem(index);
}

bool FOLProjectModel::containsItem(BinderItem *item) const
{
    while (item && item->parent)
        item = item->parent;
    return item && item == m_rootItem;
}

void FOLProjectModel::rebuildIdentityHash() const
{
    m_itemsByID.clear();
    forEachItem([this](BinderItem *item) {
        if (!m_itemsByID.contains(item->ID)) // the first in binder order wins
            m_itemsByID.insert(item->ID, item);
    });
}

QModelIndex FOLProjectModel::indexForIdentity(int ID) const
{
    if (ID == -1)
        return rootIndex();
    BinderItem *item = m_itemsByID.value(ID);
    if (!item || item->ID != ID) {
        rebuildIdentityHash();
        item = m_itemsByID.value(ID);
    }
    return item ? indexForItem(item) : rootIndex();
}

QModelIndex FOLProjectModel::topLevelIndexOfType(BinderItemType type) const
{
    for (int row = 0; row < m_rootItem->children.size(); ++row) {
        if (m_rootItem->children.at(row)->type == type)
            return createIndex(row, 0, m_rootItem->children.at(row));
    }
    return QModelIndex();
}

QModelIndex FOLProjectModel::draftFolderIndex() const
{
    return topLevelIndexOfType(BinderItemType::DraftFolder);
}

QModelIndex FOLProjectModel::researchFolderIndex() const
{
    return topLevelIndexOfType(BinderItemType::ResearchFolder);
}

QModelIndex FOLProjectModel::trashFolderIndex() const
{
    return topLevelIndexOfType(BinderItemType::TrashFolder);
}

bool FOLProjectModel::isFolder(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item && isFolderType(item->type);
}

bool FOLProjectModel::isContainer(const QModelIndex &index) const
{
    if (isFolder(index))
        return true;
    const FOLOptions *options = applicationOptions();
    return options && options->boolValue(FOLSettings::CollectionsAsFolders) && ownItem(index) &&
           hasChildren(index);
}

bool FOLProjectModel::isRootFolder(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return index.isValid() && item && isRootFolderType(item->type);
}

BinderItem *FOLProjectModel::topLevelAncestor(BinderItem *item) const
{
    while (item && item->parent && item->parent != m_rootItem)
        item = item->parent;
    return item && item->parent == m_rootItem ? item : nullptr;
}

bool FOLProjectModel::isInDraft(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item || !item->parent || item->parent == m_rootItem)
        return false;
    BinderItem *top = topLevelAncestor(item);
    return top && top->type == BinderItemType::DraftFolder;
}

bool FOLProjectModel::isInTrash(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item || !item->parent || item->parent == m_rootItem)
        return false;
    BinderItem *top = topLevelAncestor(item);
    return top && top->type == BinderItemType::TrashFolder;
}

BinderItemType FOLProjectModel::rootFolderType(const QModelIndex &index) const
{
    BinderItem *top = topLevelAncestor(ownItem(index));
    return top ? top->type : BinderItemType::Other;
}

QModelIndexList FOLProjectModel::descendants(const QModelIndex &index) const
{
    QModelIndexList result;
    BinderItem *item = ownItem(index);
    if (!item) {
        if (index.isValid() || index.model() != this)
            return result;
        item = m_rootItem;
    }
    QList<QPair<BinderItem *, int>> stack{qMakePair(item, 0)};
    while (!stack.isEmpty()) {
        auto &top = stack.last();
        if (top.second >= top.first->children.size()) {
            stack.removeLast();
            continue;
        }
        const int row = top.second++;
        BinderItem *child = top.first->children.at(row);
        result << createIndex(row, 0, child);
        if (!child->children.isEmpty())
            stack.append(qMakePair(child, 0));
    }
    return result;
}

QModelIndexList FOLProjectModel::ancestors(const QModelIndex &index) const
{
    QModelIndexList result;
    BinderItem *item = ownItem(index);
    if (!item)
        return result;
    for (BinderItem *parentItem = item->parent; parentItem && parentItem != m_rootItem;
         parentItem = parentItem->parent)
        result << indexForItem(parentItem);
    return result;
}

QList<BinderItem *> FOLProjectModel::ancestorItems(BinderItem *item) const
{
    QList<BinderItem *> result;
    for (BinderItem *parentItem = item ? item->parent : nullptr; parentItem; parentItem = parentItem->parent)
        result << parentItem;
    return result;
}

int FOLProjectModel::nestingLevel(const QModelIndex &index) const
{
    int level = 0;
    for (BinderItem *item = ownItem(index); item && item != m_rootItem; item = item->parent)
        ++level;
    return level;
}

int FOLProjectModel::subtreeDepth(const QModelIndex &index) const
{
    BinderItem *top = ownItem(index);
    if (!top)
        return 0;
    // Without recursion, as everything that walks a whole subtree.
    int deepest = 0;
    QVector<QPair<BinderItem *, int>> pending{{top, 1}};
    while (!pending.isEmpty()) {
        const QPair<BinderItem *, int> entry = pending.takeLast();
        deepest = qMax(deepest, entry.second);
        for (BinderItem *child : entry.first->children)
            pending.append({child, entry.second + 1});
    }
    return deepest;
}

bool FOLProjectModel::canNest(const QModelIndex &parent, int levels) const
{
    if (parent.isValid() && parent.model() != this)
        return false;
    return levels >= 0 && nestingLevel(parent) + levels <= MaximumNestingDepth;
}

QModelIndexList FOLProjectModel::documentIndexes() const
{
    QModelIndexList result;
    const QModelIndexList all = descendants(rootIndex());
    for (const QModelIndex &index : all) {
        const BinderItemType itemType = ownItem(index)->type;
        if (itemType == BinderItemType::Folder || itemType == BinderItemType::Text)
            result << index;
    }
    return result;
}

namespace {
// Each index preceded by its ancestors, the root excluded.
QModelIndexList chainOf(const QModelIndex &index)
{
    QModelIndexList chain;
    for (QModelIndex current = index; current.isValid(); current = current.parent())
        chain.prepend(current);
    return chain;
}

bool positionLessThan(const QModelIndex &a, const QModelIndex &b)
{
    if (a.row() != b.row())
        return a.row() < b.row();
    if (a.column() != b.column())
        return a.column() < b.column();
    return a.internalPointer() < b.internalPointer();
}
} // namespace

bool FOLProjectModel::binderOrderLessThan(const QModelIndex &a, const QModelIndex &b)
{
    if (a.parent() == b.parent()) {
        if (a.row() != b.row())
            return a.row() < b.row();
        return a.column() < b.column();
    }
    const QModelIndexList chainA = chainOf(a);
    const QModelIndexList chainB = chainOf(b);
    const int common = qMin(chainA.size(), chainB.size());
    for (int i = 0; i < common; ++i) {
        if (chainA.at(i) != chainB.at(i))
            return positionLessThan(chainA.at(i), chainB.at(i));
    }
    return chainA.size() < chainB.size();
}

void FOLProjectModel::sortIntoBinderOrder(QModelIndexList &indexes)
{
    // Indexes of different models have no order between them: each model's
    // keep theirs.
    std::stable_sort(indexes.begin(), indexes.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.model() == b.model() && binderOrderLessThan(a, b);
    });
}

bool FOLProjectModel::isIdentityFree(int ID)
{
    if (m_usedIDs.contains(ID))
        return false;
    // Files that an earlier session failed to delete would otherwise turn up
    // as the text of a new item: such an ID counts as used.
    // So do files the project's records name: those are gone from an item
    // that may yet come back (a project file read from an older copy).
    const bool filesExist =
        (m_idsWithDocsFiles ? m_idsWithDocsFiles->contains(ID) || itemSnapshotsExist(m_path, ID)
                            : itemFilesExist(m_path, ID)) ||
        FOLDocumentRecords::recordsItem(m_path, ID);
    if (m_folderFormat && filesExist) {
        m_usedIDs.insert(ID);
        return false;
    }
    return true;
}

int FOLProjectModel::nextFreeIdentity()
{
    while (m_lowestFreeID <= MaximumIdentity && !isIdentityFree(m_lowestFreeID))
        ++m_lowestFreeID;
    if (m_lowestFreeID > MaximumIdentity)
        return -1;
    m_usedIDs.insert(m_lowestFreeID);
    return m_lowestFreeID++;
}
