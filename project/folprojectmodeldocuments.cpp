// The project model's documents, changes, autosave and counts.
#include "folprojectmodel.h"

#include "folapplicationoptions.h"
#include "folkeptversiontitle.h"
#include "foloptions.h"
#include "folprojectfilenames.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodelelsewhereitems.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "foltrace.h"
#include "folxmlvalues.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QPlainTextDocumentLayout>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTimerEvent>

#include <algorithm>

// Documents ------------------------------------------------------------------

namespace {
// The search index's row for a document of that kind.
int searchPropertyOf(int kind)
{
    switch (kind) {
    case FOLTextDocument::MainText:
        return FOLSearchIndex::Text;
    case FOLTextDocument::Notes:
        return FOLSearchIndex::Notes;
    default:
        return FOLSearchIndex::Synopsis;
    }
}

// Whether another program deleted the item since this window read the
// project: the project file this window read or wrote last listed it, and
// the one on disk now, saved by another program since and read whole,
// lists no such item (none under its ID, or another one made at another
// time or of another kind). The file is read once for each version of it.
bool deletedElsewhere(const QString &path, const FOLFileStamp &read, const BinderItem *item, bool listedHere)
{
    if (!listedHere || !read.isValid())
        return false;
    const QString fileName = findProjectFile(projectDirectory(path));
    const FOLFileStamp onDisk = FOLFileStamp::of(fileName);
    if (!onDisk.isValid() || onDisk == read)
        return false;
    struct Listing
    {
        QString fileName;
        FOLFileStamp stamp;
        QHash<int, QString> items;
        bool whole = false;
    };
    static QMutex mutex;
    static Listing last;
    QMutexLocker lock(&mutex);
    if (last.fileName != fileName || last.stamp != onDisk) {
        QHash<int, FOLProjectModel::ItemListedElsewhere> places;
        last = Listing{fileName, onDisk, {}, false};
        last.items = FOLProjectModelElsewhereItems::itemsListedIn(fileName, &places, &last.whole);
        // Changed while it was read: nothing is told from it.
        if (FOLFileStamp::of(fileName) != onDisk)
            last.whole = false;
    }
    if (!last.whole)
        return false;
    const auto listed = last.items.constFind(item->ID);
    return listed == last.items.cend() ||
           listed->section(QLatin1Char('\n'), 0, 1) != formatDateTime(item->created) + QLatin1Char('\n') +
                                                           itemTypeNames().name(static_cast<int>(item->type));
}

} // namespace

void FOLProjectModel::loadItemDocuments(BinderItem *item)
{
    if (!item || item->synopsisDocument)
        return;
    const auto makeDocument = [this, item](int kind) {
        auto *document = new FOLTextDocument(this, this, item);
        document->setKind(kind);
        return document;
    };
    FOLTextDocument *text = nullptr;
    if (item->type == BinderItemType::Folder || item->type == BinderItemType::Text)
        text = makeDocument(FOLTextDocument::MainText);
    FOLTextDocument *notes = makeDocument(FOLTextDocument::Notes);
    FOLTextDocument *synopsis = makeDocument(FOLTextDocument::Synopsis);
    auto *plainLayout = new QPlainTextDocumentLayout(synopsis);
    if (const FOLOptions *options = applicationOptions())
        plainLayout->setCursorWidth(options->intValue(FOLSettings::CursorWidth));
    synopsis->setDocumentLayout(plainLayout);
    item->textDocument = text;
    item->notesDocument = notes;
    item->synopsisDocument = synopsis;

    // A document that cannot be read stays as the folder format left it,
    // marked so that its file is not replaced by what was read.
    // An item made here since this model last read or wrote the project
    // file has no files but those this window wrote for it (a copy, an
    // import, a save of its documents): a file of its number that it never
    // wrote is another program's item's, which that program gave the same
    // number.
    const bool listed = !m_projectFileStamp.isValid() || m_listedIDs.contains(item->ID);
    FOLTextDocument *claimed[3] = {listed || item->hasTextFile ? text : nullptr,
                                   listed || item->hasNotesFile ? notes : nullptr,
                                   listed || item->hasSynopsisFile ? synopsis : nullptr};
    if (m_folderFormat && (claimed[0] || claimed[1] || claimed[2]))
        m_folderFormat->readItemDocuments(m_path, item->ID, claimed[0], claimed[1], claimed[2]);
    for (FOLTextDocument *document : {text, notes, synopsis}) {
        if (document && !claimed[document->kind()])
            FOLProjectFolderFormat::readAsNoFile(document);
    }
    // A file this window knew its document by (there when it read the
    // project, or written since) that is not there now, of which the
    // records say nothing (another program forgot them as it deleted the
    // item): missing, never a new empty text to be typed into and saved.
    const bool known[3] = {item->hasTextFile, item->hasNotesFile, item->hasSynopsisFile};
    const QDir docs = docsPathOf(m_path);
    int deleted = -1; // whether another program deleted the item: found out once
    for (FOLTextDocument *document : {text, notes, synopsis}) {
        if (!document || !claimed[document->kind()] || !known[document->kind()] ||
            FOLProjectFolderFormat::readNotWhole(document) ||
            !FOLProjectFolderFormat::partialRead(document).fileName.isEmpty())
            continue;
        const QFileInfo file(docs.filePath(documentFileName(item->ID, document->kind())));
        if (file.exists() || file.isSymLink())
            continue;
        if (deleted < 0)
            deleted = deletedElsewhere(m_path, m_projectFileStamp, item, m_listedIDs.contains(item->ID));
        qWarning().noquote() << "The file at" << file.filePath() << "is missing"
                             << (deleted ? "with its item, deleted by another program."
                                         : "since it was read.");
        FOLProjectFolderFormat::markDocumentUnreadable(document);
        FOLProjectFolderFormat::PartialRead read{
            file.filePath(), QString(),
            deleted ? tr("the file is not there: another program deleted its document and saved the project.")
                    : tr("the file is not there: it was deleted or lost since the project was read.")};
        read.missing = true;
        read.gone = true;
        read.deletedElsewhere = deleted;
        FOLProjectFolderFormat::setPartialRead(document, read);
    }
    stampDocumentFiles(item);
    for (FOLTextDocument *document : {text, notes, synopsis}) {
        if (document)
            noteReading(item->ID, document);
    }

    for (FOLTextDocument *document : {text, notes, synopsis}) {
        if (!document)
            continue;
        document->rehighlightBlocks(0, document->blockCount());
        // A layout lets the document report its changes, which keeps its
        // paragraph counts current.
        document->documentLayout();
        document->setModified(false);
        // A document whose file could not be read holds none of its text:
        // nothing done to it is the writer's work, so nothing of it reaches
        // a save (views show it read-only).
        if (!FOLProjectFolderFormat::documentUnreadable(document))
            connect(document, &QTextDocument::contentsChanged, document,
                    &FOLTextDocument::forwardContentsChanged);
    }
    if (text && item->sessionWordBase == -1) {
        item->sessionCharacterBase = text->characterCount() - 1;
        item->sessionWordBase = text->wordCount();
    }
    m_loadedItems.append(item);

    // Told as the document is first read, which is when a view first shows
    // it (or, at the latest, the window that shows it): the file was kept
    // aside already, before any save could replace it. The notice waits for
    // the event loop, so that it comes up over the window and the text that
    // were shown meanwhile; several documents read at once share one. A
    // reader that is no view reads quietly and names the document itself
    // if it leaves it out or takes it cut: that was the writer's word of it.
    // Otherwise the writer hears of it here when a view first asks for it.
    if (m_quietReads == 0) {
        for (FOLTextDocument *document : {text, notes, synopsis})
            noticePartialRead(document);
    }
}

BinderItem *FOLProjectModel::itemWithDocuments(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item || !index.isValid() || isRootFolderType(item->type))
        return nullptr;
    auto *self = const_cast<FOLProjectModel *>(this);
    self->loadItemDocuments(item);
    // Read before quietly, by a reader that did not name it: a view asks now.
    if (m_quietReads == 0) {
        for (const FOLTextDocument *document :
             {item->textDocument, item->notesDocument, item->synopsisDocument})
            self->noticePartialRead(document);
    }
    return item;
}

FOLTextDocument *FOLProjectModel::textDocument(const QModelIndex &index)
{
    BinderItem *item = itemWithDocuments(index);
    if (!item || !item->textDocument)
        return nullptr;
    if (m_quietReads == 0)
        noticePartialRead(item->textDocument);
    item->textDocument->setUseCount(item->textDocument->useCount() + 1);
    return item->textDocument;
}

FOLTextDocument *FOLProjectModel::notesDocument(const QModelIndex &index)
{
    BinderItem *item = itemWithDocuments(index);
    if (!item || !item->notesDocument)
        return nullptr;
    if (m_quietReads == 0)
        noticePartialRead(item->notesDocument);
    item->notesDocument->setUseCount(item->notesDocument->useCount() + 1);
    return item->notesDocument;
}

QModelIndex FOLProjectModel::indexForDocument(const FOLTextDocument *document) const
{
    const BinderItem *item = document && document->model() == this ? document->item() : nullptr;
    const QModelIndex index = item ? indexForIdentity(item->ID) : QModelIndex();
    return index.isValid() ? index : QModelIndex();
}

void FOLProjectModel::releaseDocument(FOLTextDocument *document)
{
    // A detached document (its item's files were deleted, or its model is
    // gone) counts no holders any more.
    if (document && document->model() && document->item() && document->useCount() > 0)
        document->setUseCount(document->useCount() - 1);
}

void FOLProjectModel::setSynopsis(const QModelIndex &index, const QString &text)
{
    BinderItem *item = ownItem(index);
    if (!item || !index.isValid())
        return;
    // A synopsis whose file could not be read is not replaced.
    if (itemWithDocuments(index) && FOLProjectFolderFormat::documentUnreadable(item->synopsisDocument))
        return;
    if (itemWithDocuments(index) && item->synopsisDocument) {
        FOLTextDocument *synopsis = item->synopsisDocument;
        if (synopsis->toPlainText() != text) {
            // Through a cursor, so that the change can be undone where the
            // synopsis is shown.
            QTextCursor cursor(synopsis);
            cursor.beginEditBlock();
            cursor.select(QTextCursor::Document);
            cursor.insertText(text);
            cursor.endEditBlock();
        }
    }
    itemChanged(item);
}

bool FOLProjectModel::writeItemDocuments(BinderItem *item, bool force)
{
    if (!item || !m_loadedItems.contains(item))
        return true;
    const QList<FOLTextDocument *> documents{item->textDocument, item->notesDocument, item->synopsisDocument};
    bool written = true;
    const bool changed = std::any_of(documents.cbegin(), documents.cend(), [](FOLTextDocument *document) {
        return document && !document->unchanged();
    });
    if (changed && !force && leaveDocumentsToBackground(item))
        return true;
    if (changed) {
        // The records of the files stop vouching for their bytes first (see
        // saveProject): written outside a save, durably before the files.
        QHash<QString, FOLTextDocument *> noted;
        for (FOLTextDocument *document : documents) {
            if (document && !document->unchanged() && !FOLProjectFolderFormat::documentUnreadable(document))
                noted.insert(documentFileName(item->ID, document->kind()), document);
        }
        written = m_folderFormat && m_folderFormat->noteDocumentWrites(m_path, noted, nullptr) &&
                  m_folderFormat->writeItemDocuments(m_path, item->ID, item->textDocument,
                                                     item->notesDocument, item->synopsisDocument);
        acceptKeptFiles();
        if (written) {
            QList<int> kinds;
            for (FOLTextDocument *document : documents) {
                // The writer's own text is in its file now.
                if (document && !document->unchanged()) {
                    kinds << document->kind();
                    noteOwnTextSaved(item->ID, document);
                }
                if (document)
                    document->setUnchanged(true);
            }
            stampDocumentFiles(item, kinds);
        } else if (!force) {
            // Kept in memory with its changes until a save gets them out.
            return false;
        }
    }
    const bool held = std::any_of(documents.cbegin(), documents.cend(), [](FOLTextDocument *document) {
        return document && document->useCount() > 0;
    });
    if (force || !held)
        unloadItemDocuments(item, false);
    return written;
}

void FOLProjectModel::stampDocumentFiles(BinderItem *item, const QList<int> &kinds)
{
    QVector<FOLFileStamp> &stamps = m_documentStamps[item->ID];
    stamps.resize(3);
    const QDir docs = docsPathOf(m_path);
    for (int kind : kinds)
        stamps[kind] = FOLFileStamp::of(docs.filePath(documentFileName(item->ID, kind)));
}

void FOLProjectModel::unloadItemDocuments(BinderItem *item, bool keepHeld)
{
    if (folTraceEnabled())
        folTrace(QStringLiteral("documents let go %1").arg(item->ID));
    m_loadedItems.removeAll(item);
    m_documentStamps.remove(item->ID);
    // The index takes the texts as they leave memory: they are current now.
    // A document whose file could not be read tells nothing of that file.
    const auto known = [](const FOLTextDocument *document) {
        return document && !FOLProjectFolderFormat::documentUnreadable(document);
    };
    if (m_searchIndex) {
        for (FOLTextDocument *document : {item->notesDocument, item->synopsisDocument, item->textDocument}) {
            if (known(document))
                m_searchIndex->setProperty(item->ID, searchPropertyOf(document->kind()),
                                           document->toPlainText());
        }
    }
    if (FOLTextDocument *text = item->textDocument; known(text)) {
        item->wordCount = text->wordCount();
        item->characterCount = text->characterCount() - 1;
        item->hasTextFile = !text->isEmpty();
    }
    if (known(item->notesDocument))
        item->hasNotesFile = !item->notesDocument->isEmpty();
    if (known(item->synopsisDocument))
        item->hasSynopsisFile = !item->synopsisDocument->isEmpty();
    for (FOLTextDocument **pointer : {&item->textDocument, &item->notesDocument, &item->synopsisDocument}) {
        FOLTextDocument *document = *pointer;
        if (!document)
            continue;
        disconnect(document, &QTextDocument::contentsChanged, document,
                   &FOLTextDocument::forwardContentsChanged);
        // Detached first: a document that goes while a holder still has it
        // must not ask this model for a save.
        document->setModel(nullptr);
        document->setItem(nullptr);
        if (!keepHeld || document->useCount() == 0)
            document->deleteLater();
        *pointer = nullptr;
    }
}

void FOLProjectModel::forgetLoadedItemsUnder(const QModelIndex &parent, int first, int last)
{
    BinderItem *parentItem = ownItem(parent);
    if (!parentItem)
        parentItem = m_rootItem;
    const QList<BinderItem *> loaded = m_loadedItems;
    for (BinderItem *item : loaded) {
        BinderItem *child = item;
        while (child->parent && child->parent != parentItem)
            child = child->parent;
        const int row = child->parent ? parentItem->children.indexOf(child) : -1;
        if (row >= first && row <= last)
            unloadItemDocuments(item, true);
    }
}

// Changes, modified state and autosave -------------------------------------------

void FOLProjectModel::commitOpenEdits()
{
    // A view that stores an edit may make the project ask again.
    if (m_committingOpenEdits)
        return;
    m_committingOpenEdits = true;
    const auto done = qScopeGuard([this] { m_committingOpenEdits = false; });
    emit openEditsCommitRequested();
}

void FOLProjectModel::markProjectAsModified()
{
    markProjectAsModified(true);
}

void FOLProjectModel::markProjectAsModified(bool modified)
{
    if (!modified)
        return;
    m_projectFileChanged = true;
    markDocumentsModified();
}

void FOLProjectModel::setProjectFileRead(const FOLFileStamp &stamp, const QByteArray &bytes)
{
    m_projectFileChanged = !stamp.isValid();
    m_projectFileStamp = stamp;
    m_projectFileAwaited = false;
    m_projectFileListed = stamp.isValid() ? bytes : QByteArray();
    m_projectFileOpened = m_projectFileListed;
    m_projectFileKnown.reset();
    m_listedIDs = listedIdentities();
    m_listedParents = listedParents();
    m_listedValues = listedValues();
    m_removedIDs.clear();
    m_removedFiles.clear();
    m_snapshotsTakenSinceListed.clear();
    m_snapshotsTakenSinceOpened.clear();
    rememberKnownChecksums();
    rememberOtherFilesSeen();
}

void FOLProjectModel::setTemplateProjectFileRead(const FOLFileStamp &stamp, const QByteArray &bytes)
{
    setProjectFileRead(stamp, bytes);
    m_projectFileChanged = true;
}

void FOLProjectModel::setNoProjectFileYet()
{
    setProjectFileRead(FOLFileStamp());
    m_projectFileAwaited = true;
    // What set-up gave it, as a first save would list it; its print
    // settings are the defaults, and no fact another program's save is
    // compared by.
    m_printerLeftUnmade = true;
    m_projectFileListed = projectFileBytes();
    m_printerLeftUnmade = false;
    m_projectFileOpened = m_projectFileListed;
}

void FOLProjectModel::setProjectFileRecovered(const FOLFileStamp &stamp, const QByteArray &bytes)
{
    setProjectFileRead(stamp, bytes);
    // The copy is not on disk as the project file: the next save writes it.
    m_projectFileChanged = true;
    // Without a project file on disk, one found at the next save is
    // another program's.
    m_projectFileAwaited = !stamp.isValid();
    m_projectFileListed = bytes;
    m_projectFileOpened = bytes;
}

QHash<int, QString> FOLProjectModel::listedIdentities()
{
    QHash<int, QString> IDs;
    // Each title as the project file has it.
    forEachItem([&IDs](BinderItem *item) { IDs.insert(item->ID, FOLKeptVersionTitle::onDisk(item->title)); });
    return IDs;
}

QHash<int, int> FOLProjectModel::listedParents()
{
    QHash<int, int> parents;
    forEachItem([this, &parents](BinderItem *item) {
        parents.insert(item->ID, !item->parent || item->parent == m_rootItem ? -1 : item->parent->ID);
    });
    return parents;
}

void FOLProjectModel::markDocumentsModified()
{
    ++m_changeCount;
    if (m_saved) {
        m_saved = false;
        emit modifiedChanged(true);
    }
    restartAutosave();
}

void FOLProjectModel::restartAutosave()
{
    if (m_autosaveHolds > 0) {
        m_autosaveDeferred = true;
        return;
    }
    if (m_autosaveTimer != -1)
        killTimer(m_autosaveTimer);
    m_autosaveTimer = startTimer(autosaveInterval() * 1000);
}

void FOLProjectModel::holdAutosave()
{
    if (m_autosaveHolds++ == 0 && m_autosaveTimer != -1) {
        stopAutosave();
        m_autosaveDeferred = true;
    }
}

void FOLProjectModel::releaseAutosave()
{
    if (m_autosaveHolds == 0 || --m_autosaveHolds > 0)
        return;
    const bool due = m_autosaveDeferred;
    m_autosaveDeferred = false;
    if (due && !m_saved)
        restartAutosave();
}

void FOLProjectModel::openEditChanged()
{
    // Not yet in the items, but already the writer's: the project shows it is
    // modified, as for typing in a text, and the next save stores it.
    markDocumentsModified();
}

void FOLProjectModel::markProjectAsUnmodified()
{
    stopAutosave();
    if (!m_saved) {
        m_saved = true;
        emit modifiedChanged(false);
    }
}

int FOLProjectModel::autosaveInterval() const
{
    const FOLOptions *options = applicationOptions();
    return options ? qMax(0, options->intValue(FOLSettings::SaveInterval)) : 0;
}

namespace {

bool documentChangesAtOnce = false;
bool labelAndStatusFieldTitles = true;
bool standardCollectionsAdded = true;

} // namespace

void FOLProjectModel::setTitlesLabelAndStatusFields(bool titles)
{
    labelAndStatusFieldTitles = titles;
}

bool FOLProjectModel::titlesLabelAndStatusFields()
{
    return labelAndStatusFieldTitles;
}

void FOLProjectModel::setAddsStandardCollections(bool adds)
{
    standardCollectionsAdded = adds;
}

bool FOLProjectModel::addsStandardCollections()
{
    return standardCollectionsAdded;
}

void FOLProjectModel::setNotifiesDocumentChangesAtOnce(bool atOnce)
{
    documentChangesAtOnce = atOnce;
}

bool FOLProjectModel::notifiesDocumentChangesAtOnce()
{
    return documentChangesAtOnce;
}

void FOLProjectModel::queueItemChanged(const QModelIndex &index)
{
    if (!ownItem(index))
        return;
    const QPersistentModelIndex persistent(index);
    if (!m_pendingChanges.contains(persistent))
        m_pendingChanges << persistent;
    if (m_changeTimer == -1) {
        m_changeTimer = startTimer(ChangeNotificationInterval);
        // The tests that drive the program from outside wait for the
        // announcement, which comes a moment after the typing.
        folTrace(QStringLiteral("changes queued"));
    }
}

void FOLProjectModel::documentContentsChanged(FOLTextDocument *document)
{
    BinderItem *item = document ? document->item() : nullptr;
    if (!item || !item->parent || FOLProjectFolderFormat::documentUnreadable(document))
        return;
    const QModelIndex index = indexForItem(item);
    item->snapshotDate = QDateTime();
    markDocumentsModified();
    if (m_searchIndex)
        m_searchIndex->unconfirmProperty(item->ID, searchPropertyOf(document->kind()));
    if (notifiesDocumentChangesAtOnce())
        emit dataChanged(index, index);
    else
        queueItemChanged(index);
}

void FOLProjectModel::flushPendingChanges()
{
    const QList<QPersistentModelIndex> pending = m_pendingChanges;
    m_pendingChanges.clear();
    killTimer(m_changeTimer);
    m_changeTimer = -1;
    folTrace(QStringLiteral("changes announced"));
    for (const QPersistentModelIndex &index : pending) {
        if (index.isValid())
            emit dataChanged(index, index);
    }
}

void FOLProjectModel::autosave()
{
    commitOpenEdits();
    // A failed autosave leaves the project modified; the next change starts
    // the timer again.
    if (!m_saved)
        saveInBackground(false);
    stopAutosave();
}

void FOLProjectModel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_changeTimer)
        flushPendingChanges();
    else if (event->timerId() == m_autosaveTimer)
        autosave();
    else
        QAbstractItemModel::timerEvent(event);
}

// Counts -------------------------------------------------------------------------

void FOLProjectModel::readForCounting(const QModelIndex &index) const
{
    // A count shows no text: a damaged one is told when a view shows it, or
    // named by the reader that counts (the targets, the statistics). Told
    // here, a count that runs as another item is chosen (the selection's,
    // the outliner's columns) would name every damaged text counted, over
    // the one the writer chose, and again what a compile already named.
    const QuietReading quiet(const_cast<FOLProjectModel *>(this));
    itemWithDocuments(index);
}

int FOLProjectModel::wordCount(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item)
        return 0;
    readForCounting(index);
    return item->textDocument ? item->textDocument->wordCount() : item->wordCount;
}

int FOLProjectModel::characterCount(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item)
        return 0;
    readForCounting(index);
    return item->textDocument ? item->textDocument->characterCount() - 1 : item->characterCount;
}

int FOLProjectModel::sessionWordCount(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? wordCount(index) - item->sessionWordBase : 0;
}

int FOLProjectModel::sessionCharacterCount(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? characterCount(index) - item->sessionCharacterBase : 0;
}

int FOLProjectModel::targetProgressCount(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item)
        return 0;
    switch (item->targetType) {
    case TargetType::Words:
        return wordCount(index);
    case TargetType::Characters:
        return characterCount(index);
    }
    return 0;
}

void FOLProjectModel::resetSessionCounts()
{
    forEachItem([](BinderItem *item) {
        if (item->sessionCharacterBase == -1)
            return;
        if (FOLTextDocument *text = item->textDocument) {
            item->sessionWordBase = text->wordCount();
            item->sessionCharacterBase = text->characterCount() - 1;
        } else {
            item->sessionWordBase = item->wordCount;
            item->sessionCharacterBase = item->characterCount;
        }
    });
    emit metaDataChanged();
}

QString FOLProjectModel::wordCountText(int words, int characters, int target, TargetType type)
{
    if (target == 0)
        return tr("Words %1 Chars %2").arg(words).arg(characters);
    if (type == TargetType::Characters)
        return tr("Words: %1 Chars: %2/%3").arg(words).arg(characters).arg(target);
    return tr("Words: %1/%3 Chars: %2").arg(words).arg(characters).arg(target);
}

int FOLProjectModel::unreadTexts(const QList<const QTextDocument *> &texts)
{
    return int(std::count_if(texts.cbegin(), texts.cend(), [](const QTextDocument *text) {
        return text && FOLProjectFolderFormat::documentUnreadable(text);
    }));
}

int FOLProjectModel::textsReadInPart(const QList<const QTextDocument *> &texts)
{
    return int(std::count_if(texts.cbegin(), texts.cend(),
                             [](const QTextDocument *text) { return text && readInPart(text); }));
}

bool FOLProjectModel::readAsPlainText(const QTextDocument *document)
{
    if (!document)
        return false;
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    return !read.fileName.isEmpty() && read.plainText &&
           !FOLProjectFolderFormat::documentUnreadable(document);
}

int FOLProjectModel::textsReadAsPlainText(const QList<const QTextDocument *> &texts)
{
    return int(std::count_if(texts.cbegin(), texts.cend(),
                             [](const QTextDocument *text) { return readAsPlainText(text); }));
}

QString FOLProjectModel::shownCountText(const QList<const QTextDocument *> &texts, int words, int characters,
                                        int target, TargetType type)
{
    return withReadingNote(wordCountText(words, characters, target, type),
                           int(texts.size() - texts.count(nullptr)), unreadTexts(texts),
                           textsReadInPart(texts));
}

QString FOLProjectModel::withReadingNote(const QString &counts, int texts, int unread, int inPart, int plain)
{
    if (unread > 0 && unread == texts)
        return tr("Not read");
    QString line = counts;
    if (unread > 0)
        line += QLatin1Char(' ') + tr("(%n not read)", nullptr, unread);
    if (inPart > 0)
        line +=
            QLatin1Char(' ') + (texts == 1 ? tr("(read in part)") : tr("(%n read in part)", nullptr, inPart));
    // Every word of such a text is counted: the note says what its file holds.
    if (plain > 0)
        line += QLatin1Char(' ') +
                (texts == 1 ? tr("(read as plain text)") : tr("(%n read as plain text)", nullptr, plain));
    return line;
}

const QTextDocument *FOLProjectModel::countedText(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item)
        return nullptr;
    readForCounting(index);
    return item->textDocument;
}
