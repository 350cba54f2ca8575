// Making room for and showing what another program saved into the project:
// this window's items moved off the IDs that program gave its own, and the
// documents it saved shown as read.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "folcollectionmetadata.h"
#include "folkeptversiontitle.h"
#include "folprojectfilenames.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodelelsewhereitems.h"
#include "folprojectmodelpendingsave.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "foltrace.h"
#include "folviewplaces.h"
#include "folxmlvalues.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QUrl>

#include <algorithm>

using FOLProjectModelElsewhereItems::itemsListedIn;
using FOLProjectModelElsewhereItems::itemsReadFrom;

namespace {

// Points the internal links of a document that lead to one item ID at
// another, as one step of its editing; whether any did.
bool followMovedItem(QTextDocument *document, int from, int to)
{
    if (!document)
        return false;
    QTextCursor cursor(document);
    bool followed = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || FOLTextDocument::internalLinkTarget(fragment.charFormat()) != from)
                continue;
            if (!followed)
                cursor.beginEditBlock();
            followed = true;
            QTextCursor range(document);
            range.setPosition(fragment.position());
            range.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat link;
            link.setAnchorHref(QString::number(to));
            range.mergeCharFormat(link);
        }
    }
    if (followed)
        cursor.endEditBlock();
    return followed;
}

// Shows in the document (an item's, or a project note) what was read into
// theirs, as one change its views follow; an item's document counts as
// unedited, as it was read. Its undo steps go: undone, they would bring
// back the text the other program replaced, and the next save would write
// it over the other's words unseen, as the writer's own. Pictures go with
// it under names of their own, never those of pictures the document held.
// Each view keeps its cursor where it was (within the new text) and stays
// scrolled where it was.
void showAsRead(QTextDocument *document, QTextDocument *theirs)
{
    FOLViewPlaces places(document);
    auto *itemDocument = qobject_cast<FOLTextDocument *>(document);
    if (itemDocument)
        QObject::disconnect(itemDocument, &QTextDocument::contentsChanged, itemDocument,
                            &FOLTextDocument::forwardContentsChanged);
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    if (itemDocument && itemDocument->kind() == FOLTextDocument::Synopsis) {
        cursor.insertText(theirs->toPlainText());
    } else {
        QHash<QString, QString> renamed;
        QList<QPair<QTextCursor, QTextImageFormat>> pictures;
        for (QTextBlock block = theirs->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                    continue;
                QTextImageFormat picture = fragment.charFormat().toImageFormat();
                const QString name = picture.name();
                QString &ownName = renamed[name];
                if (ownName.isEmpty()) {
                    const QImage image = FOLTextDocument::pictureResource(theirs, name);
                    if (image.isNull())
                        continue;
                    int n = 1;
                    do
                        ownName = QStringLiteral("%1-shown-%2").arg(name).arg(n++);
                    while (document->resource(QTextDocument::ImageResource, QUrl(ownName)).isValid());
                    document->addResource(QTextDocument::ImageResource, QUrl(ownName), image);
                }
                QTextCursor range(theirs);
                range.setPosition(fragment.position());
                range.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                picture.setName(ownName);
                pictures.append({range, picture});
            }
        }
        for (const auto &picture : qAsConst(pictures))
            QTextCursor(picture.first).setCharFormat(picture.second);
        cursor.insertFragment(QTextDocumentFragment(theirs));
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    if (itemDocument) {
        QObject::connect(itemDocument, &QTextDocument::contentsChanged, itemDocument,
                         &FOLTextDocument::forwardContentsChanged);
        itemDocument->setUnchanged(true);
    }
    document->setModified(false);
    places.restore();
}

} // namespace

bool FOLProjectModel::moveOwnItemsOffTheirIDs(const QSet<int> &listed, QStringList *moved)
{
    QList<BinderItem *> clashing;
    forEachItem([&](BinderItem *item) {
        if (listed.contains(item->ID) && !m_listedIDs.contains(item->ID))
            clashing << item;
    });
    if (clashing.isEmpty())
        return true;
    for (BinderItem *item : qAsConst(clashing)) {
        const int ID = nextFreeIdentity();
        if (ID < 0) {
            m_saveRefusal = tr("\"%1\": another program gave an item of its own the same number, and there "
                               "is no free number left in the project for this one")
                                .arg(item->title);
            return false;
        }
        qWarning() << "item" << item->ID << "was made here while another program made one of the same ID;"
                   << "this one is now" << ID;
        if (!moveItemToIdentity(item, ID))
            return false;
        *moved << item->title;
    }
    return true;
}

bool FOLProjectModel::moveItemToIdentity(BinderItem *item, int ID)
{
    const int old = item->ID;
    const QDir docs = docsPathOf(m_path);
    bool *claims[3] = {&item->hasTextFile, &item->hasNotesFile, &item->hasSynopsisFile};
    FOLTextDocument *documents[3] = {item->textDocument, item->notesDocument, item->synopsisDocument};
    // The files of the item that are not in memory (a copy or an import
    // made here, never opened), an imported file and an index card's
    // picture go with it. Those the other program's item holds under the
    // old ID as its own (or all, when its project file cannot tell) are
    // copied and stay there for it; the rest were written here and move.
    const auto namesOf = [old](const BinderItem *one, bool inMemory[3]) {
        const bool has[3] = {one->hasTextFile, one->hasNotesFile, one->hasSynopsisFile};
        QStringList names;
        for (int kind = 0; kind < 3; ++kind) {
            if (!inMemory[kind] && has[kind])
                names << documentFileName(old, kind).mid(QString::number(old).size());
        }
        if (!one->fileExtension.isEmpty())
            names << QLatin1Char('.') + one->fileExtension;
        if (!one->indexCardImageFileExtension.isEmpty())
            names << QStringLiteral("_icImages.") + one->indexCardImageFileExtension;
        return names;
    };
    bool inMemory[3] = {documents[0] != nullptr, documents[1] != nullptr, documents[2] != nullptr};
    const QStringList names = namesOf(item, inMemory);
    QStringList theirNames;
    bool theirsKnown = false;
    {
        const QDir folder = projectDirectory(m_path);
        FOLRegularFile file(findProjectFile(folder));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        BinderItem root(-1, nullptr);
        const QHash<int, const BinderItem *> read = file.error() == QFileDevice::NoError
                                                        ? itemsReadFrom(bytes, folder, &root)
                                                        : QHash<int, const BinderItem *>();
        if (const BinderItem *their = read.value(old)) {
            bool none[3] = {false, false, false};
            theirNames = namesOf(their, none);
            theirsKnown = true;
        }
    }
    for (const QString &name : qAsConst(names)) {
        const QString from = docs.filePath(QString::number(old) + name);
        QString error;
        if (!QFileInfo::exists(from))
            continue;
        if (!FOLSaveFile::copyFile(from, docs.filePath(QString::number(ID) + name), &error)) {
            m_saveRefusal = tr("%1: another program gave an item of its own the same number as \"%2\", and "
                               "this item's file could not be copied to its new number (%3)")
                                .arg(QDir::toNativeSeparators(from), item->title, error);
            return false;
        }
        if (theirsKnown && !theirNames.contains(name)) {
            QFile written(from);
            if (!written.remove())
                qWarning() << "could not remove" << from
                           << "after copying it to the item's new number:" << written.errorString();
        }
    }
    // Its snapshots this window took go with it; those of the other
    // program's item stay under the old ID.
    const auto taken = m_snapshotsTakenHere.constFind(old);
    if (taken != m_snapshotsTakenHere.cend() && m_folderFormat &&
        !m_folderFormat->moveSnapshots(m_path, old, ID, *taken)) {
        m_saveRefusal = tr("\"%1\": another program gave an item of its own the same number, and this item's "
                           "snapshots could not be moved to its new number (%2)")
                            .arg(item->title, m_folderFormat->lastError());
        return false;
    }
    if (taken != m_snapshotsTakenHere.cend())
        m_snapshotsTakenHere.insert(ID, m_snapshotsTakenHere.take(old));
    if (m_snapshotsTakenSinceOpened.contains(old))
        m_snapshotsTakenSinceOpened.insert(ID, m_snapshotsTakenSinceOpened.take(old));
    item->ID = ID;
    m_itemsByID.clear();
    m_usedIDs.insert(ID);
    m_documentStamps.remove(old);
    for (int kind = 0; kind < 3; ++kind) {
        // Written under the new ID by the save that follows; a document
        // that could not be read is not, and so holds nothing there.
        if (!documents[kind])
            continue;
        if (FOLProjectFolderFormat::documentUnreadable(documents[kind]))
            *claims[kind] = false;
        else
            documents[kind]->setUnchanged(false);
    }
    if (item->textDocument || item->notesDocument || item->synopsisDocument)
        m_documentStamps.insert(ID, QVector<FOLFileStamp>(3));
    for (FOLCollectionMetaData &collection : m_collections)
        std::replace(collection.binderIDs.begin(), collection.binderIDs.end(), old, ID);
    // Links to it can only stand in texts this window has in memory: any
    // other was saved, and with it the item.
    for (BinderItem *loaded : qAsConst(m_loadedItems)) {
        for (FOLTextDocument *document : {loaded->textDocument, loaded->notesDocument}) {
            if (document && !FOLProjectFolderFormat::documentUnreadable(document) &&
                followMovedItem(document, old, ID))
                document->setUnchanged(false);
        }
    }
    if (m_searchIndex) {
        m_searchIndex->removeItem(old);
        m_searchIndex->insertItem(ID);
    }
    // Written by the save under way: no change that is still to be saved.
    m_projectFileChanged = true;
    return true;
}

void FOLProjectModel::showDocumentsSavedElsewhere()
{
    // A save looks for itself, under its lock, before it writes.
    if (m_pendingSave || m_savingInBackground)
        return;
    // What the writer typed into a field still open (a synopsis on a card)
    // is an edit of the project's, and stays as typed.
    commitOpenEdits();
    showUneditedAsSavedElsewhere();
}

int FOLProjectModel::showUneditedAsSavedElsewhere(QStringList *notesChanged)
{
    if (!m_folderFormat)
        return 0;
    // A project note shown as this window read or wrote its file, whose
    // file another program replaced since, shows what that program saved.
    // One edited here, new here, read here only in part or not at all, or
    // whose file is gone stays as it is.
    int notes = 0;
    QList<QPair<int, FOLFileStamp>> notesShown;
    for (auto it = m_projectNotes.cbegin(); it != m_projectNotes.cend(); ++it) {
        const QTextDocument *note = it.value();
        if (!note || FOLProjectFolderFormat::documentUnreadable(note) ||
            FOLProjectFolderFormat::documentReadFailed(note) || !m_notesListed.contains(it.key()) ||
            m_noteEdits.value(it.key()) != m_noteEditsOnDisk.value(it.key()))
            continue;
        const FOLFileStamp onDisk = FOLFileStamp::of(projectNoteFilePath(it.key()));
        if (onDisk.isValid() && onDisk != m_noteStamps.value(it.key()))
            notesShown.append({it.key(), onDisk});
    }
    if (!notesShown.isEmpty()) {
        ProjectNotes theirs;
        FOLProjectFolderFormat reader;
        reader.readProjectNotes(m_path, theirs);
        for (const auto &[ID, onDisk] : qAsConst(notesShown)) {
            QTextDocument *note = m_projectNotes.value(ID);
            QTextDocument *their = theirs.value(ID);
            // Only a whole reading of the file as it still is; any other is
            // looked at again next time.
            if (!note || !their || FOLProjectFolderFormat::documentUnreadable(their) ||
                FOLProjectFolderFormat::documentReadFailed(their) ||
                !FOLProjectFolderFormat::partialRead(their).fileName.isEmpty() ||
                FOLFileStamp::of(projectNoteFilePath(ID)) != onDisk)
                continue;
            const QString theirTitle = their->metaInformation(QTextDocument::DocumentTitle);
            if (notesChanged && (note->metaInformation(QTextDocument::DocumentTitle) != theirTitle ||
                                 note->toHtml() != their->toHtml()))
                notesChanged->append(theirTitle);
            // Not an edit of the writer's: the project stays as it was, and
            // the note is watched again afterwards.
            disconnect(note, &QTextDocument::modificationChanged, this, nullptr);
            showAsRead(note, their);
            note->setMetaInformation(QTextDocument::DocumentTitle, theirTitle);
            adoptProjectNote(note);
            // Its file holds it as it stands now.
            m_noteEditsOnDisk.insert(ID, m_noteEdits.value(ID));
            m_noteStamps.insert(ID, onDisk);
            ++notes;
        }
        qDeleteAll(theirs);
    }
    const QDir docs = docsPathOf(m_path);
    // The documents this window shows as it read or wrote their files,
    // whose files are no longer those. Only items this window's project
    // file listed: one made here since is no other program's to change.
    struct Shown
    {
        BinderItem *item;
        FOLTextDocument *document;
        FOLFileStamp onDisk;
    };
    QList<Shown> shown;
    for (BinderItem *item : qAsConst(m_loadedItems)) {
        const auto stamps = m_documentStamps.constFind(item->ID);
        if (stamps == m_documentStamps.cend() || !m_listedIDs.contains(item->ID))
            continue;
        for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            if (!document || !document->unchanged() || FOLProjectFolderFormat::documentUnreadable(document) ||
                FOLProjectFolderFormat::documentReadFailed(document))
                continue;
            const int kind = document->kind();
            const QString name = documentFileName(item->ID, kind);
            // Read in part, and not yet saved as the writer's own since.
            if (m_filesNotReadWhole.contains(name))
                continue;
            // A file gone is written again by a save, never shown as empty.
            const FOLFileStamp onDisk = FOLFileStamp::of(docs.filePath(name));
            if (onDisk.isValid() && onDisk != stamps->value(kind))
                shown.append({item, document, onDisk});
        }
    }
    if (shown.isEmpty()) {
        if (notes > 0)
            folTrace(QStringLiteral("shown as saved elsewhere %1").arg(notes));
        return notes;
    }
    // The other program's project file must list each as the item it is
    // here: a number it gave an item of its own is not this one's text.
    QHash<int, ItemListedElsewhere> places;
    const QHash<int, QString> listed = itemsListedIn(findProjectFile(projectDirectory(m_path)), &places);
    int count = notes;
    int held = 0;
    for (const Shown &one : qAsConst(shown)) {
        BinderItem *item = one.item;
        FOLTextDocument *document = one.document;
        // Let go meanwhile by a holder's save: read afresh when next asked for.
        if (!m_loadedItems.contains(item) || !m_documentStamps.contains(item->ID))
            continue;
        if (listed.value(item->ID).section(QLatin1Char('\n'), 0, 1) !=
            formatDateTime(item->created) + QLatin1Char('\n') +
                itemTypeNames().name(static_cast<int>(item->type)))
            continue;
        const int kind = document->kind();
        // The other program saved over the words this window's writer saved
        // here, without taking them in: they stay shown, as the writer's
        // edit, and the next save writes them again, keeping the other's
        // text as a version beside them, and tells the writer. Not where
        // this window's last save of them wrote over the other's words in
        // turn: the other program then kept its own shown, and is followed.
        if (!m_wroteOverTheirs.contains({item->ID, kind}) && ownTextKeptElsewhere(item, document, listed)) {
            qWarning() << "another program saved over" << documentFileName(item->ID, kind)
                       << "keeping this window's text as a version; it stays shown, to be saved again";
            document->setUnchanged(false);
            markDocumentsModified();
            ++held;
            continue;
        }
        const QString fileName = docs.filePath(documentFileName(item->ID, kind));
        FOLTextDocument theirs;
        theirs.setKind(kind);
        const bool read =
            m_folderFormat->readItemDocuments(m_path, item->ID, kind == 0 ? &theirs : nullptr,
                                              kind == 1 ? &theirs : nullptr, kind == 2 ? &theirs : nullptr);
        // Only a whole reading of the file as it still is replaces what the
        // window shows; any other is looked at again next time.
        if (!read || FOLProjectFolderFormat::documentUnreadable(&theirs) ||
            FOLProjectFolderFormat::documentReadFailed(&theirs) ||
            !FOLProjectFolderFormat::partialRead(&theirs).fileName.isEmpty() ||
            FOLFileStamp::of(fileName) != one.onDisk)
            continue;
        const int wordsBefore = document->wordCount();
        const int charactersBefore = document->characterCount();
        showAsRead(document, &theirs);
        // What it holds now was read whole.
        FOLProjectFolderFormat::setPartialRead(document, FOLProjectFolderFormat::PartialRead());
        noteReading(item->ID, document);
        m_documentStamps[item->ID][kind] = one.onDisk;
        if (kind == FOLTextDocument::MainText && item->sessionWordBase >= 0) {
            // What the other program wrote is no part of this session's words.
            item->sessionWordBase += document->wordCount() - wordsBefore;
            item->sessionCharacterBase += document->characterCount() - charactersBefore;
        }
        ++count;
        if (m_searchIndex)
            m_searchIndex->unconfirmProperty(item->ID,
                                             kind == FOLTextDocument::MainText ? FOLSearchIndex::Text
                                             : kind == FOLTextDocument::Notes  ? FOLSearchIndex::Notes
                                                                               : FOLSearchIndex::Synopsis);
        const QModelIndex index = indexForItem(item);
        emit dataChanged(index, index);
    }
    if (held > 0)
        folTrace(QStringLiteral("kept as typed here %1").arg(held));
    if (count > 0)
        folTrace(QStringLiteral("shown as saved elsewhere %1").arg(count));
    return count;
}

bool FOLProjectModel::ownTextKeptElsewhere(const BinderItem *item, const FOLTextDocument *document,
                                           const QHash<int, QString> &listed) const
{
    if (!m_folderFormat)
        return false;
    const QString title = item->title.isEmpty() ? tr("Untitled") : FOLKeptVersionTitle::onDisk(item->title);
    const int kind = document->kind();
    const QDir docs = docsPathOf(m_path);
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        // A version that other program kept at a save of its own: an item
        // unknown here, named as its version of this item's text.
        FOLKeptVersionTitle::Whose whose = FOLKeptVersionTitle::Whose::ThisWindow;
        const QString listedTitle = it.value().section(QLatin1Char('\n'), 2);
        if (m_listedIDs.contains(it.key()) || indexForIdentity(it.key()).isValid() ||
            !FOLKeptVersionTitle::isKept(listedTitle, &whose) || whose != FOLKeptVersionTitle::Whose::Other ||
            FOLKeptVersionTitle::of(listedTitle) != title ||
            !FOLFileStamp::of(docs.filePath(documentFileName(it.key(), kind))).isValid())
            continue;
        FOLTextDocument version;
        version.setKind(kind);
        FOLProjectFolderFormat reader;
        const bool read =
            reader.readItemDocuments(m_path, it.key(), kind == 0 ? &version : nullptr,
                                     kind == 1 ? &version : nullptr, kind == 2 ? &version : nullptr);
        if (read && !FOLProjectFolderFormat::documentUnreadable(&version) &&
            !FOLProjectFolderFormat::documentReadFailed(&version) &&
            FOLProjectFolderFormat::partialRead(&version).fileName.isEmpty() &&
            version.toPlainText() == document->toPlainText())
            return true;
    }
    return false;
}
