// The project model's snapshots of its documents.
#include "folprojectmodel.h"

#include "foldocumentrecords.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folsnapshotdamage.h"
#include "folsnapshotlistnotice.h"
#include "foltextdocument.h"
#include "folxmlvalues.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

#include <algorithm>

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
    // What this window read or wrote of them is as it saw them.
    const auto seen = qScopeGuard([this, item] { rememberSnapshotsSeen(item->ID); });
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
    // What this window read or wrote of them is as it saw them.
    const auto seen = qScopeGuard([this, item] { rememberSnapshotsSeen(item->ID); });
    // Read quietly: a text this refuses is named in the refusal, which is
    // the writer's word of its damage; no notice tells it again.
    FOLTextDocument *text = nullptr;
    {
        const QuietReading quiet(this);
        text = textDocument(index);
    }
    // A text that could not be read holds none of its words: a snapshot of
    // it would stand in the list as an empty version of it.
    if (FOLProjectFolderFormat::documentUnreadable(text)) {
        notePartialReadNamed(text);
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
        notePartialReadNamed(text);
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
            tr("Edited and saved, the text shown is taken as the text of \"%1\" once the project is "
               "opened again, and snapshots of it can be taken then.")
                .arg(title)};
        releaseDocument(text);
        return false;
    }
    // Plain text is the whole text, and its snapshot is taken: the writer
    // hears of its file as from any other reading.
    noticePartialRead(text);
    const bool added = text && m_folderFormat->addSnapshot(m_path, item->ID, snapshot, text);
    releaseDocument(text);
    // A change starts from what could be read of a damaged list.
    noticeSnapshotListDamage(item);
    if (!added)
        return snapshotOperationFailed(tr("%1: the snapshot could not be written").arg(m_path));
    if (!m_listedIDs.contains(item->ID))
        m_snapshotsTakenHere[item->ID].append(snapshot.date());
    else
        m_snapshotsTakenSinceListed[item->ID].append({snapshot.date(), ++m_snapshotsTakenCount});
    m_snapshotsTakenSinceOpened[item->ID].append(snapshot.date());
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
    // What this window read or wrote of them is as it saw them.
    const auto seen = qScopeGuard([this, item] { rememberSnapshotsSeen(item->ID); });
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
    // What this window read or wrote of them is as it saw them.
    const auto seen = qScopeGuard([this, item] { rememberSnapshotsSeen(item->ID); });
    const bool removed = m_folderFormat->removeSnapshot(m_path, item->ID, snapshot);
    // Removed here: never told as gone with another program's deletion.
    if (removed && m_snapshotsSeen.contains(item->ID))
        m_snapshotsSeen[item->ID].list.removeAll(snapshot);
    // Taken and removed here: no change of the writer's is left of it.
    if (removed) {
        const auto taken = m_snapshotsTakenSinceListed.find(item->ID);
        if (taken != m_snapshotsTakenSinceListed.end()) {
            taken->erase(std::remove_if(taken->begin(), taken->end(),
                                        [&snapshot](const SnapshotTaken &one) {
                                            return one.date.toUTC() == snapshot.date().toUTC();
                                        }),
                         taken->end());
            if (taken->isEmpty())
                m_snapshotsTakenSinceListed.erase(taken);
        }
        const auto ever = m_snapshotsTakenSinceOpened.find(item->ID);
        if (ever != m_snapshotsTakenSinceOpened.end()) {
            ever->erase(std::remove_if(ever->begin(), ever->end(),
                                       [&snapshot](const QDateTime &date) {
                                           return date.toUTC() == snapshot.date().toUTC();
                                       }),
                        ever->end());
            if (ever->isEmpty())
                m_snapshotsTakenSinceOpened.erase(ever);
        }
    }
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
    // What this window read or wrote of them is as it saw them.
    const auto seen = qScopeGuard([this, item] { rememberSnapshotsSeen(item->ID); });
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
    // The list names it, and its file is not there: left out of this copy
    // of the project, where a note says so, and it stands in the project
    // the copy was made of; or else deleted or lost.
    if (!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink()) {
        const QString which = snapshot.title().isEmpty()
                                  ? tr("The snapshot of \"%1\" taken %2 is missing.").arg(title, date)
                                  : tr("The snapshot \"%1\" of \"%2\", taken %3, is missing.")
                                        .arg(snapshot.title(), title, date);
        QString from;
        QString why;
        const bool leftOut = snapshotLeftOut(fileName, &from, &why);
        // The project: the folder its Snapshots folder is in.
        const QString source =
            QFileInfo(QFileInfo(QFileInfo(from).absolutePath()).absolutePath()).absolutePath();
        const QString text =
            which + QLatin1Char(' ') +
            (leftOut && FOLDocumentRecords::saysGoneBeforeCopy(why)
                 ? tr("Its file %2 is not there: this copy of the project was made without it, "
                      "as the file it was to be copied from, %1, was already gone (deleted or lost "
                      "from that project). It cannot be shown nor rolled back to here; to have it "
                      "again, put the file back in its place from a backup made before it was lost.")
                       .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(fileName))
             : !leftOut ? tr("Its file %1 is not there: it was deleted or lost after the project "
                             "last had it. It cannot be shown nor rolled back to; to have it "
                             "again, put the file back in its place from a backup of the "
                             "project.")
                              .arg(QDir::toNativeSeparators(fileName))
             : from.isEmpty()
                 ? tr("It was left out of this copy of the project when the copy was made (%1): its "
                      "file %2 is not there. It cannot be shown nor rolled back to here.")
                       .arg(why, QDir::toNativeSeparators(fileName))
                 : tr("It was left out of this copy of the project: it could not be read in %1 when the "
                      "copy was made (%2). It still stands there, as %3. It cannot be shown nor rolled "
                      "back to here; to have it in this copy, make that file readable for your account, "
                      "then copy it to %4.")
                       .arg(QDir::toNativeSeparators(source), why, QDir::toNativeSeparators(from),
                            QDir::toNativeSeparators(fileName)));
        FOLSnapshotDamage::record(document, text, true);
        noticeSnapshotRead(fileName, text, SnapshotMissing);
        return false;
    }
    // Of a file nothing could be read of, nothing is said to be read in part.
    const bool nothing = FOLProjectFolderFormat::holdsNothingRead(document);
    QString text =
        nothing ? (snapshot.title().isEmpty()
                       ? tr("The snapshot of \"%1\" taken %2 could not be read: %3").arg(title, date, problem)
                       : tr("The snapshot \"%1\" of \"%2\", taken %3, could not be read: %4")
                             .arg(snapshot.title(), title, date, problem))
        : snapshot.title().isEmpty()
            ? tr("The snapshot of \"%1\" taken %2 could not be read whole: %3").arg(title, date, problem)
            : tr("The snapshot \"%1\" of \"%2\", taken %3, could not be read whole: %4")
                  .arg(snapshot.title(), title, date, problem);
    text += QLatin1Char(' ') +
            (nothing ? tr("Nothing of it could be read.")
                     : tr("What could be read is shown; the text cannot be rolled back to it.")) +
            QLatin1Char(' ') + tr("Its file %1 stays as it is.").arg(QDir::toNativeSeparators(fileName));
    FOLSnapshotDamage::record(document, text, nothing);
    noticeSnapshotRead(fileName, text, nothing ? SnapshotNotRead : SnapshotReadInPart);
    return false;
}

bool FOLProjectModel::rollBackToSnapshot(const QModelIndex &index, const FOLSnapshotInfo &snapshot)
{
    startSnapshotOperation();
    BinderItem *item = ownItem(index);
    if (!hasSnapshots(item) || !m_folderFormat)
        return false;
    // What this window read or wrote of them is as it saw them.
    const auto seen = qScopeGuard([this, item] { rememberSnapshotsSeen(item->ID); });
    // Read quietly, as for a snapshot taken: the refusal names the text.
    FOLTextDocument *text = nullptr;
    {
        const QuietReading quiet(this);
        text = textDocument(index);
    }
    if (FOLProjectFolderFormat::documentUnreadable(text)) {
        notePartialReadNamed(text);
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
    noticePartialRead(text);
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
    // What this window read or wrote of them is as it saw them.
    const auto seen = qScopeGuard([this, item] { rememberSnapshotsSeen(item->ID); });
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
