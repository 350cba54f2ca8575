// Saving a whole project: in place, as a copy, under another path and as a
// template.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "folapplicationoptions.h"
#include "foldocumentrecords.h"
#include "folmessagebox.h"
#include "folnonrichtext.h"
#include "foloptions.h"
#include "folprojectfileassembler.h"
#include "folprojectfilefacts.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodelpendingsave.h"
#include "folprojectsavelock.h"
#include "folprojectsettings.h"
#include "folregularfile.h"
#include "folrichtextfileend.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folsearchindex.h"
#include "folsettingscarry.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"
#include "foltextfiledecoder.h"
#include "folxmlvalues.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <future>
#include <iterator>
#include <optional>

namespace {

// A project file larger than this is not held in memory as the one another
// program's version is compared with: a save that meets such a version
// keeps that version aside.
constexpr qint64 LargestProjectFileKept = qint64(64) << 20;

// Whether the project carries a description of itself as a template.
bool hasDescription(const TemplateInfo &info)
{
    return !info.title().isEmpty() || !info.description().isEmpty() || !info.customImage().isNull();
}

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

// Once a copy of the model's project is saved at staging, where the files
// named written hold the documents as its save wrote them: each file the
// copy took whole is vouched for by the checksum of the bytes it holds,
// from the start, so that one cut, emptied or removed before the copy is
// ever closed is told as damage, never taken for the writer's. The files
// it did not take whole (read in part or not at all, or the files of
// documents that could not be read) keep records that vouch for no bytes,
// or for the bytes the project last had; a file gone stays named as gone.
// Both lists the copy has: the checksum list with the search index's
// values, which come from the same bytes.
bool recordCopiedFiles(const FOLProjectModel *model, const QString &staging, const QSet<QString> &written,
                       QString *error, QString *indexNotSaved)
{
    QSet<QString> doubtful = model->filesNotReadWhole();
    const QString ownDocs = docsPathOf(model->path()).absolutePath();
    for (const QStringList &named : {model->filesReadInPart(), model->filesNothingRead()}) {
        for (const QString &entry : named) {
            const QFileInfo file(entry.section(QStringLiteral(": "), 0, 0));
            if (file.absolutePath() == ownDocs)
                doubtful.insert(file.fileName());
        }
    }
    model->forEachItem([&doubtful](BinderItem *item) {
        const FOLTextDocument *documents[] = {item->textDocument, item->notesDocument,
                                              item->synopsisDocument};
        for (int kind = 0; kind < 3; ++kind) {
            if (documents[kind] && FOLProjectFolderFormat::documentUnreadable(documents[kind]))
                doubtful.insert(documentFileName(item->ID, kind));
        }
    });
    // What the copy's save wrote holds the documents as the model has them.
    doubtful.subtract(written);
    if (!FOLDocumentRecords::recordFilesInCopy(staging, doubtful, error))
        return false;
    FOLSearchIndex *index = model->searchIndex();
    return !index || !FOLSearchIndex::keptInProjectFolder() ||
           index->saveToCopy(staging, written, error, indexNotSaved);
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
                if (pending.listedIDs.contains(it.key()))
                    it = m_removedIDs.erase(it);
                else
                    ++it;
            }
            m_listedIDs = pending.listedIDs;
            m_listedParents = pending.listedParents;
            m_listedValues = pending.listedValues;
            for (auto it = m_snapshotsTakenHere.begin(); it != m_snapshotsTakenHere.end();)
                it = m_listedIDs.contains(it.key()) ? m_snapshotsTakenHere.erase(it) : std::next(it);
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
            // as rich text: one read as the plain text its file held is
            // that no longer.
            QTextDocument *note = m_projectNotes.value(it.key());
            if (note && it.value() != m_noteEditsOnDisk.value(it.key()) &&
                FOLProjectFolderFormat::partialRead(note).plainText)
                FOLProjectFolderFormat::setPartialRead(note, FOLProjectFolderFormat::PartialRead());
            m_noteEditsOnDisk[it.key()] = it.value();
        }
        recordSavedFiles(m_path, writtenFiles, m_searchIndex.get());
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
    // as the plain text its file held is that no longer.
    for (const QPointer<FOLTextDocument> &document : written.documents) {
        if (document && !FOLProjectFolderFormat::documentUnreadable(document))
            m_filesNotReadWhole.remove(documentFileName(itemId, document->kind()));
        if (document && FOLProjectFolderFormat::partialRead(document).plainText)
            FOLProjectFolderFormat::setPartialRead(document, FOLProjectFolderFormat::PartialRead());
    }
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

QString FOLProjectModel::projectFolderForNewPath(const QString &path)
{
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!isProjectFilePath(folder))
        return folder;
    // A project file in a project's folder stands for that folder, whatever
    // its name: the project there is what the writer named, never a place
    // for another inside it. So does one in a project folder still to be
    // made ("New.folia/project.foliax"). In any other folder it names a
    // project of its own there.
    const QString parent = QFileInfo(folder).absolutePath();
    const FOLProjectFolderFormat::PlaceTaken taken = FOLProjectFolderFormat::placeTaken(parent);
    if (taken == FOLProjectFolderFormat::PlaceTaken::ByProject ||
        taken == FOLProjectFolderFormat::PlaceTaken::ByProjectWithOthers ||
        (taken == FOLProjectFolderFormat::PlaceTaken::Free && parent.endsWith(QLatin1String(".folia"))))
        return parent;
    folder.chop(1);
    return folder;
}

bool FOLProjectModel::saveCopy(const QString &path, QString *folder, QString *stagedIn)
{
    commitOpenEdits();
    finishBackgroundSave();
    m_saveErrors.clear();
    m_filesLeftOut.clear();
    m_filesMissing.clear();
    m_filesGone.clear();
    m_filesReadInPart.clear();
    m_filesNothingRead.clear();
    *folder = projectFolderForNewPath(path);
    if (!m_folderFormat)
        return false;
    m_folderFormat->clearErrors();
    // The copy holds the project as a save of it would write it: what
    // another program saved into it since this window read it is taken in
    // first, as that save takes it in (what it deleted that this window did
    // not change goes; a text this window holds whose file it removed is
    // written again), and no save of that program comes between until the
    // copy is made. Every kind of copy is made here. A save of another
    // program that stopped half-way is none to take in: the copy leaves it
    // out, and holds the project as this window has it.
    PendingSave looked;
    const quint64 changesBefore = m_changeCount;
    if (!FOLSaveJournal::holdsOthersUnfinishedSave(projectDirectory(m_path).absolutePath()) &&
        !lookAtWhatOthersSaved(looked)) {
        m_saveErrors = failureTexts();
        return false;
    }
    // What it took in is this window's change until the project is saved.
    if (looked.savedElsewhere || m_changeCount != changesBefore)
        markDocumentsModified();
    if (looked.savedElsewhere)
        looked.savedElsewhere->copy = true;
    // The project file stays the other program's until this window saves.
    if (looked.listedThere)
        looked.listedThere->rememberIn(this);
    const auto told = qScopeGuard([this, &looked] { tellSavedElsewhere(looked, m_saveErrors.isEmpty()); });
    // What the copy takes as it stands though it was read only in part.
    surveyFilesReadInPart();
    // The marks of files that are there again go before the copy is made.
    FOLProjectFolderFormat::missingDocumentFiles(m_path);
    const QString staging = m_folderFormat->beginProjectCopy(m_path, *folder);
    if (staging.isEmpty()) {
        qDebug() << "failed to copy" << m_path << "to" << *folder << ":" << m_folderFormat->lastError();
        m_saveErrors = failureTexts();
        return false;
    }
    // The documents the copy's save writes from what the model holds, as
    // saveProject picks them.
    QSet<QString> written;
    for (const BinderItem *item : qAsConst(m_loadedItems)) {
        for (const FOLTextDocument *document :
             {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            if (document && !document->unchanged() && !FOLProjectFolderFormat::documentUnreadable(document))
                written.insert(documentFileName(item->ID, document->kind()));
        }
    }
    QString recordsError;
    QString indexNotSaved;
    bool saved = saveProject(staging, DocumentsTarget::Copy);
    if (saved && !recordCopiedFiles(this, staging, written, &recordsError, &indexNotSaved)) {
        m_saveRefusal = tr("%1: the records of the documents could not be written: %2")
                            .arg(QDir::toNativeSeparators(*folder), recordsError);
        saved = false;
    }
    if (saved && m_folderFormat->finishProjectCopy(staging, *folder)) {
        *stagedIn = staging;
        m_filesLeftOut = m_folderFormat->takeUncopiedFiles();
        // The search index the copy could not take was written there anew
        // from the documents: the copy lacks nothing of it.
        const QString index = QDir::cleanPath(filesEntryPath(m_path, QStringLiteral("search.indexes")));
        if (FOLSearchIndex::keptInProjectFolder() &&
            QFileInfo(filesEntryPath(*folder, QStringLiteral("search.indexes"))).isFile()) {
            m_filesLeftOut.erase(
                std::remove_if(m_filesLeftOut.begin(), m_filesLeftOut.end(),
                               [&index](const QString &file) {
                                   return QDir::cleanPath(file.section(QStringLiteral(": "), 0, 0)) == index;
                               }),
                m_filesLeftOut.end());
        }
        for (const QString &file : qAsConst(m_filesLeftOut))
            qWarning().noquote() << "not copied to" << *folder << ":" << file;
        // Told by the name the copy has now.
        if (!indexNotSaved.isEmpty() && m_searchIndex)
            m_searchIndex->tellNotSaved(indexNotSaved.replace(staging, *folder));
        // What the project lacks itself, the copy lacks too: it carries the
        // notes that say so, and the writer hears of them with the copy.
        for (const QString &file : FOLProjectFolderFormat::missingDocumentFiles(m_path)) {
            const QString name = QFileInfo(file.section(QStringLiteral(": "), 0, 0)).fileName();
            if (ownItem(indexForIdentity(itemIdOfDocsFile(name))) ||
                m_projectNotes.contains(projectNoteIdOfFile(name)))
                m_filesMissing << file;
        }
        // So are the files its records name that are gone: the copy has the
        // records too, and shows each such document as missing.
        m_filesGone = ownGoneFiles();
        // And the snapshot lists that are not there beside their snapshots:
        // the copy shows those untitled, and says why.
        forEachItem([this](BinderItem *item) {
            QList<FOLSnapshotInfo> listed;
            if (isRootFolderType(item->type) || m_folderFormat->snapshotList(m_path, item->ID, listed))
                return;
            const FOLProjectFolderFormat::SnapshotListDamage damage = m_folderFormat->snapshotListDamage();
            if (damage.kind != FOLProjectFolderFormat::SnapshotListDamage::Gone)
                return;
            if (QFileInfo::exists(damage.fileName + QStringLiteral(".missing")))
                m_filesMissing << damage.fileName + QStringLiteral(": ") + damage.problem;
            else
                m_filesGone << damage.fileName + QStringLiteral(": ") +
                                   tr("its snapshots are there without it, and are in the copy untitled");
        });
        return true;
    }
    qDebug() << "failed to write" << *folder << ":" << m_folderFormat->lastError();
    m_folderFormat->takeUncopiedFiles();
    m_folderFormat->takeKeptFiles();
    // The writer knows the copy by the place chosen, not by its hidden folder.
    m_saveErrors.clear();
    for (const QString &text : failureTexts())
        m_saveErrors << QString(text).replace(staging, *folder);
    m_folderFormat->endProjectCopy();
    return false;
}

void FOLProjectModel::surveyFilesReadInPart()
{
    m_filesReadInPart.clear();
    m_filesNothingRead.clear();
    const QuietReading quiet(this);
    const QDir docs = docsPathOf(m_path);
    QSet<QString> named;
    const auto name = [&](const QString &entry, bool nothingRead = false) {
        if (!named.contains(entry.section(QStringLiteral(": "), 0, 0))) {
            named.insert(entry.section(QStringLiteral(": "), 0, 0));
            (nothingRead ? m_filesNothingRead : m_filesReadInPart) << entry;
        }
    };
    const auto note = [&](const QTextDocument *document) {
        const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
        if (read.fileName.isEmpty() || read.plainText || read.missing ||
            (FOLProjectFolderFormat::documentUnreadable(document) && !read.damaged))
            return;
        // Damage that left nothing to read makes the document unreadable.
        name(read.fileName + QStringLiteral(": ") + read.problem,
             FOLProjectFolderFormat::documentUnreadable(document));
    };
    QModelIndexList items;
    for (int row = 0; row < rowCount(); ++row)
        items << descendants(index(row, 0));
    for (const QModelIndex &each : qAsConst(items)) {
        BinderItem *item = ownItem(each);
        if (!item || isRootFolderType(item->type))
            continue;
        // Snapshots go into the copy as they are: a damaged one is named.
        const QDir snapshots(snapshotsPathOf(m_path, item->ID));
        for (const QFileInfo &snapshot : snapshots.entryInfoList({QStringLiteral("*.rtf")}, QDir::Files)) {
            QFile file(snapshot.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly))
                continue; // left out of the copy, and named so
            const FOLNonRichText::Result other = FOLNonRichText::examine(&file);
            if (other.nature == FOLNonRichText::PlainText ||
                (other.nature == FOLNonRichText::RichText &&
                 richTextFileEndsWhole(snapshot.absoluteFilePath())))
                continue;
            name(snapshot.absoluteFilePath() + QStringLiteral(": ") +
                     (other.problem.isEmpty() ? tr("a snapshot whose file ends before its text does")
                                              : other.problem),
                 other.nature != FOLNonRichText::RichText);
        }
        // So is its list, read as the Snapshots pane reads it: one read in
        // part is kept aside first, and that copy goes with it. One that
        // cannot be opened is left out of the copy, and named so; one that
        // is gone is named once the copy is made.
        // A copy kept of a list that is still damaged is the same list: the
        // list is named.
        QList<FOLSnapshotInfo> listed;
        bool listDamaged = false;
        if (m_folderFormat && !m_folderFormat->snapshotList(m_path, item->ID, listed)) {
            const FOLProjectFolderFormat::SnapshotListDamage damage = m_folderFormat->snapshotListDamage();
            listDamaged = !damage.fileName.isEmpty() &&
                          damage.kind == FOLProjectFolderFormat::SnapshotListDamage::ReadInPart;
            if (listDamaged)
                name(damage.fileName + QStringLiteral(": ") + damage.problem, damage.listed == 0);
        }
        for (const QFileInfo &kept : snapshots.entryInfoList({QStringLiteral("*.damaged")}, QDir::Files)) {
            if (!listDamaged)
                name(kept.absoluteFilePath() + QStringLiteral(": ") +
                     tr("a copy kept of a file that could be read only in part, as it was then"));
        }
        // Not read in this session: a file that does not end whole is read now.
        if (!item->synopsisDocument) {
            bool suspect = false;
            for (const int kind : {int(FOLTextDocument::MainText), int(FOLTextDocument::Notes)}) {
                const QString fileName = docs.filePath(documentFileName(item->ID, kind));
                if (QFileInfo(fileName).isFile() && !richTextFileEndsWhole(fileName))
                    suspect = true;
            }
            // A synopsis holds bytes that are no UTF-8 text where it was cut,
            // and a zero byte where another kind of file stands in its place.
            // Or other bytes than the records hold for it, which the program
            // did not write (cut between two letters, emptied).
            const QString synopsisName = documentFileName(item->ID, FOLTextDocument::Synopsis);
            const bool recorded = FOLDocumentRecords::vouchesForBytes(m_path, synopsisName);
            QFile synopsis(docs.filePath(synopsisName));
            if (!suspect && (synopsis.size() > 0 || recorded) && synopsis.size() < (1 << 20) &&
                synopsis.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = synopsis.readAll();
                suspect = bytes.contains('\0') || FOLTextFileDecoder::decode(bytes).badBytes > 0 ||
                          FOLDocumentRecords::differsFromRecords(m_path, synopsisName, bytes);
            }
            if (!suspect)
                continue;
            loadItemDocuments(item);
        }
        for (const QTextDocument *document :
             {item->textDocument, item->notesDocument, item->synopsisDocument})
            note(document);
    }
    for (const QTextDocument *projectNote : qAsConst(m_projectNotes))
        note(projectNote);
    // The copies kept of damaged files go into the copy with the project.
    for (const QString &folder :
         {docs.absolutePath(),
          QFileInfo(filesEntryPath(m_path, QStringLiteral("ProjectNotes"))).absoluteFilePath()}) {
        for (const QFileInfo &kept : QDir(folder).entryInfoList({QStringLiteral("*.damaged")}, QDir::Files)) {
            name(kept.absoluteFilePath() + QStringLiteral(": ") +
                 tr("a copy kept of a file that could be read only in part, as it was then"));
        }
    }
}

bool FOLProjectModel::filesReadInPartKept() const
{
    return std::any_of(m_filesReadInPart.cbegin(), m_filesReadInPart.cend(), [](const QString &file) {
        return file.section(QStringLiteral(": "), 0, 0).endsWith(QLatin1String(".damaged"));
    });
}

QString FOLProjectModel::filesLeftOutText() const
{
    return filesText(m_filesLeftOut);
}

QString FOLProjectModel::filesMissingText() const
{
    return filesText(m_filesMissing);
}

QString FOLProjectModel::filesGoneText() const
{
    return filesText(m_filesGone);
}

QStringList FOLProjectModel::ownGoneFiles() const
{
    QStringList files;
    if (!m_folderFormat)
        return files;
    const QString snapshotsSuffix = QStringLiteral(".snapshots");
    for (const QString &file : FOLDocumentRecords::goneFiles(m_path)) {
        const QFileInfo info(file.section(QStringLiteral(": "), 0, 0));
        const QString folder = info.absoluteDir().dirName();
        const bool own =
            folder == QLatin1String("Docs")
                ? ownItem(indexForIdentity(itemIdOfDocsFile(info.fileName()))) != nullptr
            : folder == QLatin1String("ProjectNotes")
                ? m_projectNotes.contains(projectNoteIdOfFile(info.fileName()))
                : folder.endsWith(snapshotsSuffix) &&
                      ownItem(indexForIdentity(textToInt(folder.chopped(snapshotsSuffix.size()), -1)));
        if (own)
            files << file;
    }
    return files;
}

QString FOLProjectModel::filesText(const QStringList &files) const
{
    QStringList lines;
    for (const QString &file : files) {
        // The writer knows a document by its item's title.
        const QFileInfo info(file.section(QStringLiteral(": "), 0, 0));
        const BinderItem *item = info.absoluteDir().dirName() == QLatin1String("Docs")
                                     ? ownItem(indexForIdentity(itemIdOfDocsFile(info.fileName())))
                                     : nullptr;
        // A project note by its title.
        const QTextDocument *note = info.absoluteDir().dirName() == QLatin1String("ProjectNotes")
                                        ? m_projectNotes.value(projectNoteIdOfFile(info.fileName()))
                                        : nullptr;
        const QString noteTitle = note ? note->metaInformation(QTextDocument::DocumentTitle) : QString();
        // A snapshot by its item's title.
        const QString folder = info.absoluteDir().dirName();
        const BinderItem *snapshotOf =
            folder.endsWith(QLatin1String(".snapshots"))
                ? ownItem(indexForIdentity(textToInt(folder.section(QLatin1Char('.'), 0, 0), -1)))
                : nullptr;
        if (item && !item->title.isEmpty())
            lines << tr("%1 (of \"%2\")").arg(QDir::toNativeSeparators(file), item->title);
        else if (snapshotOf && !snapshotOf->title.isEmpty() &&
                 info.fileName().startsWith(QLatin1String("index.xml")))
            lines << tr("%1 (the snapshot list of \"%2\")")
                         .arg(QDir::toNativeSeparators(file), snapshotOf->title);
        else if (snapshotOf && !snapshotOf->title.isEmpty())
            lines << tr("%1 (a snapshot of \"%2\")").arg(QDir::toNativeSeparators(file), snapshotOf->title);
        else if (!noteTitle.isEmpty())
            lines << tr("%1 (the project note \"%2\")").arg(QDir::toNativeSeparators(file), noteTitle);
        else
            lines << QDir::toNativeSeparators(file);
    }
    return lines.join(QLatin1Char('\n'));
}

void FOLProjectModel::tellUncopiedFiles(const QString &folder, const QString &source)
{
    if (m_filesLeftOut.isEmpty() && m_filesMissing.isEmpty() && m_filesGone.isEmpty() &&
        m_filesReadInPart.isEmpty() && m_filesNothingRead.isEmpty())
        return;
    QStringList told;
    // A copy kept of a file once read in part is named as that copy: its
    // document is whole again once the writer saved it.
    QStringList cutFiles;
    QStringList keptCopies;
    for (const QString &file : qAsConst(m_filesReadInPart))
        (file.section(QStringLiteral(": "), 0, 0).endsWith(QLatin1String(".damaged")) ? keptCopies : cutFiles)
            << file;
    if (!cutFiles.isEmpty())
        told
            << (keptCopies.isEmpty()
                    ? tr("The project was saved at %1 with every edit, but these files could be read only in "
                         "part, and are in it as they stand:\n\n%2")
                          .arg(QDir::toNativeSeparators(folder), filesText(cutFiles))
                    : tr("The project was saved at %1 with every edit, but these files could be read only in "
                         "part, and are in it as they stand:\n\n%2\n\nThe copies kept of files read in "
                         "part, as they were, are in it too:\n\n%3")
                          .arg(QDir::toNativeSeparators(folder), filesText(cutFiles), filesText(keptCopies)));
    else if (!keptCopies.isEmpty())
        told << tr("The project was saved at %1 with every edit. It holds these copies, kept as they were of "
                   "files that could once be read only in part; the documents they were kept from are in it "
                   "as last saved:\n\n%2")
                    .arg(QDir::toNativeSeparators(folder), filesText(keptCopies));
    if (!m_filesNothingRead.isEmpty())
        told << tr("The project was saved at %1 with every edit, but nothing could be read of these files, "
                   "for the reason each names; they are in it as they stand, and show there as they do "
                   "here, with the reason:\n\n%2")
                    .arg(QDir::toNativeSeparators(folder), filesNothingReadText());
    if (!m_filesLeftOut.isEmpty())
        told
            << tr("The project was saved at %1 with every edit, but without these files, which could not be "
                  "read:\n\n%2\n\nIn the copy, each document among them shows as missing: read-only, with "
                  "the "
                  "reason. They stay as they are in %3. To complete the copy, make each of them readable for "
                  "your account, then copy it to the same place in %1, and close the project and open it "
                  "again.")
                   .arg(QDir::toNativeSeparators(folder), filesLeftOutText(),
                        QDir::toNativeSeparators(source));
    if (!m_filesMissing.isEmpty())
        told
            << tr("The project was saved at %1 with every edit, but without these files, which %2 lacks "
                  "itself "
                  "since it was copied:\n\n%3\n\nIn the copy too, each document among them shows as missing: "
                  "read-only, with the reason. To complete the copy, copy the file each of them was to be "
                  "copied from, once it is readable, to its place in %1, and close the project and open it "
                  "again.")
                   .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(source),
                        filesMissingText());
    if (!m_filesGone.isEmpty())
        told
            << tr("The project was saved at %1 with every edit, but without these files, which are gone from "
                  "%2 (deleted or lost), though its records still list them:\n\n%3\n\nIn the copy too, each "
                  "document among them shows as missing: read-only, with the reason. To complete the copy, "
                  "put each file back in its place from a backup of the project, and close the project and "
                  "open it again.")
                   .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(source), filesGoneText());
    FOLMessageBox::notify(QMessageBox::Warning, qobject_cast<QWidget *>(QObject::parent()),
                          !m_filesLeftOut.isEmpty() || !m_filesMissing.isEmpty() || !m_filesGone.isEmpty()
                              ? tr("Files Not Copied")
                          : !cutFiles.isEmpty()           ? tr("Files Read in Part")
                          : !m_filesNothingRead.isEmpty() ? tr("Files That Could Not Be Read")
                                                          : tr("Copies Kept of Damaged Files"),
                          told.join(QStringLiteral("\n\n")));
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

bool FOLProjectModel::save(const QString &path)
{
    QString folder;
    QString staging;
    const bool ok = saveCopy(path, &folder, &staging);
    // A backup holds the new text beside the file read in part; the
    // project's own file is still that file, and is kept when replaced.
    if (m_folderFormat)
        m_folderFormat->takeKeptFiles();
    return ok;
}

bool FOLProjectModel::saveAs(const QString &path)
{
    QString folder;
    QString staging;
    if (!saveCopy(path, &folder, &staging))
        return false;

    const QString oldPath = m_path;
    m_path = folder;
    // Written into the copy, which the next save compares nothing with; the
    // copy's project file is this model's from now on.
    m_projectFileChanged = true;
    m_projectFileStamp = FOLFileStamp::of(findProjectFile(projectDirectory(m_path)));
    // No other program knows of the copy yet.
    m_projectFileKnown.reset();
    rememberListedProjectFile();
    m_projectFileOpened = m_projectFileListed;
    m_listedIDs = listedIdentities();
    m_listedParents = listedParents();
    m_listedValues = listedValues();
    m_removedIDs.clear();
    m_snapshotsTakenHere.clear();
    m_name = ::projectName(folder);
    acceptKeptFiles(staging);
    // Every document is now on disk as it stands, in the project's new folder.
    const QList<BinderItem *> loaded = m_loadedItems;
    for (BinderItem *item : loaded) {
        for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            if (!document)
                continue;
            // A changed text went into the copy as rich text; an unchanged
            // one is there as its file was.
            if (!document->unchanged() && FOLProjectFolderFormat::partialRead(document).plainText)
                FOLProjectFolderFormat::setPartialRead(document, FOLProjectFolderFormat::PartialRead());
            document->setUnchanged(true);
            // One read in part names its file, and the copy kept of it, in
            // the copy now; told of before, it is not told again.
            FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
            const QString oldFolder = oldPath + QLatin1Char('/');
            if (read.fileName.startsWith(oldFolder)) {
                const bool told = m_toldPartialReads.contains(read.fileName + read.keptAs);
                read.fileName = m_path + read.fileName.mid(oldPath.size());
                if (read.keptAs.startsWith(oldFolder))
                    read.keptAs = m_path + read.keptAs.mid(oldPath.size());
                FOLProjectFolderFormat::setPartialRead(document, read);
                if (told)
                    m_toldPartialReads.insert(read.fileName + read.keptAs);
            }
            // One whose file could not be read is missing from the copy,
            // and says so from now on (still empty, still read-only).
            if (FOLProjectFolderFormat::documentUnreadable(document) &&
                !m_folderFormat->readDocumentFile(m_path, item->ID, document) &&
                !FOLProjectFolderFormat::documentUnreadable(document))
                qWarning() << "read in part after it was copied:" << m_path << item->ID << document->kind();
            // Readable by the time it was copied: its text is in the copy,
            // and now the writer's to edit.
            if (!FOLProjectFolderFormat::documentUnreadable(document))
                connect(document, &QTextDocument::contentsChanged, document,
                        &FOLTextDocument::forwardContentsChanged, Qt::UniqueConnection);
        }
        // The copy's files are the ones this model last wrote.
        if (m_loadedItems.contains(item))
            stampDocumentFiles(item);
        writeItemDocuments(item, false);
    }
    stampProjectNotes(true);
    // A project note whose file is gone is missing from the copy as well:
    // its file there is the one to put back. The copy got every other note
    // written as rich text, one read as plain text too.
    for (auto it = m_projectNotes.cbegin(); it != m_projectNotes.cend(); ++it) {
        FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(it.value());
        if (read.plainText) {
            FOLProjectFolderFormat::setPartialRead(it.value(), FOLProjectFolderFormat::PartialRead());
            continue;
        }
        if (!read.gone)
            continue;
        read.fileName =
            QFileInfo(filesEntryPath(m_path, QStringLiteral("ProjectNotes/") + projectNoteFileName(it.key())))
                .absoluteFilePath();
        FOLProjectFolderFormat::setPartialRead(it.value(), read);
    }
    removeOwnUserLock(oldPath);
    if (!writeUserLock(m_path))
        qDebug() << "could not lock" << m_path;
    if (m_projectSettings) {
        // What the old store held, written or not yet, goes with the project.
        FOLProjectSettings *left = m_projectSettings;
        m_projectSettings = new FOLProjectSettings(FOLProjectSettings::settingsFilePath(m_path), this);
        QString error;
        if (!FOLSettingsCarry::carry(left, m_projectSettings, &error))
            qWarning("Project settings were not saved: %s", qPrintable(error));
        left->deleteLater();
    }
    if (!m_saved) {
        m_saved = true;
        emit modifiedChanged(false);
    }
    stopAutosave();
    emit pathChanged(m_path);
    tellUncopiedFiles(m_path, oldPath);
    return true;
}

void FOLProjectModel::acceptKeptFiles(const QString &staging, const PendingSave *pending)
{
    if (!m_folderFormat)
        return;
    const QList<FOLProjectFolderFormat::KeptFile> kept =
        pending ? pending->keptFiles : m_folderFormat->takeKeptFiles();
    const auto inProject = [&](const QString &fileName) {
        return staging.isEmpty() || !fileName.startsWith(staging + QLatin1Char('/'))
                   ? fileName
                   : m_path + fileName.mid(staging.size());
    };
    for (const FOLProjectFolderFormat::KeptFile &file : kept) {
        FOLProjectFolderFormat::acceptDocumentOverwrite(file.document);
        // A project note reports its next edit only once unmodified again.
        if (!qobject_cast<FOLTextDocument *>(file.document))
            file.document->setModified(false);
        // A file kept as it was read was told of then.
        if (m_toldPartialReads.contains(inProject(file.fileName) + inProject(file.keptAs)))
            continue;
        const QString keptAs = QDir::toNativeSeparators(inProject(file.keptAs));
        const QString fileName = QDir::toNativeSeparators(inProject(file.fileName));
        qWarning() << "kept" << fileName << "as" << keptAs << "before replacing it";
        const QString text =
            file.title.isEmpty()
                ? tr("The file at %1 could not be read whole when the project was opened. It was kept as %2, "
                     "and the text as it is now was saved in its place.")
                      .arg(fileName, keptAs)
                : tr("\"%1\" could not be read whole when the project was opened. Its file %2 was kept as "
                     "%3, and the text as it is now was saved in its place.")
                      .arg(file.title, fileName, keptAs);
        // Told once the save is in place, which may be an autosave's while
        // the writer types: the box takes none of the keys.
        FOLMessageBox::notifyAside(QMessageBox::Warning, nullptr, tr("Damaged File Kept"), text);
    }
}

bool FOLProjectModel::saveAsTemplate(const QString &path)
{
    // Saved even when nothing changed here where another program saved the
    // project file since: what it saved is taken in first, and the template
    // hands on only what the project file lists, with its files. A project
    // nobody changed is not written (it may stand where nothing can be).
    const bool savedElsewhere =
        m_projectFileStamp.isValid() &&
        FOLFileStamp::of(findProjectFile(projectDirectory(m_path))) != m_projectFileStamp;
    if (!m_folderFormat || !save(savedElsewhere))
        return false;
    // A template would hand a fragment on as a whole document: refused,
    // with the files named.
    surveyFilesReadInPart();
    QStringList cut;
    for (const QString &file : qAsConst(m_filesReadInPart)) {
        if (!file.section(QStringLiteral(": "), 0, 0).endsWith(QLatin1String(".damaged")))
            cut << file;
    }
    if (!cut.isEmpty() || !m_filesNothingRead.isEmpty()) {
        m_saveErrors.clear();
        if (!cut.isEmpty())
            m_saveErrors << tr("No template was made: these files could be read only in part, and a "
                               "template would hand on what could be read as if it were whole:")
                         << filesText(cut).split(QLatin1Char('\n'));
        if (!m_filesNothingRead.isEmpty())
            m_saveErrors << (cut.isEmpty() ? tr("No template was made: nothing could be read of these files, "
                                                "and a template would hand on their documents as empty:")
                                           : tr("Nor could anything be read of these files:"))
                         << filesNothingReadText().split(QLatin1Char('\n'));
        return false;
    }
    // Its records vouch for the files it hands on, as the close would make
    // them, so that every project made from it tells a file cut, emptied
    // or removed before it is ever closed. Every document is saved now;
    // those that could not be read keep records that vouch for nothing.
    QSet<QString> doubtful = m_filesNotReadWhole;
    forEachItem([&doubtful](BinderItem *item) {
        const FOLTextDocument *documents[] = {item->textDocument, item->notesDocument,
                                              item->synopsisDocument};
        for (int kind = 0; kind < 3; ++kind) {
            if (documents[kind] && (!documents[kind]->unchanged() ||
                                    FOLProjectFolderFormat::documentUnreadable(documents[kind])))
                doubtful.insert(documentFileName(item->ID, kind));
        }
    });
    QString reason;
    if (!FOLDocumentRecords::recordFilesAtClose(m_path, doubtful, &reason)) {
        m_saveErrors = QStringList{
            tr("No template was made: the records of the documents could not be written: %1").arg(reason)};
        return false;
    }
    // A template hands on the search index with the documents it holds.
    if (m_searchIndex && FOLSearchIndex::keptInProjectFolder() && !m_searchIndex->save(m_path, &reason)) {
        m_saveErrors =
            QStringList{tr("No template was made: the search index could not be written: %1").arg(reason)};
        return false;
    }
    // The packed project carries the description just given, not the one
    // of its last save.
    if ((hasDescription(m_templateInfo) && !m_folderFormat->writeTemplateInfo(m_path, m_templateInfo)) ||
        !m_folderFormat->saveAsTemplate(path, this)) {
        m_saveErrors = failureTexts();
        return false;
    }
    return true;
}
