// The project model's documents, changes, autosave, counts, project notes and snapshots.
#include "folprojectmodel.h"

#include "folapplicationoptions.h"
#include "foldocumentrecords.h"
#include "folmessagebox.h"
#include "folnonrichtext.h"
#include "foloptions.h"
#include "folpartialreadnotices.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folsearchindex.h"
#include "folsnapshotdamage.h"
#include "folsnapshotlistnotice.h"
#include "foltextdocument.h"
#include "foltrace.h"
#include "folxmlvalues.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPlainTextDocumentLayout>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTimer>
#include <QTimerEvent>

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
    // reader that is no view names the document itself: the writer hears
    // of it here when a view first asks for it.
    if (m_quietReads == 0) {
        for (FOLTextDocument *document : {text, notes, synopsis})
            noticePartialRead(document);
    }
}

void FOLProjectModel::noteReading(int itemId, const QTextDocument *document) const
{
    // What this reading found is what the file is now, whatever an earlier
    // one found.
    const auto *itemDocument = qobject_cast<const FOLTextDocument *>(document);
    if (!itemDocument)
        return;
    const QString name = documentFileName(itemId, itemDocument->kind());
    if (FOLProjectFolderFormat::readNotWhole(document))
        m_filesNotReadWhole.insert(name);
    else
        m_filesNotReadWhole.remove(name);
}

void FOLProjectModel::noticePartialRead(const QTextDocument *document)
{
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    if (read.fileName.isEmpty() || m_toldPartialReads.contains(read.fileName + read.keptAs))
        return;
    m_toldPartialReads.insert(read.fileName + read.keptAs);
    // Each case in its own words: what happened to one document is never
    // said of another. Told in one box with whatever else is found before
    // it is closed.
    FOLPartialReadNotices::of(this)->add(read.fileName,
                                         FOLProjectFolderFormat::documentUnreadable(document)
                                             ? FOLPartialReadNotices::NotRead
                                         : read.plainText ? FOLPartialReadNotices::ReadAsPlainText
                                                          : FOLPartialReadNotices::ReadInPart,
                                         partialReadText(document));
}

void FOLProjectModel::noticeSnapshotRead(const QString &key, const QString &text, SnapshotRead read)
{
    if (m_toldPartialReads.contains(key))
        return;
    m_toldPartialReads.insert(key);
    if (m_snapshotReadNotices.isEmpty())
        QTimer::singleShot(0, this, &FOLProjectModel::tellSnapshotReads);
    m_snapshotReadNotices.append(text);
    if (read == SnapshotReadAsPlainText)
        ++m_plainSnapshotNotices;
    if (read == SnapshotNotRead || read == SnapshotMissing)
        ++m_unreadSnapshotNotices;
    if (read == SnapshotMissing)
        ++m_missingSnapshotNotices;
}

void FOLProjectModel::tellSnapshotReads()
{
    const QStringList texts = m_snapshotReadNotices;
    // The title says what became of all of them; read in part when they differ.
    const bool missing = m_missingSnapshotNotices == texts.size();
    const bool noneRead = m_unreadSnapshotNotices == texts.size();
    const bool plainText = m_plainSnapshotNotices == texts.size();
    m_snapshotReadNotices.clear();
    m_plainSnapshotNotices = 0;
    m_unreadSnapshotNotices = 0;
    m_missingSnapshotNotices = 0;
    if (texts.isEmpty())
        return;
    const QString title = missing     ? tr("Snapshot Missing")
                          : noneRead  ? tr("Snapshot Could Not Be Read")
                          : plainText ? tr("Snapshot Read as Plain Text")
                                      : tr("Snapshot Read in Part");
    FOLMessageBox::notify(QMessageBox::Warning, qobject_cast<QWidget *>(QObject::parent()), title,
                          texts.join(QStringLiteral("\n\n")));
}

QString FOLProjectModel::partialReadText(const QTextDocument *document)
{
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    if (!document || read.fileName.isEmpty())
        return QString();
    const auto *itemDocument = qobject_cast<const FOLTextDocument *>(document);
    const BinderItem *item = itemDocument ? itemDocument->item() : nullptr;
    QString title = item ? item->title : document->metaInformation(QTextDocument::DocumentTitle);
    if (title.isEmpty())
        title = tr("Untitled");
    const QString fileName = QDir::toNativeSeparators(read.fileName);
    if (read.plainText) {
        switch (itemDocument ? itemDocument->kind() : -1) {
        case -1:
            return tr("The project note \"%1\" is plain text: %2 Its file is %3.")
                .arg(title, read.problem, fileName);
        case FOLTextDocument::Notes:
            return tr("The notes of \"%1\" are plain text: %2 Their file is %3.")
                .arg(title, read.problem, fileName);
        default:
            return tr("The text of \"%1\" is plain text: %2 Its file is %3.")
                .arg(title, read.problem, fileName);
        }
    }
    if (FOLProjectFolderFormat::documentUnreadable(document) && read.missing) {
        QString which;
        switch (itemDocument ? itemDocument->kind() : -1) {
        case -1:
            which = tr("The project note \"%1\" is missing from this project.").arg(title);
            break;
        case FOLTextDocument::MainText:
            which = tr("The text of \"%1\" is missing from this project.").arg(title);
            break;
        case FOLTextDocument::Notes:
            which = tr("The notes of \"%1\" are missing from this project.").arg(title);
            break;
        default:
            which = tr("The synopsis of \"%1\" is missing from this project.").arg(title);
            break;
        }
        return which + QLatin1Char(' ') + unreadableReason(document) + QLatin1Char(' ') +
               tr("It is shown empty and cannot be edited, and the rest of the project saves as usual.");
    }
    if (FOLProjectFolderFormat::documentUnreadable(document)) {
        QString which;
        switch (itemDocument ? itemDocument->kind() : -1) {
        case -1:
            which = tr("The project note \"%1\" could not be read: %2").arg(title, read.problem);
            break;
        case FOLTextDocument::MainText:
            which = tr("The text of \"%1\" could not be read: %2").arg(title, read.problem);
            break;
        case FOLTextDocument::Notes:
            which = tr("The notes of \"%1\" could not be read: %2").arg(title, read.problem);
            break;
        default:
            which = tr("The synopsis of \"%1\" could not be read: %2").arg(title, read.problem);
            break;
        }
        // A file of no text is there to be put right, not made readable.
        if (read.damaged)
            return which + QLatin1Char(' ') +
                   tr("Nothing of it could be read. Its file %1 stays as it is: it is shown empty and cannot "
                      "be edited, and the rest of the project saves as usual. To work on it, put a readable "
                      "copy of the file in its place (from a backup), then close the project and open it "
                      "again.")
                       .arg(fileName);
        return which + QLatin1Char(' ') +
               tr("Its file %1 stays as it is: it is shown empty and cannot be edited, and the rest of the "
                  "project saves as usual. To work on it, make the file readable for your account (its "
                  "owner can change its permissions), then close the project and open it again.")
                   .arg(fileName);
    }
    // The writer knows a text by its words: how many came, and the last;
    // as they came from the file, whatever was typed since.
    const bool noWords = read.words <= 0;
    // Of which no word came, it is not said to be read in part.
    QString which;
    switch (itemDocument ? itemDocument->kind() : -1) {
    case -1:
        which = noWords ? tr("The project note \"%1\" could not be read: %2").arg(title, read.problem)
                        : tr("The project note \"%1\" could not be read whole: %2").arg(title, read.problem);
        break;
    case FOLTextDocument::MainText:
        which = noWords ? tr("The text of \"%1\" could not be read: %2").arg(title, read.problem)
                        : tr("The text of \"%1\" could not be read whole: %2").arg(title, read.problem);
        break;
    case FOLTextDocument::Notes:
        which = noWords ? tr("The notes of \"%1\" could not be read: %2").arg(title, read.problem)
                        : tr("The notes of \"%1\" could not be read whole: %2").arg(title, read.problem);
        break;
    default:
        which = noWords ? tr("The synopsis of \"%1\" could not be read: %2").arg(title, read.problem)
                        : tr("The synopsis of \"%1\" could not be read whole: %2").arg(title, read.problem);
        break;
    }
    QString what;
    if (noWords) {
        what = tr("Nothing of it could be read.");
    } else {
        QString last = read.lastWords;
        if (read.words > FOLProjectFolderFormat::lastWordsShown)
            last.prepend(QChar(0x2026));
        what = read.words == 1 ? tr("What could be read is shown: one word, \"%1\".").arg(last)
                               : tr("What could be read is shown: %1 words, up to \"%2\".")
                                     .arg(QString::number(read.words), last);
    }

    const QString where =
        read.keptAs.isEmpty()
            ? tr("Its file %1 could not be copied aside, so no save will replace it.").arg(fileName)
            : tr("Its file %1 is kept as it was, as %2; saving the text does not change that copy.")
                  .arg(fileName, QDir::toNativeSeparators(read.keptAs));
    return which + QLatin1Char(' ') + what + QLatin1Char(' ') + where;
}

QString FOLProjectModel::readInPartMark(const QTextDocument *document)
{
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    if (!document || read.fileName.isEmpty() || read.plainText ||
        FOLProjectFolderFormat::documentUnreadable(document))
        return QString();
    return read.keptAs.isEmpty()
               ? tr("Read only in part: what could be read is shown, and its file is not replaced.")
               : tr("Read only in part: what could be read is shown, and its file as it was is kept as %1.")
                     .arg(QFileInfo(read.keptAs).fileName());
}

QString FOLProjectModel::unreadableReason(const QTextDocument *document)
{
    if (!FOLProjectFolderFormat::documentUnreadable(document))
        return QString();
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    const QString fileName = QDir::toNativeSeparators(read.fileName);
    if (read.gone)
        return tr("Its file %1 is not there: it was deleted or lost after the project last had it. To work "
                  "on it, put the file back in its place from a backup of the project, then close the "
                  "project "
                  "and open it again.")
            .arg(fileName);
    if (read.missing)
        return tr("Its file %1 was left out when the project was copied, because the file it was to be "
                  "copied from could not be read (%2). To work on it, copy that file, once it is readable, "
                  "to %1, then close the project and open it again.")
            .arg(fileName, read.problem);
    if (read.damaged)
        return tr("Its file %1 could not be read: %2 The file stays as it is. Put a readable copy of it in "
                  "its "
                  "place (from a backup), then close the project and open it again.")
            .arg(fileName, read.problem);
    return tr("Its file %1 could not be read: %2 The file stays as it is. Make it readable for your account, "
              "then close the project and open it again.")
        .arg(fileName, read.problem);
}

QString FOLProjectModel::unreadableDocumentText(const QTextDocument *document)
{
    if (!FOLProjectFolderFormat::documentUnreadable(document))
        return QString();
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    const auto *own = qobject_cast<const FOLTextDocument *>(document);
    const bool synopsis = own && own->kind() == FOLTextDocument::Synopsis;
    if (read.missing)
        return (synopsis
                    ? tr("This synopsis cannot be edited: it is missing from this project, and nothing "
                         "typed here could be saved.")
                    : tr("This text cannot be edited: it is missing from this project, and nothing typed "
                         "here could be saved.")) +
               QLatin1Char(' ') + unreadableReason(document);
    if (read.damaged)
        return (synopsis
                    ? tr("This synopsis cannot be edited: nothing of its file could be read, and nothing "
                         "typed here could be saved.")
                    : tr("This text cannot be edited: nothing of its file could be read, and nothing "
                         "typed here could be saved.")) +
               QLatin1Char(' ') + unreadableReason(document);
    if (synopsis) {
        // Said first where it has little room (a card): why nothing can be typed.
        return tr("This synopsis cannot be edited: its file could not be read: %2 Nothing typed here could "
                  "be saved, and the file stays as it is. Make %1 readable for your account, then close the "
                  "project and open it again.")
            .arg(QDir::toNativeSeparators(read.fileName), read.problem);
    }
    return tr("This text cannot be edited: its file %1 could not be read: %2 The file stays as it is, "
              "and nothing typed here could be saved. Make the file readable for your account, then close "
              "the project and open it again.")
        .arg(QDir::toNativeSeparators(read.fileName), read.problem);
}

bool FOLProjectModel::documentUnreadable(const QModelIndex &index, int kind) const
{
    const BinderItem *item = ownItem(index);
    if (!item || !index.isValid() || isRootFolderType(item->type))
        return false;
    const FOLTextDocument *loaded = kind == FOLTextDocument::Notes      ? item->notesDocument
                                    : kind == FOLTextDocument::Synopsis ? item->synopsisDocument
                                                                        : item->textDocument;
    if (item->synopsisDocument)
        return FOLProjectFolderFormat::documentUnreadable(loaded);
    const QDir docs = docsPathOf(m_path);
    const QFileInfo file(docs.filePath(documentFileName(item->ID, kind)));
    if (file.exists() && kind != FOLTextDocument::Synopsis && file.isReadable()) {
        // An empty file, or one of no text, gives nothing to read.
        QFile head(file.filePath());
        if (!head.open(QIODevice::ReadOnly))
            return true;
        const FOLNonRichText::Nature nature = FOLNonRichText::examine(&head).nature;
        return nature == FOLNonRichText::Empty || nature == FOLNonRichText::NotText;
    }
    if (file.exists() && kind == FOLTextDocument::Synopsis && file.isReadable() && file.size() > 0) {
        // No synopsis holds a zero byte: another kind of file stands there.
        QFile synopsis(file.filePath());
        if (!synopsis.open(QIODevice::ReadOnly))
            return true;
        return synopsis.readAll().contains('\0');
    }
    // An empty synopsis is one the writer cleared, unless the records hold
    // the bytes the program saved there.
    if (file.exists() && kind == FOLTextDocument::Synopsis && file.isReadable() && file.size() == 0) {
        return FOLDocumentRecords::differsFromRecords(m_path, file.fileName(), QByteArray());
    }
    if (file.exists())
        return !file.isReadable();
    return !file.isSymLink() && (QFileInfo::exists(docs.filePath(missingDocumentNoteName(item->ID, kind))) ||
                                 FOLDocumentRecords::recordsDocsFile(m_path, file.fileName()));
}

BinderItem *FOLProjectModel::itemWithDocuments(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item || !index.isValid() || isRootFolderType(item->type))
        return nullptr;
    auto *self = const_cast<FOLProjectModel *>(this);
    self->loadItemDocuments(item);
    // Read before by a reader that named it itself: a view asks now.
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
    item->textDocument->setUseCount(item->textDocument->useCount() + 1);
    return item->textDocument;
}

FOLTextDocument *FOLProjectModel::notesDocument(const QModelIndex &index)
{
    BinderItem *item = itemWithDocuments(index);
    if (!item || !item->notesDocument)
        return nullptr;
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
                if (document && !document->unchanged() &&
                    !FOLProjectFolderFormat::documentUnreadable(document))
                    m_filesNotReadWhole.remove(documentFileName(item->ID, document->kind()));
                if (document && !document->unchanged()) {
                    kinds << document->kind();
                    if (FOLProjectFolderFormat::partialRead(document).plainText)
                        FOLProjectFolderFormat::setPartialRead(document,
                                                               FOLProjectFolderFormat::PartialRead());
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
    m_projectFileListed = stamp.isValid() ? bytes : QByteArray();
    m_projectFileOpened = m_projectFileListed;
    m_projectFileKnown.reset();
    m_listedIDs = listedIdentities();
    m_listedParents = listedParents();
    m_listedValues = listedValues();
    m_removedIDs.clear();
}

QHash<int, QString> FOLProjectModel::listedIdentities()
{
    QHash<int, QString> IDs;
    forEachItem([&IDs](BinderItem *item) { IDs.insert(item->ID, item->title); });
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
    if (m_autosaveTimer != -1)
        killTimer(m_autosaveTimer);
    m_autosaveTimer = startTimer(autosaveInterval() * 1000);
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

int FOLProjectModel::wordCount(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item)
        return 0;
    itemWithDocuments(index);
    return item->textDocument ? item->textDocument->wordCount() : item->wordCount;
}

int FOLProjectModel::characterCount(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item)
        return 0;
    itemWithDocuments(index);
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

// Project notes ------------------------------------------------------------------

void FOLProjectModel::adoptProjectNote(QTextDocument *note)
{
    note->setParent(this);
    note->setModified(false);
    // A note whose file could not be read holds none of its text: nothing
    // done to it reaches a save.
    if (FOLProjectFolderFormat::documentUnreadable(note))
        return;
    // Each edit marks the project; the note is made unmodified again at
    // once, so that its next edit is reported too.
    connect(note, &QTextDocument::modificationChanged, this, [this, note](bool modified) {
        if (!modified)
            return;
        ++m_noteEdits[m_projectNotes.key(note, -1)];
        markDocumentsModified();
        // A note read only in part stays modified once edited: only then
        // may a save replace its file, keeping the old one aside.
        if (!FOLProjectFolderFormat::documentReadFailed(note))
            note->setModified(false);
    });
}

int FOLProjectModel::addProjectNote(const QString &title)
{
    // A note file that no note of this project names (its list could not be
    // read) is the writer's text still: a new note never takes its place.
    int ID = 10;
    while (m_projectNotes.contains(ID) || (m_folderFormat && m_folderFormat->hasProjectNoteFile(m_path, ID)))
        ++ID;
    emit projectNoteAboutToBeAdded(ID);
    auto *note = new QTextDocument(this);
    if (!title.isEmpty())
        note->setMetaInformation(QTextDocument::DocumentTitle, title);
    adoptProjectNote(note);
    m_projectNotes.insert(ID, note);
    emit projectNoteAdded(ID);
    return ID;
}

QTextDocument *FOLProjectModel::projectNote(int ID) const
{
    if (ID < 10)
        return m_projectNotes.isEmpty() ? nullptr : m_projectNotes.first();
    return m_projectNotes.value(ID);
}

void FOLProjectModel::setProjectNotes(const ProjectNotes &notes)
{
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        if (!it.value())
            continue;
        if (m_projectNotes.contains(it.key())) {
            delete it.value();
            continue;
        }
        adoptProjectNote(it.value());
        m_projectNotes.insert(it.key(), it.value());
        m_noteStamps.insert(it.key(), FOLFileStamp::of(projectNoteFilePath(it.key())));
        m_notesListed.insert(it.key());
        // Project notes are read as the project opens.
        noticePartialRead(it.value());
    }
}

QString FOLProjectModel::projectNoteFilePath(int ID) const
{
    return QFileInfo(filesEntryPath(m_path, QStringLiteral("ProjectNotes/") + projectNoteFileName(ID)))
        .absoluteFilePath();
}

void FOLProjectModel::stampProjectNotes(bool listed)
{
    for (auto it = m_projectNotes.cbegin(); it != m_projectNotes.cend(); ++it)
        m_noteStamps.insert(it.key(), FOLFileStamp::of(projectNoteFilePath(it.key())));
    if (listed) {
        const QList<int> IDs = m_projectNotes.keys();
        m_notesListed = QSet<int>(IDs.cbegin(), IDs.cend());
    }
}

// Snapshots ----------------------------------------------------------------------

namespace {
bool hasSnapshots(const BinderItem *item)
{
    return item && (item->type == BinderItemType::Folder || item->type == BinderItemType::Text);
}
} // namespace

QList<FOLSnapshotInfo> FOLProjectModel::snapshots(const QModelIndex &index) const
{
    QList<FOLSnapshotInfo> list;
    BinderItem *item = ownItem(index);
    if (!hasSnapshots(item) || !m_folderFormat)
        return list;
    if (m_folderFormat->snapshotList(m_path, item->ID, list))
        return list;
    // What could be read stays in view, and the writer learns what is not.
    if (!const_cast<FOLProjectModel *>(this)->noticeSnapshotListDamage(item))
        return QList<FOLSnapshotInfo>();
    return list;
}

bool FOLProjectModel::noticeSnapshotListDamage(const BinderItem *item)
{
    const FOLProjectFolderFormat::SnapshotListDamage damage = m_folderFormat->snapshotListDamage();
    if (damage.fileName.isEmpty())
        return false;
    const QString text =
        FOLSnapshotListNotice::notice(item->title.isEmpty() ? tr("Untitled") : item->title, damage);
    noticeSnapshotRead(damage.fileName + damage.keptAs, text,
                       damage.kind == FOLProjectFolderFormat::SnapshotListDamage::Gone ? SnapshotMissing
                       : damage.kind == FOLProjectFolderFormat::SnapshotListDamage::Unreadable ||
                               (damage.listed == 0 && damage.unlisted == 0)
                           ? SnapshotNotRead
                           : SnapshotReadInPart);
    return true;
}

bool FOLProjectModel::takeSnapshot(const QModelIndex &index, const QString &title)
{
    commitOpenEdits();
    return addSnapshot(index, FOLSnapshotInfo(title, QDateTime::currentDateTime()));
}

bool FOLProjectModel::addSnapshot(const QModelIndex &index, const FOLSnapshotInfo &snapshot)
{
    startSnapshotOperation();
    BinderItem *item = ownItem(index);
    if (!hasSnapshots(item) || !m_folderFormat)
        return false;
    FOLTextDocument *text = textDocument(index);
    // A text that could not be read holds none of its words: a snapshot of
    // it would stand in the list as an empty version of it.
    if (FOLProjectFolderFormat::documentUnreadable(text)) {
        const QString title = item->title.isEmpty() ? tr("Untitled") : item->title;
        m_snapshotErrors = QStringList{
            (FOLProjectFolderFormat::partialRead(text).missing
                 ? tr("No snapshot of \"%1\" was taken: its text is missing from this project, so the "
                      "snapshot would hold none of it.")
                 : tr("No snapshot of \"%1\" was taken: its text could not be read, so the snapshot would "
                      "hold none of it."))
                .arg(title) +
            QLatin1Char(' ') + unreadableReason(text)};
        releaseDocument(text);
        return false;
    }
    // Nor of a fragment not yet the writer's own, edited or not: it would
    // stand in the list as a version of the text, with no word of what is
    // missing. The text stays marked until it is saved and read again, or
    // a whole snapshot takes its place.
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(text);
    if (!read.fileName.isEmpty() && !read.plainText) {
        const QString title = item->title.isEmpty() ? tr("Untitled") : item->title;
        m_snapshotErrors = QStringList{
            (text->isModified()
                 ? tr("No snapshot of \"%1\" was taken: its text could be read only in part, so the "
                      "snapshot would hold that fragment with the changes made to it, as if it were the "
                      "whole text.")
                 : tr("No snapshot of \"%1\" was taken: its text could be read only in part, so the "
                      "snapshot would hold a fragment of it."))
                .arg(title) +
            QLatin1Char(' ') + partialReadText(text) + QLatin1Char(' ') +
            tr("The text shown stays as it is. Edited and saved, it is taken as the text of \"%1\" once "
               "the project is opened again, and snapshots of it can be taken then.")
                .arg(title)};
        releaseDocument(text);
        return false;
    }
    const bool added = text && m_folderFormat->addSnapshot(m_path, item->ID, snapshot, text);
    releaseDocument(text);
    // A change starts from what could be read of a damaged list.
    noticeSnapshotListDamage(item);
    if (!added)
        return snapshotOperationFailed(tr("%1: the snapshot could not be written").arg(m_path));
    if (!m_listedIDs.contains(item->ID))
        m_snapshotsTakenHere[item->ID].append(snapshot.date());
    emit snapshotsChanged(index, index);
    emit dataChanged(index, index);
    return true;
}

bool FOLProjectModel::setSnapshotTitle(const QModelIndex &index, const QDateTime &date, const QString &title)
{
    startSnapshotOperation();
    BinderItem *item = ownItem(index);
    if (!hasSnapshots(item) || !m_folderFormat)
        return false;
    const bool retitled = m_folderFormat->setSnapshotTitle(m_path, item->ID, date, title);
    noticeSnapshotListDamage(item);
    if (!retitled)
        return snapshotOperationFailed(tr("%1: the snapshot could not be written").arg(m_path));
    emit snapshotsChanged(index, index);
    emit dataChanged(index, index);
    return true;
}

bool FOLProjectModel::removeSnapshot(const QModelIndex &index, const FOLSnapshotInfo &snapshot)
{
    startSnapshotOperation();
    BinderItem *item = ownItem(index);
    if (!hasSnapshots(item) || !m_folderFormat)
        return false;
    const bool removed = m_folderFormat->removeSnapshot(m_path, item->ID, snapshot);
    noticeSnapshotListDamage(item);
    if (!removed)
        return snapshotOperationFailed(tr("%1: the snapshot could not be written").arg(m_path));
    // Every list of the item's snapshots (the inspector's beside the Snapshots
    // window) drops the one removed.
    emit snapshotsChanged(index, index);
    emit dataChanged(index, index);
    return true;
}

bool FOLProjectModel::loadSnapshot(const QModelIndex &index, const FOLSnapshotInfo &snapshot,
                                   QTextDocument *document)
{
    BinderItem *item = ownItem(index);
    if (!document || !hasSnapshots(item) || !m_folderFormat)
        return false;
    // The document says, for as long as it holds this read, what the writer
    // is told of it once.
    FOLSnapshotDamage::clear(document);
    QString problem;
    const bool whole = m_folderFormat->previewSnapshot(m_path, item->ID, snapshot, document, &problem);
    if (whole && problem.isEmpty())
        return true;
    const QString fileName =
        QDir(snapshotsPathOf(m_path, item->ID))
            .absoluteFilePath(formatDateTime(snapshot.date(), true) + QStringLiteral(".rtf"));
    const QString date = QLocale().toString(snapshot.date().toLocalTime(), QLocale::ShortFormat);
    const QString title = item->title.isEmpty() ? tr("Untitled") : item->title;
    // Read whole, as the plain text it holds: said so, once.
    if (whole) {
        const QString text =
            (snapshot.title().isEmpty()
                 ? tr("The snapshot of \"%1\" taken %2 is plain text, not rich text.").arg(title, date)
                 : tr("The snapshot \"%1\" of \"%2\", taken %3, is plain text, not rich text.")
                       .arg(snapshot.title(), title, date)) +
            QLatin1Char(' ') +
            tr("It is read as the plain text it is, every word of it, without any formatting; rolled "
               "back to, it is that text. Its file %1 stays as it is.")
                .arg(QDir::toNativeSeparators(fileName));
        FOLSnapshotDamage::record(document, text, false);
        noticeSnapshotRead(fileName, text, SnapshotReadAsPlainText);
        return true;
    }
    // The list names it, and its file is gone: deleted or lost.
    if (!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink()) {
        const QString which = snapshot.title().isEmpty()
                                  ? tr("The snapshot of \"%1\" taken %2 is missing.").arg(title, date)
                                  : tr("The snapshot \"%1\" of \"%2\", taken %3, is missing.")
                                        .arg(snapshot.title(), title, date);
        const QString text = which + QLatin1Char(' ') +
                             tr("Its file %1 is not there: it was deleted or lost after the project "
                                "last had it. It cannot be shown nor rolled back to; to have it "
                                "again, put the file back in its place from a backup of the "
                                "project.")
                                 .arg(QDir::toNativeSeparators(fileName));
        FOLSnapshotDamage::record(document, text, true);
        noticeSnapshotRead(fileName, text, SnapshotMissing);
        return false;
    }
    // Of a file nothing could be read of, nothing is said to be read in part.
    QString text =
        document->isEmpty()
            ? (snapshot.title().isEmpty()
                   ? tr("The snapshot of \"%1\" taken %2 could not be read: %3").arg(title, date, problem)
                   : tr("The snapshot \"%1\" of \"%2\", taken %3, could not be read: %4")
                         .arg(snapshot.title(), title, date, problem))
        : snapshot.title().isEmpty()
            ? tr("The snapshot of \"%1\" taken %2 could not be read whole: %3").arg(title, date, problem)
            : tr("The snapshot \"%1\" of \"%2\", taken %3, could not be read whole: %4")
                  .arg(snapshot.title(), title, date, problem);
    text += QLatin1Char(' ') +
            (document->isEmpty() ? tr("Nothing of it could be read.")
                                 : tr("What could be read is shown; the text cannot be rolled back to it.")) +
            QLatin1Char(' ') + tr("Its file %1 stays as it is.").arg(QDir::toNativeSeparators(fileName));
    FOLSnapshotDamage::record(document, text, document->isEmpty());
    noticeSnapshotRead(fileName, text, document->isEmpty() ? SnapshotNotRead : SnapshotReadInPart);
    return false;
}

bool FOLProjectModel::rollBackToSnapshot(const QModelIndex &index, const FOLSnapshotInfo &snapshot)
{
    startSnapshotOperation();
    BinderItem *item = ownItem(index);
    if (!hasSnapshots(item) || !m_folderFormat)
        return false;
    FOLTextDocument *text = textDocument(index);
    if (FOLProjectFolderFormat::documentUnreadable(text)) {
        releaseDocument(text);
        m_snapshotErrors = QStringList{
            FOLProjectFolderFormat::partialRead(text).damaged
                ? tr("The text of \"%1\" could not be read, so it cannot be rolled back.").arg(item->title) +
                      QLatin1Char(' ') + unreadableReason(text)
            : FOLProjectFolderFormat::partialRead(text).missing
                ? tr("The text of \"%1\" is missing from this project, so it cannot be rolled back.")
                          .arg(item->title) +
                      QLatin1Char(' ') + unreadableReason(text)
                : tr("The text of \"%1\" could not be read from its file %2, so it cannot be rolled back: "
                     "its file stays as it is. Make the file readable for your account, then close the "
                     "project and open it again.")
                      .arg(item->title,
                           QDir::toNativeSeparators(FOLProjectFolderFormat::partialRead(text).fileName))};
        return false;
    }
    // A snapshot that cannot be read whole changes nothing.
    if (!canRollBackTo(index, snapshot)) {
        releaseDocument(text);
        return false;
    }
    // Reading changes the text, which clears the date; it is set afterwards.
    const bool read = text && m_folderFormat->readSnapshot(m_path, item->ID, snapshot, text);
    if (read) {
        item->snapshotDate = snapshot.date();
        // The text shown is the snapshot's now, whole, no longer what could
        // be read of a damaged file: the mark goes, while the copy kept of
        // that file stays. One that could not be kept aside stays marked, so
        // that no save replaces the file.
        const FOLProjectFolderFormat::PartialRead cut = FOLProjectFolderFormat::partialRead(text);
        if (!cut.fileName.isEmpty() && !cut.keptAs.isEmpty() && !cut.plainText &&
            !FOLProjectFolderFormat::documentUnreadable(text))
            FOLProjectFolderFormat::setPartialRead(text, FOLProjectFolderFormat::PartialRead());
    }
    releaseDocument(text);
    if (read)
        emit dataChanged(index, index);
    return read || snapshotOperationFailed(tr("%1: the snapshot could not be read").arg(m_path));
}

bool FOLProjectModel::canRollBackTo(const QModelIndex &index, const FOLSnapshotInfo &snapshot)
{
    startSnapshotOperation();
    BinderItem *item = ownItem(index);
    if (!hasSnapshots(item) || !m_folderFormat)
        return false;
    // Read aside, as a preview reads it, which names the damage to the
    // writer; the reason is the operation's too.
    QTextDocument trial;
    if (loadSnapshot(index, snapshot, &trial))
        return true;
    // Named as the preview names it.
    m_snapshotErrors = QStringList{FOLSnapshotDamage::text(&trial) + QLatin1Char(' ') +
                                   tr("No snapshot of the current text was taken.")};
    return false;
}

void FOLProjectModel::startSnapshotOperation()
{
    m_snapshotErrors.clear();
    if (m_folderFormat)
        m_folderFormat->clearErrors();
}

bool FOLProjectModel::snapshotOperationFailed(const QString &fallback)
{
    m_snapshotErrors = m_folderFormat->errors();
    if (m_snapshotErrors.isEmpty())
        m_snapshotErrors.append(fallback);
    return false;
}

QDateTime FOLProjectModel::snapshotDate(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? item->snapshotDate : QDateTime();
}
