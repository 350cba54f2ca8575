#include "folbackupdialog.h"

#include "folcopyadvice.h"
#include "folfilenames.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectfolders.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folstagingfolder.h"
#include "foltakenplace.h"
#include "folziparchive.h"
#include "ui_folbackupdialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace {

// What a folder backup copies of a folder: no links; hidden entries are
// left out by name (hiddenLeftOut).
QFileInfoList backupEntries(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                                          QDir::NoSymLinks,
                                      QDir::Name | QDir::IgnoreCase);
}

// The hidden entries of a project folder that are the project's own (what
// a save staged, the folders snapshots leave through), by their absolute
// paths: a folder backup carries only the writer's.
QStringList hiddenLeftOut(const QString &projectFolder)
{
    const QDir folder(projectFolder);
    QStringList hidden;
    QDirIterator entries(projectFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (!entry.isSymLink() && entry.fileName().startsWith(QLatin1Char('.')))
            hidden << folder.relativeFilePath(entry.absoluteFilePath());
    }
    const QStringList writers = FOLProjectFolderFormat::writersEntriesAmong(projectFolder, hidden);
    QStringList own;
    for (const QString &entry : qAsConst(hidden)) {
        if (!writers.contains(entry))
            own << folder.absoluteFilePath(entry);
    }
    return own;
}

// The project's own lock is no part of its contents: a backup that carried
// it would look open to whoever opens the backup.
QStringList entriesLeftOut(const QString &projectFolder)
{
    return {QFileInfo(filesEntryPath(projectFolder, QStringLiteral("user.lock"))).absoluteFilePath()};
}

bool copyDirectory(const QString &from, const QString &to, const QStringList &skipped, QString *error)
{
    const QFileInfoList entries = backupEntries(from);
    for (const QFileInfo &entry : entries) {
        if (skipped.contains(entry.absoluteFilePath()))
            continue;
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir()) {
            if (!QDir().mkdir(target)) {
                *error = target + QStringLiteral(": ") + FOLBackupDialog::tr("the folder could not be made");
                return false;
            }
            if (!copyDirectory(entry.absoluteFilePath(), target, skipped, error))
                return false;
        } else if (!FOLSaveFile::copyFile(entry.absoluteFilePath(), target, error)) {
            return false;
        }
    }
    return true;
}

// An entry a backup leaves out, as the writer is told of it: "<its path in
// the folder>: <what it is>".
QString leftOutEntry(const QString &folder, const QString &entry)
{
    const QFileInfo info(entry);
    const QString relative = QDir(folder).relativeFilePath(entry);
    if (info.isSymLink())
        return relative + QStringLiteral(": ") +
               FOLBackupDialog::tr("a link to %1").arg(QDir::toNativeSeparators(info.symLinkTarget()));
    return relative + QStringLiteral(": ") +
           (info.isDir() ? FOLBackupDialog::tr("a hidden folder, with all it holds")
                         : FOLBackupDialog::tr("a hidden file"));
}

// Whether path is the folder or lies inside it.
bool liesWithin(const QString &path, const QString &folder)
{
    const QString inner = QDir::cleanPath(path);
    const QString outer = QDir::cleanPath(folder);
    return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

// Why a backup cannot be made at path at all, as a line of the box that
// says so; empty when nothing stands in its way yet.
QString refusalOf(const QString &path, const QString &projectFolder, bool asZIP)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (QDir::cleanPath(path) == QDir::cleanPath(projectFolder))
        return FOLBackupDialog::tr("%1 is the project's own folder. Choose another name or location.")
            .arg(shown);
    if (liesWithin(path, projectFolder))
        return FOLBackupDialog::tr("%1 lies inside the project's own folder %2, where a backup would copy "
                                   "itself. Choose a location outside the project.")
            .arg(shown, QDir::toNativeSeparators(projectFolder));
    // An archive of the same name is replaced once the writer agrees; a
    // folder never is, whatever its name, nor a link (replacing it would
    // leave what it leads to without its name), nor anything in a folder
    // backup's place: the box names what stands there.
    const QFileInfo place(path);
    if ((!asZIP && (place.exists() || place.isSymLink())) || (asZIP && (place.isDir() || place.isSymLink())))
        return FOLTakenPlace::keptText(path, FOLTakenPlace::Made::Backup) + QLatin1Char(' ') +
               FOLBackupDialog::tr("Choose another name or location, or move it away first.");
    return QString();
}

// A project file named after its folder is named after the backup's folder
// in the copy.
bool nameProjectFile(const QString &projectFolder, const QString &copy, const QString &path, QString *error)
{
    const QString name = QFileInfo(findProjectFile(QDir(projectFolder))).fileName();
    const QString newName = newProjectFileName(QDir(path));
    if (name == newName || newName.isEmpty() || !QFileInfo(QDir(copy).filePath(name)).isFile())
        return true;
    if (QDir(copy).rename(name, newName))
        return true;
    *error = QDir(copy).filePath(name) + QStringLiteral(": ") +
             FOLBackupDialog::tr("the project file could not be named %1").arg(newName);
    return false;
}

// A reason that names the copy staged for an archive (or a path in it)
// names what it was to become: the project's folder in the archive, or an
// entry under it, and, the first time, the archive it was to go into. The
// archive is a file: no path leads through it.
QString namedForArchive(const QString &reason, const QString &copy, const QString &archive)
{
    // A path in the copy runs up to the end of its sentence, or to what
    // follows it there: a reason, or more words.
    const QRegularExpression path(QRegularExpression::escape(copy) +
                                  QStringLiteral("(/[^\n]*?)?(?=: |\\. |\\.?\n|\\.?\\z|,| \\()"));
    const QString folder = QFileInfo(copy).fileName();
    QString named;
    int from = 0;
    bool told = false;
    QRegularExpressionMatchIterator found = path.globalMatch(reason);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        named += reason.mid(from, match.capturedStart() - from);
        const QString entry = QDir::toNativeSeparators(folder + match.captured(1));
        named += told ? entry
                      : FOLBackupDialog::tr("%1 (to go into the archive %2)")
                            .arg(entry, QDir::toNativeSeparators(archive));
        told = true;
        from = match.capturedEnd();
    }
    return named + reason.mid(from);
}

} // namespace

bool zipDirectory(FOLZipArchive &archive, const QString &folder, const QDir &root, const QStringList &skipped,
                  QStringList *passedOver)
{
    // Links to nothing are listed only with the system's entries.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                                 QDir::Hidden | QDir::System,
                                                             QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (skipped.contains(entry.absoluteFilePath()))
            continue;
        if (entry.isSymLink() || entry.fileName().startsWith(QLatin1Char('.'))) {
            if (passedOver)
                *passedOver << entry.absoluteFilePath();
            continue;
        }
        const QString relative = root.relativeFilePath(entry.absoluteFilePath());
        if (entry.isDir()) {
            if (!archive.addDirectory(relative) ||
                !zipDirectory(archive, entry.absoluteFilePath(), root, skipped, passedOver))
                return false;
        } else if (entry.isFile()) {
            QFile file(entry.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly) || !archive.addFile(relative, &file))
                return false;
        }
    }
    return true;
}

FOLBackupDialog::FOLBackupDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLBackupDialog>())
{
    m_ui->setupUi(this);
    connect(m_ui->browseButton, &QPushButton::clicked, m_ui->locationCombo, &FOLLocationCombo::browse);
}

FOLBackupDialog::~FOLBackupDialog() = default;

QString FOLBackupDialog::defaultName(const QString &projectName, const QDateTime &time)
{
    // The C locale, so that the name reads the same on every system.
    return projectName + QLocale::c().toString(time, QStringLiteral(" [d_M_yy_h_mm_AP]"));
}

bool FOLBackupDialog::backupProject(FOLProjectModel *model)
{
    if (!model)
        return false;
    m_ui->nameEdit->setText(defaultName(model->projectName(), QDateTime::currentDateTime()));
    if (exec() != QDialog::Accepted)
        return false;

    const QString location = m_ui->locationCombo->currentLocation();
    QString name = safeFileName(m_ui->nameEdit->text());
    if (name.isEmpty())
        return false;
    const QString projectFolder = projectDirectory(model->path()).absolutePath();
    // The boxes that follow speak over the window the backup was asked for
    // in, never over the dialog: closed by now, it may still count as the
    // active window, and a box of its own would go with it as its caller
    // destroys it, unseen.
    QWidget *messageParent = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (messageParent == this)
        messageParent = nullptr;
    const bool asZIP = m_ui->asZIP->isChecked();
    const QString suffix = asZIP ? QStringLiteral(".zip") : QStringLiteral(".folia");
    if (!name.endsWith(suffix))
        name += suffix;
    const QString path = QDir(location).absoluteFilePath(name);

    // The backup holds the project as it stands, unsaved changes included,
    // without saving the project itself: a project in a place that cannot be
    // written (a read-only medium, a shared folder) is backed up all the
    // same. A complete copy is saved first in a hidden folder beside the
    // backup's place, on the disk the backup goes to (never in the
    // temporary folder, which may be small or full), and the backup made
    // from it; that folder goes in every case, and what one that was cut
    // short left goes with the next backup to the same place.
    bool written = false;
    // What the backup holds no copy of: links, and in an archive the
    // writer's hidden entries, by their paths in the project folder.
    QStringList linksLeftOut;
    QStringList hiddenLeftOut;
    QStringList reasons;
    QString error;
    const QString refused = refusalOf(path, projectFolder, asZIP);
    // A file of that name may be anything of the writer's: it is replaced
    // only on their word, and then only once the new archive is complete.
    if (refused.isEmpty() && asZIP && QFileInfo::exists(path) &&
        FOLMessageBox::alreadyExists(messageParent, FOLMessageBox::File, path,
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    const QString parent = QFileInfo(path).absolutePath();
    FOLStagingFolder staging;
    bool unwritable = false;
    if (!refused.isEmpty()) {
        reasons << refused;
    } else if (!makePathDurable(parent, &error)) {
        reasons << error + QLatin1Char('\n') + tr("Choose a location you can write to.");
    } else if (!staging.make(path, QStringLiteral("backup"), &error)) {
        reasons << tr("The folder %1 cannot be written to: %2.")
                       .arg(QDir::toNativeSeparators(parent), error.section(QStringLiteral(": "), -1));
        unwritable = true;
    } else {
        // In the archive the project keeps its own folder's name; a folder
        // backup is made under the backup's name from the start, so that a
        // project file named after its folder carries that name.
        // The archive too is made whole in the staging folder, in a folder
        // of its own beside the project's copy, and then takes its place:
        // one cut short leaves nothing beside the place but that folder,
        // which goes.
        const QString copy =
            asZIP ? staging.path() + QLatin1Char('/') + QFileInfo(projectFolder).fileName() : staging.inner();
        const QString archive = staging.path() + QStringLiteral("/.archive/") + name;
        if (asZIP && !QDir().mkpath(QFileInfo(archive).absolutePath())) {
            reasons << tr("The folder %1 cannot be written to.").arg(QDir::toNativeSeparators(parent));
            unwritable = true;
        } else if (!model->save(copy)) {
            for (const QString &reason : model->saveErrors())
                reasons << (asZIP ? namedForArchive(reason, copy, path)
                                  : QString(reason).replace(copy, path));
        } else if (asZIP ? writeZip(copy, archive, &error, &linksLeftOut, &hiddenLeftOut) &&
                               staging.placeFile(archive, &error)
                         : placeFolder(copy, path, &error, &linksLeftOut)) {
            written = true;
        } else if (!error.isEmpty()) {
            reasons << (asZIP ? namedForArchive(QString(error).replace(archive, path), copy, path)
                              : QString(error).replace(copy, path));
        }
    }
    staging.remove();
    const bool full = !written && refused.isEmpty() && FOLCopyAdvice::isFull(parent, reasons, projectFolder);
    if (unwritable && !full)
        reasons.last() += QLatin1Char(' ') + tr("Choose a location you can write to.");
    if (full)
        reasons << FOLCopyAdvice::fullDisk(FOLCopyAdvice::Copy::Backup, parent);
    if (!written) {
        // The box names the copy it could not make: it speaks of the backup.
        reasons.prepend(tr("The backup was not made."));
        FOLMessageBox::couldNotCreate(messageParent, asZIP ? FOLMessageBox::File : FOLMessageBox::Project,
                                      path, reasons, QMessageBox::Ok);
        return false;
    }
    // Made without the files that could not be read: the writer hears what
    // the backup holds, and what it lacks.
    // Where the backup is, once; then each list under what happened to it,
    // of one file or of several.
    QStringList told;
    const QString backup = QDir::toNativeSeparators(path);
    const QString project = QDir::toNativeSeparators(projectFolder);
    QStringList documents;
    QStringList writers = model->writersFilesLeftOut(projectFolder, &documents);
    // An archive holds none of the writer's hidden entries, readable or not:
    // those are named with the others it left out.
    if (asZIP) {
        const QDir folder(projectFolder);
        for (auto it = writers.begin(); it != writers.end();) {
            const QString relative = folder.relativeFilePath(*it);
            const QString file = relative.section(QStringLiteral(": "), 0, 0);
            if (file.startsWith(QLatin1Char('.')) || file.contains(QStringLiteral("/."))) {
                hiddenLeftOut << relative;
                it = writers.erase(it);
            } else {
                ++it;
            }
        }
    }
    const QStringList snapshots = FOLProjectModel::takeSnapshotEntries(projectFolder, &documents);
    if (const int leftOut = int(documents.size()))
        told
            << (leftOut == 1
                    ? tr("The backup is without this file, which could not be read:\n\n%1\n\nIn the backup, "
                         "its document shows as missing: read-only, with the reason. The file stays as it is "
                         "in %2. To back it up too, make it readable for your account, then make the backup "
                         "again.")
                    : tr("The backup is without these files, which could not be read:\n\n%1\n\nIn the "
                         "backup, each document among them shows as missing: read-only, with the reason. "
                         "They "
                         "stay as they are in %2. To back them up too, make each of them readable for your "
                         "account, then make the backup again."))
                   .arg(model->filesText(documents), project);
    // Snapshots are no documents: the backup tells them as left out of it.
    if (!snapshots.isEmpty())
        told
            << tr("The backup is without these snapshots, which could not be read:\n\n%1\n\nThey were left "
                  "out of the backup: where the snapshots of an item are shown in the backup, it says so, "
                  "and "
                  "where they still stand; they cannot be shown nor rolled back to there. They stay as they "
                  "are in %2. To back them up too, make them readable for your account, then make the backup "
                  "again.")
                   .arg(model->filesText(snapshots), project);
    // The writer's own files beside the project's are no document of it.
    if (!writers.isEmpty())
        told << (writers.size() == 1
                     ? (FOLProjectModel::entryIsFolder(writers.first())
                            ? tr("The backup is without this folder of yours, which could not be read:\n\n%1"
                                 "\n\nIt stays as it is in %2. To back it up too, make it and all it holds "
                                 "readable for your account, then make the backup again.")
                            : tr("The backup is without this file of yours, which could not be read:\n\n%1"
                                 "\n\nIt stays as it is in %2. To back it up too, make it readable for your "
                                 "account, then make the backup again."))
                 : std::any_of(writers.cbegin(), writers.cend(), FOLProjectModel::entryIsFolder)
                     ? tr("The backup is without these files and folders of yours, which could not be "
                          "read:\n\n%1\n\nThey stay as they are in %2. To back them up too, make each of "
                          "them, with all a folder holds, readable for your account, then make the backup "
                          "again.")
                     : tr("The backup is without these files of yours, which could not be read:\n\n%1\n\n"
                          "They stay as they are in %2. To back them up too, make each of them readable for "
                          "your account, then make the backup again."))
                    .arg(model->filesText(writers), project);
    // Documents the project lacks itself, since it was copied, the backup
    // lacks too.
    QStringList missing = model->filesMissing();
    const QStringList snapshotsMissing = FOLProjectModel::takeSnapshotEntries(projectFolder, &missing);
    if (!snapshotsMissing.isEmpty())
        told
            << tr("The backup is without these snapshots, which %1 lacks itself since it was copied:\n\n%2"
                  "\n\nThey were left out of the backup too: where the snapshots of an item are shown in the "
                  "backup, it says so, and where they still stand. To back them up too, copy each of them "
                  "from where it still stands, once it is readable, to its place in %1, close the project "
                  "and "
                  "open it again, then make the backup again.")
                   .arg(project, model->filesText(snapshotsMissing));
    if (!missing.isEmpty())
        told
            << (missing.size() == 1
                    ? tr("The backup is without this file, which %1 lacks itself since it was copied:\n\n%2"
                         "\n\nIn the backup too, its document shows as missing: read-only, with the reason. "
                         "To back it up too, copy the file it was to be copied from, once it is readable, to "
                         "its place in %1, close the project and open it again, then make the backup again.")
                    : tr("The backup is without these files, which %1 lacks itself since it was copied:\n\n"
                         "%2\n\nIn the backup too, each document among them shows as missing: read-only, "
                         "with the reason. To back them up too, copy the file each of them was to be copied "
                         "from, once it is readable, to its place in %1, close the project and open it "
                         "again, then make the backup again."))
                   .arg(project, model->filesText(missing));
    // So are the files gone from the project (deleted or lost) that its
    // records still list.
    if (const int gone = int(model->filesGone().size()))
        told
            << (gone == 1
                    ? tr("The backup is without this file, which is gone from %1 (deleted or lost), though "
                         "its records still list it:\n\n%2\n\nIn the backup too, its document shows as "
                         "missing: read-only, with the reason. To back it up too, put the file back in its "
                         "place in %1 from an older backup, close the project and open it again, then make "
                         "the backup again.")
                    : tr("The backup is without these files, which are gone from %1 (deleted or lost), "
                         "though its records still list them:\n\n%2\n\nIn the backup too, each document "
                         "among them shows as missing: read-only, with the reason. To back them up too, put "
                         "each file back in its place in %1 from an older backup, close the project and open "
                         "it again, then make the backup again."))
                   .arg(project, model->filesGoneText());
    // A document read only in part is backed up as it stands, never as if
    // whole; a copy kept of a file once read in part is named as that copy,
    // its document being whole again since the writer saved it.
    QStringList cutFiles;
    QStringList keptCopies;
    model->partFilesReadInPart(&cutFiles, &keptCopies);
    told << model->filesReadInPartParagraphs(true);
    // So is a file of which nothing could be read, never as an empty document.
    if (const int nothingRead = int(model->filesNothingRead().size()))
        told << (nothingRead == 1
                     ? tr("Nothing could be read of this file, for the reason it names; it is in the backup "
                          "as "
                          "it stands, and shows there as it does in the project, with the reason:\n\n%1")
                     : tr("Nothing could be read of these files, for the reason each names; they are in the "
                          "backup as they stand, and show there as they do in the project, with the "
                          "reason:\n\n%1"))
                    .arg(model->filesNothingReadText());
    for (QString &entry : hiddenLeftOut)
        entry.prepend(projectFolder + QLatin1Char('/'));
    for (QString &entry : linksLeftOut)
        entry.prepend(projectFolder + QLatin1Char('/'));
    // The writer's own files and folders beside the project's, which an
    // archive leaves out when their names begin with a dot.
    if (!hiddenLeftOut.isEmpty())
        told << (hiddenLeftOut.size() == 1
                     ? tr("A backup as a ZIP file holds no hidden files or folders (those whose names begin "
                          "with a dot), and this one of yours in the project folder is not in it:\n\n%1\n\n"
                          "It stays as it is in %2. To back it up too, make the backup again as a folder, "
                          "with \"Backup as ZIP file\" left unticked.")
                     : tr("A backup as a ZIP file holds no hidden files or folders (those whose names begin "
                          "with a dot), and these of yours in the project folder are not in it:\n\n%1\n\n"
                          "They stay as they are in %2. To back them up too, make the backup again as a "
                          "folder, with \"Backup as ZIP file\" left unticked."))
                    .arg(model->filesText(hiddenLeftOut), project);
    if (!linksLeftOut.isEmpty())
        told << (linksLeftOut.size() == 1
                     ? tr("A backup holds what the project folder holds, not what a link in it leads to, and "
                          "this link is not in it:\n\n%1\n\nThe link stays as it is in %2. To back up what "
                          "it leads to too, put a copy of that in the link's place, then make the backup "
                          "again.")
                     : tr("A backup holds what the project folder holds, not what a link in it leads to, and "
                          "these links are not in it:\n\n%1\n\nThe links stay as they are in %2. To back up "
                          "what they lead to too, put a copy of that in each link's place, then make the "
                          "backup again."))
                    .arg(model->filesText(linksLeftOut), project);
    if (!told.isEmpty())
        told.prepend(tr("The backup was written at %1 with every edit.").arg(backup));
    // The title counts the files of what it names.
    const int notCopied =
        int(documents.size() + snapshots.size() + writers.size() + model->filesMissing().size() +
            model->filesGone().size() + hiddenLeftOut.size() + linksLeftOut.size());
    if (!told.isEmpty())
        FOLMessageBox::notify(
            QMessageBox::Warning, messageParent,
            notCopied > 0
                ? (notCopied == 1 ? tr("Backup Made Without a File") : tr("Backup Made Without Some Files"))
            : !cutFiles.isEmpty() ? (cutFiles.size() == 1 ? tr("Backup Made of a File Read in Part")
                                                          : tr("Backup Made of Files Read in Part"))
            : !model->filesNothingRead().isEmpty()
                ? (model->filesNothingRead().size() == 1 ? tr("Backup Made of a File That Could Not Be Read")
                                                         : tr("Backup Made of Files That Could Not Be Read"))
            : keptCopies.size() == 1 ? tr("Backup Made with a Copy Kept of a Damaged File")
                                     : tr("Backup Made with Copies Kept of Damaged Files"),
            told.join(QStringLiteral("\n\n")));
    return true;
}

bool FOLBackupDialog::writeZip(const QString &projectFolder, const QString &path, QString *error,
                               QStringList *links, QStringList *hidden)
{
    // An archive inside the project would take in the archive being written.
    if (!QFileInfo(projectFolder).isDir() || liesWithin(path, projectFolder))
        return false;
    const QString parent = QFileInfo(path).absolutePath();
    if (!makePathDurable(parent, error)) {
        if (error)
            *error += QLatin1Char('\n') + tr("Choose a location you can write to.");
        return false;
    }
    // A failed backup leaves any earlier archive of that name as it was.
    FOLSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.failure() + QLatin1Char('\n') + tr("Choose a location you can write to.");
        return false;
    }
    FOLZipArchive archive(&file);
    if (!archive.open(FOLZipArchive::WriteOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + archive.errorString();
        return false;
    }
    // One folder at the top of the archive: the project folder by its own name.
    const QDir root = QFileInfo(projectFolder).dir();
    QStringList passedOver;
    const bool added = archive.addDirectory(root.relativeFilePath(projectFolder)) &&
                       zipDirectory(archive, projectFolder, root, entriesLeftOut(projectFolder), &passedOver);
    const bool closed = archive.close();
    if (!added || !closed) {
        if (error)
            *error = file.error() != QFileDevice::NoError || file.fellShort()
                         ? file.failure()
                         : path + QStringLiteral(": ") + archive.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.failure();
        return false;
    }
    // The archive's data is synced as it is put in place; its name is
    // durable before the backup counts as made.
    if (!syncFolder(parent, error))
        return false;
    // What it left out: every link, and the writer's hidden entries. The
    // project's own (what a save stages, the folders snapshots are made in)
    // are no part of what it holds.
    QStringList hiddenEntries;
    for (const QString &entry : qAsConst(passedOver)) {
        if (QFileInfo(entry).isSymLink()) {
            if (links)
                *links << leftOutEntry(projectFolder, entry);
        } else {
            hiddenEntries << QDir(projectFolder).relativeFilePath(entry);
        }
    }
    if (hidden) {
        for (const QString &entry : FOLProjectFolderFormat::writersEntriesAmong(projectFolder, hiddenEntries))
            *hidden << leftOutEntry(projectFolder, QDir(projectFolder).absoluteFilePath(entry));
    }
    return true;
}

bool FOLBackupDialog::placeFolder(const QString &copy, const QString &path, QString *error,
                                  QStringList *links)
{
    // The copy carries the writer's hidden entries as a copy of the project
    // does; the project's own (what a save stages, the folders snapshots are
    // made in) go, and so does every link: a backup holds what the project
    // folder holds, not what a link leads to.
    const QDir folder(copy);
    QDirIterator left(copy, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    QStringList hiddenEntries;
    QStringList linkEntries;
    while (left.hasNext()) {
        const QFileInfo entry(left.next());
        if (entry.isSymLink())
            linkEntries << entry.absoluteFilePath();
        else if (entry.fileName().startsWith(QLatin1Char('.')))
            hiddenEntries << folder.relativeFilePath(entry.absoluteFilePath());
    }
    const QStringList writers = FOLProjectFolderFormat::writersEntriesAmong(copy, hiddenEntries);
    QStringList removed;
    const auto inRemoved = [&removed](const QString &entry) {
        return std::any_of(removed.cbegin(), removed.cend(), [&entry](const QString &gone) {
            return entry == gone || entry.startsWith(gone + QLatin1Char('/'));
        });
    };
    for (const QString &entry : qAsConst(hiddenEntries)) {
        const QString absolute = folder.absoluteFilePath(entry);
        if (!writers.contains(entry) && !inRemoved(absolute))
            removed << absolute;
    }
    for (const QString &entry : qAsConst(linkEntries)) {
        if (inRemoved(entry))
            continue;
        if (links)
            *links << leftOutEntry(copy, entry);
        removed << entry;
    }
    for (const QString &entry : qAsConst(removed)) {
        const QFileInfo info(entry);
        if ((info.exists() || info.isSymLink()) &&
            !(info.isDir() && !info.isSymLink() ? removeDirectoryRecursively(entry) : QFile::remove(entry))) {
            if (error)
                *error = entry + QStringLiteral(": ") + tr("could not be left out of the backup");
            return false;
        }
    }
    QString reason;
    if (!makeTreeDurable(copy, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink() || !QDir().rename(copy, path)) {
        if (error)
            *error = path + QStringLiteral(": ") + tr("the copy could not take this name");
        return false;
    }
    if (syncFolder(QFileInfo(path).absolutePath(), &reason))
        return true;
    // Not made: the name may not last, and the copy goes.
    if (!QDir().rename(path, copy))
        removeDirectoryRecursively(path);
    if (error)
        *error = reason;
    return false;
}

bool FOLBackupDialog::copyFolder(const QString &projectFolder, const QString &path, QString *error)
{
    QString reason;
    // Never into the project itself (the copy would never end), never over or
    // into an existing folder.
    if (!QFileInfo(projectFolder).isDir() || liesWithin(path, projectFolder) || QFileInfo::exists(path) ||
        QFileInfo(path).isSymLink())
        return false;
    const QString parent = QFileInfo(path).absolutePath();
    if (!makePathDurable(parent, error)) {
        if (error)
            *error += QLatin1Char('\n') + tr("Choose a location you can write to.");
        return false;
    }
    // The copy is made under a hidden name beside its place and takes the
    // chosen name only once complete, so a failed backup leaves nothing.
    const QString staging = QDir(parent).filePath(QStringLiteral(".%1.%2").arg(
        QFileInfo(path).fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
    if (!makeFolder(staging, &reason)) {
        // Named as the writer chose it, not by the hidden folder tried.
        if (error)
            *error = tr("The folder %1 cannot be written to: %2. Choose a location you can write to.")
                         .arg(QDir::toNativeSeparators(parent), reason.section(QStringLiteral(": "), -1));
        return false;
    }
    // Every file and folder of the copy is durable before it takes the
    // chosen name, and that name before the backup counts as made.
    if (copyDirectory(projectFolder, staging, entriesLeftOut(projectFolder) + hiddenLeftOut(projectFolder),
                      &reason) &&
        nameProjectFile(projectFolder, staging, path, &reason) && makeTreeDurable(staging, &reason)) {
        if (QDir().rename(staging, path)) {
            if (syncFolder(parent, &reason))
                return true;
            // Not made: the name may not last, and the copy goes.
            if (!QDir().rename(path, staging))
                QDir(path).removeRecursively();
        } else {
            reason = path + QStringLiteral(": ") + tr("the copy could not take this name");
        }
    }
    if (error)
        *error = reason;
    QDir(staging).removeRecursively();
    return false;
}

void FOLBackupDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}
