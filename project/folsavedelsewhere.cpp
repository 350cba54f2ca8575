// What the writer is told of what another program saved into the project,
// as a save or a copy of it met it.
#include "folsavedelsewhere.h"

#include "folprojectmodel.h"

#include <QDir>
#include <QFileInfo>

namespace {

// What sets a title apart from what tells its item apart from others of that
// title: no project file holds it in a title.
const QChar Apart(0x1f);

// A title, quoted; where another item has that title too, with what tells
// its item apart.
QString quotedTitle(const QString &title)
{
    // The title proper is what stands before the first separator; a title without one comes
    // through whole. Traced for a title made by apart from Notes and Files/7.rtf: shown is Notes,
    // quoted is "Notes", and the result is "Notes" (Files/7.rtf), with the slash turned to a
    // backslash on Windows.
    const QString shown = title.section(Apart, 0, 0);
    // An empty title would leave a bare pair of quotes in the sentence, so a translated word
    // stands in for it, also where the empty title has a file after the separator.
    const QString quoted =
        QLatin1Char('"') + (shown.isEmpty() ? FOLProjectModel::tr("Untitled") : shown) + QLatin1Char('"');
    // The test is on the argument, as shown has already lost the separator and could not tell the
    // two cases apart.
    if (!title.contains(Apart))
        return quoted;
    // Taken from section 1 to the end, so a further separator would stay within the file's part.
    // Title and file go into one arg call, which fills both places in a single pass: a %2 typed in
    // a title stays as it is, where chained calls would take it for a place still to be filled.
    return FOLProjectModel::tr("%1 (%2)", "a title, and the file that tells its item apart from others of it")
        .arg(quoted, QDir::toNativeSeparators(title.section(Apart, 1)));
}

// The titles, quoted and listed.
QString quotedTitles(const QStringList &titles)
{
    // Order and duplicates are kept, so the list in the sentence has as many names as the count
    // given beside it. An empty list gives an empty string.
    QStringList quoted;
    for (const QString &title : titles)
        quoted << quotedTitle(title);
    return quoted.join(FOLProjectModel::tr(", ", "between titles"));
}

// What the writer is told of the titles and the items of the other program
// that a save took in: each sentence after a space.
QString
takenInText(const QList<QPair<QString, QString>> &renamed, const QList<QPair<QString, QString>> &bothRenamed,
            const QList<QPair<QString, QString>> &placed, const QList<QPair<QString, QString>> &movedThere,
            const QList<QPair<QString, QString>> &bothMoved, const QList<QPair<QString, QString>> &notMoved)
{
    // Titles may still carry the separator and a file, so they pass through here before they reach
    // a sentence; put in raw, the control character would end up in the box. The second members of
    // movedThere, bothMoved and notMoved do not pass through: they come already worded as places.
    const auto quoted = [](const QString &title) { return quotedTitle(title); };
    const QString between = FOLProjectModel::tr(", ", "between titles");
    // Stays empty when all six lists are empty, and worthTelling depends on that: it trims the
    // whole text to see whether anything was taken in. Each sentence brings its own leading space
    // because the text is appended right after a full stop.
    QString text;
    // One and several are whole sentences of their own, as a translation may need to change more
    // than the noun. The size test also guards first(), which must not be called on an empty list;
    // with no entries neither branch runs and nothing is said.
    if (renamed.size() == 1) {
        text += QLatin1Char(' ') + FOLProjectModel::tr("It renamed %1 to %2: this window took that title.")
                                       .arg(quoted(renamed.first().first), quoted(renamed.first().second));
    } else if (renamed.size() > 1) {
        // Each pair becomes a phrase of its own before the phrases are joined. Pairs A, B and C, D
        // give: It renamed 2 documents ("A" to "B", "C" to "D").
        QStringList titles;
        for (const auto &[before, after] : renamed)
            titles << FOLProjectModel::tr("%1 to %2", "a rename").arg(quoted(before), quoted(after));
        // The count is made a string so that it can share one arg call with the titles. Filled in
        // by two calls in a row, a title holding a place marker of its own could be altered by the
        // second.
        text += QLatin1Char(' ') + FOLProjectModel::tr("It renamed %1 documents (%2): this window took "
                                                       "their titles.")
                                       .arg(QString::number(renamed.size()), titles.join(between));
    }
    // The pairs here are this window's title first and the other program's second, unlike the
    // before and after of renamed. Filled the other way round, the box would say that the wrong
    // title stands.
    if (bothRenamed.size() == 1) {
        text += QLatin1Char(' ') +
                FOLProjectModel::tr("It renamed a document that this window renamed "
                                    "too: this window's title %1 stands; it had "
                                    "named it %2.")
                    .arg(quoted(bothRenamed.first().first), quoted(bothRenamed.first().second));
    } else if (bothRenamed.size() > 1) {
        // The two lists are filled in step, so the second title of one belongs to the second of
        // the other. That shared order is all that links them in the sentence: nothing may be left
        // out of, or sorted in, just one of them.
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
        // Parents are listed once each, in the order they are first met, while every title is
        // kept. Three items put in A, A and B give three titles but two parents, so the sentence
        // names the places without saying which item went where.
        QStringList parents;
        for (const auto &[title, parent] : placed) {
            titles << quoted(title);
            // An empty parent is told as the binder itself, without quotes, which sets it apart
            // from a folder that happens to bear that title.
            const QString where = parent.isEmpty() ? FOLProjectModel::tr("the binder") : quoted(parent);
            // What is compared is the quoted text, file included. Two parents with the same title
            // therefore stay two entries as long as their files were given with them, and become
            // one if they were not.
            if (!parents.contains(where))
                parents << where;
        }
        const QString in = parents.join(between);
        // With one item there has been one pass through the loop, so both lists hold exactly one
        // entry and the joined parents are a single name.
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
        // The place goes in as it stands, as quoting it again would put marks around wording that
        // is already complete.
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
        // The phrases are built before the size is looked at, as one item and several use the same
        // phrase of a title in a place; just the sentence around it differs.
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
    // The place named is the one the other program chose, not the one the item has here. That is
    // the part the writer could not find out from this window, where the item has not moved.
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
    const auto quoted = [](const QString &title) { return quotedTitle(title); };
    // Quotes each title just as the sentences for one item do, so an item is named alike whether
    // it is told of alone or in a list.
    const auto quotedAll = [&quoted](const QStringList &titles) {
        QStringList all;
        for (const QString &title : titles)
            all << quoted(title);
        return all.join(FOLProjectModel::tr(", ", "between titles"));
    };
    // The order runs from the items that went here too, to those kept, to what the kept ones lost,
    // then to lost snapshots, and ends with items that came back. The word It at the start of
    // several sentences is the other program, which the opening of savedElsewhereText names before
    // this text is appended.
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
    // These items are among those this window keeps, so a title can be told of twice: once as
    // kept, and here for the part of it that is gone. For several, the titles are listed without a
    // count.
    if (without.size() == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("What of %1 this window did not have open (its text, "
                                                       "notes or synopsis) went with the other program's "
                                                       "deletion of it.")
                                       .arg(quoted(without.first()));
    else if (without.size() > 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("What of %1 this window did not have open (their "
                                                       "texts, notes or synopses) went with the other "
                                                       "program's deletion of them.")
                                       .arg(quotedAll(without));
    // Each snapshot by its title and when it was taken. A folder kept for
    // the items in it is named as deleted nowhere else: each sentence says
    // whose deletion took them.
    for (const auto &[title, snapshots] : snapshotsLost) {
        // Begun anew for each item. Unlike the lists above, which shrink to one sentence, every
        // item with lost snapshots gets its own, because its snapshots have to be named with it.
        QStringList named;
        for (const FOLSnapshotInfo &snapshot : snapshots) {
            // The time is converted before it is formatted, so the writer reads the clock time of
            // this machine whatever zone the snapshot was stored in. The seconds help to tell
            // apart snapshots taken within the same minute.
            const QString taken =
                snapshot.date().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // A snapshot with no title is said to have none. Passed to quotedTitle, it would come
            // out as a quoted word that reads like a title the writer had given it.
            named << (snapshot.title().isEmpty()
                          ? FOLProjectModel::tr("one without a title (taken %1)", "a snapshot").arg(taken)
                          : FOLProjectModel::tr("%1 (taken %2)", "a snapshot")
                                .arg(quoted(snapshot.title()), taken));
        }
        // An entry is expected to bring at least one snapshot: an empty list would take the second
        // sentence, with a count of 0 and nothing after the colon.
        if (snapshots.size() == 1)
            text += QLatin1Char(' ') + FOLProjectModel::tr("The snapshot of %1 went with the other program's "
                                                           "deletion of it and is lost: %2.")
                                           .arg(quoted(title), named.first());
        else
            text += QLatin1Char(' ') + FOLProjectModel::tr("The %1 snapshots of %2 went with the other "
                                                           "program's deletion of it and are lost: %3.")
                                           .arg(QString::number(snapshots.size()), quoted(title),
                                                named.join(FOLProjectModel::tr(", ", "between titles")));
    }
    // These items were deleted here and are back again, so the sentence must say where: the place
    // is the one the item has in this window now, put in as it is worded.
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

// What the writer is told of a save that found files another program saved
// since this one read them, once the save is in place (saved) or dropped.
QString savedElsewhereText(const FOLSavedElsewhere &told, bool saved, const QString &takenIn)
{
    // The references bind to the fields of told and are used within this call alone, so no list is
    // copied. Nothing in told is changed, and the text can be asked for with either outcome.
    const QString &projectFile = told.projectFile;
    const bool projectFileChanged = told.projectFileChanged;
    const QString &keptAs = told.keptAs;
    const int added = told.added;
    const int versions = told.versions;
    const int notesAdded = told.notesAdded;
    const int noteVersions = told.noteVersions;
    const QString &folderTitle = told.folderTitle;
    const QStringList &moved = told.moved;
    const QStringList &versionTitles = told.versionTitles;
    const QStringList &noteVersionTitles = told.noteVersionTitles;
    const int theirVersions = told.theirVersions;
    const QStringList &theirVersionNames = told.theirVersionNames;
    // A backup and a project saved under another name share the wording of a copy from here on.
    // They part again at the closing sentence, where the second one, if made, has left the old
    // project.
    const bool copy = told.kind != FOLSavedElsewhere::Kind::Save;
    // The project notes are named only where one of them changed: a note
    // file written again as it was, or the notes' records written again,
    // is no change of a note.
    const bool documentsChanged =
        added > 0 || versions > 0 || theirVersions > 0 || !moved.isEmpty() || !takenIn.trimmed().isEmpty();
    // Any one of the three is enough. The result matters while the project file itself is
    // unchanged: once that has changed, the opening sentence is about it, whatever happened to the
    // notes.
    const bool notesChangedThere = notesAdded > 0 || noteVersions > 0 || !told.notesChanged.isEmpty();
    // One document or note is told of as one; "documents" only for more.
    const int documentsTold =
        added + versions + theirVersions + int(moved.size()) + int(told.keptThere.size());
    // This sum is not shown; it picks between one note and several in the opening. That opening is
    // used when notesChangedThere holds, so the sum is then at least 1: one note added and two
    // changed make 3 and take the plural.
    const int notesTold = notesAdded + noteVersions + int(told.notesChanged.size());
    // The openings name the folder when the project file was left alone, as naming the file would
    // blame a change on it. The native separators are for display.
    const QString folder = QDir::toNativeSeparators(QFileInfo(projectFile).absolutePath());
    QString text;
    // The opening is chosen in this order: notes alone, then the project file whatever else
    // changed, then documents. If both notes and documents changed beside an unchanged project
    // file, the opening speaks of documents, and the notes are still told of in their own
    // sentences further down.
    if (!projectFileChanged && notesChangedThere && !documentsChanged)
        text = notesTold == 1 ? FOLProjectModel::tr("A project note of the project %1 was changed by another "
                                                    "program since Folianter read it: the project is open in "
                                                    "two places.")
                                    .arg(folder)
                              : FOLProjectModel::tr("Project notes of the project %1 were changed by another "
                                                    "program since Folianter read them: the project is open "
                                                    "in two places.")
                                    .arg(folder);
    else if (projectFileChanged)
        text = FOLProjectModel::tr("The project file %1 was changed by another program since Folianter read "
                                   "it: the project is open in two places.")
                   .arg(QDir::toNativeSeparators(projectFile));
    else
        text = documentsTold == 1
                   ? FOLProjectModel::tr("A document of the project %1 was changed by another "
                                         "program since Folianter read it: the project is open "
                                         "in two places.")
                         .arg(folder)
                   : FOLProjectModel::tr("Documents of the project %1 were changed by another "
                                         "program since Folianter read them: the project is "
                                         "open in two places.")
                         .arg(folder);
    // Next comes the outcome, and one sentence about it is added whichever way the tests fall. For
    // a copy, the name the other version was kept under is a sentence of its own before it, since
    // it holds whether or not the copy was made; for a save the two are worded together, and
    // keptAs is tested first.
    if (copy) {
        // The copy holds what a save would: the project on disk is as the
        // other program saved it until this window saves it.
        if (!keptAs.isEmpty())
            text += QLatin1Char(' ') + FOLProjectModel::tr("The other program's version was kept as %1.")
                                           .arg(QDir::toNativeSeparators(keptAs));
        // Says that all was simply taken in, which holds when the project file changed and no
        // version of a document or note had to be put aside. With versions at 1 the next branch is
        // used, which tells of versions kept. Documents that were merely added make no difference
        // to the choice.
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
    // Goes in without a space or a test, as it is either empty or starts with its own space.
    text += takenIn;
    // The added documents are counted, not named; the folder is where the writer finds them. Its
    // title is put in bare because the quotes belong to the sentence here, and a count of 0 says
    // nothing.
    if (added == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The document it added is in the folder \"%1\" at the "
                                                       "end of the Research.")
                                       .arg(folderTitle);
    else if (added > 1)
        text +=
            QLatin1Char(' ') + FOLProjectModel::tr("The %1 documents it added are in the folder \"%2\" at "
                                                   "the end of the Research.")
                                   .arg(QString::number(added), folderTitle);
    // The quotes are set by hand: for one title they are in the sentence, for several they are in
    // the separator, with one more mark put before and after the whole. A and B are first joined
    // as A", "B and then become "A", "B".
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
    // The count picks the sentence and is printed, while the names come from a list of their own,
    // so whoever fills the struct has to add to both together. The titles are those the versions
    // took in the folder, not those of the documents they belong to.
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
    // Each named by what it is a version of, and its title in the folder;
    // the folder named in full, whatever was said before.
    if (theirVersions == 1 && theirVersionNames.size() == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The version of a text of this window's that it kept, "
                                                       "as this window had saved it, is in the folder \"%1\" "
                                                       "at the end of the Research: %2.")
                                       .arg(folderTitle, theirVersionNames.first());
    else if (theirVersions == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The version of a text of this window's that it "
                                                       "kept, as this window had saved it, is in the folder "
                                                       "\"%1\" at the end of the Research.")
                                       .arg(folderTitle);
    else if (theirVersions > 1 && theirVersionNames.size() == theirVersions)
        text += QLatin1Char(' ') +
                FOLProjectModel::tr("The versions of %1 texts of this window's that it "
                                    "kept, as this window had saved them, are in the "
                                    "folder \"%2\" at the end of the Research: %3.")
                    .arg(QString::number(theirVersions), folderTitle,
                         theirVersionNames.join(FOLProjectModel::tr("; ", "between versions")));
    else if (theirVersions > 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The versions of %1 texts of this window's that it "
                                                       "kept, as this window had saved them, are in the "
                                                       "folder \"%2\" at the end of the Research.")
                                       .arg(QString::number(theirVersions), folderTitle);
    // The number can be passed as it is here: it is the one argument, so there is no title beside
    // it that a further pass could alter.
    if (notesAdded == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The project note it added is listed with the project "
                                                       "notes.");
    else if (notesAdded > 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The %1 project notes it added are listed with the "
                                                       "project notes.")
                                       .arg(notesAdded);
    // Versions of notes are told of apart from those of documents, although both lie in the same
    // folder. Two documents and one note give two sentences, with counts of 2 and 1, and no total
    // of 3.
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
    // Untitled notes get an entry as well, so the size of this list is the number of notes changed
    // and can be printed as the count.
    QStringList changedTitles;
    for (const QString &title : told.notesChanged)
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
    // A project saved under another name leaves this window on the copy:
    // the project the other program has open is no longer this window's.
    if (told.kind == FOLSavedElsewhere::Kind::SaveAs && saved)
        text +=
            QLatin1Char(' ') +
            FOLProjectModel::tr("This window now works on the copy at %1; the project at %2 is left to the "
                                "other program, and this window saves nothing more into it.")
                .arg(QDir::toNativeSeparators(told.copyFolder),
                     QDir::toNativeSeparators(QFileInfo(projectFile).absolutePath()));
    else
        text += QLatin1Char(' ') + FOLProjectModel::tr("Close the project in the other program to work on it "
                                                       "in one place.");
    // By now the text holds at least an opening, an outcome and a closing sentence, so it cannot
    // be used to find out whether there was something to tell. That is the question worthTelling
    // answers.
    return text;
}

// All it took in of the other's titles, items and values.
QString takenInText(const FOLSavedElsewhere &told)
{
    // The six lists of the first call have one and the same type, as do the first three of the
    // second, so a swapped pair would compile and put titles into the wrong sentences. The values
    // come last and are appended as they are, so that text has to bring its own leading space.
    return takenInText(told.renamed, told.bothRenamed, told.placed, told.movedThere, told.bothMoved,
                       told.notMoved) +
           deletedElsewhereText(told.deletedToo, told.keptChanged, told.keptWithout, told.keptThere,
                                told.snapshotsLost) +
           told.valuesTaken;
}

} // namespace

// Packs title and file into one string, so that the lists can stay lists of plain titles;
// quotedTitle splits it again at the first separator. The file should not be empty, or the title
// would be followed by an empty pair of brackets. The result is meant for lists that are quoted
// that way, not for direct display.
QString FOLSavedElsewhere::apart(const QString &title, const QString &file)
{
    return title + Apart + file;
}

// A dropped save is told of whatever the fields hold, and so is a copy, since either one alone
// makes the condition fail. What takenInText puts into words counts by way of its text, so a
// sentence added there is noticed without a change here. The counts tested after it are worded in
// savedElsewhereText instead and do not show in that text, which is why they are asked one by one.
bool FOLSavedElsewhere::worthTelling(bool saved) const
{
    // Saved over a file that holds nothing new (written again as it was,
    // or its entries in another order): there is nothing to tell.
    return !(saved && kind == Kind::Save && keptAs.isEmpty() && takenInText(*this).trimmed().isEmpty() &&
             added == 0 && versions == 0 && noteVersions == 0 && notesAdded == 0 && theirVersions == 0 &&
             moved.isEmpty());
}

// The sentences on what was taken in are built first because savedElsewhereText needs them twice:
// to judge whether documents changed at all, which decides the opening, and to put them in after
// the outcome. The argument must be the outcome as it turned out, as it decides whether the box
// says the project was saved.
QString FOLSavedElsewhere::text(bool saved) const
{
    return savedElsewhereText(*this, saved, takenInText(*this));
}
