// Saving a whole project: in place, as a copy, under another path and as a
// template.
#include "folprojectmodel.h"

#include "folapplicationoptions.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfileassembler.h"
#include "folprojectfolderformat.h"
#include "folprojectsettings.h"
#include "folsearchindex.h"
#include "foltextdocument.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <future>

namespace {

// Whether the project carries a description of itself as a template.
bool hasDescription(const TemplateInfo &info)
{
    return !info.title().isEmpty() || !info.description().isEmpty() || !info.customImage().isNull();
}

} // namespace

// A save whose project file or documents are on their way to the disk.
struct FOLProjectModel::PendingSave
{
    quint64 number = 0;
    // Each invalid when nothing of its kind was left to the background.
    std::shared_future<FOLProjectFolderFormat::ProjectFileWrite> outcome;
    std::shared_future<std::vector<FOLProjectFolderFormat::ItemDocumentsWritten>> documents;
    // Gathered while the save runs and handed over as it returns.
    std::vector<FOLProjectFolderFormat::ItemDocumentsWrite> documentWrites;
    // The documents whose text is on its way, by item: they count as
    // unchanged meanwhile, and as changed again when their write fails.
    struct Written
    {
        BinderItem *item = nullptr;
        QList<QPointer<FOLTextDocument>> documents;
    };
    QHash<int, Written> written; // by item ID
    bool othersOk = true;        // everything written at once
    QStringList errors;          // and what of it failed
    quint64 changeCount = 0;

    bool isUnderWay() const { return outcome.valid() || documents.valid(); }
    bool hasEnded() const
    {
        const auto ready = [](const auto &future) {
            return !future.valid() || future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        return ready(outcome) && ready(documents);
    }
};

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
    if (!m_folderFormat || !saveProjectFile(path, target)) {
        qDebug() << "failed to write" << path << ":"
                 << (m_folderFormat ? m_folderFormat->lastError() : QString());
        return false;
    }
    // Past the project file, everything is written that can be: one
    // document that fails must not keep the others or the notes from disk.
    bool ok = true;
    const QString documentsPath = target == DocumentsTarget::OwnFolder ? m_path : path;
    if (hasDescription(m_templateInfo))
        ok = m_folderFormat->writeTemplateInfo(documentsPath, m_templateInfo) && ok;
    const QList<BinderItem *> loaded = m_loadedItems;
    for (BinderItem *item : loaded) {
        if (target == DocumentsTarget::OwnFolder)
            ok = writeItemDocuments(item, false) && ok;
        else
            // Only changed documents are written; the copy holds the others
            // as they were last saved.
            ok = m_folderFormat->writeItemDocuments(path, item->ID, item->textDocument, item->notesDocument,
                                                    item->synopsisDocument) &&
                 ok;
    }
    ok = m_folderFormat->writeProjectNotes(path, m_projectNotes) && ok;
    if (target == DocumentsTarget::OwnFolder)
        acceptKeptFiles();
    // An edited note whose file is still the one read in part keeps its
    // edit until a save of the project's own folder replaces that file.
    for (QTextDocument *note : qAsConst(m_projectNotes)) {
        if (!FOLProjectFolderFormat::documentReadFailed(note))
            note->setModified(false);
    }
    if (!ok)
        qDebug() << "failed to write" << path << ":" << m_folderFormat->lastError();
    return ok;
}

bool FOLProjectModel::saveProjectFile(const QString &path, DocumentsTarget target)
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
        const auto outcome =
            m_folderFormat->saveProjectInBackground(path, this, backgroundSaveTold(m_pendingSave->number));
        if (!outcome.valid())
            return false;
        m_pendingSave->outcome = outcome;
        // Its bytes are taken: a change from now on is one it does not hold.
        m_projectFileChanged = false;
        return true;
    }
    if (!m_folderFormat->saveProject(path, this))
        return false;
    if (ownFolder) {
        m_projectFileChanged = false;
        m_projectFileStamp = FOLFileStamp::of(fileName);
    }
    return true;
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

bool FOLProjectModel::leaveDocumentsToBackground(BinderItem *item)
{
    if (!m_savingInBackground || !m_pendingSave || !m_folderFormat)
        return false;
    FOLProjectFolderFormat::ItemDocumentsWrite write;
    if (!m_folderFormat->prepareItemDocuments(m_path, item->ID, item->textDocument, item->notesDocument,
                                              item->synopsisDocument, &write))
        return false;
    PendingSave::Written &written = m_pendingSave->written[item->ID];
    written.item = item;
    for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
        if (document && !document->unchanged()) {
            // A change from now on is one this write does not hold.
            document->setUnchanged(true);
            written.documents.append(document);
        }
    }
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
    m_pendingSave = pending;
    m_savingInBackground = true;
    const bool ok = saveProject(m_path);
    m_savingInBackground = false;
    stopAutosave();
    if (!ok)
        m_saveErrors = failureTexts();
    if (!pending->documentWrites.empty())
        pending->documents = m_folderFormat->writeItemDocumentsInBackground(
            std::move(pending->documentWrites), backgroundSaveTold(pending->number));
    if (!pending->isUnderWay()) {
        m_pendingSave.reset();
        endSave(ok, changeCount);
        return;
    }
    pending->othersOk = ok;
    pending->errors = m_saveErrors;
    pending->changeCount = changeCount;
}

void FOLProjectModel::finishBackgroundSave()
{
    if (m_pendingSave)
        finishBackgroundSave(m_pendingSave->number, true);
}

void FOLProjectModel::finishBackgroundSave(quint64 number, bool wait)
{
    if (!m_pendingSave || m_pendingSave->number != number)
        return;
    // Each write tells when it ends; the save ends with the last.
    if (!wait && !m_pendingSave->hasEnded())
        return;
    const std::shared_ptr<PendingSave> pending = std::move(m_pendingSave);
    m_pendingSave.reset();
    m_saveErrors = pending->errors;
    bool ok = pending->othersOk;
    if (pending->outcome.valid()) {
        const FOLProjectFolderFormat::ProjectFileWrite written = pending->outcome.get();
        if (written.ok) {
            m_projectFileStamp = written.stamp;
        } else {
            // The file on disk is the one before: the next save writes it again.
            m_projectFileChanged = true;
            qDebug() << "failed to write" << m_path << ":" << written.failure;
            m_saveErrors.prepend(written.failure);
            ok = false;
        }
    }
    if (pending->documents.valid()) {
        const std::vector<FOLProjectFolderFormat::ItemDocumentsWritten> items = pending->documents.get();
        for (const FOLProjectFolderFormat::ItemDocumentsWritten &written : items)
            ok = documentsWritten(*pending, written.itemId, written.ok, written.failures) && ok;
    }
    endSave(ok, pending->changeCount);
}

bool FOLProjectModel::documentsWritten(const PendingSave &pending, int itemId, bool ok,
                                       const QStringList &failures)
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
        qDebug() << "failed to write" << m_path << ":" << failures;
        m_saveErrors.append(failures);
        // Written again at the next save; meanwhile they stay in memory.
        for (const QPointer<FOLTextDocument> &document : written.documents) {
            if (document)
                document->setUnchanged(false);
        }
        return false;
    }
    // As a save that waited does: on disk now, and let go when nobody holds them.
    if (same) {
        const QList<FOLTextDocument *> documents{item->textDocument, item->notesDocument,
                                                 item->synopsisDocument};
        const bool keep = std::any_of(documents.cbegin(), documents.cend(), [](FOLTextDocument *document) {
            return document && (document->useCount() > 0 || !document->unchanged());
        });
        if (!keep)
            unloadItemDocuments(item, false);
    }
    return true;
}

bool FOLProjectModel::save(bool force)
{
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
    }
    if (!ok)
        m_saveErrors = failureTexts();
    stopAutosave();
    return ok;
}

QString FOLProjectModel::projectFolderForNewPath(const QString &path)
{
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (isProjectFilePath(folder))
        folder.chop(1);
    return folder;
}

bool FOLProjectModel::saveCopy(const QString &path, QString *folder, QString *stagedIn)
{
    finishBackgroundSave();
    m_saveErrors.clear();
    *folder = projectFolderForNewPath(path);
    if (!m_folderFormat)
        return false;
    m_folderFormat->clearErrors();
    const QString staging = m_folderFormat->beginProjectCopy(m_path, *folder);
    if (staging.isEmpty()) {
        qDebug() << "failed to copy" << m_path << "to" << *folder << ":" << m_folderFormat->lastError();
        m_saveErrors = failureTexts();
        return false;
    }
    if (saveProject(staging, DocumentsTarget::Copy) && m_folderFormat->finishProjectCopy(staging, *folder)) {
        *stagedIn = staging;
        return true;
    }
    qDebug() << "failed to write" << *folder << ":" << m_folderFormat->lastError();
    m_folderFormat->takeKeptFiles();
    m_saveErrors = failureTexts();
    // The copy's zipped project file may still be on its way into it.
    m_folderFormat->waitForBackgroundWrites();
    removeDirectoryRecursively(staging);
    return false;
}

QStringList FOLProjectModel::failureTexts() const
{
    QStringList texts = m_folderFormat ? m_folderFormat->errors() : QStringList();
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
    // Written into the copy, which the next save compares nothing with.
    m_projectFileChanged = true;
    m_name = ::projectName(folder);
    acceptKeptFiles(staging);
    // Every document is now on disk as it stands, in the project's new folder.
    const QList<BinderItem *> loaded = m_loadedItems;
    for (BinderItem *item : loaded) {
        for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            if (document)
                document->setUnchanged(true);
        }
        writeItemDocuments(item, false);
    }
    removeOwnUserLock(oldPath);
    if (!writeUserLock(m_path))
        qDebug() << "could not lock" << m_path;
    if (m_projectSettings) {
        m_projectSettings->deleteLater();
        m_projectSettings = new FOLProjectSettings(FOLProjectSettings::settingsFilePath(m_path), this);
    }
    if (!m_saved) {
        m_saved = true;
        emit modifiedChanged(false);
    }
    stopAutosave();
    emit pathChanged(m_path);
    return true;
}

void FOLProjectModel::acceptKeptFiles(const QString &staging)
{
    if (!m_folderFormat)
        return;
    const auto inProject = [&](const QString &fileName) {
        return staging.isEmpty() || !fileName.startsWith(staging + QLatin1Char('/'))
                   ? fileName
                   : m_path + fileName.mid(staging.size());
    };
    const QList<FOLProjectFolderFormat::KeptFile> kept = m_folderFormat->takeKeptFiles();
    for (const FOLProjectFolderFormat::KeptFile &file : kept) {
        FOLProjectFolderFormat::acceptDocumentOverwrite(file.document);
        // A project note reports its next edit only once unmodified again.
        if (!qobject_cast<FOLTextDocument *>(file.document))
            file.document->setModified(false);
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
        FOLMessageBox::notify(QMessageBox::Warning, nullptr, tr("Damaged File Kept"), text);
    }
}

bool FOLProjectModel::saveAsTemplate(const QString &path)
{
    if (!m_folderFormat || !save(false))
        return false;
    // The packed project carries the description just given, not the one
    // of its last save.
    if ((hasDescription(m_templateInfo) && !m_folderFormat->writeTemplateInfo(m_path, m_templateInfo)) ||
        !m_folderFormat->saveAsTemplate(path, this)) {
        m_saveErrors = failureTexts();
        return false;
    }
    return true;
}
