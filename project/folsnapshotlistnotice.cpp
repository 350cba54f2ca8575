/*
 * Turns the damage found in an item's snapshot list into sentences for the user. of() has the
 * project's format read the list and returns the damage of that read, or an empty record when
 * there is none to report. notice() and mark() then word such a record: the first at length, with
 * the item's title and the counts, the second briefly and without the title. Both choose their
 * sentences by the kind of damage, the number of unlisted files and, for a list read in part, the
 * number of listed snapshots and whether a copy was kept.
 */
#include "folsnapshotlistnotice.h"

#include "binderitem.h"
#include "folprojectmodel.h"
#include "folsnapshotinfo.h"

#include <QDir>
#include <QFileInfo>

QString FOLSnapshotListNotice::notice(const QString &title,
                                      const FOLProjectFolderFormat::SnapshotListDamage &damage)
{
    const QString fileName = QDir::toNativeSeparators(damage.fileName);
    // Handles a list of which nothing was read. Any kind other than Gone is worded as unreadable
    // here.
    if (damage.kind != FOLProjectFolderFormat::SnapshotListDamage::ReadInPart) {
        const bool gone = damage.kind == FOLProjectFolderFormat::SnapshotListDamage::Gone;
        // Both values go into one arg() call, which fills the places in a single pass. With
        // chained calls, a title containing "%2" would have the problem text inserted into it.
        QString text =
            gone ? tr("The snapshot list of \"%1\" is not there: %2").arg(title, damage.problem)
                 : tr("The snapshot list of \"%1\" could not be read: %2").arg(title, damage.problem);
        text += QLatin1Char(' ');
        if (damage.unlisted == 0)
            text += tr("No snapshot file of it is there either.");
        else if (damage.unlisted == 1)
            text += tr("The one snapshot file beside it is shown, untitled: the title the list gave it is "
                       "not known.");
        else
            text += tr("The %1 snapshot files beside it are shown, untitled: the titles the list gave them "
                       "are not known.")
                        .arg(damage.unlisted);
        // The two cases differ in what a change does: a missing list is written anew, while an
        // unreadable one stays in place and blocks changes to it.
        text +=
            QLatin1Char(' ') +
            (gone ? tr("A change to these snapshots writes a new list of those shown, at %1.").arg(fileName)
                  : tr("The list %1 is left as it is, and no change to these snapshots will replace it "
                       "while it cannot be read; they can still be shown and rolled back to.")
                        .arg(fileName));
        return text;
    }
    QString text = tr("The snapshot list of \"%1\" could not be read whole: %2").arg(title, damage.problem);
    text += QLatin1Char(' ');
    // With 2 listed and 1 unlisted, the text says that the 2 snapshots listed before the break are
    // shown and then adds the one untitled file. With nothing unlisted, the second sentence is
    // left out.
    if (damage.listed == 0)
        text += tr("No snapshot could be read from it.");
    else if (damage.listed == 1)
        text += tr("The one snapshot it lists before that is shown.");
    else
        text += tr("The %1 snapshots it lists before that are shown.").arg(damage.listed);
    if (damage.unlisted == 1)
        text += QLatin1Char(' ') + tr("One snapshot file that the part read does not list is shown as well, "
                                      "untitled.");
    else if (damage.unlisted > 1)
        text += QLatin1Char(' ') + tr("%1 snapshot files that the part read does not list are shown as well, "
                                      "untitled.")
                                       .arg(damage.unlisted);
    // An empty keptAs means that no copy of the damaged list exists, so the text says the list
    // will not be replaced; with a copy, a change may write a new one.
    text +=
        QLatin1Char(' ') +
        (damage.keptAs.isEmpty()
             ? tr("The list %1 could not be copied aside, so no change to these snapshots will replace "
                  "it; they can still be shown and rolled back to.")
                   .arg(fileName)
             : tr("The list %1 is kept as it was, as %2; a change to these snapshots writes a new list of "
                  "those shown.")
                   .arg(fileName, QDir::toNativeSeparators(damage.keptAs)));
    return text;
}

QString FOLSnapshotListNotice::mark(const FOLProjectFolderFormat::SnapshotListDamage &damage)
{
    // An empty file name stands for no damage. This has to come first, because the kind of an
    // empty record says nothing and the code below would still produce a sentence.
    if (damage.fileName.isEmpty())
        return QString();
    if (damage.kind == FOLProjectFolderFormat::SnapshotListDamage::Gone)
        return tr("The snapshot list is not there: %1").arg(damage.problem) + QLatin1Char(' ') +
               (damage.unlisted > 0
                    ? tr("The snapshots are shown untitled, their titles lost; a change to them "
                         "writes a new list.")
                    : tr("No snapshot file of it is there either."));
    if (damage.kind == FOLProjectFolderFormat::SnapshotListDamage::Unreadable)
        return tr("The snapshot list could not be read: %1").arg(damage.problem) + QLatin1Char(' ') +
               (damage.unlisted > 0 ? tr("The snapshots are shown untitled. ") : QString()) +
               tr("No change to the snapshots replaces the list while it cannot be read.");
    // A list read in part that yielded no snapshot is worded as unreadable, since "only in part"
    // would suggest that some were found.
    QString why = damage.listed == 0
                      ? tr("The snapshot list could not be read: %1").arg(damage.problem)
                      : tr("The snapshot list could be read only in part: %1").arg(damage.problem);
    if (damage.unlisted > 0)
        why += QLatin1Char(' ') + tr("Snapshots it does not list are shown untitled.");
    // Without a copy the full path of the list is given; with one, the bare file name is enough,
    // as the sentence says it lies beside the list.
    const QString where =
        damage.keptAs.isEmpty()
            ? tr("Its file %1 could not be copied aside, so no change to these snapshots replaces it.")
                  .arg(QDir::toNativeSeparators(damage.fileName))
            : tr("The list as it was is kept beside it, as %1.").arg(QFileInfo(damage.keptAs).fileName());
    return why + QLatin1Char(' ') + where;
}

FOLProjectFolderFormat::SnapshotListDamage FOLSnapshotListNotice::of(FOLProjectModel *model,
                                                                     const QModelIndex &index)
{
    FOLProjectFolderFormat *format = model ? model->folderFormat() : nullptr;
    // The index must come from this very model, because its type and identity are looked up there.
    // A null model or format, or a foreign index, gives an empty record, for which mark() returns
    // no text.
    if (!format || !index.isValid() || index.model() != model)
        return {};
    const BinderItemType type = model->type(index);
    if (type != BinderItemType::Folder && type != BinderItemType::Text)
        return {};
    QList<FOLSnapshotInfo> list;
    // The list itself is dropped; the read is made for its result. snapshotListDamage() takes no
    // item, so it must be asked straight after the failed read, before another list is read
    // through the same format.
    if (format->snapshotList(model->path(), model->identity(index), list))
        return {};
    return format->snapshotListDamage();
}
