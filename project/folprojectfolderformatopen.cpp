// Opening a project folder, the zipped copies of its project file, and
// copying and removing whole projects.
#include "folprojectfolderformat.h"

#include "binderitem.h"
#include "folbackgroundwriter.h"
#include "foldocumentrecords.h"
#include "folmessagebox.h"
#include "folprojectfilereader.h"
#include "folprojectfolders.h"
#include "folprojectmodel.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folsearchindex.h"
#include "folstagingfolder.h"
#include "foltextdocument.h"
#include "foltrace.h"
#include "folziparchive.h"
#include "templateinfo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <utility>

#include <fcntl.h>
#include <stdio.h>

namespace {

const QString AutosaveFileName = QStringLiteral("binder.autosave");
const QString BackupFileName = QStringLiteral("binder.backup");
// No project file comes near this; a copy that claims more is damaged.
constexpr qint64 MaxProjectFileSize = qint64(512) << 20;

QString translate(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QString hiddenSibling(const QString &folder, const char *purpose)
{
    const QFileInfo info(folder);
    return info.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + info.fileName() + QLatin1Char('.') +
           QLatin1String(purpose) + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// A project whose records of its document files were not written beside
// the search index kept in it cannot tell a file gone from one never
// written by them alone; the index can. A document of the binder that it
// knew with words, and whose file is not there, was deleted or lost: its
// file goes on the record before anything reads the documents, and stays
// there, for the index is rewritten from what is read. One the index knew
// nothing of, or knew empty, was never written.
// The checksum list is written with every index, and names every file the
// index took words from: while it is there, the index knows of no file
// that it does not name. Without it, the records are those of a program
// that never read the index (the earlier build keeps the list of files in
// its place), begun perhaps after a file was already gone: a file they do
// not name may still be one the index knew.
// The files there now go on the list too, at once and durably: a session
// that does not live to save would otherwise leave a file lost after this
// open passing for a document never written.
void recordFilesOnlyTheIndexKnew(const QString &path, const FOLProjectModel *model)
{
    if (!FOLSearchIndex::keptInProjectFolder() || FOLDocumentRecords::hasChecksumList(path))
        return;
    const QSet<QString> withWords = FOLSearchIndex::filesHoldingWords(path);
    QStringList names;
    model->forEachItem([&](const BinderItem *item) {
        if (isRootFolderType(item->type))
            return;
        for (int kind = 0; kind < 3; ++kind) {
            // Only texts and folders keep a text of their own.
            if (kind == FOLTextDocument::MainText && item->type != BinderItemType::Text &&
                item->type != BinderItemType::Folder)
                continue;
            const QString name = documentFileName(item->ID, kind);
            if (withWords.contains(name))
                names << name;
        }
    });
    names.sort();
    QStringList recorded;
    QString reason;
    // A list without the files only the index knew would hide them from
    // the next start: none is begun then.
    if (!FOLDocumentRecords::recordGone(path, names, &recorded, &reason)) {
        qWarning().noquote() << "The document files the search index knew could not be recorded:" << reason;
        return;
    }
    if (!recorded.isEmpty())
        qWarning().noquote() << "Document files gone, known from the search index:" << recorded.join(", ");
    if (!FOLDocumentRecords::recordFilesFound(path, &reason))
        qWarning().noquote() << "The project's document files could not be recorded:" << reason;
}

// Gives the project files another program saved, which a save kept beside
// the project file from (as "<from>.other" and "<from>.<n>.other"), the
// same names after to, so that they still name the project file they stand
// beside. A name taken goes to the next free number; nothing is replaced.
bool renameOtherProgramsFiles(const QDir &folder, const QString &from, const QString &to, QString *reason)
{
    static const QRegularExpression kept(QStringLiteral("\\A\\.(?:([0-9]{1,6})\\.)?other\\z"));
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (!name.startsWith(from))
            continue;
        const QRegularExpressionMatch match = kept.match(name.mid(from.size()));
        if (!match.hasMatch())
            continue;
        int n = match.captured(1).isEmpty() ? 1 : std::max(1, match.captured(1).toInt());
        QString target;
        do {
            target = n == 1 ? to + QStringLiteral(".other") : QStringLiteral("%1.%2.other").arg(to).arg(n);
            ++n;
        } while (QFileInfo::exists(folder.filePath(target)) ||
                 QFileInfo(folder.filePath(target)).isSymLink());
        // QDir::rename never replaces a file that stands at the new name.
        if (!QDir(folder).rename(name, target)) {
            *reason = translate("Could not save the file at %1.").arg(folder.filePath(target));
            return false;
        }
    }
    return true;
}

// The zipped copies of the project file hold it under its name, and an
// open that cannot read the project file takes from them only the entry of
// that name. A copy whose project file takes another name has them rewritten
// under the new one, or its open could fall back on neither. A copy without
// an entry of the old name (none, or one that cannot be read) was of no use
// to an open before either, and is left as it is.
bool renameSafetyCopyEntries(const QString &project, const QString &from, const QString &to, QString *reason)
{
    for (const QString &name : {AutosaveFileName, BackupFileName}) {
        const QString archive = filesEntryPath(project, name);
        QByteArray bytes;
        if (!FOLProjectFolderFormat::readZipFile(archive, from, &bytes))
            continue;
        QBuffer input(&bytes);
        QString why;
        if (!input.open(QIODevice::ReadOnly) || !FOLProjectFolderFormat::zipInto(archive, to, &input, &why)) {
            *reason = why.isEmpty() ? translate("Could not save the file at %1.").arg(archive)
                                    : translate("Could not save the file at %1: %2").arg(archive, why);
            return false;
        }
    }
    return true;
}

} // namespace

bool FOLProjectFolderFormat::keepDamagedFile(const QString &fileName, QString *kept)
{
    return FOLSaveFile::keepDamagedCopy(fileName, kept);
}

FOLProjectModel *FOLProjectFolderFormat::openProjectFolder(const QString &path, const QString &templatePath,
                                                           QObject *parent)
{
    m_lastError.clear();
    const QDir project = projectDirectory(path);
    // A project without a name is never made: an empty path would make it in
    // the working folder, and ".folia" a hidden folder (in the home folder,
    // the one of the writer's script elements). One already there opens.
    if (isNamelessProjectPath(path)) {
        const QString file = path.isEmpty() ? QString() : findProjectFile(project);
        const QFileInfo fileInfo(file);
        if (file.isEmpty() || !fileInfo.isFile()) {
            m_lastError =
                path.isEmpty()
                    ? translate("A project needs a name of its own.")
                    : translate("A project needs a name of its own, and %1 gives it none: type a name "
                                "before the ending .folia.")
                          .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
            return nullptr;
        }
    }
    // Before anything is read: a save the program did not live to end is
    // finished when it was made, and dropped when it was not.
    QString unfinished;
    bool onlyStagedFilesLeft = false;
    if (project.exists() &&
        !FOLSaveJournal::finishInterrupted(project.absolutePath(), true, &unfinished, &onlyStagedFilesLeft)) {
        // Read now, the project could show some files of that save beside
        // older ones, and the next save would write the older binder over
        // its files: it is not opened until the save can be finished. So
        // too when the record is gone but that could not be made durable:
        // after a power cut it could come back with the save's files lost.
        const QFileInfo record(FOLSaveJournal::recordPath(project.absolutePath()));
        if (!onlyStagedFilesLeft || record.exists() || record.isSymLink()) {
            m_lastError =
                translate("The last save of the project at %1 was cut short, and Folianter cannot "
                          "finish it now (%2).\n\nThe project was not opened, so that nothing of that "
                          "save is lost or mixed with older text. Make sure the folder can be "
                          "written to (it may be read-only, or its disk full), then open the "
                          "project again: Folianter finishes the save first.")
                    .arg(project.absolutePath(), unfinished);
            return nullptr;
        }
        // Only staged files that no record names stayed: nothing reads them.
        qWarning() << "could not drop what the last save of" << project.absolutePath()
                   << "left:" << unfinished;
    }
    const bool unpacked = !project.exists() && !templatePath.isEmpty();
    // A project asked for from a template that cannot be unpacked is not
    // made: an empty project in its place would pass for the template's.
    if (unpacked && !unpackTemplate(templatePath, path)) {
        qDebug() << "could not unpack template" << templatePath << ":" << m_lastError;
        return nullptr;
    }

    const QString projectFile = findProjectFile(project);
    const QFileInfo projectFileInfo(projectFile);
    const bool projectFileThere = projectFileInfo.exists() || projectFileInfo.isSymLink();
    // A project file under another name than the one looked for belongs to a
    // project of another form: opening the folder would show an empty project
    // beside it.
    if (!projectFileThere && project.exists()) {
        const QStringList others =
            project.entryList({QStringLiteral("*.foliax")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
        if (!others.isEmpty()) {
            m_lastError = translate("There is no project file %1 in %2, which holds %3 instead.")
                              .arg(projectFileInfo.fileName(), project.absolutePath(),
                                   others.join(QStringLiteral(", ")));
            return nullptr;
        }
    }
    // Without Files the project has lost its documents, its version and its
    // copies: opening it would show every text empty.
    if (projectFileThere && !QFileInfo(project.absoluteFilePath(QStringLiteral("Files"))).isDir()) {
        m_lastError = translate("The project at %1 has no Files folder.").arg(project.absolutePath());
        return nullptr;
    }
    bool ok = false;
    filesDirectory(path, &ok);
    if (!ok) {
        m_lastError = translate("Could not create project directory: %1").arg(project.absolutePath());
        return nullptr;
    }

    const QString autosave = filesEntryPath(path, AutosaveFileName);
    const QString backup = filesEntryPath(path, BackupFileName);
    FOLProjectModel *model = nullptr;
    QString recoveredFrom;
    QString damaged;
    const bool made = !projectFileThere && !QFileInfo::exists(autosave) && !QFileInfo::exists(backup);
    if (made) {
        model = new FOLProjectModel(absoluteProjectPath(path), this);
    } else {
        QString error;
        FOLRegularFile file(projectFile);
        if (file.open(QIODevice::ReadOnly)) {
            // Read once, for the model and for the backup copy made from it
            // in the background: compressing a large project file takes
            // longer than reading it, and the window need not wait for the
            // copy. A file too large to hold is read as it goes and copied
            // from the disk.
            QByteArray bytes;
            if (file.size() <= MaxProjectFileSize)
                bytes = file.readAll();
            QBuffer buffer(&bytes);
            const bool inMemory = file.error() == QFileDevice::NoError && bytes.size() == file.size();
            if (inMemory)
                buffer.open(QIODevice::ReadOnly);
            else
                file.seek(0);
            model = FOLProjectFileReader::readProjectModel(
                inMemory ? static_cast<QIODevice *>(&buffer) : &file, project, this, &error);
            file.close();
            if (model) {
                folTraceStart(QStringLiteral("phase backup-copy"));
                bool filesOk = false;
                const QString archive = filesDirectory(path, &filesOk).absoluteFilePath(BackupFileName);
                const QString entryName = projectFileInfo.fileName();
                if (!filesOk) {
                    qDebug() << "could not write binder.backup for" << projectFile;
                } else if (inMemory) {
                    m_backgroundWriter->schedule(archive, [archive, entryName, bytes] {
                        // A copy of this very project file, as a session that
                        // changed nothing leaves it, is kept as it is: a new
                        // one would differ only in its date and wait for the disk.
                        QByteArray kept;
                        if (readZipFile(archive, entryName, &kept) && kept == bytes)
                            return;
                        QBuffer input;
                        input.setData(bytes);
                        if (!input.open(QIODevice::ReadOnly) || !zipInto(archive, entryName, &input))
                            qDebug() << "could not write binder.backup from" << entryName;
                    });
                } else if (!zipFileInto(archive, projectFile)) {
                    qDebug() << "could not write binder.backup for" << projectFile;
                }
                // A template's project file is the template's until saved,
                // but what another program saves over it is met all the same.
                if (unpacked)
                    model->setTemplateProjectFileRead(FOLFileStamp::of(projectFile),
                                                      inMemory ? bytes : QByteArray());
                else
                    model->setProjectFileRead(FOLFileStamp::of(projectFile), inMemory ? bytes : QByteArray());
            }
        } else {
            error = file.errorString();
        }
        const QString entryName = projectFileInfo.fileName();
        for (const QString &copy : {autosave, backup}) {
            if (model)
                break;
            QByteArray data;
            if (!readZipFile(copy, entryName, &data))
                continue;
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            model = FOLProjectFileReader::readProjectModel(&buffer, project, this);
            if (model) {
                recoveredFrom = copy;
                // What the window read is the copy; the project file it
                // stands for is the one on disk now, as stamped, whatever
                // it holds: another program that saves over it before this
                // window does is met as on any other open.
                model->setProjectFileRecovered(FOLFileStamp::of(projectFile), data);
            }
        }
        if (!model) {
            m_lastError = translate("Could not read the project file %1: %2").arg(projectFile, error);
            return nullptr;
        }
        if (!recoveredFrom.isEmpty()) {
            // The next save replaces the project file: keep the unreadable
            // one, which may hold more than the copy, before that can happen.
            if (!keepDamagedFile(projectFile, &damaged)) {
                delete model;
                m_lastError = translate("Could not keep the unreadable project file %1 before opening a copy "
                                        "of it.")
                                  .arg(projectFile);
                return nullptr;
            }
            qWarning() << "project file" << projectFile << "could not be read (" << error << "); opened"
                       << recoveredFrom;
        }
    }

    // Further project files beside the one read (the other program's, as
    // older versions of the programs could leave one, or a writer's copy)
    // are left as they are, and the writer hears that they are there unread.
    QStringList otherProjectFiles;
    if (projectFileThere) {
        const QStringList files =
            project.entryList({QStringLiteral("*.foliax")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
        for (const QString &name : files) {
            if (name != projectFileInfo.fileName())
                otherProjectFiles << project.absoluteFilePath(name);
        }
    }

    folTraceStart(QStringLiteral("phase set-up"));
    model->setParent(parent);
    // A document whose file was put back since a copy left it out is
    // whole again: its mark goes before anything reads it.
    missingDocumentFiles(path);
    recordFilesOnlyTheIndexKnew(path, model);
    TemplateInfo info;
    if (QFileInfo::exists(project.absoluteFilePath(QStringLiteral("Settings/templateinfo.xml"))) &&
        readTemplateInfo(path, info))
        model->setTemplateInfo(info);
    ProjectNotes notes;
    if (!readProjectNotes(path, notes))
        qDebug() << "project notes:" << m_lastError;
    model->setProjectNotes(notes);
    model->setUpProject();
    if (made)
        model->setNoProjectFileYet();
    // What was read from a copy is not on disk as the project file yet.
    if (!recoveredFrom.isEmpty()) {
        model->markProjectAsModified();
        // The items made after the copy are not in it, but their files are:
        // they are gathered where the writer finds them, and saved with the
        // project from now on.
        const QString gatheredIn = QCoreApplication::translate("FOLProjectModel", "Recovered Documents %1")
                                       .arg(QDate::currentDate().toString(Qt::ISODate));
        const int gathered = model->gatherUnlistedDocuments(gatheredIn);
        FOLMessageBox::projectRecovered(qobject_cast<QWidget *>(parent), project.absolutePath(),
                                        QFileInfo(recoveredFrom).fileName(), damaged, gathered, gatheredIn,
                                        QMessageBox::Ok);
    }
    if (!otherProjectFiles.isEmpty()) {
        qWarning() << "project" << project.absolutePath() << "opened from" << projectFile
                   << "holds other project files:" << otherProjectFiles;
        FOLMessageBox::otherProjectFiles(qobject_cast<QWidget *>(parent), project.absolutePath(), projectFile,
                                         otherProjectFiles, QMessageBox::Ok);
    }
    return model;
}

bool FOLProjectFolderFormat::writeZipFile(const QString &path, const QString &name, const QString &source)
{
    bool ok = false;
    const QDir files = filesDirectory(path, &ok);
    if (!ok)
        return false;
    return zipFileInto(files.absoluteFilePath(name), source);
}

bool FOLProjectFolderFormat::zipFileInto(const QString &archivePath, const QString &source)
{
    FOLRegularFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    return zipInto(archivePath, QFileInfo(source).fileName(), &input);
}

bool FOLProjectFolderFormat::zipInto(const QString &archivePath, const QString &entryName, QIODevice *input,
                                     QString *reason)
{
    FOLSaveFile output(archivePath);
    const auto failed = [&output, reason](const FOLZipArchive *archive) {
        const int error = errno;
        // Why, as the save file found it ("<path>: <reason>"); a file that
        // could not be made may say only "Unknown error": the system's reason then.
        if (reason) {
            const QString failure = output.failure();
            *reason = failure.contains(QLatin1String(": ")) ? failure.section(QStringLiteral(": "), 1)
                                                            : output.errorString();
            const bool unknown = reason->isEmpty() || *reason == QLatin1String("Unknown error");
            // The archive's writes go through the save file's buffer, which
            // keeps no reason of a write the system refused: the archive
            // took it from the refused call itself.
            if (unknown && archive && !archive->writeFailure().isEmpty())
                *reason = archive->writeFailure();
            // Written short of what was meant: the disk filled up.
            else if (unknown && output.fellShort())
                *reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
            else if (unknown && error != 0)
                *reason = QString::fromLocal8Bit(std::strerror(error));
        }
        return false;
    };
    if (!output.open(QIODevice::WriteOnly))
        return failed(nullptr);
    FOLZipArchive archive(&output);
    if (!archive.open(FOLZipArchive::WriteOnly) || !archive.addFile(entryName, input) || !archive.close()) {
        const bool result = failed(&archive);
        output.cancelWriting();
        return result;
    }
    return output.commit() || failed(nullptr);
}

bool FOLProjectFolderFormat::readZipFile(const QString &archivePath, const QString &entryName,
                                         QByteArray *data)
{
    FOLRegularFile file(archivePath);
    if (!QFileInfo(archivePath).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    FOLZipArchive archive(&file);
    return archive.open(FOLZipArchive::ReadOnly) && archive.readFile(entryName, data, MaxProjectFileSize);
}

bool FOLProjectFolderFormat::copyProject(const QString &source, const QString &destination, bool rename)
{
    if (!copyProjectFolder(source, destination, rename, CopyKind::Folder))
        return false;
    QString reason;
    if (!makeTreeDurable(absoluteProjectPath(destination), &reason)) {
        m_lastError = reason;
        return false;
    }
    return true;
}

bool FOLProjectFolderFormat::copyProjectFolder(const QString &source, const QString &destination, bool rename,
                                               CopyKind kind)
{
    // A copy of the project file still being made would be copied half-way.
    waitForBackgroundWrites();
    const QString from = absoluteProjectPath(source);
    const QString to = absoluteProjectPath(destination);
    if (!QFileInfo(from).isDir() || isSameOrInside(to, from)) {
        m_lastError = translate("Could not copy %1 to %2.").arg(from, to);
        return false;
    }
    const QFileInfo target(to);
    if ((target.exists() && !target.isDir()) || (!target.exists() && !QDir().mkpath(to))) {
        m_lastError = translate("Could not create directory at %1.").arg(to);
        return false;
    }
    // What a save that stopped half-way left would be carried out over the
    // copy's own newer files by its first save: it stays behind.
    QString reason;
    // A file this user may not read stops no copy to save into: the model
    // writes what it holds, and the writer is told which files are missing.
    if (!copyDirectoryRecursively(from, to, FOLSaveJournal::leftovers(from), &reason,
                                  kind == CopyKind::ToSaveInto,
                                  kind == CopyKind::ToSaveInto ? &m_uncopiedFiles : nullptr) ||
        (kind == CopyKind::Folder && !FOLSaveJournal::finishInCopy(from, to, &reason))) {
        m_lastError = translate("Could not copy %1 to %2.").arg(from, to);
        if (!reason.isEmpty())
            m_lastError = reason;
        return false;
    }
    if (!rename)
        return true;
    const QString name = QFileInfo(findProjectFile(QDir(from))).fileName();
    const QString newName = newProjectFileName(QDir(to));
    if (name == newName)
        return true;
    if (newName.isEmpty() || !QDir(to).rename(name, newName)) {
        m_lastError = translate("Could not copy %1 to %2.").arg(from, to);
        return false;
    }
    if (!renameOtherProgramsFiles(QDir(to), name, newName, &reason) ||
        !renameSafetyCopyEntries(to, name, newName, &reason)) {
        m_lastError = translate("Could not copy %1 to %2.").arg(from, to) + QLatin1Char(' ') + reason;
        return false;
    }
    return true;
}

QString FOLProjectFolderFormat::beginProjectCopy(const QString &source, const QString &destination)
{
    const QString from = absoluteProjectPath(source);
    const QString to = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    // Neither may hold the other: the copy would never end, or replacing the
    // destination would remove the project itself.
    if (isSameOrInside(to, from) || isSameOrInside(from, to)) {
        m_lastError =
            translate("The project cannot be saved at %1, which holds it or lies inside it.").arg(to);
        return QString();
    }
    if (const PlaceTaken taken = placeTaken(to);
        taken == PlaceTaken::ByOther || taken == PlaceTaken::ByProjectWithOthers) {
        m_lastError = placeTakenReason(to);
        return QString();
    }
    // The folders made for it are durable before the copy can count as made.
    QString reason;
    const QString parent = QFileInfo(to).absolutePath();
    if (!makePathDurable(parent, &reason)) {
        m_lastError = translate("Could not create directory at %1.").arg(parent) + QLatin1Char(' ') + reason +
                      QLatin1Char('\n') + translate("Choose a folder you can write to.");
        return QString();
    }
    // The copy is made beside its place, under the place's own name (a
    // project file named after its folder is named after the place); a
    // folder that takes no new entry is named as the writer chose it, with
    // the system's reason. What earlier copies to the place left, when they
    // were cut short, goes first.
    m_copyStaging = std::make_unique<FOLStagingFolder>();
    if (!m_copyStaging->make(to, QStringLiteral("saving"), &reason)) {
        m_copyStaging.reset();
        m_lastError = translate("The project cannot be saved in the folder %1: %2. Choose a folder you can "
                                "write to.")
                          .arg(QDir::toNativeSeparators(parent), reason.section(QStringLiteral(": "), -1));
        return QString();
    }
    const QString staging = m_copyStaging->inner();
    m_uncopiedFiles.clear();
    // The copy is saved into at once: files that were read-only in the
    // project (taken from a read-only medium, say) must not stay so in it.
    // A save of the project that stopped half-way stays behind: the model
    // writes what it holds into the copy, and the files it leaves alone
    // are those it was read from.
    if (!copyProjectFolder(from, staging, true, CopyKind::ToSaveInto)) {
        m_uncopiedFiles.clear();
        endProjectCopy();
        return QString();
    }
    // The copy is nobody's open project yet.
    QFile::remove(filesEntryPath(staging, QStringLiteral("user.lock")));
    // A document left out is known as missing in the copy, never taken for
    // an empty text. So is one whose file the project had already lost:
    // the copy's records name the file too, and its note says that the
    // copy was made without it, never that the copy lost it since.
    QStringList missing = m_uncopiedFiles;
    for (const QString &entry : FOLDocumentRecords::goneFiles(from)) {
        const QString file = entry.section(QStringLiteral(": "), 0, 0);
        // A snapshot left out of the project itself keeps the note it has.
        if (!QFileInfo::exists(leftOutSnapshotNoteName(file)))
            missing << file + QStringLiteral(": ") + FOLDocumentRecords::goneBeforeCopyProblem();
    }
    if (!markMissingDocuments(from, staging, missing, &reason)) {
        m_lastError = translate("Could not save the file at %1.").arg(to) + QLatin1Char(' ') + reason;
        m_uncopiedFiles.clear();
        endProjectCopy();
        return QString();
    }
    return staging;
}

FOLProjectFolderFormat::PlaceTaken FOLProjectFolderFormat::placeTaken(const QString &folder)
{
    const QFileInfo place(folder);
    if (!place.exists())
        return place.isSymLink() ? PlaceTaken::ByOther : PlaceTaken::Free;
    if (!place.isDir())
        return PlaceTaken::ByOther;
    // A folder that cannot be listed may hold anything.
    if (!place.isReadable() || !place.isExecutable())
        return PlaceTaken::ByOther;
    const QDir dir(folder);
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return PlaceTaken::Free;
    // A project: its project file, and the Files folder every project has.
    // The project file may be named as the other program names it: a
    // project either program wrote is a project to both.
    const bool projectFile =
        QFileInfo(findProjectFile(dir)).isFile() ||
        !dir.entryList({QStringLiteral("*.foliax")}, QDir::Files | QDir::CaseSensitive).isEmpty();
    if (!projectFile || !QFileInfo(dir.absoluteFilePath(QStringLiteral("Files"))).isDir())
        return PlaceTaken::ByOther;
    return othersInProject(folder).isEmpty() ? PlaceTaken::ByProject : PlaceTaken::ByProjectWithOthers;
}

void FOLProjectFolderFormat::endProjectCopy()
{
    if (!m_copyStaging)
        return;
    // The copy's zipped project file may still be on its way into it.
    waitForBackgroundWrites();
    m_copyStaging.reset();
}

QStringList FOLProjectFolderFormat::takeUncopiedFiles()
{
    QStringList uncopied;
    uncopied.swap(m_uncopiedFiles);
    return uncopied;
}

bool FOLProjectFolderFormat::finishProjectCopy(const QString &staging, const QString &destination)
{
    // Every file and name in the copy is durable before the copy takes its
    // place. The copy's files are on their way to the disk while its own
    // zipped project file is made; that file, synced as it is written, then
    // needs its name made durable too. A sync that failed fails the copy:
    // the disk reports a lost write once, and a sync after it would pass.
    auto early = std::async(std::launch::async, [staging] {
        QString reason;
        const bool durable = makeTreeDurable(staging, &reason);
        return std::make_pair(durable, reason);
    });
    waitForBackgroundWrites();
    const QString to = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    const QString parent = QFileInfo(to).absolutePath();
    const std::pair<bool, QString> tree = early.get();
    QString reason = tree.second;
    if (!tree.first || !syncFolder(QDir(staging).absoluteFilePath(QStringLiteral("Files")), &reason)) {
        m_lastError = translate("Could not save the file at %1.").arg(to) + QLatin1Char(' ') + reason;
        return false;
    }
    // In place, the copy's name is durable before it counts as saved. When
    // the sync fails, whatever stood there stays beside it, under a name of
    // its own that the box gives: the disk may still hold that one under
    // the name. Otherwise it goes with the staging folder.
    const auto placed = [&](const QString &replaced) {
        QString failure;
        if (syncFolder(parent, &failure)) {
            endProjectCopy();
            return true;
        }
        QString text = translate("Could not save the file at %1.").arg(to) + QLatin1Char(' ') + failure;
        if (!replaced.isEmpty()) {
            const QString kept = hiddenSibling(to, "kept");
            text += QLatin1Char(' ') + translate("What stood there before is kept at %1.")
                                           .arg(QDir().rename(replaced, kept) ? kept : replaced);
        }
        m_lastError = text;
        return false;
    };
    const QFileInfo target(to);
    QString aside;
    if (target.exists() || target.isSymLink()) {
        // In one step where the system can: the copy and what stood there
        // trade places, and at no moment is neither there.
        if (::renameat2(AT_FDCWD, QFile::encodeName(staging).constData(), AT_FDCWD,
                        QFile::encodeName(to).constData(), RENAME_EXCHANGE) == 0)
            return placed(staging);
        aside = QFileInfo(staging).absolutePath() + QStringLiteral("/replaced");
        if (::rename(QFile::encodeName(to).constData(), QFile::encodeName(aside).constData()) != 0) {
            // With the system's reason: a folder that may not be moved says so.
            const int error = errno;
            m_lastError = translate("Could not remove the directory at %1.").arg(to) + QLatin1Char(' ') +
                          QDir::toNativeSeparators(to) + QStringLiteral(": ") + qt_error_string(error);
            return false;
        }
    }
    if (!QDir().rename(staging, to)) {
        if (!aside.isEmpty())
            QDir().rename(aside, to);
        m_lastError = translate("Could not create directory at %1.").arg(to);
        return false;
    }
    return placed(aside);
}
