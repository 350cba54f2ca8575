// What another program with the project open saved into it: its versions
// of the documents and project notes kept beside this window's, and what
// the writer is told of it all once the save is in place or dropped.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectfolders.h"
#include "folprojectlayout.h"
#include "folprojectmodelpendingsave.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "foltextdocument.h"
#include "folxmlreader.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWidget>

namespace {

// The titles of the version of a document or a project note that another
// program saved into fileName, kept beside this window's: the title, and
// when that program saved it, so that the versions of one text kept at
// several saves are told apart; to the minute, and to the second for when
// the binder holds the first already.
QStringList keptVersionTitles(const QString &title, const QString &fileName)
{
    const QString shown = title.isEmpty() ? FOLProjectModel::tr("Untitled") : title;
    const QDateTime saved = QFileInfo(fileName).lastModified();
    if (!saved.isValid())
        return {FOLProjectModel::tr("%1 (as another program saved it)").arg(shown)};
    QStringList titles;
    for (const char *format : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"})
        titles << FOLProjectModel::tr("%1 (as another program saved it, %2)")
                      .arg(shown, saved.toString(QLatin1String(format)));
    return titles;
}

// The titles, quoted and listed.
QString quotedTitles(const QStringList &titles)
{
    return titles.join(FOLProjectModel::tr("\", \"", "between two titles"))
        .prepend(QLatin1Char('"'))
        .append(QLatin1Char('"'));
}

// What the writer is told of a save that found files another program saved
// since this one read them, once the save is in place (saved) or dropped.
QString savedElsewhereText(const QString &projectFile, bool projectFileChanged, const QString &keptAs,
                           int added, int versions, int notesAdded, int noteVersions,
                           const QStringList &notesChanged, const QString &folderTitle,
                           const QStringList &moved, bool saved, const QStringList &versionTitles,
                           const QStringList &noteVersionTitles, int theirVersions,
                           const QStringList &theirVersionNames, const QString &takenIn, bool copy)
{
    // The project notes are named only where one of them changed: a note
    // file written again as it was, or the notes' records written again,
    // is no change of a note.
    const bool documentsChanged =
        added > 0 || versions > 0 || theirVersions > 0 || !moved.isEmpty() || !takenIn.trimmed().isEmpty();
    const bool notesChangedThere = notesAdded > 0 || noteVersions > 0 || !notesChanged.isEmpty();
    QString text;
    if (!projectFileChanged && notesChangedThere && !documentsChanged)
        text = FOLProjectModel::tr("Project notes of the project %1 were changed by another program since "
                                   "Folianter read them: the project is open in two places.")
                   .arg(QDir::toNativeSeparators(QFileInfo(projectFile).absolutePath()));
    else if (projectFileChanged)
        text = FOLProjectModel::tr("The project file %1 was changed by another program since Folianter read "
                                   "it: the project is open in two places.")
                   .arg(QDir::toNativeSeparators(projectFile));
    else
        text = FOLProjectModel::tr("Documents of the project %1 were changed by another program since "
                                   "Folianter read them: the project is open in two places.")
                   .arg(QDir::toNativeSeparators(QFileInfo(projectFile).absolutePath()));
    if (copy) {
        // The copy holds what a save would: the project on disk is as the
        // other program saved it until this window saves it.
        if (!keptAs.isEmpty())
            text += QLatin1Char(' ') + FOLProjectModel::tr("The other program's version was kept as %1.")
                                           .arg(QDir::toNativeSeparators(keptAs));
        if (saved && projectFileChanged && versions == 0 && noteVersions == 0)
            text += QLatin1Char(' ') + FOLProjectModel::tr("Folianter took in what it saved, and made the "
                                                           "copy from the project as this window shows it.");
        else if (saved)
            text += QLatin1Char(' ') + FOLProjectModel::tr("So that nothing either of them saved is lost, "
                                                           "Folianter kept the other program's versions and "
                                                           "made the copy from the project as this window "
                                                           "shows it.");
        else
            text += QLatin1Char(' ') + FOLProjectModel::tr("Folianter could not make the copy.");
    } else if (!keptAs.isEmpty() && saved)
        text += QLatin1Char(' ') + FOLProjectModel::tr("So that nothing either of them saved is lost, the "
                                                       "other program's version was kept as %1, and "
                                                       "Folianter saved the project as this window shows it.")
                                       .arg(QDir::toNativeSeparators(keptAs));
    else if (!keptAs.isEmpty())
        text += QLatin1Char(' ') + FOLProjectModel::tr("The other program's version was kept as %1. "
                                                       "Folianter could not save the project: on disk it is "
                                                       "still as the other program saved it.")
                                       .arg(QDir::toNativeSeparators(keptAs));
    else if (saved && projectFileChanged && versions == 0 && noteVersions == 0)
        text += QLatin1Char(' ') + FOLProjectModel::tr("Folianter took in what it saved, and saved the "
                                                       "project as this window shows it.");
    else if (saved)
        text += QLatin1Char(' ') + FOLProjectModel::tr("So that nothing either of them saved is lost, "
                                                       "Folianter kept the other program's versions and "
                                                       "saved the project as this window shows it.");
    else
        text += QLatin1Char(' ') + FOLProjectModel::tr("Folianter could not save the project: on disk it "
                                                       "is still as the other program saved it.");
    text += takenIn;
    if (added == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The document it added is in the folder \"%1\" at the "
                                                       "end of the Research.")
                                       .arg(folderTitle);
    else if (added > 1)
        text +=
            QLatin1Char(' ') + FOLProjectModel::tr("The %1 documents it added are in the folder \"%2\" at "
                                                   "the end of the Research.")
                                   .arg(QString::number(added), folderTitle);
    if (moved.size() == 1)
        text += QLatin1Char(' ') +
                FOLProjectModel::tr("The other program and this window had each added a document under the "
                                    "same number. Both are kept, each under its own title with its own "
                                    "text: this window's \"%1\" now has a number of its own.")
                    .arg(moved.first());
    else if (moved.size() > 1)
        text += QLatin1Char(' ') +
                FOLProjectModel::tr("The other program and this window had each added documents under the "
                                    "same numbers. All are kept, each under its own title with its own "
                                    "text: this window's %1 documents (%2) now have numbers of their own.")
                    .arg(QString::number(moved.size()),
                         moved.join(FOLProjectModel::tr("\", \"", "between two titles"))
                             .prepend(QLatin1Char('"'))
                             .append(QLatin1Char('"')));
    if (versions == 1)
        text +=
            QLatin1Char(' ') + FOLProjectModel::tr("Its version of a document that this window changed too "
                                                   "is in the folder \"%1\" at the end of the Research, "
                                                   "as %2.")
                                   .arg(folderTitle, quotedTitles(versionTitles));
    else if (versions > 1)
        text +=
            QLatin1Char(' ') + FOLProjectModel::tr("Its versions of %1 documents that this window changed "
                                                   "too are in the folder \"%2\" at the end of the "
                                                   "Research, as %3.")
                                   .arg(QString::number(versions), folderTitle, quotedTitles(versionTitles));
    // Each named by what it is a version of, and its title in the folder.
    if (theirVersions == 1 && theirVersionNames.size() == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The version of a text of this window's that it kept, "
                                                       "as this window had saved it, is in the folder \"%1\" "
                                                       "too: %2.")
                                       .arg(folderTitle, theirVersionNames.first());
    else if (theirVersions == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The version of a text of this window's that it "
                                                       "kept, as this window had saved it, is in the folder "
                                                       "\"%1\" too.")
                                       .arg(folderTitle);
    else if (theirVersions > 1 && theirVersionNames.size() == theirVersions)
        text += QLatin1Char(' ') +
                FOLProjectModel::tr("The versions of %1 texts of this window's that it "
                                    "kept, as this window had saved them, are in the "
                                    "folder \"%2\" too: %3.")
                    .arg(QString::number(theirVersions), folderTitle,
                         theirVersionNames.join(FOLProjectModel::tr("; ", "between versions")));
    else if (theirVersions > 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The versions of %1 texts of this window's that it "
                                                       "kept, as this window had saved them, are in the "
                                                       "folder \"%2\" too.")
                                       .arg(QString::number(theirVersions), folderTitle);
    if (notesAdded == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The project note it added is listed with the project "
                                                       "notes.");
    else if (notesAdded > 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The %1 project notes it added are listed with the "
                                                       "project notes.")
                                       .arg(notesAdded);
    if (noteVersions == 1)
        text +=
            QLatin1Char(' ') + FOLProjectModel::tr("Its version of a project note that this window changed "
                                                   "too is in the folder \"%1\" at the end of the "
                                                   "Research, as %2.")
                                   .arg(folderTitle, quotedTitles(noteVersionTitles));
    else if (noteVersions > 1)
        text += QLatin1Char(' ') +
                FOLProjectModel::tr("Its versions of %1 project notes that this window "
                                    "changed too are in the folder \"%2\" at the end of "
                                    "the Research, as %3.")
                    .arg(QString::number(noteVersions), folderTitle, quotedTitles(noteVersionTitles));
    QStringList changedTitles;
    for (const QString &title : notesChanged)
        changedTitles << (title.isEmpty() ? FOLProjectModel::tr("Untitled") : title);
    if (changedTitles.size() == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("It changed the project note %1: this window shows it "
                                                       "as that program saved it.")
                                       .arg(quotedTitles(changedTitles));
    else if (changedTitles.size() > 1)
        text +=
            QLatin1Char(' ') + FOLProjectModel::tr("It changed %1 project notes (%2): this window shows "
                                                   "them as that program saved them.")
                                   .arg(QString::number(changedTitles.size()), quotedTitles(changedTitles));
    text += QLatin1Char(' ') + FOLProjectModel::tr("Close the project in the other program to work on it in "
                                                   "one place.");
    return text;
}

// What the writer is told of the titles and the items of the other program
// that a save took in: each sentence after a space.
QString
takenInText(const QList<QPair<QString, QString>> &renamed, const QList<QPair<QString, QString>> &bothRenamed,
            const QList<QPair<QString, QString>> &placed, const QList<QPair<QString, QString>> &movedThere,
            const QList<QPair<QString, QString>> &bothMoved, const QList<QPair<QString, QString>> &notMoved)
{
    const auto quoted = [](const QString &title) {
        return QLatin1Char('"') + (title.isEmpty() ? FOLProjectModel::tr("Untitled") : title) +
               QLatin1Char('"');
    };
    const QString between = FOLProjectModel::tr(", ", "between titles");
    QString text;
    if (renamed.size() == 1) {
        text += QLatin1Char(' ') + FOLProjectModel::tr("It renamed %1 to %2: this window took that title.")
                                       .arg(quoted(renamed.first().first), quoted(renamed.first().second));
    } else if (renamed.size() > 1) {
        QStringList titles;
        for (const auto &[before, after] : renamed)
            titles << FOLProjectModel::tr("%1 to %2", "a rename").arg(quoted(before), quoted(after));
        text += QLatin1Char(' ') + FOLProjectModel::tr("It renamed %1 documents (%2): this window took "
                                                       "their titles.")
                                       .arg(QString::number(renamed.size()), titles.join(between));
    }
    if (bothRenamed.size() == 1) {
        text += QLatin1Char(' ') +
                FOLProjectModel::tr("It renamed a document that this window renamed "
                                    "too: this window's title %1 stands; it had "
                                    "named it %2.")
                    .arg(quoted(bothRenamed.first().first), quoted(bothRenamed.first().second));
    } else if (bothRenamed.size() > 1) {
        QStringList ours;
        QStringList theirs;
        for (const auto &[our, their] : bothRenamed) {
            ours << quoted(our);
            theirs << quoted(their);
        }
        text += QLatin1Char(' ') +
                FOLProjectModel::tr("It renamed %1 documents that this window renamed "
                                    "too: this window's titles %2 stand; it had "
                                    "named them %3.")
                    .arg(QString::number(bothRenamed.size()), ours.join(between), theirs.join(between));
    }
    if (!placed.isEmpty()) {
        QStringList titles;
        QStringList parents;
        for (const auto &[title, parent] : placed) {
            titles << quoted(title);
            const QString where = parent.isEmpty() ? FOLProjectModel::tr("the binder") : quoted(parent);
            if (!parents.contains(where))
                parents << where;
        }
        const QString in = parents.join(between);
        if (placed.size() == 1)
            text += QLatin1Char(' ') + FOLProjectModel::tr("It added %1 to %2: this window has it there "
                                                           "too.")
                                           .arg(titles.first(), in);
        else
            text += QLatin1Char(' ') + FOLProjectModel::tr("It added %1 documents (%2) to %3: this window "
                                                           "has them there too.")
                                           .arg(QString::number(placed.size()), titles.join(between), in);
    }
    // Where it moved items to, each named as the box says it.
    if (movedThere.size() == 1) {
        text += QLatin1Char(' ') + FOLProjectModel::tr("It moved %1 to %2: this window has it there too.")
                                       .arg(quoted(movedThere.first().first), movedThere.first().second);
    } else if (movedThere.size() > 1) {
        QStringList moves;
        for (const auto &[title, where] : movedThere)
            moves << FOLProjectModel::tr("%1 to %2", "a move").arg(quoted(title), where);
        text += QLatin1Char(' ') + FOLProjectModel::tr("It moved %1 documents (%2): this window has them "
                                                       "there too.")
                                       .arg(QString::number(movedThere.size()), moves.join(between));
    }
    if (!bothMoved.isEmpty()) {
        QStringList moves;
        for (const auto &[title, where] : bothMoved)
            moves << FOLProjectModel::tr("%1 in %2", "where an item was put").arg(quoted(title), where);
        if (bothMoved.size() == 1)
            text += QLatin1Char(' ') + FOLProjectModel::tr("It moved a document that this window moved "
                                                           "too: this window's place stands; it had put "
                                                           "%1.")
                                           .arg(moves.first());
        else
            text += QLatin1Char(' ') + FOLProjectModel::tr("It moved %1 documents that this window moved "
                                                           "too: this window's places stand; it had put "
                                                           "%2.")
                                           .arg(QString::number(bothMoved.size()), moves.join(between));
    }
    if (notMoved.size() == 1) {
        text += QLatin1Char(' ') + FOLProjectModel::tr("It moved %1 to %2, where this window cannot put it: "
                                                       "it stays where this window has it.")
                                       .arg(quoted(notMoved.first().first), notMoved.first().second);
    } else if (notMoved.size() > 1) {
        QStringList moves;
        for (const auto &[title, where] : notMoved)
            moves << FOLProjectModel::tr("%1 to %2", "a move").arg(quoted(title), where);
        text += QLatin1Char(' ') + FOLProjectModel::tr("It moved %1 documents where this window cannot put "
                                                       "them (%2): they stay where this window has them.")
                                       .arg(QString::number(notMoved.size()), moves.join(between));
    }
    return text;
}

// What the writer is told of the items the other program deleted since
// this window read or wrote the project file: those this window let go too,
// and those it keeps, as it changed them since (without, those of which a
// text this window did not have open is gone); and of those this window
// deleted that the other kept, as it changed them: their titles, and where
// they are now. Each sentence after a space.
QString deletedElsewhereText(const QStringList &deleted, const QStringList &kept, const QStringList &without,
                             const QList<QPair<QString, QString>> &keptThere,
                             const QList<QPair<QString, QList<FOLSnapshotInfo>>> &snapshotsLost)
{
    const auto quoted = [](const QString &title) {
        return QLatin1Char('"') + (title.isEmpty() ? FOLProjectModel::tr("Untitled") : title) +
               QLatin1Char('"');
    };
    const auto quotedAll = [&quoted](const QStringList &titles) {
        QStringList all;
        for (const QString &title : titles)
            all << quoted(title);
        return all.join(FOLProjectModel::tr(", ", "between titles"));
    };
    QString text;
    if (deleted.size() == 1)
        text +=
            QLatin1Char(' ') +
            FOLProjectModel::tr("It deleted %1: this window removed it too.").arg(quoted(deleted.first()));
    else if (deleted.size() > 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("It deleted %1 documents (%2): this window removed "
                                                       "them too.")
                                       .arg(QString::number(deleted.size()), quotedAll(deleted));
    if (kept.size() == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("It deleted %1, which this window changed since: "
                                                       "this window keeps it.")
                                       .arg(quoted(kept.first()));
    else if (kept.size() > 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("It deleted %1 documents that this window changed "
                                                       "since (%2): this window keeps them.")
                                       .arg(QString::number(kept.size()), quotedAll(kept));
    if (without.size() == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("What of %1 this window did not have open (its text, "
                                                       "notes or synopsis) went with that deletion.")
                                       .arg(quoted(without.first()));
    else if (without.size() > 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("What of %1 this window did not have open (their "
                                                       "texts, notes or synopses) went with that deletion.")
                                       .arg(quotedAll(without));
    // Each snapshot by its title and when it was taken.
    for (const auto &[title, snapshots] : snapshotsLost) {
        QStringList named;
        for (const FOLSnapshotInfo &snapshot : snapshots) {
            const QString taken =
                snapshot.date().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            named << (snapshot.title().isEmpty()
                          ? FOLProjectModel::tr("one without a title (taken %1)", "a snapshot").arg(taken)
                          : FOLProjectModel::tr("%1 (taken %2)", "a snapshot")
                                .arg(quoted(snapshot.title()), taken));
        }
        if (snapshots.size() == 1)
            text +=
                QLatin1Char(' ') + FOLProjectModel::tr("The snapshot of %1 went with that deletion and is "
                                                       "lost: %2.")
                                       .arg(quoted(title), named.first());
        else
            text +=
                QLatin1Char(' ') + FOLProjectModel::tr("The %1 snapshots of %2 went with that deletion and "
                                                       "are lost: %3.")
                                       .arg(QString::number(snapshots.size()), quoted(title),
                                            named.join(FOLProjectModel::tr(", ", "between titles")));
    }
    if (keptThere.size() == 1) {
        text += QLatin1Char(' ') + FOLProjectModel::tr("It kept %1, which this window deleted, as it changed "
                                                       "it since: this window has it again, in %2.")
                                       .arg(quoted(keptThere.first().first), keptThere.first().second);
    } else if (keptThere.size() > 1) {
        QStringList places;
        for (const auto &[title, where] : keptThere)
            places << FOLProjectModel::tr("%1 in %2", "where an item was put").arg(quoted(title), where);
        text += QLatin1Char(' ') + FOLProjectModel::tr("It kept %1 documents that this window deleted, as it "
                                                       "changed them since: this window has them again (%2).")
                                       .arg(QString::number(keptThere.size()),
                                            places.join(FOLProjectModel::tr(", ", "between titles")));
    }
    return text;
}

} // namespace

bool FOLProjectModel::keepDocumentsSavedElsewhere(QHash<int, QStringList> *kept)
{
    const QDir docs = docsPathOf(m_path);
    const QList<BinderItem *> loaded = m_loadedItems;
    for (BinderItem *item : loaded) {
        auto stamps = m_documentStamps.find(item->ID);
        if (stamps == m_documentStamps.end())
            continue;
        for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            // Only what this save writes over matters: the rest stays on disk.
            if (!document || document->unchanged() || FOLProjectFolderFormat::documentUnreadable(document))
                continue;
            const int kind = document->kind();
            const QString fileName = docs.filePath(documentFileName(item->ID, kind));
            const FOLFileStamp onDisk = FOLFileStamp::of(fileName);
            if (onDisk == (*stamps)[kind])
                continue;
            (*stamps)[kind] = onDisk;
            if (!onDisk.isValid())
                // Removed by the other program: nothing of it to keep.
                continue;
            const int ID = nextFreeIdentity();
            QString error;
            if (ID < 0) {
                m_saveRefusal =
                    tr("%1: changed by another program, and there is no room in the project to keep its "
                       "version")
                        .arg(QDir::toNativeSeparators(fileName));
                (*stamps)[kind] = FOLFileStamp();
                return false;
            }
            if (!FOLSaveFile::copyFile(fileName, docs.filePath(documentFileName(ID, kind)), &error)) {
                m_saveRefusal = tr("%1: changed by another program, and its version could not be kept (%2)")
                                    .arg(QDir::toNativeSeparators(fileName), error);
                // Looked at again by the next save.
                (*stamps)[kind] = FOLFileStamp();
                return false;
            }
            qWarning() << "the document" << fileName << "was changed by another program; kept as item" << ID;
            kept->insert(ID, keptVersionTitles(item->title, fileName));
        }
    }
    return true;
}

bool FOLProjectModel::keepNotesSavedElsewhere(QHash<int, QStringList> *kept, int *added)
{
    // The notes the list on disk holds now; a damaged list gives those
    // before the damage (the save keeps the list aside as it writes its own).
    ProjectNotesIndex listed;
    {
        // Never a pipe or a device read as the list: it could hang the save.
        FOLRegularFile index(
            QFileInfo(projectNoteFilePath(0)).absoluteDir().filePath(QStringLiteral("index.xml")));
        if (index.open(QIODevice::ReadOnly)) {
            FOLXmlReader reader(&index);
            readProjectNotesIndexXml(reader, listed);
        }
    }
    // The notes this save writes over whose files are no longer the ones
    // this model read or wrote: edited here, or new here and given an ID
    // that the other program gave a new note of its own too. Those this
    // save leaves as they are, not edited here, were shown as the other
    // program saved them before (showUneditedAsSavedElsewhere). The empty
    // note this window gave the project as it opened it is shown as the
    // other's note of that ID, when that holds its writer's words.
    QList<int> changed;
    QList<int> shownAsTheirs;
    for (auto it = m_projectNotes.cbegin(); it != m_projectNotes.cend(); ++it) {
        const QTextDocument *note = it.value();
        if (!note || FOLProjectFolderFormat::documentUnreadable(note))
            continue;
        const FOLFileStamp onDisk = FOLFileStamp::of(projectNoteFilePath(it.key()));
        if (!onDisk.isValid() || onDisk == m_noteStamps.value(it.key()))
            continue;
        const bool edited = m_noteEdits.value(it.key()) != m_noteEditsOnDisk.value(it.key()) ||
                            (FOLProjectFolderFormat::documentReadFailed(note) && note->isModified());
        if (edited || !m_notesListed.contains(it.key()))
            changed << it.key();
    }
    QList<int> theirNew;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        if (!m_notesListed.contains(it.key()) && !m_projectNotes.contains(it.key()))
            theirNew << it.key();
    }
    if (changed.isEmpty() && theirNew.isEmpty())
        return true;

    // The notes the other program added or changed, read as it saved them
    // when first needed.
    ProjectNotes theirs;
    const auto freeTheirs = qScopeGuard([&theirs] { qDeleteAll(theirs); });
    bool theirsRead = false;
    const auto readTheirs = [this, &theirs, &theirsRead] {
        if (theirsRead)
            return;
        FOLProjectFolderFormat reader;
        reader.readProjectNotes(m_path, theirs);
        theirsRead = true;
    };
    // The note that a program gives a project without notes as it opens it,
    // empty, as nobody typed into it or named it.
    const auto untouchedDefault = [](const QTextDocument *note) {
        return note && !FOLProjectFolderFormat::documentUnreadable(note) &&
               !FOLProjectFolderFormat::documentReadFailed(note) && note->isEmpty() &&
               note->metaInformation(QTextDocument::DocumentTitle) == tr("General");
    };

    const QDir docs = docsPathOf(m_path);
    for (int ID : qAsConst(changed)) {
        const QString fileName = projectNoteFilePath(ID);
        const QString ours = m_projectNotes.value(ID)->metaInformation(QTextDocument::DocumentTitle);
        QString error;
        if (m_notesListed.contains(ID)) {
            // A note both changed: the other's version becomes a text in
            // the binder, where the writer sees it beside what else the
            // other program saved.
            // A project whose texts are all empty may have no folder for
            // them yet.
            const int keptID = nextFreeIdentity();
            if (keptID < 0 || !makePathDurable(docs.path(), &error) ||
                !FOLSaveFile::copyFile(fileName, docs.filePath(documentFileName(keptID, 0)), &error)) {
                m_saveRefusal = tr("%1: changed by another program, and its version could not be kept (%2)")
                                    .arg(QDir::toNativeSeparators(fileName), error);
                return false;
            }
            kept->insert(keptID, keptVersionTitles(ours, fileName));
        } else {
            // The other program's is the empty note it gave the project as
            // it opened it, as this window did: no note of its writer's.
            // This window's is that note, as the disk has it; its file is
            // written again only for what the writer typed into it here.
            readTheirs();
            const QTextDocument *their = theirs.value(ID);
            if (untouchedDefault(their)) {
                m_notesListed.insert(ID);
                m_noteStamps.insert(ID, FOLFileStamp::of(fileName));
                if (untouchedDefault(m_projectNotes.value(ID)))
                    m_noteEditsOnDisk.insert(ID, m_noteEdits.value(ID));
                continue;
            }
            // This window's is that empty note, and the other's holds what
            // its writer typed or named: the other's takes its place, and
            // is told as a note it added.
            if (untouchedDefault(m_projectNotes.value(ID)) && their &&
                !FOLProjectFolderFormat::documentUnreadable(their) &&
                !FOLProjectFolderFormat::documentReadFailed(their)) {
                m_notesListed.insert(ID);
                shownAsTheirs << ID;
                ++*added;
                continue;
            }
            // A new note of this window took the ID the other program gave
            // a new note of its own: this window's takes a free ID, to be
            // written there, and the other's stays where it is, listed.
            int freeID = 10;
            while (m_projectNotes.contains(freeID) || listed.contains(freeID) ||
                   QFileInfo::exists(projectNoteFilePath(freeID)))
                ++freeID;
            emit projectNoteAboutToBeRemoved(ID);
            QTextDocument *note = m_projectNotes.take(ID);
            m_noteStamps.remove(ID);
            const quint64 edits = m_noteEdits.take(ID) + 1;
            m_noteEditsOnDisk.remove(ID);
            emit projectNoteRemoved(ID);
            emit projectNoteAboutToBeAdded(freeID);
            m_projectNotes.insert(freeID, note);
            m_noteEdits.insert(freeID, edits);
            emit projectNoteAdded(freeID);
            theirNew << ID;
            continue;
        }
        m_noteStamps.insert(ID, FOLFileStamp::of(fileName));
        qWarning() << "the project note" << fileName << "was changed by another program; kept";
    }
    if (theirNew.isEmpty() && shownAsTheirs.isEmpty())
        return true;
    readTheirs();
    for (int ID : qAsConst(shownAsTheirs)) {
        const QTextDocument *their = theirs.value(ID);
        if (!their || FOLProjectFolderFormat::documentUnreadable(their) ||
            FOLProjectFolderFormat::documentReadFailed(their))
            continue;
        QTextDocument *note = m_projectNotes.value(ID);
        QTextCursor cursor(note);
        cursor.select(QTextCursor::Document);
        cursor.insertFragment(QTextDocumentFragment(their));
        note->setMetaInformation(QTextDocument::DocumentTitle,
                                 their->metaInformation(QTextDocument::DocumentTitle));
        // No undo step brings back the empty note as the writer's.
        note->clearUndoRedoStacks();
        note->setModified(false);
        // Its file holds it as it stands now.
        m_noteEditsOnDisk.insert(ID, m_noteEdits.value(ID));
        m_noteStamps.insert(ID, FOLFileStamp::of(projectNoteFilePath(ID)));
    }
    for (int ID : qAsConst(theirNew)) {
        if (QTextDocument *note = theirs.take(ID)) {
            emit projectNoteAboutToBeAdded(ID);
            setProjectNotes({{ID, note}});
            emit projectNoteAdded(ID);
            ++*added;
        }
    }
    return true;
}

void FOLProjectModel::tellSavedElsewhere(PendingSave &pending, bool saved)
{
    if (!pending.savedElsewhere)
        return;
    const PendingSave::SavedElsewhere told = *pending.savedElsewhere;
    pending.savedElsewhere.reset();
    const QString takenIn = takenInText(told.renamed, told.bothRenamed, told.placed, told.movedThere,
                                        told.bothMoved, told.notMoved) +
                            deletedElsewhereText(told.deletedToo, told.keptChanged, told.keptWithout,
                                                 told.keptThere, told.snapshotsLost) +
                            told.valuesTaken;
    // Saved over a file that holds nothing new (written again as it was,
    // or its entries in another order): there is nothing to tell.
    if (saved && !told.copy && told.keptAs.isEmpty() && takenIn.trimmed().isEmpty() && told.added == 0 &&
        told.versions == 0 && told.noteVersions == 0 && told.notesAdded == 0 && told.theirVersions == 0 &&
        told.moved.isEmpty())
        return;
    // The save may end while the writer types (an autosave, or one that
    // ends in the background): the box never takes the keys meant for the text.
    FOLMessageBox::notifyAside(
        QMessageBox::Warning, qobject_cast<QWidget *>(QObject::parent()),
        tr("Project Changed by Another Program"),
        savedElsewhereText(told.projectFile, told.projectFileChanged, told.keptAs, told.added, told.versions,
                           told.notesAdded, told.noteVersions, told.notesChanged, told.folderTitle,
                           told.moved, saved, told.versionTitles, told.noteVersionTitles, told.theirVersions,
                           told.theirVersionNames, takenIn, told.copy));
}
