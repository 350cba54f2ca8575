#include "folexportfiles.h"

#include "binderitem.h"
#include "folcopyadvice.h"
#include "folfilenames.h"
#include "folformatcombobox.h"
#include "folhelddocument.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "foloutputplace.h"
#include "folprojectfolderformat.h"
#include "folprojectfolders.h"
#include "folprojectmodel.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folstagingfolder.h"
#include "foltextdocument.h"
#include "ui_folexportfiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QPair>
#include <QScopeGuard>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const QString notesSuffix = QStringLiteral("_notes");
const QString metaDataSuffix = QStringLiteral("_MetaData.txt");
// The name of the place a staging folder inside an existing location
// stands for; only its hidden folder ever bears it.
const QString stagingPlaceName = QStringLiteral("export");

// "<path>: A folder stands at <path>" when a folder (not a link) stands
// where a file is to go: it is never replaced by one.
bool folderInTheWay(const QString &path, QString *reason)
{
    const QFileInfo there(path);
    if (!there.isDir() || there.isSymLink())
        return false;
    *reason = QCoreApplication::translate("FOLSaveFile", "A folder stands at %1").arg(path);
    return true;
}

QString longDate(const QDateTime &time)
{
    return QLocale().toString(time, QLocale::LongFormat);
}

// Puts the mark on a paragraph of its own after all that the copy holds,
// in none of its lists and with no formats of the writer's.
void appendMark(QTextDocument *copy, const QString &mark)
{
    QTextCursor cursor(copy);
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(mark);
}

} // namespace

FOLExportFiles::FOLExportFiles(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLExportFiles>())
{
    m_ui->setupUi(this);
    // A failed write is told here, with what became of the export.
    m_ui->formatCombo->setTellsFailedWrites(false);
    m_ui->formatCombo->setWrittenFor(FOLCopyAdvice::Copy::Export);
    connect(m_ui->browseButton, &QPushButton::clicked, m_ui->locationCombo, &FOLLocationCombo::browse);
}

FOLExportFiles::~FOLExportFiles() = default;

QWidget *FOLExportFiles::messageParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return parentWidget();
}

bool FOLExportFiles::exportItems(const QModelIndexList &indexes)
{
    m_ui->formatCombo->setCurrentIndex(
        m_ui->formatCombo->findData(int(FOLFormatComboBox::RichText), Qt::UserRole));
    if (exec() != QDialog::Accepted)
        return false;
    // A document read in part is named here, before anything is written.
    const FOLProjectModel::QuietReading quiet(
        indexes.isEmpty()
            ? nullptr
            : qobject_cast<FOLProjectModel *>(const_cast<QAbstractItemModel *>(indexes.first().model())));

    QString name = safeFileName(m_ui->nameEdit->text());
    QString base = m_ui->locationCombo->currentLocation();
    // Several items go into a new folder of that name, each under its own
    // title; a single item takes the name in place of its title.
    if (!name.isEmpty() && indexes.size() > 1) {
        base += QLatin1Char('/') + name;
        name.clear();
    }

    // Before anything is written: a document that cannot be read is never
    // exported as an empty file. (A selected folder's selected children
    // are met twice here; each document is named once.)
    FOLMissingDocuments missing;
    QStringList notTexts;
    int written = 0;
    for (const QModelIndex &index : indexes)
        written += survey(qobject_cast<FOLProjectModel *>(const_cast<QAbstractItemModel *>(index.model())),
                          index, missing, notTexts);
    // Items that are no texts get no file of their own: named, never passed
    // over without a word.
    const QString notTextsNote =
        notTexts.isEmpty()
            ? QString()
            : (notTexts.size() == 1 ? tr("No file of its own is exported for this item, which is not a text:")
                                    : tr("No file of their own is exported for these items, which are not "
                                         "texts:")) +
                  QLatin1Char('\n') + notTexts.join(QLatin1Char('\n'));
    if (written == 0 && missing.count() == 0 && !notTexts.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, tr("Nothing Exported"),
                        tr("Nothing was exported.") + QStringLiteral("\n\n") + notTextsNote, QMessageBox::Ok,
                        messageParent());
        FOLMessageBox::run(&box);
        return false;
    }
    // Whatever becomes of the export, the documents of plain text it read are
    // told of by it or by their own views, never later by some other reader.
    const auto leftToViews = qScopeGuard([&missing] { missing.leavePlainTextToViews(); });
    if (missing.count() > 0 && written == 0) {
        QMessageBox box(
            QMessageBox::Warning,
            missing.count() == 1 ? tr("Document Could Not Be Read") : tr("Documents Could Not Be Read"),
            (missing.count() == 1 ? tr("Nothing was exported: the document to export could not be read.")
                                  : tr("Nothing was exported: the documents to export could not be read.")) +
                QStringLiteral("\n\n") + missing.text() +
                (notTextsNote.isEmpty() ? QString() : QStringLiteral("\n\n") + notTextsNote),
            QMessageBox::Ok, messageParent());
        // Named here with why: no box tells of them again.
        missing.noteTold();
        FOLMessageBox::run(&box);
        return false;
    }
    // A single folder is exported as a folder of its own, under the name
    // given or its title: that folder is what is written.
    QString target = QDir(base).absolutePath();
    if (indexes.size() == 1) {
        const auto *model = qobject_cast<const FOLProjectModel *>(indexes.first().model());
        if (model && (model->hasChildren(indexes.first()) || model->isFolder(indexes.first()))) {
            QString folderName = name.isEmpty() ? model->title(indexes.first()) : name;
            if (folderName.isEmpty())
                folderName = tr("Untitled");
            target = QDir(target).absoluteFilePath(safeFileName(folderName));
        }
    }
    QModelIndexList items = indexes;
    std::sort(items.begin(), items.end(), &FOLProjectModel::binderOrderLessThan);
    // A selected folder exports its selected children already.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&indexes](const QModelIndex &index) {
                                   const auto *model = qobject_cast<const FOLProjectModel *>(index.model());
                                   if (!model)
                                       return false;
                                   const QModelIndexList ancestors = model->ancestors(index);
                                   return std::any_of(ancestors.begin(), ancestors.end(),
                                                      [&indexes](const QModelIndex &ancestor) {
                                                          return indexes.contains(ancestor);
                                                      });
                               }),
                items.end());
    // A folder of an earlier export in the way is refused before anything
    // is asked, written or replaced: the export goes whole or not at all.
    const QString earlierFolder = folderThere(items, name, QDir::cleanPath(QDir(base).absolutePath()));
    if (!earlierFolder.isEmpty()) {
        FOLMessageBox::couldNotCreate(messageParent(), FOLMessageBox::Directory, earlierFolder,
                                      {alreadyThere(earlierFolder), tr("Nothing was written.")},
                                      QMessageBox::Ok);
        return false;
    }
    // Notes or a synopsis left out leave the text of their item in the export.
    const QString atStake =
        missing.textCount() == missing.count()
            ? (missing.count() == 1 ? tr("The files would be exported to %1 without the document below.")
                                    : tr("The files would be exported to %1 without the documents below."))
        : missing.textCount() == 0 && missing.cutTextCount() > 0
            ? tr("The files would be exported to %1 without the notes or synopses below.")
        : missing.textCount() == 0
            ? tr("The files would be exported to %1 with the text of every document, but without the notes "
                 "or synopses below.")
            : tr("The files would be exported to %1 without the documents, notes and synopses below.");
    if (!missing.askToGoOn(
            messageParent(), tr("Documents Could Not Be Read"), atStake.arg(QDir::toNativeSeparators(target)),
            missing.count() == 1 ? tr("Export Without It") : tr("Export Without Them"),
            (missing.cutTextCount() == 0
                 ? tr("The files would be exported to %1 with the text of every document, and the notes or "
                      "synopses below as far as they could be read.")
             : missing.cutCount() == 1 ? tr("The files would be exported to %1 with the document "
                                            "below as far as it could be read.")
                                       : tr("The files would be exported to %1 with the "
                                            "documents below as far as they could be read."))
                .arg(QDir::toNativeSeparators(target)),
            tr("Export What Was Read"),
            tr("The files would be exported to %1.").arg(QDir::toNativeSeparators(target))))
        return false;

    const QDir folder(QDir::cleanPath(QDir(base).absolutePath()));
    m_missing.clear();
    m_exportFolder = folder.absolutePath();
    m_written.clear();
    m_made.clear();
    // What is left staged goes with the export, whatever becomes of it.
    const auto unstage = qScopeGuard([this] {
        m_staging.reset();
        m_stagedRoot.clear();
        m_placeRoot.clear();
    });
    // The folders made for the export's location are its own: a location
    // not there yet is staged whole, from its outermost missing folder.
    QStringList missingFolders;
    for (QFileInfo up(folder.absolutePath()); !up.exists() && !up.isSymLink() && !up.isRoot();
         up.setFile(up.absolutePath()))
        missingFolders.prepend(QDir::cleanPath(up.absoluteFilePath()));
    m_staging.reset();
    m_stagedRoot.clear();
    m_wholeFolder = !missingFolders.isEmpty();
    m_placeRoot = m_wholeFolder ? missingFolders.first() : folder.absolutePath();
    QString reason;
    if (m_wholeFolder && !stage(true, &reason)) {
        reason = m_placeRoot + QStringLiteral(": ") + reason;
        QStringList reasons{reason};
        const QString removed = removeWhatWasMade();
        if (!removed.isEmpty())
            reasons << removed;
        reasons << whatToDo(folder.absolutePath(), reason);
        FOLMessageBox::couldNotCreate(messageParent(), FOLMessageBox::Directory, folder.absolutePath(),
                                      reasons, QMessageBox::Ok);
        return false;
    }

    QStringList takenNames;
    for (const QModelIndex &index : qAsConst(items)) {
        if (!exportItem(index, name, folder, takenNames))
            return false;
    }
    // All of it written whole: it takes its place.
    QString failedAt;
    if (!placeStaged(&reason, &failedAt)) {
        // A folder that could not take its place is named as one.
        if (QFileInfo(stagedPath(failedAt)).isDir())
            tellFolderFailed(failedAt, reason);
        else
            tellWriteFailed(failedAt, reason);
        return false;
    }
    QString done = tr("The files were exported to %1.").arg(QDir::toNativeSeparators(target));
    if (!notTextsNote.isEmpty()) {
        done += QStringLiteral("\n\n") + notTextsNote;
        // Told with the documents read as plain text, when there are any.
        if (missing.plainTextLines().isEmpty()) {
            QMessageBox box(QMessageBox::Information, tr("Export Files"), done, QMessageBox::Ok,
                            messageParent());
            FOLMessageBox::run(&box);
            return true;
        }
    }
    missing.tellPlainText(messageParent(), done);
    return true;
}

bool FOLExportFiles::exportItem(const QModelIndex &index, const QString &givenName, QDir folder,
                                QStringList &takenNames)
{
    const bool withNotes = m_ui->exportNotes->isChecked();
    const bool withMetaData = m_ui->exportMetaData->isChecked();

    auto *model = qobject_cast<FOLProjectModel *>(const_cast<QAbstractItemModel *>(index.model()));
    if (!model)
        return true;

    const FOLHeldDocument text(model, index);

    QString name = givenName;
    if (name.isEmpty())
        name = model->title(index);
    if (name.isEmpty())
        name = tr("Untitled");
    name = safeFileName(name);
    // Looked up in a set: a folder of many items of one title tries many names.
    const QSet<QString> taken(takenNames.cbegin(), takenNames.cend());
    while (taken.contains(name))
        name = nextNumberedName(name);
    takenNames.append(name);

    if (model->hasChildren(index) || model->isFolder(index)) {
        const QString path = folder.absoluteFilePath(name);
        QString reason;
        // An export never writes into a folder that is there already, such
        // as one of an earlier export.
        const bool there = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
        bool made = false;
        if (there)
            reason = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EEXIST));
        else if (!stage(false, &reason))
            reason = path + QStringLiteral(": ") + reason;
        else if (!(made = makeFolder(stagedPath(path), &reason)))
            reason = shown(reason);
        if (made)
            m_made << stagedPath(path);
        if (!made) {
            QStringList reasons{there ? alreadyThere(path) : reason};
            const QString removed = removeWhatWasMade();
            if (!removed.isEmpty())
                reasons << removed;
            if (!there)
                reasons << whatToDo(path, reason);
            FOLMessageBox::couldNotCreate(messageParent(), FOLMessageBox::Directory, path, reasons,
                                          QMessageBox::Ok);
            return false;
        }
        folder.setPath(path);
        m_written << path;
    }

    if (text && !m_missing.leavesOut(text.get())) {
        const std::unique_ptr<QTextDocument> copy(text.get()->clone());
        FOLTextDocument::removeFootnotes(copy.get());
        FOLTextDocument::removeAnnotations(copy.get());
        // What was read of a text cut short never passes for the whole text.
        const QString mark = readInPartMark(text.get());
        if (!mark.isEmpty())
            appendMark(copy.get(), mark);
        const QString path = folder.absoluteFilePath(name);
        // A failed print has been told by the writer; a failed write is told
        // here, with what became of the files written before it; a declined
        // replacement or a cancelled print is the writer's own choice. Any
        // of them stops the export.
        const bool printing = m_ui->formatCombo->currentFormat() == FOLFormatComboBox::Print;
        const QString target = m_ui->formatCombo->filePathFor(path, m_ui->formatCombo->currentFormat());
        if (!printing) {
            if (!mayReplace(target) || !readyToWrite(target))
                return false;
        }
        // An earlier file in the place is kept as it was when this one fails.
        const FOLOutputPlace place(target);
        const bool earlier = QFileInfo::exists(target);
        const bool written = printing ? m_ui->formatCombo->printDocument(copy.get(), model->printer())
                                      : m_ui->formatCombo->writeDocument(copy.get(), stagedPath(path));
        if (!written) {
            // A print stopped leaves none of the (empty) folders made for it
            // to stand in the way of the next export.
            if (printing)
                removeWhatWasMade();
            else if (!m_ui->formatCombo->writeFailure().isEmpty())
                tellWriteFailed(target, shown(m_ui->formatCombo->writeFailure()), becameOf(place, earlier));
            else
                tellStopped(target);
            return false;
        }
        if (m_ui->formatCombo->currentFormat() != FOLFormatComboBox::Print)
            m_written << m_ui->formatCombo->filePathFor(path, m_ui->formatCombo->currentFormat());
    }

    if (withNotes) {
        const FOLHeldDocument notes(model, index, FOLHeldDocument::Notes);
        const QString path = folder.absoluteFilePath(name + notesSuffix);
        if (notes && !m_missing.leavesOut(notes.get())) {
            const QString target = m_ui->formatCombo->filePathFor(path, FOLFormatComboBox::RichText);
            if (!mayReplace(target) || !readyToWrite(target))
                return false;
            const FOLOutputPlace place(target);
            const bool earlier = QFileInfo::exists(target);
            // Notes cut short go as a copy that says so after what was read.
            const QString mark = readInPartMark(notes.get());
            std::unique_ptr<QTextDocument> marked;
            if (!mark.isEmpty()) {
                marked.reset(notes.get()->clone());
                appendMark(marked.get(), mark);
            }
            if (!m_ui->formatCombo->writeDocumentAs(marked ? marked.get() : notes.get(), stagedPath(path),
                                                    nullptr, FOLFormatComboBox::RichText)) {
                if (!m_ui->formatCombo->writeFailure().isEmpty())
                    tellWriteFailed(target, shown(m_ui->formatCombo->writeFailure()),
                                    becameOf(place, earlier));
                else
                    tellStopped(target);
                return false;
            }
            m_written << m_ui->formatCombo->filePathFor(path, FOLFormatComboBox::RichText);
        }
    }

    if (withMetaData) {
        // As the main text and the notes, a metadata file of an earlier
        // export (which the writer may have written in since) is replaced
        // only on the writer's word, and a No stops the export there; a
        // failed write stops it too.
        const QString path = folder.absoluteFilePath(name + metaDataSuffix);
        if (!mayReplace(path) || !readyToWrite(path))
            return false;
        QString reason;
        if (!FOLSaveFile::writeFile(stagedPath(path), metaDataText(model, index).toUtf8(), &reason) ||
            !syncFolder(stagedPath(folder.absolutePath()), &reason)) {
            tellWriteFailed(path, shown(reason));
            return false;
        }
        m_written << path;
    }

    // The item's own file in this folder bears its name.
    QStringList childNames{name};
    const int children = model->rowCount(index);
    for (int row = 0; row < children; ++row) {
        if (!exportItem(model->index(row, 0, index), QString(), folder, childNames))
            return false;
    }
    return true;
}

QString FOLExportFiles::folderThere(const QModelIndexList &items, const QString &givenName,
                                    const QString &location) const
{
    // Named as exportItem names them; below a folder the export makes
    // nothing can be there yet, so only the outermost ones are looked at.
    QStringList takenNames;
    for (const QModelIndex &index : items) {
        const auto *model = qobject_cast<const FOLProjectModel *>(index.model());
        if (!model)
            continue;
        QString name = givenName.isEmpty() ? model->title(index) : givenName;
        if (name.isEmpty())
            name = tr("Untitled");
        name = safeFileName(name);
        const QSet<QString> taken(takenNames.cbegin(), takenNames.cend());
        while (taken.contains(name))
            name = nextNumberedName(name);
        takenNames.append(name);
        if (!model->hasChildren(index) && !model->isFolder(index))
            continue;
        const QString path = QDir(location).absoluteFilePath(name);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return path;
    }
    return QString();
}

QString FOLExportFiles::alreadyThere(const QString &path)
{
    return tr("%1 already exists, from an earlier export perhaps. Export into another location or under "
              "another name, or move that folder away first.")
        .arg(QDir::toNativeSeparators(path));
}

void FOLExportFiles::tellStopped(const QString &path)
{
    if (m_ui->formatCombo->replacingDeclined())
        tellNotReplaced(path);
}

void FOLExportFiles::tellNotReplaced(const QString &path)
{
    QStringList written;
    for (const QString &file : qAsConst(m_written))
        written << QDir::toNativeSeparators(QDir(m_exportFolder).relativeFilePath(file));
    const QString what = written.isEmpty() ? tr("Nothing was written.")
                                           : tr("Written before it, in %1: %2.")
                                                 .arg(QDir::toNativeSeparators(m_exportFolder),
                                                      written.join(QStringLiteral(", ")));
    FOLMessageBox::couldNotSave(messageParent(), FOLMessageBox::File, path,
                                {tr("%1 was not replaced, as you chose, so the export stopped there: it "
                                    "and everything after it were not written.")
                                     .arg(QDir::toNativeSeparators(path)),
                                 what},
                                QMessageBox::Ok);
}

void FOLExportFiles::aboutToWrite(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        m_made << path;
}

QString FOLExportFiles::removeWhatWasMade()
{
    if (m_made.isEmpty())
        return QString();
    // Files first, then the folders that held them, each only when it is
    // what the export made: a folder is removed only when empty, so that
    // nothing the writer put there since goes with it.
    QStringList left;
    bool removedAny = false;
    for (auto made = m_made.crbegin(); made != m_made.crend(); ++made) {
        const QFileInfo entry(*made);
        if (!entry.exists() && !entry.isSymLink())
            continue;
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir().rmdir(*made) : QFile::remove(*made);
        if (removed)
            removedAny = true;
        else
            left.prepend(QDir::toNativeSeparators(shown(*made)));
    }
    m_made.clear();
    m_written.clear();
    if (!left.isEmpty())
        return tr("What the export had made could not all be removed again; still there: %1.")
            .arg(left.join(QStringLiteral(", ")));
    return removedAny ? tr("What the export had written before was removed again: nothing of it is left.")
                      : QString();
}

void FOLExportFiles::tellWriteFailed(const QString &path, const QString &reason, const QString &became)
{
    QStringList reasons{reason};
    if (!became.isEmpty())
        reasons << became;
    const QString removed = removeWhatWasMade();
    if (!removed.isEmpty())
        reasons << removed;
    reasons << whatToDo(path, reason);
    FOLMessageBox::couldNotSave(messageParent(), FOLMessageBox::File, path, reasons, QMessageBox::Ok);
}

void FOLExportFiles::tellFolderFailed(const QString &path, const QString &reason)
{
    QStringList reasons{reason};
    const QString removed = removeWhatWasMade();
    if (!removed.isEmpty())
        reasons << removed;
    reasons << whatToDo(path, reason);
    FOLMessageBox::couldNotCreate(messageParent(), FOLMessageBox::Directory, path, reasons, QMessageBox::Ok);
}

QString FOLExportFiles::whatToDo(const QString &path, const QString &reason) const
{
    // The location the writer chose, or the nearest folder of it that is there.
    QFileInfo location(m_exportFolder.isEmpty() ? path : m_exportFolder);
    while (!location.exists() && !location.isRoot())
        location.setFile(location.absolutePath());
    if (FOLCopyAdvice::isFull(location.absoluteFilePath(), {reason}, QString()))
        return FOLCopyAdvice::fullDisk(FOLCopyAdvice::Copy::Export, location.absoluteFilePath());
    return FOLOutputPlace::whatToDo(path, reason, FOLCopyAdvice::Copy::Export);
}

bool FOLExportFiles::stage(bool wholeFolder, QString *reason)
{
    if (m_staging)
        return true;
    // A location that is there gets the folder inside it, so that nothing
    // needs writing beside it; one that is not is staged beside its
    // outermost missing folder, which takes its place by one rename.
    auto staging = std::make_unique<FOLStagingFolder>();
    QString error;
    if (!staging->make(wholeFolder ? m_placeRoot : m_placeRoot + QLatin1Char('/') + stagingPlaceName,
                       QStringLiteral("exporting"), &error) ||
        !makeFolder(staging->inner(), &error)) {
        // The system's reason alone: the hidden folder is none of the
        // writer's.
        *reason = error.section(QStringLiteral(": "), -1);
        return false;
    }
    m_staging = std::move(staging);
    m_stagedRoot = m_staging->inner();
    if (!wholeFolder)
        return true;
    // The missing folders down to the location, made in the staging folder.
    m_made << m_stagedRoot;
    const QString location = stagedPath(m_exportFolder);
    for (QString below = m_stagedRoot; below != location;) {
        below += QLatin1Char('/') + location.mid(below.size() + 1).section(QLatin1Char('/'), 0, 0);
        if (!makeFolder(below, &error)) {
            *reason = error.section(QStringLiteral(": "), -1);
            return false;
        }
        m_made << below;
    }
    return true;
}

QString FOLExportFiles::stagedPath(const QString &path) const
{
    if (!m_staging)
        return path;
    const QString clean = QDir::cleanPath(path);
    if (clean == m_placeRoot)
        return m_stagedRoot;
    if (clean.startsWith(m_placeRoot + QLatin1Char('/')))
        return m_stagedRoot + clean.mid(m_placeRoot.size());
    return path;
}

QString FOLExportFiles::shown(const QString &text) const
{
    if (!m_staging)
        return text;
    QString named = text;
    named.replace(m_stagedRoot, m_placeRoot);
    // The hidden folder itself stands for the folder it lies in.
    named.replace(m_staging->path(), QFileInfo(m_staging->path()).absolutePath());
    return named;
}

bool FOLExportFiles::placeStaged(QString *reason, QString *place)
{
    if (!m_staging)
        return true;
    *place = m_placeRoot;
    // Every file and folder, and their names, durable before any of them
    // takes its place: a name in place names a whole file.
    if (!makeTreeDurable(m_stagedRoot, reason)) {
        *reason = shown(*reason);
        return false;
    }
    QList<QPair<QString, QString>> moves;
    if (m_wholeFolder) {
        moves.append({m_stagedRoot, m_placeRoot});
    } else {
        const QStringList names =
            QDir(m_stagedRoot)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names)
            moves.append({m_stagedRoot + QLatin1Char('/') + name, m_placeRoot + QLatin1Char('/') + name});
        // Several entries go in beside the writer's own files, one by one:
        // should the program end between them, the next start or the next
        // export there puts the rest in place from the list.
        if (names.size() > 1 && !m_staging->listPlacing(names, reason)) {
            *reason = shown(*reason);
            return false;
        }
    }
    for (const auto &move : qAsConst(moves)) {
        *place = move.second;
        // A folder never takes the place of anything; a file replaces only
        // the file the writer agreed to replace.
        const QFileInfo there(move.second);
        errno = EEXIST;
        if ((QFileInfo(move.first).isDir() && (there.exists() || there.isSymLink())) ||
            ::rename(QFile::encodeName(move.first).constData(), QFile::encodeName(move.second).constData()) !=
                0) {
            *reason = move.second + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    const QString holder = m_wholeFolder ? QFileInfo(m_placeRoot).absolutePath() : m_placeRoot;
    *place = m_placeRoot;
    if (!syncFolder(holder, reason))
        return false;
    // In its place, it is no longer the staging's to take away.
    m_made.clear();
    m_staging.reset();
    m_stagedRoot.clear();
    return true;
}

bool FOLExportFiles::readyToWrite(const QString &path)
{
    QString reason;
    if (!folderInTheWay(path, &reason)) {
        if (stage(false, &reason)) {
            aboutToWrite(stagedPath(path));
            return true;
        }
        reason = path + QStringLiteral(": ") + reason;
    }
    tellWriteFailed(path, reason);
    return false;
}

QString FOLExportFiles::becameOf(const FOLOutputPlace &place, bool earlier) const
{
    // An earlier file in the place is kept as it was; else what the writer
    // says of the file it was writing, named by the place it was for. (A
    // file that stands in the place now, where none stood, is not the
    // export's: it wrote in the staging folder.)
    const QString kept = earlier ? place.afterFailedWrite(FOLCopyAdvice::Copy::Export) : QString();
    return kept.isEmpty() ? shown(m_ui->formatCombo->whatBecameOfTheFile()) : kept;
}

bool FOLExportFiles::mayReplace(const QString &path)
{
    const QFileInfo existing(path);
    if (!m_ui->formatCombo->confirmOverwrite() || !existing.exists() || existing.isDir() ||
        FOLMessageBox::alreadyExists(messageParent(), FOLMessageBox::File, path,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::NoButton) == QMessageBox::Yes)
        return true;
    // What was written before it stays, as it would written in place.
    QString reason;
    QString failedAt;
    if (!placeStaged(&reason, &failedAt)) {
        tellWriteFailed(failedAt, reason);
        return false;
    }
    tellNotReplaced(path);
    return false;
}

int FOLExportFiles::survey(FOLProjectModel *model, const QModelIndex &index, FOLMissingDocuments &missing,
                           QStringList &notTexts) const
{
    if (!model)
        return 0;
    int written = 0;
    if (model->hasChildren(index) || model->isFolder(index))
        ++written;
    {
        const FOLHeldDocument text(model, index);
        if (text && !missing.leavesOut(text.get()))
            ++written;
        // (A selected folder's selected children are met twice here.)
        const QString notText = text ? QString() : notATextLine(model, index);
        if (!notText.isEmpty() && !notTexts.contains(notText))
            notTexts << notText;
    }
    if (m_ui->exportNotes->isChecked()) {
        const FOLHeldDocument notes(model, index, FOLHeldDocument::Notes);
        if (notes && !missing.leavesOut(notes.get()))
            ++written;
    }
    // The metadata file is written all the same; its synopsis is named.
    if (m_ui->exportMetaData->isChecked()) {
        missing.leavesOutSynopsis(model, index);
        ++written;
    }
    const int children = model->rowCount(index);
    for (int row = 0; row < children; ++row)
        written += survey(model, model->index(row, 0, index), missing, notTexts);
    return written;
}

QString FOLExportFiles::notATextLine(const FOLProjectModel *model, const QModelIndex &index)
{
    QString title = model->title(index);
    if (title.isEmpty())
        title = tr("Untitled");
    switch (model->type(index)) {
    case BinderItemType::Image:
        return tr("\"%1\" (a picture)").arg(title);
    case BinderItemType::PDF:
        return tr("\"%1\" (a PDF document)").arg(title);
    case BinderItemType::Media:
        return tr("\"%1\" (a sound or video file)").arg(title);
    case BinderItemType::WebArchive:
        return tr("\"%1\" (a web page)").arg(title);
    case BinderItemType::Other:
        return tr("\"%1\" (a file)").arg(title);
    default:
        // Texts and folders have a text, whether or not it could be read.
        return QString();
    }
}

QString FOLExportFiles::metaDataText(const FOLProjectModel *model, const QModelIndex &index)
{
    const Status status = model->status(index);
    const Label label = model->label(index);
    const QChar lineEnd = QLatin1Char('\n');
    return tr("Created: ") + longDate(model->created(index)) + lineEnd + tr("Modified: ") +
           longDate(model->modified(index)) + lineEnd + tr("Status: ") +
           (status.ID == -1 ? QString() : status.title) + lineEnd + tr("Label: ") +
           (label.ID == -1 ? QString() : label.title) + lineEnd + tr("Keywords: ") +
           model->keywordTitles(index).join(QStringLiteral(", ")) + lineEnd + tr("Synopsis: ") +
           synopsisOf(model, index);
}

QString FOLExportFiles::synopsisOf(const FOLProjectModel *model, const QModelIndex &index)
{
    // A synopsis whose file could not be read is no empty one.
    const BinderItem *item = model->itemForIndex(index);
    if (item && !model->unreadableSynopsisText(index).isEmpty())
        return tr("[not exported: %1]").arg(FOLProjectModel::unreadableReason(item->synopsisDocument));
    // Nor is one cut short a whole one: what was read, then the mark.
    const QString synopsis = model->synopsisText(index);
    if (!model->readInPartSynopsisText(index).isEmpty()) {
        item = model->itemForIndex(index);
        return synopsis + QLatin1Char(' ') + readInPartMark(item ? item->synopsisDocument : nullptr);
    }
    return synopsis;
}

QString FOLExportFiles::readInPartMark(const QTextDocument *document)
{
    if (!FOLProjectModel::readInPart(document))
        return QString();
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    QString why = read.problem.trimmed();
    if (why.isEmpty())
        why = tr("the reason is not known.");
    const QString fileName = QDir::toNativeSeparators(read.fileName);
    const QString kept = read.keptAs.isEmpty() ? tr("Its file %1 stays as it is.").arg(fileName)
                                               : tr("Its file %1 is kept as it was, as %2.")
                                                     .arg(fileName, QDir::toNativeSeparators(read.keptAs));
    return tr("[read only in part, exported as far as it could be read: %1 %2]").arg(why, kept);
}

void FOLExportFiles::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}
