// Saving a whole project in place, at once or in the background.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "folapplicationoptions.h"
#include "foldocumentrecords.h"
#include "foloptions.h"
#include "folprojectfileassembler.h"
#include "folprojectfilefacts.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodelpendingsave.h"
#include "folprojectmodeltemplatedescription.h"
#include "folprojectnoterecords.h"
#include "folregularfile.h"
#include "folsavejournal.h"
#include "folsearchindex.h"
#include "foltextdocument.h"

#include <QDebug>
#include <QDir>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <iterator>

using FOLProjectModelTemplateDescription::hasDescription;

namespace {

// A project file larger than this is not held in memory as the one another
// program's version is compared with: a save that meets such a version
// keeps that version aside.
constexpr qint64 LargestProjectFileKept = qint64(64) << 20;

// Once a save of the project's own folder is in place: the files it wrote
// go on the record with the checksums of their bytes, now that they are in
// place and on the disk. They stopped vouching for any as the save began,
// and a crash before the close must not leave a file cut or emptied since
// passed off as the writer's. Records that could not be written stay as
// they were and vouch for nothing; the next save or the close tries again.
void recordSavedFiles(const QString &path, const QSet<QString> &writtenFiles, FOLSearchIndex *searchIndex)
{
    QString reason;
    if (!FOLDocumentRecords::recordFilesWritten(path, writtenFiles, &reason))
        qWarning().noquote() << "The list of the project's document files was not brought up to date:"
                             << reason;
    // The checksum list goes with the search index's values, taken from the
    // same bytes: both are written. An index still being loaded has not all
    // its values yet: both are written once it has.
    if (searchIndex && !writtenFiles.isEmpty())
        searchIndex->saveWhenLoaded(path);
}

} // namespace

bool FOLProjectModel::saveProject(const QString &path, DocumentsTarget target)
{
    if (const FOLOptions *options = applicationOptions();
        options && options->boolValue(FOLSettings::RenameUntitledOnSave)) {
        // Named where they stand: the save itself is no change to the items.
        forEachItem([this](BinderItem *item) {
            if (!item->title.isEmpty())
                return;
            item->title = tr("Untitled");
            m_projectFileChanged = true;
            if (m_searchIndex)
                m_searchIndex->setProperty(item->ID, FOLSearchIndex::Title, item->title);
            const QModelIndex index = indexForItem(item);
            emit dataChanged(index, index);
        });
    }
    m_saveRefusal.clear();
    if (!m_folderFormat) {
        qDebug() << "failed to write" << path;
        return false;
    }
    // Every file of a save of the project's own folder is staged, and they
    // take their places together once all are written. A copy is made in a
    // folder of its own, which takes its place whole.
    std::shared_ptr<PendingSave> pending;
    if (target == DocumentsTarget::OwnFolder) {
        pending = m_savingInBackground ? m_pendingSave : std::make_shared<PendingSave>();
        if (path == m_path && !lookAtWhatOthersSaved(*pending)) {
            // What it took in before it stopped is told now; a save in the
            // background tells it as it ends.
            if (!m_savingInBackground)
                tellSavedElsewhere(*pending, false);
            return false;
        }
        // The loaded documents' files as the look left them.
        const QDir docs = docsPathOf(m_path);
        QHash<QString, FOLFileStamp> looked;
        if (pending->lock) {
            for (BinderItem *item : qAsConst(m_loadedItems)) {
                for (int kind = 0; kind < 3; ++kind) {
                    const QString fileName = docs.filePath(documentFileName(item->ID, kind));
                    looked.insert(fileName, FOLFileStamp::of(fileName));
                }
            }
        }
        QHash<int, FOLFileStamp> notesLooked;
        if (pending->lock) {
            for (auto it = m_projectNotes.cbegin(); it != m_projectNotes.cend(); ++it)
                notesLooked.insert(it.key(), FOLFileStamp::of(projectNoteFilePath(it.key())));
        }
        pending->journal = m_folderFormat->beginSave(path);
        if (pending->lock && pending->journal) {
            for (auto it = notesLooked.cbegin(); it != notesLooked.cend(); ++it) {
                const FOLFileStamp now = FOLFileStamp::of(projectNoteFilePath(it.key()));
                if (now != it.value())
                    m_noteStamps.insert(it.key(), now);
            }
            // What the start of the save finished of this window's own
            // failed save (no other program's save can come between) is its
            // own, and so the base of the next look.
            for (BinderItem *item : qAsConst(m_loadedItems)) {
                QList<int> finished;
                for (int kind = 0; kind < 3; ++kind) {
                    const QString fileName = docs.filePath(documentFileName(item->ID, kind));
                    if (FOLFileStamp::of(fileName) != looked.value(fileName))
                        finished << kind;
                }
                if (!finished.isEmpty())
                    stampDocumentFiles(item, finished);
            }
            if (m_projectFileStamp.isValid())
                m_projectFileStamp = FOLFileStamp::of(findProjectFile(projectDirectory(m_path)));
        }
    }
    const auto endStaging = qScopeGuard([this] { m_folderFormat->endStaging(); });
    if ((pending && !pending->journal) || !saveProjectFile(path, target, pending.get())) {
        qDebug() << "failed to write" << path << ":" << m_folderFormat->lastError();
        // The save that leaves its writes to the background ends there.
        if (pending && !m_savingInBackground) {
            if (pending->journal)
                pending->journal->discard();
            tellSavedElsewhere(*pending, false);
            pending->lock.reset();
        }
        return false;
    }
    // Past the project file, everything is written that can be, so that the
    // writer hears of every file that failed.
    bool ok = true;
    const QString documentsPath = target == DocumentsTarget::OwnFolder ? m_path : path;
    if (hasDescription(m_templateInfo))
        ok = m_folderFormat->writeTemplateInfo(documentsPath, m_templateInfo) && ok;
    const QList<BinderItem *> loaded = m_loadedItems;
    // The records of the files about to be written stop vouching for their
    // bytes in the same save (in a copy, before they are written): a record
    // that still vouches then always means that the program did not write
    // the file since.
    QHash<QString, FOLTextDocument *> written;
    for (const BinderItem *item : loaded) {
        for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            if (document && !document->unchanged() && !FOLProjectFolderFormat::documentUnreadable(document))
                written.insert(documentFileName(item->ID, document->kind()), document);
        }
    }
    // Without them no document is written: the save fails, and keeps them
    // in memory for the next one.
    const bool recordsNoted =
        written.isEmpty() || m_folderFormat->noteDocumentWrites(documentsPath, written,
                                                                pending ? pending->journal.get() : nullptr);
    ok = recordsNoted && ok;
    for (BinderItem *item : recordsNoted ? loaded : QList<BinderItem *>()) {
        if (target == DocumentsTarget::OwnFolder)
            ok = stageItemDocuments(item, *pending) && ok;
        else
            // Only changed documents are written; the copy holds the others
            // as they were last saved.
            ok = m_folderFormat->writeItemDocuments(path, item->ID, item->textDocument, item->notesDocument,
                                                    item->synopsisDocument) &&
                 ok;
    }
    // The project's own notes are written when they were edited since their
    // files were; a copy gets them all.
    QSet<int> notesOnDisk;
    if (pending) {
        pending->noteEdits = m_noteEdits;
        for (auto it = m_projectNotes.cbegin(); it != m_projectNotes.cend(); ++it) {
            if (m_noteEdits.value(it.key()) == m_noteEditsOnDisk.value(it.key()))
                notesOnDisk.insert(it.key());
        }
    }
    ok = m_folderFormat->writeProjectNotes(path, m_projectNotes, notesOnDisk) && ok;
    // An edited note whose file is still the one read in part keeps its
    // edit until a save of the project's own folder replaces that file.
    for (QTextDocument *note : qAsConst(m_projectNotes)) {
        if (!FOLProjectFolderFormat::documentReadFailed(note))
            note->setModified(false);
    }
    if (pending) {
        pending->keptFiles = m_folderFormat->takeKeptFiles();
        m_folderFormat->endStaging();
        // The save that leaves its writes to the background commits there.
        if (!m_savingInBackground) {
            if (ok)
                ok = m_folderFormat->commitSave(*pending->journal, path);
            else
                pending->journal->discard();
            finishStagedSave(*pending, ok, FOLFileStamp());
        }
    }
    if (!ok)
        qDebug() << "failed to write" << path << ":" << m_folderFormat->lastError();
    return ok;
}

bool FOLProjectModel::saveProjectFile(const QString &path, DocumentsTarget target, PendingSave *pending)
{
    const bool ownFolder = target == DocumentsTarget::OwnFolder && path == m_path;
    const QString fileName = findProjectFile(projectDirectory(path));
    if (ownFolder && !m_projectFileChanged && m_projectFileStamp.isValid() &&
        FOLFileStamp::of(fileName) == m_projectFileStamp) {
        // Only documents changed since the project file was written, and it
        // is still the one written: it describes the project as it stands.
        return m_folderFormat->saveFormatVersion(path);
    }
    if (m_savingInBackground && ownFolder) {
        const auto outcome = m_folderFormat->saveProjectInBackground(path, this);
        if (!outcome.valid())
            return false;
        pending->projectFileStaged = outcome;
        pending->projectFile = true;
        pending->listedIDs = listedIdentities();
        pending->listedParents = listedParents();
        pending->listedValues = listedValues();
        pending->snapshotsTakenBefore = m_snapshotsTakenCount;
        // Its bytes are taken: a change from now on is one it does not hold.
        m_projectFileChanged = false;
        return true;
    }
    if (!m_folderFormat->saveProject(path, this))
        return false;
    if (ownFolder && pending) {
        pending->projectFile = true;
        pending->listedIDs = listedIdentities();
        pending->listedParents = listedParents();
        pending->listedValues = listedValues();
        pending->snapshotsTakenBefore = m_snapshotsTakenCount;
        m_projectFileChanged = false;
    }
    return true;
}

void FOLProjectModel::finishStagedSave(PendingSave &pending, bool ok, const FOLFileStamp &projectFile)
{
    if (pending.projectFile) {
        if (!ok) {
            // The file on disk is the one before, or this save's own, put in
            // place before a later step failed: the next save writes it again.
            m_projectFileChanged = true;
            if (pending.lock)
                m_projectFileStamp = FOLFileStamp::of(findProjectFile(projectDirectory(m_path)));
        } else {
            // An ID given again since it was deleted is that item's.
            for (auto it = m_removedIDs.begin(); it != m_removedIDs.end();) {
                if (pending.listedIDs.contains(it.key())) {
                    m_removedFiles.remove(it.key());
                    it = m_removedIDs.erase(it);
                } else {
                    ++it;
                }
            }
            m_listedIDs = pending.listedIDs;
            m_listedParents = pending.listedParents;
            m_listedValues = pending.listedValues;
            for (auto it = m_snapshotsTakenHere.begin(); it != m_snapshotsTakenHere.end();)
                it = m_listedIDs.contains(it.key()) ? m_snapshotsTakenHere.erase(it) : std::next(it);
            // Those taken before the project file was written are as it
            // lists their items; one taken while it was written is not yet.
            for (auto it = m_snapshotsTakenSinceListed.begin(); it != m_snapshotsTakenSinceListed.end();) {
                it->erase(std::remove_if(it->begin(), it->end(),
                                         [&pending](const SnapshotTaken &taken) {
                                             return taken.number <= pending.snapshotsTakenBefore;
                                         }),
                          it->end());
                it = it->isEmpty() ? m_snapshotsTakenSinceListed.erase(it) : std::next(it);
            }
            m_projectFileStamp = projectFile.isValid()
                                     ? projectFile
                                     : FOLFileStamp::of(findProjectFile(projectDirectory(m_path)));
            rememberListedProjectFile();
        }
    }
    // The document files the save wrote, named while their documents are
    // still held.
    QSet<QString> writtenFiles;
    for (auto it = pending.written.cbegin(); it != pending.written.cend(); ++it) {
        for (const QPointer<FOLTextDocument> &document : it->documents) {
            if (document)
                writtenFiles.insert(documentFileName(it.key(), document->kind()));
        }
    }
    for (auto it = pending.written.cbegin(); it != pending.written.cend(); ++it)
        documentsWritten(pending, it.key(), ok);
    // Stamped while no other program's save could come between: the notes'
    // files are this save's, or as they were.
    if (pending.lock)
        stampProjectNotes(ok);
    pending.lock.reset();
    tellSavedElsewhere(pending, ok);
    // A file read in part is replaced only when the save is in place.
    if (ok) {
        acceptKeptFiles(QString(), &pending);
        for (auto it = pending.noteEdits.cbegin(); it != pending.noteEdits.cend(); ++it) {
            // A note edited since its file was written went into its file
            // as rich text, whole: one read in part, or as the plain text
            // its file held, is that no longer. One whose file is still the
            // one read in part (not kept aside, so not replaced) stays so.
            QTextDocument *note = m_projectNotes.value(it.key());
            if (note && it.value() != m_noteEditsOnDisk.value(it.key()) &&
                !FOLProjectFolderFormat::documentUnreadable(note) &&
                !FOLProjectFolderFormat::documentReadFailed(note))
                FOLProjectFolderFormat::setPartialRead(note, FOLProjectFolderFormat::PartialRead());
            m_noteEditsOnDisk[it.key()] = it.value();
        }
        recordSavedFiles(m_path, writtenFiles, m_searchIndex.get());
        if (pending.projectFile)
            rememberKnownChecksums();
        // So do the notes' files, but those read in part: their bytes are
        // not their notes'.
        QSet<QString> notes;
        for (auto it = m_projectNotes.cbegin(); it != m_projectNotes.cend(); ++it) {
            if (it.value() && !FOLProjectFolderFormat::documentReadFailed(it.value()) &&
                !FOLProjectFolderFormat::documentUnreadable(it.value()))
                notes.insert(projectNoteFileName(it.key()));
        }
        QString reason;
        if (!FOLProjectNoteRecords::recordSaved(m_path, notes, &reason))
            qWarning().noquote() << "The records of the project notes were not brought up to date:" << reason;
    }
}

void FOLProjectModel::rememberListedProjectFile()
{
    // Read back while no other program's save can come between (or, for a
    // copy, before anybody else knows of it); a file that is not the one
    // stamped leaves it unknown.
    m_projectFileListed.clear();
    const QString fileName = findProjectFile(projectDirectory(m_path));
    FOLRegularFile file(fileName);
    if (!m_projectFileStamp.isValid() || !file.open(QIODevice::ReadOnly) ||
        file.size() > LargestProjectFileKept)
        return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size() ||
        FOLFileStamp::of(fileName) != m_projectFileStamp)
        return;
    if (m_projectFileKnown)
        m_projectFileKnown->add(FOLProjectFileFacts(bytes));
    else
        m_projectFileListed = bytes;
}

QByteArray FOLProjectModel::projectFileBytes()
{
    return projectFileMaker()();
}

std::function<QByteArray()> FOLProjectModel::projectFileMaker()
{
    if (!m_projectFileAssembler)
        m_projectFileAssembler = std::make_unique<FOLProjectFileAssembler>();
    FOLProjectFileAssembler *assembler = m_projectFileAssembler.get();
    const auto snapshot = assembler->take(this);
    return [assembler, snapshot] { return assembler->assemble(*snapshot); };
}

void FOLProjectModel::stopAutosave()
{
    if (m_autosaveTimer != -1) {
        killTimer(m_autosaveTimer);
        m_autosaveTimer = -1;
    }
}

void FOLProjectModel::endSave(bool ok, quint64 changeCount)
{
    if (ok && !m_saved && changeCount == m_changeCount) {
        m_saved = true;
        emit modifiedChanged(false);
    }
    emit saveFinished(ok);
}

void FOLProjectModel::markDocumentsInSave(PendingSave &pending, BinderItem *item)
{
    PendingSave::Written &written = pending.written[item->ID];
    written.item = item;
    for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
        if (document && !document->unchanged()) {
            // A change from now on is one this save does not hold.
            document->setUnchanged(true);
            written.documents.append(document);
        }
    }
}

bool FOLProjectModel::stageItemDocuments(BinderItem *item, PendingSave &pending)
{
    if (!m_loadedItems.contains(item))
        return true;
    const QList<FOLTextDocument *> documents{item->textDocument, item->notesDocument, item->synopsisDocument};
    const bool changed = std::any_of(documents.cbegin(), documents.cend(), [](FOLTextDocument *document) {
        return document && !document->unchanged();
    });
    if (!changed) {
        const bool held = std::any_of(documents.cbegin(), documents.cend(), [](FOLTextDocument *document) {
            return document && document->useCount() > 0;
        });
        if (!held)
            unloadItemDocuments(item, false);
        return true;
    }
    if (leaveDocumentsToBackground(item))
        return true;
    // Kept in memory with its changes until a save gets them out.
    if (!m_folderFormat->writeItemDocuments(m_path, item->ID, item->textDocument, item->notesDocument,
                                            item->synopsisDocument))
        return false;
    markDocumentsInSave(pending, item);
    return true;
}

bool FOLProjectModel::leaveDocumentsToBackground(BinderItem *item)
{
    if (!m_savingInBackground || !m_pendingSave || !m_folderFormat)
        return false;
    FOLProjectFolderFormat::ItemDocumentsWrite write;
    if (!m_folderFormat->prepareItemDocuments(m_path, item->ID, item->textDocument, item->notesDocument,
                                              item->synopsisDocument, &write))
        return false;
    markDocumentsInSave(*m_pendingSave, item);
    m_pendingSave->documentWrites.push_back(std::move(write));
    return true;
}

std::function<void()> FOLProjectModel::backgroundSaveTold(quint64 number)
{
    // Told from the background thread; the model waits for that thread
    // before it goes.
    return [this, number] {
        QMetaObject::invokeMethod(
            this, [this, number] { finishBackgroundSave(number, false); }, Qt::QueuedConnection);
    };
}

void FOLProjectModel::saveInBackground(bool force)
{
    commitOpenEdits();
    finishBackgroundSave();
    m_saveErrors.clear();
    if (m_folderFormat)
        m_folderFormat->clearErrors();
    if (m_saved && !force) {
        stopAutosave();
        emit saveFinished(true);
        return;
    }
    static quint64 numbers = 0;
    const quint64 changeCount = m_changeCount;
    const auto pending = std::make_shared<PendingSave>();
    pending->number = ++numbers;
    pending->changeCount = changeCount;
    m_pendingSave = pending;
    m_savingInBackground = true;
    const bool ok = saveProject(m_path);
    m_savingInBackground = false;
    stopAutosave();
    if (!ok)
        m_saveErrors = failureTexts();
    if (!pending->documentWrites.empty() && pending->journal)
        pending->documents = m_folderFormat->writeItemDocumentsInBackground(
            std::move(pending->documentWrites), pending->journal);
    const bool staging = pending->projectFileStaged.valid() || pending->documents.valid();
    if (!pending->journal || (!staging && (!ok || pending->journal->isEmpty()))) {
        // Nothing to put in place, or nothing that may be.
        m_pendingSave.reset();
        if (pending->journal)
            pending->journal->discard();
        finishStagedSave(*pending, ok, FOLFileStamp());
        endSave(ok, pending->changeCount);
        return;
    }
    // What failed here is known now; what the background writes is known
    // once it is written. Nothing goes in place when anything failed.
    const QStringList failedHere = ok ? QStringList() : m_saveErrors;
    const auto projectFileStaged = pending->projectFileStaged;
    const auto documents = pending->documents;
    pending->committed = m_folderFormat->commitSaveInBackground(
        pending->journal, m_path,
        [failedHere, projectFileStaged, documents] {
            QStringList failures = failedHere;
            if (projectFileStaged.valid() && !projectFileStaged.get().ok)
                failures.append(projectFileStaged.get().failure);
            if (documents.valid()) {
                for (const FOLProjectFolderFormat::ItemDocumentsWritten &written : documents.get())
                    failures.append(written.failures);
            }
            return failures;
        },
        backgroundSaveTold(pending->number));
}

void FOLProjectModel::finishBackgroundSave()
{
    if (m_pendingSave)
        finishBackgroundSave(m_pendingSave->number, true);
}

void FOLProjectModel::finishBackgroundSave(quint64 number, bool wait)
{
    // A save still gathering its files on this thread has nothing to end yet.
    if (!m_pendingSave || m_pendingSave->number != number || !m_pendingSave->committed.valid())
        return;
    // The save ends once its files are in place or dropped.
    if (!wait && !m_pendingSave->hasEnded())
        return;
    const std::shared_ptr<PendingSave> pending = std::move(m_pendingSave);
    m_pendingSave.reset();
    const FOLProjectFolderFormat::SaveCommit committed = pending->committed.get();
    m_saveErrors = committed.failures;
    if (!committed.ok) {
        if (m_saveErrors.isEmpty())
            m_saveErrors = failureTexts();
        qDebug() << "failed to write" << m_path << ":" << m_saveErrors;
    }
    finishStagedSave(*pending, committed.ok, committed.projectFile);
    endSave(committed.ok, pending->changeCount);
}

void FOLProjectModel::documentsWritten(const PendingSave &pending, int itemId, bool ok)
{
    const PendingSave::Written written = pending.written.value(itemId);
    BinderItem *item = written.item;
    // Still the item whose documents were written, with those documents.
    const bool same = item && m_loadedItems.contains(item) &&
                      std::all_of(written.documents.cbegin(), written.documents.cend(),
                                  [item](const QPointer<FOLTextDocument> &document) {
                                      return document && document->item() == item;
                                  });
    if (!ok) {
        // Written again at the next save; meanwhile they stay in memory.
        QList<int> kinds;
        for (const QPointer<FOLTextDocument> &document : written.documents) {
            if (document) {
                document->setUnchanged(false);
                kinds << document->kind();
            }
        }
        // Their files are as they were, or this save's own, put in place
        // before a later step failed: no other program's save came between.
        if (same && pending.lock)
            stampDocumentFiles(item, kinds);
        return;
    }
    // The writer's own text is in their files now, as rich text: one read
    // in part, or as the plain text its file held, is that no longer.
    for (const QPointer<FOLTextDocument> &document : written.documents)
        noteOwnTextSaved(itemId, document);
    // On disk now, and let go when nobody holds them.
    if (same) {
        QList<int> kinds;
        for (const QPointer<FOLTextDocument> &document : written.documents)
            kinds << document->kind();
        stampDocumentFiles(item, kinds);
        const QList<FOLTextDocument *> documents{item->textDocument, item->notesDocument,
                                                 item->synopsisDocument};
        const bool keep = std::any_of(documents.cbegin(), documents.cend(), [](FOLTextDocument *document) {
            return document && (document->useCount() > 0 || !document->unchanged());
        });
        if (!keep)
            unloadItemDocuments(item, false);
    }
}

bool FOLProjectModel::save(bool force)
{
    commitOpenEdits();
    finishBackgroundSave();
    m_saveErrors.clear();
    if (m_folderFormat)
        m_folderFormat->clearErrors();
    bool ok = true;
    if (!m_saved) {
        ok = saveProject(m_path);
        if (ok) {
            m_saved = true;
            emit modifiedChanged(false);
        }
    } else if (force) {
        ok = saveProject(m_path);
        // What it took in from another program's save is saved with it.
        if (ok && !m_saved) {
            m_saved = true;
            emit modifiedChanged(false);
        }
    }
    if (!ok)
        m_saveErrors = failureTexts();
    stopAutosave();
    return ok;
}

QStringList FOLProjectModel::failureTexts() const
{
    QStringList texts = m_folderFormat ? m_folderFormat->errors() : QStringList();
    if (!m_saveRefusal.isEmpty())
        texts.prepend(m_saveRefusal);
    // A failure that left no text still tells the writer which project it was.
    if (texts.isEmpty())
        texts.append(tr("%1: not every file could be written").arg(m_path));
    return texts;
}
