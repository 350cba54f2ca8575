// Copies of a whole project: saved as a copy or a backup, under another
// path, and as a template.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "foldocumentrecords.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodelpendingsave.h"
#include "folprojectmodeltemplatedescription.h"
#include "folprojectsettings.h"
#include "folregularfile.h"
#include "folsavejournal.h"
#include "folsearchindex.h"
#include "folsettingscarry.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <utility>

using FOLProjectModelTemplateDescription::hasDescription;

namespace {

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

bool FOLProjectModel::saveCopy(const QString &path, bool saveAs, QString *folder, QString *stagedIn)
{
    commitOpenEdits();
    finishBackgroundSave();
    m_saveErrors.clear();
    m_filesLeftOut.clear();
    m_filesMissing.clear();
    m_filesGone.clear();
    m_filesReadInPart.clear();
    m_filesNothingRead.clear();
    m_keptVersionFiles.clear();
    *folder = projectFolderForNewPath(path);
    if (!m_folderFormat)
        return false;
    // Nor is a copy made under no name: ".folia" alone is a hidden folder
    // (in the home folder, the one of the writer's script elements).
    if (isNamelessProjectPath(*folder)) {
        m_saveErrors << tr("A project needs a name of its own, and %1 gives it none: type a name before the "
                           "ending .folia.")
                            .arg(QDir::toNativeSeparators(*folder));
        return false;
    }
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
    looked.kind = saveAs ? FOLSavedElsewhere::Kind::SaveAs : FOLSavedElsewhere::Kind::Copy;
    // Told as the copy ends, made or not, also when the look stopped it:
    // what it took in before it stopped (titles, values) stays in the
    // window. The box says where this window is then.
    const auto told = qScopeGuard([this, &looked, folder] {
        if (looked.savedElsewhere) {
            looked.savedElsewhere->kind = looked.kind;
            looked.savedElsewhere->copyFolder = *folder;
        }
        tellSavedElsewhere(looked, m_saveErrors.isEmpty());
    });
    const quint64 changesBefore = m_changeCount;
    if (!FOLSaveJournal::holdsOthersUnfinishedSave(projectDirectory(m_path).absolutePath()) &&
        !lookAtWhatOthersSaved(looked)) {
        m_saveErrors = failureTexts();
        return false;
    }
    // What it took in is this window's change until the project is saved.
    if (looked.savedElsewhere || m_changeCount != changesBefore)
        markDocumentsModified();
    // The project file stays the other program's until this window saves.
    if (looked.listedThere)
        looked.listedThere->rememberIn(this);
    // What the copy takes as it stands though it was read only in part.
    surveyFilesReadInPart();
    // The marks of files that are there again go before the copy is made.
    FOLProjectFolderFormat::missingDocumentFiles(m_path);
    const QString staging = m_folderFormat->beginProjectCopy(m_path, *folder);
    if (staging.isEmpty()) {
        qDebug() << "failed to copy" << m_path << "to" << *folder << ":" << m_folderFormat->lastError();
        // The writer knows the copy by the place chosen, not by the hidden
        // folder it was being made in ("<folder>/.<name>.saving-<id>/<name>").
        m_saveErrors.clear();
        const QRegularExpression hidden(QStringLiteral("/\\.[^/]+\\.saving-[0-9a-f]+/"));
        for (const QString &text : failureTexts())
            m_saveErrors << QString(text).replace(hidden, QStringLiteral("/"));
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
        // The project was made without the Snapshots folder of the one it
        // was copied from: so is the copy, which carries the note.
        const QString snapshotsNote =
            projectDirectory(m_path).absoluteFilePath(leftOutSnapshotsFolderNoteName());
        if (QFileInfo::exists(snapshotsNote)) {
            QFile note(snapshotsNote);
            m_filesMissing << projectDirectory(m_path).absoluteFilePath(QStringLiteral("Snapshots")) +
                                  QStringLiteral(": ") +
                                  tr("missing, left out when the project was copied (%1)")
                                      .arg(note.open(QIODevice::ReadOnly)
                                               ? QString::fromUtf8(note.read(4096)).simplified()
                                               : note.errorString());
        }
        forEachItem([this](BinderItem *item) {
            QList<FOLSnapshotInfo> listed;
            if (isRootFolderType(item->type) || m_folderFormat->snapshotList(m_path, item->ID, listed))
                return;
            // Its snapshots were left out with the whole folder, named above.
            const QFileInfo folder(snapshotsPathOf(m_path, item->ID));
            if (!folder.exists() && !folder.isSymLink())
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
        // And the snapshots a copy left out when this project was made from
        // another: the copy carries their notes, and lacks them too.
        forEachItem([this](BinderItem *item) {
            if (isRootFolderType(item->type))
                return;
            const QDir folder(snapshotsPathOf(m_path, item->ID));
            const QString suffix = QStringLiteral(".missing");
            for (const QString &note : folder.entryList({QLatin1Char('*') + suffix}, QDir::Files)) {
                const QString file = folder.absoluteFilePath(note.chopped(suffix.size()));
                QString from;
                QString why;
                if (file.endsWith(QLatin1String(".rtf")) && snapshotLeftOut(file, &from, &why))
                    m_filesMissing << file + QStringLiteral(": ") +
                                          tr("missing, left out when the project was copied (%1)")
                                              .arg(from.isEmpty() ? why : from + QStringLiteral(": ") + why);
            }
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

bool FOLProjectModel::save(const QString &path)
{
    QString folder;
    QString staging;
    const bool ok = saveCopy(path, false, &folder, &staging);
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
    if (!saveCopy(path, true, &folder, &staging))
        return false;

    const QString oldPath = m_path;
    // The versions of another program's that the copy took in went into the
    // copy with the rest; the project stays as that program saved it.
    leaveKeptVersionFiles(oldPath);
    m_path = folder;
    // Written into the copy, which the next save compares nothing with; the
    // copy's project file is this model's from now on.
    m_projectFileChanged = true;
    m_projectFileStamp = FOLFileStamp::of(findProjectFile(projectDirectory(m_path)));
    m_projectFileAwaited = false;
    // No other program knows of the copy yet.
    m_projectFileKnown.reset();
    rememberListedProjectFile();
    m_projectFileOpened = m_projectFileListed;
    m_listedIDs = listedIdentities();
    m_listedParents = listedParents();
    m_listedValues = listedValues();
    m_removedIDs.clear();
    m_removedFiles.clear();
    rememberKnownChecksums();
    rememberOtherFilesSeen();
    m_snapshotsTakenHere.clear();
    m_snapshotsTakenSinceListed.clear();
    m_snapshotsTakenSinceOpened.clear();
    m_name = ::projectName(folder);
    acceptKeptFiles(staging);
    // The files the copy's box names (tellUncopiedFiles), as they were
    // named here.
    QSet<QString> namedByCopy;
    for (const QStringList *files :
         {&m_filesLeftOut, &m_filesMissing, &m_filesGone, &m_filesReadInPart, &m_filesNothingRead}) {
        for (const QString &entry : *files)
            namedByCopy.insert(entry.section(QStringLiteral(": "), 0, 0));
    }
    // Every document is now on disk as it stands, in the project's new folder.
    const QList<BinderItem *> loaded = m_loadedItems;
    for (BinderItem *item : loaded) {
        for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            if (!document)
                continue;
            // A changed text went into the copy as rich text, whole; an
            // unchanged one is there as its file was.
            if (!document->unchanged())
                noteOwnTextSaved(item->ID, document);
            document->setUnchanged(true);
            // One read in part names its file, and the copy kept of it, in
            // the copy now; told of before, or by the copy's box, it is not
            // told again, as what became of it there.
            FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
            const QString oldFolder = oldPath + QLatin1Char('/');
            const bool told =
                !read.fileName.isEmpty() &&
                (m_toldPartialReads.contains(toldDamageKey(document)) || namedByCopy.contains(read.fileName));
            if (read.fileName.startsWith(oldFolder)) {
                read.fileName = m_path + read.fileName.mid(oldPath.size());
                if (read.keptAs.startsWith(oldFolder))
                    read.keptAs = m_path + read.keptAs.mid(oldPath.size());
                FOLProjectFolderFormat::setPartialRead(document, read);
            }
            // One whose file could not be read is missing from the copy,
            // and says so from now on (still empty, still read-only).
            if (FOLProjectFolderFormat::documentUnreadable(document) &&
                !m_folderFormat->readDocumentFile(m_path, item->ID, document) &&
                !FOLProjectFolderFormat::documentUnreadable(document))
                qWarning() << "read in part after it was copied:" << m_path << item->ID << document->kind();
            if (told)
                m_toldPartialReads.insert(toldDamageKey(document));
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
        // One read in part is marked so until the writer's edit replaces
        // its file: edited, it went into the copy whole.
        const bool replaced = !read.fileName.isEmpty() && !read.missing &&
                              !FOLProjectFolderFormat::documentUnreadable(it.value()) &&
                              !FOLProjectFolderFormat::documentReadFailed(it.value());
        if (read.plainText || replaced) {
            FOLProjectFolderFormat::setPartialRead(it.value(), FOLProjectFolderFormat::PartialRead());
            continue;
        }
        if (read.fileName.isEmpty())
            continue;
        // One not read whole names its file, and the copy kept of it, in the
        // copy now, as a document does; told of before, not told again.
        const bool told = m_toldPartialReads.contains(toldDamageKey(it.value()));
        const QString oldFolder = oldPath + QLatin1Char('/');
        if (read.gone || read.fileName.startsWith(oldFolder))
            read.fileName = QFileInfo(filesEntryPath(m_path, QStringLiteral("ProjectNotes/") +
                                                                 projectNoteFileName(it.key())))
                                .absoluteFilePath();
        if (read.keptAs.startsWith(oldFolder))
            read.keptAs = m_path + read.keptAs.mid(oldPath.size());
        // One whose file could not be read, or was gone already, is missing
        // from the copy, whose mark says why, as the copy says it when it
        // opens.
        if (FOLProjectFolderFormat::documentUnreadable(it.value()) && !read.damaged) {
            FOLRegularFile why(QFileInfo(filesEntryPath(m_path, QStringLiteral("ProjectNotes/") +
                                                                    missingProjectNoteName(it.key())))
                                   .absoluteFilePath());
            if (why.open(QIODevice::ReadOnly)) {
                read.missing = true;
                read.gone = false;
                read.problem = QString::fromUtf8(why.read(4096)).simplified();
            }
        }
        FOLProjectFolderFormat::setPartialRead(it.value(), read);
        if (told)
            m_toldPartialReads.insert(toldDamageKey(it.value()));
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
    // Before anything shows the copy's documents.
    carryToldDamage(oldPath);
    emit pathChanged(m_path);
    tellUncopiedFiles(m_path, oldPath);
    return true;
}

void FOLProjectModel::leaveKeptVersionFiles(const QString &projectFolder)
{
    const QHash<QString, FOLFileStamp> written = std::exchange(m_keptVersionFiles, {});
    QSet<QString> folders;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        // One the other program has written over since is its own now.
        if (!it.value().isValid() || FOLFileStamp::of(it.key()) != it.value())
            continue;
        QFile file(it.key());
        if (!file.remove()) {
            qWarning() << "could not remove" << it.key() << "from" << projectFolder
                       << "after copying it:" << file.errorString();
            continue;
        }
        folders.insert(QFileInfo(it.key()).absolutePath());
    }
    for (const QString &folder : qAsConst(folders)) {
        QString error;
        if (!syncFolder(folder, &error))
            qWarning() << "could not sync" << folder << ":" << error;
    }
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
        // A file kept as it was read was told of then, or named by the
        // operation that read it: as read in part (toldDamageKey).
        if (m_toldPartialReads.contains(
                toldDamageKey(inProject(file.fileName), QStringLiteral("in part"), inProject(file.keptAs))))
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
        if (carriedByTemplate(file))
            cut << file;
    }
    // Nor is anything said of damaged snapshots, which it does not carry.
    QStringList nothingRead;
    for (const QString &file : qAsConst(m_filesNothingRead)) {
        if (carriedByTemplate(file))
            nothingRead << file;
    }
    if (!cut.isEmpty() || !nothingRead.isEmpty()) {
        m_saveErrors.clear();
        if (!cut.isEmpty())
            m_saveErrors << (cut.size() == 1
                                 ? tr("No template was made: this file could be read only in part, and a "
                                      "template would hand on what could be read as if it were whole:")
                                 : tr("No template was made: these files could be read only in part, and a "
                                      "template would hand on what could be read as if it were whole:"))
                         << filesText(cut).split(QLatin1Char('\n'));
        const bool one = nothingRead.size() == 1;
        if (!nothingRead.isEmpty())
            m_saveErrors << (!cut.isEmpty() ? (one ? tr("Nor could anything be read of this file:")
                                                   : tr("Nor could anything be read of these files:"))
                             : one ? tr("No template was made: nothing could be read of this file, and a "
                                        "template would hand on its document as empty:")
                                   : tr("No template was made: nothing could be read of these files, "
                                        "and a template would hand on their documents as empty:"))
                         << filesText(nothingRead).split(QLatin1Char('\n'));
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
