// What another program with the project open saved into it since this
// program read it: found before a save writes over it, kept, and told.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "folcollectionmetadata.h"
#include "follistedvalues.h"
#include "folmessagebox.h"
#include "folprojectfilefacts.h"
#include "folprojectfilenames.h"
#include "folprojectfilereader.h"
#include "folprojectfolderformat.h"
#include "folprojectfolders.h"
#include "folprojectlayout.h"
#include "folprojectmodelpendingsave.h"
#include "folprojectsavelock.h"
#include "folregularfile.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "foltrace.h"
#include "folviewplaces.h"
#include "folxmlreader.h"
#include "folxmlvalues.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QUrl>
#include <QWidget>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>

namespace {

// The name under which a project file that another program saved is kept
// beside it: "<name>.other", or "<name>.<n>.other" when another file holds
// that name; a file of the same bytes there is taken as it is.
QString otherProgramsCopyName(const QString &fileName, bool *same)
{
    QFile current(fileName);
    const QByteArray bytes = current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
    for (int n = 1;; ++n) {
        const QString name =
            n == 1 ? fileName + QStringLiteral(".other") : QStringLiteral("%1.%2.other").arg(fileName).arg(n);
        QFile kept(name);
        if (!kept.exists()) {
            *same = false;
            return name;
        }
        if (!bytes.isEmpty() && kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes) {
            *same = true;
            return name;
        }
    }
}

// Keeps the project file that another program saved beside it; its name in
// kept, and in made whether this call wrote it (a copy of the same bytes
// may be there already). False, told too, when it could not be kept: the
// save then stops.
bool keepProjectFileOfOtherProgram(FOLProjectModel *model, const QString &fileName, QString *kept, bool *made)
{
    QWidget *parent = qobject_cast<QWidget *>(model->QObject::parent());
    bool same = false;
    *kept = otherProgramsCopyName(fileName, &same);
    *made = !same;
    QString error;
    if (!same && !FOLSaveFile::copyFile(fileName, *kept, &error)) {
        qWarning() << "could not keep" << fileName << "saved by another program:" << error;
        FOLMessageBox::notifyAside(
            QMessageBox::Critical, parent, FOLProjectModel::tr("Project Changed by Another Program"),
            FOLProjectModel::tr("The project file %1 was changed by another program since Folianter read it: "
                                "the project is open in two places. Folianter did not save over it, as it "
                                "could not keep the other program's version first (%2). Close the project in "
                                "the other program, then save again.")
                .arg(QDir::toNativeSeparators(fileName), error));
        return false;
    }
    qWarning() << "the project file" << fileName << "was changed by another program; kept as" << *kept;
    return true;
}

// The items a project file lists, by ID: when each was made and its kind,
// which tell one item from another that took the same ID, and its title.
// Where each stands there, in places: its parent, the sibling before it.
// Whether the file was read to its end with every item in it listed, in
// whole: only then does an item missing from the list tell anything.
QHash<int, QString> itemsListedIn(const QString &fileName,
                                  QHash<int, FOLProjectModel::ItemListedElsewhere> *places,
                                  bool *whole = nullptr)
{
    QHash<int, QString> items;
    if (whole)
        *whole = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return items;
    int seen = 0;
    QXmlStreamReader reader(&file);
    int ID = -1;
    QString head;
    // The open items, outermost first (-1: one without a readable ID), and
    // the last item seen in each.
    QVector<int> open;
    QVector<int> lastIn{-1};
    while (!reader.atEnd() && items.size() < 1000000) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("BinderItem") &&
            !open.isEmpty()) {
            open.removeLast();
            lastIn.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("BinderItem")) {
            ++seen;
            const QXmlStreamAttributes attributes = reader.attributes();
            bool ok = false;
            ID = attributes.value(QLatin1String("ID")).toInt(&ok);
            if (!ok || ID < 0)
                ID = -1;
            head = attributes.value(QLatin1String("Created")).toString() + QLatin1Char('\n') +
                   attributes.value(QLatin1String("Type")).toString();
            const int parent = open.isEmpty() ? -1 : open.last();
            if (ID >= 0 && (open.isEmpty() || parent >= 0) && !places->contains(ID)) {
                FOLProjectModel::ItemListedElsewhere &place = (*places)[ID];
                place.parentID = parent;
                place.siblingBefore = lastIn.last();
                place.order = places->size();
            }
            lastIn.last() = ID;
            open << ID;
            lastIn << -1;
        } else if (reader.name() == QLatin1String("Title") && ID >= 0) {
            items.insert(ID, head + QLatin1Char('\n') + reader.readElementText());
            ID = -1;
        }
    }
    if (whole)
        *whole = reader.atEnd() && !reader.hasError() && seen == items.size() && seen == places->size();
    // An item whose parent there is unreadable has no place to go to.
    for (auto it = places->begin(); it != places->end();) {
        if (items.contains(it.key()))
            ++it;
        else
            it = places->erase(it);
    }
    return items;
}

// The items a project file lists, as it has them with their settings,
// under root, by ID; none when the file cannot be read whole.
QHash<int, const BinderItem *> itemsReadFrom(const QByteArray &bytes, const QDir &folder, BinderItem *root)
{
    FOLXmlReader reader(bytes);
    reader.setProjectFolder(folder);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("FolianterProject"))
        return {};
    reader.setVersion(reader.attributes().value(QLatin1String("Version")).toString());
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Binder"))
        return {};
    FOLProjectFileReader fileReader(reader);
    while (reader.readNextStartElement()) {
        if (!fileReader.readBinderItem(root))
            return {};
    }
    if (reader.hasError())
        return {};
    QHash<int, const BinderItem *> items;
    QList<const BinderItem *> parents{root};
    while (!parents.isEmpty()) {
        for (const BinderItem *item : parents.takeLast()->children) {
            items.insert(item->ID, item);
            parents << item;
        }
    }
    return items;
}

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

// Every title the binder holds.
QSet<QString> titlesIn(const QAbstractItemModel *model)
{
    QSet<QString> titles;
    QList<QModelIndex> parents{QModelIndex()};
    while (!parents.isEmpty()) {
        const QModelIndex parent = parents.takeLast();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            titles.insert(index.data().toString());
            parents << index;
        }
    }
    return titles;
}

// Whether a title is one that keptVersionTitle gives (another program's
// save gave it to its own version of a text of this window's).
bool isKeptVersionTitle(const QString &title)
{
    static const QRegularExpression forms = [] {
        QStringList patterns;
        for (const QString &form : {FOLProjectModel::tr("%1 (as another program saved it, %2)"),
                                    FOLProjectModel::tr("%1 (as another program saved it)")})
            patterns << QRegularExpression::escape(form)
                            .replace(QLatin1String("\\%1"), QLatin1String(".+"))
                            .replace(QLatin1String("\\%2"), QLatin1String(".+"));
        return QRegularExpression(QStringLiteral("\\A(?:%1)\\z").arg(patterns.join(QLatin1Char('|'))),
                                  QRegularExpression::DotMatchesEverythingOption);
    }();
    return forms.match(title).hasMatch();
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
                           const QString &folderTitle, const QStringList &moved, bool saved,
                           const QStringList &versionTitles, const QStringList &noteVersionTitles,
                           int theirVersions, const QString &takenIn, bool copy)
{
    QString text;
    if (!projectFileChanged && added == 0 && versions == 0)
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
    if (theirVersions == 1)
        text += QLatin1Char(' ') + FOLProjectModel::tr("The version of a text of this window's that it "
                                                       "kept, as this window had saved it, is in the folder "
                                                       "\"%1\" too.")
                                       .arg(folderTitle);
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
                             const QList<QPair<QString, QString>> &keptThere)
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

// Points the internal links of a document that lead to one item ID at
// another, as one step of its editing; whether any did.
bool followMovedItem(QTextDocument *document, int from, int to)
{
    if (!document)
        return false;
    QTextCursor cursor(document);
    bool followed = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || FOLTextDocument::internalLinkTarget(fragment.charFormat()) != from)
                continue;
            if (!followed)
                cursor.beginEditBlock();
            followed = true;
            QTextCursor range(document);
            range.setPosition(fragment.position());
            range.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat link;
            link.setAnchorHref(QString::number(to));
            range.mergeCharFormat(link);
        }
    }
    if (followed)
        cursor.endEditBlock();
    return followed;
}

// The item's flag of whether it has its file of a kind (text, notes, synopsis).
bool &hasFileOfKind(BinderItem *item, int kind)
{
    return kind == 0 ? item->hasTextFile : kind == 1 ? item->hasNotesFile : item->hasSynopsisFile;
}

// Shows in the document (an item's, or a project note) what was read into
// theirs, as one change its views follow; an item's document counts as
// unedited, as it was read. Its undo steps go: undone, they would bring
// back the text the other program replaced, and the next save would write
// it over the other's words unseen, as the writer's own. Pictures go with
// it under names of their own, never those of pictures the document held.
// Each view keeps its cursor where it was (within the new text) and stays
// scrolled where it was.
void showAsRead(QTextDocument *document, QTextDocument *theirs)
{
    FOLViewPlaces places(document);
    auto *itemDocument = qobject_cast<FOLTextDocument *>(document);
    if (itemDocument)
        QObject::disconnect(itemDocument, &QTextDocument::contentsChanged, itemDocument,
                            &FOLTextDocument::forwardContentsChanged);
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    if (itemDocument && itemDocument->kind() == FOLTextDocument::Synopsis) {
        cursor.insertText(theirs->toPlainText());
    } else {
        QHash<QString, QString> renamed;
        QList<QPair<QTextCursor, QTextImageFormat>> pictures;
        for (QTextBlock block = theirs->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                    continue;
                QTextImageFormat picture = fragment.charFormat().toImageFormat();
                const QString name = picture.name();
                QString &ownName = renamed[name];
                if (ownName.isEmpty()) {
                    const QImage image = FOLTextDocument::pictureResource(theirs, name);
                    if (image.isNull())
                        continue;
                    int n = 1;
                    do
                        ownName = QStringLiteral("%1-shown-%2").arg(name).arg(n++);
                    while (document->resource(QTextDocument::ImageResource, QUrl(ownName)).isValid());
                    document->addResource(QTextDocument::ImageResource, QUrl(ownName), image);
                }
                QTextCursor range(theirs);
                range.setPosition(fragment.position());
                range.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                picture.setName(ownName);
                pictures.append({range, picture});
            }
        }
        for (const auto &picture : qAsConst(pictures))
            QTextCursor(picture.first).setCharFormat(picture.second);
        cursor.insertFragment(QTextDocumentFragment(theirs));
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    if (itemDocument) {
        QObject::connect(itemDocument, &QTextDocument::contentsChanged, itemDocument,
                         &FOLTextDocument::forwardContentsChanged);
        itemDocument->setUnchanged(true);
    }
    document->setModified(false);
    places.restore();
}

} // namespace

// Another program with the project open may be saving it: its save
// ends first, and this one then sees what it saved. A document or a
// project file that is no longer the one this model read or wrote last
// was saved by such a program (the writer was warned that the project
// is open, and opened it all the same). What that program saved is
// never written over unseen: its files are kept, the documents it added
// are taken into the binder, and the writer is told.
bool FOLProjectModel::lookAtWhatOthersSaved(PendingSave &pending)
{
    // What the look takes in is written by this save: no change left to save.
    const quint64 changesBefore = m_changeCount;
    const auto taken = qScopeGuard([this, &pending, changesBefore] {
        if (pending.changeCount == changesBefore)
            pending.changeCount = m_changeCount;
    });
    const QString &path = m_path;
    pending.lock = std::make_shared<FOLProjectSaveLock>(projectDirectory(path).absolutePath());
    if (!pending.lock->isHeld()) {
        m_saveRefusal = tr("%1: another program is saving this project; save again once it is done")
                            .arg(QDir::toNativeSeparators(projectDirectory(path).absolutePath()));
        pending.lock.reset();
        return false;
    }
    const QString fileName = findProjectFile(projectDirectory(path));
    QString keptAs;
    const FOLFileStamp onDisk = FOLFileStamp::of(fileName);
    // A save that stops before anything is written looks at the same
    // project file again, and takes in what it holds then.
    const FOLFileStamp lookedFrom = m_projectFileStamp;
    QHash<int, QString> theirs;
    QHash<int, ItemListedElsewhere> theirItems;
    QList<QPair<BinderItem *, QString>> renamed;
    QList<QPair<QString, QString>> bothRenamed;
    // The items the other program deleted that this save lets go too, the
    // outermost of each branch, and the titles of those it keeps.
    QList<BinderItem *> deletedToo;
    QStringList keptChanged;
    // Those of them of which a text this window did not have in memory is
    // gone with the other's deletion.
    QStringList keptWithout;
    // Their project file's bytes, and whether its copy beside it was made
    // by this look.
    QByteArray theirBytes;
    bool keptHere = false;
    std::unique_ptr<BinderItem> theirRoot;
    QString valuesTaken;
    std::unique_ptr<FOLProjectModel> theirModel;
    auto stop = [&] {
        m_projectFileStamp = lookedFrom;
        pending.lock.reset();
        // What the window took in of the other's save before it stopped
        // (titles, values) stays, as the disk holds it too: the writer
        // hears of it now, with the save that failed, not from a window
        // that changed unexplained. The next look finds it taken already.
        if (!renamed.isEmpty() || !valuesTaken.isEmpty()) {
            PendingSave::SavedElsewhere told;
            told.projectFile = fileName;
            told.keptAs = keptAs;
            told.projectFileChanged = true;
            for (const auto &[item, before] : qAsConst(renamed))
                told.renamed << qMakePair(before, item->title);
            told.bothRenamed = bothRenamed;
            told.valuesTaken = valuesTaken;
            pending.savedElsewhere = told;
        }
        return false;
    };
    if (m_projectFileStamp.isValid() && onDisk.isValid() && onDisk != m_projectFileStamp) {
        if (!keepProjectFileOfOtherProgram(this, fileName, &keptAs, &keptHere))
            return stop();
        m_projectFileStamp = onDisk;
        m_projectFileChanged = true;
        bool theirsWhole = false;
        theirs = itemsListedIn(keptAs, &theirItems, &theirsWhole);
        FOLRegularFile kept(keptAs);
        if (kept.open(QIODevice::ReadOnly))
            theirBytes = kept.readAll();
        if (kept.error() != QFileDevice::NoError)
            theirBytes.clear();
        // What the items it added hold besides their titles is taken too.
        theirRoot = std::make_unique<BinderItem>(-1, nullptr);
        const QHash<int, const BinderItem *> read =
            itemsReadFrom(theirBytes, projectDirectory(path), theirRoot.get());
        for (auto it = theirItems.begin(); it != theirItems.end(); ++it)
            it->read = read.value(it.key());
        QSet<int> listed;
        for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
            listed.insert(it.key());
            ItemListedElsewhere &item = theirItems[it.key()];
            item.created = parseDateTime(it.value().section(QLatin1Char('\n'), 0, 0));
            item.type = static_cast<BinderItemType>(
                itemTypeNames().value(it.value().section(QLatin1Char('\n'), 1, 1)));
            item.title = it.value().section(QLatin1Char('\n'), 2);
        }
        // Every ID the other program's project file lists is its item's:
        // none is given to what this save keeps or makes.
        for (int ID : qAsConst(listed))
            m_usedIDs.insert(ID);
        // Each program gave an item it made the same free ID, neither
        // knowing of the other's: theirs is on disk under it already, so
        // this window's takes another before any of its files is written.
        // The titles of those that moved are told by the box of the save
        // that is written, whether this one or, when it stops, the next.
        if (!moveOwnItemsOffTheirIDs(listed, &m_movedUntold))
            return stop();
        // A title the other program gave an item since this window read or
        // wrote the project file: taken, unless this window gave the item
        // one of its own since, which stands (and the writer is told).
        forEachItem([&](BinderItem *item) {
            const auto listedHere = m_listedIDs.constFind(item->ID);
            const auto other = theirs.constFind(item->ID);
            if (listedHere == m_listedIDs.cend() || other == theirs.cend() ||
                other->section(QLatin1Char('\n'), 0, 1) !=
                    formatDateTime(item->created) + QLatin1Char('\n') +
                        itemTypeNames().name(static_cast<int>(item->type)))
                return;
            const QString theirTitle = other->section(QLatin1Char('\n'), 2);
            const QString &listedTitle = *listedHere;
            if (theirTitle == listedTitle || theirTitle == item->title)
                return;
            // A save names an untitled item "Untitled" where the option asks
            // for it: that is no title given here.
            if (item->title == listedTitle || (listedTitle.isEmpty() && item->title == tr("Untitled")))
                renamed << qMakePair(item, theirTitle);
            else
                bothRenamed << qMakePair(item->title, theirTitle);
        });
        for (auto &[item, title] : renamed) {
            qWarning() << "item" << item->ID << "was renamed by another program to" << title;
            const QString before = item->title;
            setTitle(indexForItem(item), title);
            title = before;
        }
        // An item this window's project file listed that the other's lists
        // no more: the other program deleted it since (emptied the Trash).
        // Unless this window changed it since (its title, its place, a text
        // of it, or any file of it is on disk again), this save lets it go
        // too, as the other did: written again, it would come back here,
        // and to the other program as a document it never had. Its files
        // are gone already; none is written or removed here. A branch goes
        // only whole: an item kept here keeps the folders that hold it. A
        // list read in part tells nothing of what is missing from it.
        if (theirsWhole) {
            const auto valuesChangedHere = [this](const BinderItem *item) {
                if (!m_listedValues)
                    return false;
                const auto listed = m_listedValues->items.constFind(item->ID);
                if (listed == m_listedValues->items.cend())
                    return false;
                const FOLListedValues::Item now =
                    FOLListedValues::itemOf(*item, m_keywordModel, m_labels, m_statuses);
                for (int value = 0; value < FOLListedValues::ValueCount; ++value) {
                    if (!FOLListedValues::same(static_cast<FOLListedValues::Value>(value), now, *listed))
                        return true;
                }
                // A field without a value is an empty one.
                const QStringList fields = now.customMetaData.keys() + listed->customMetaData.keys();
                return std::any_of(fields.cbegin(), fields.cend(), [&now, &listed](const QString &field) {
                    return now.customMetaData.value(field) != listed->customMetaData.value(field);
                });
            };
            const auto changedHere = [this, &valuesChangedHere](BinderItem *item) {
                const QString listedTitle = m_listedIDs.value(item->ID);
                if (item->title != listedTitle && !(listedTitle.isEmpty() && item->title == tr("Untitled")))
                    return true;
                const int parentID = !item->parent || item->parent == m_rootItem ? -1 : item->parent->ID;
                if (parentID != m_listedParents.value(item->ID, -2))
                    return true;
                for (FOLTextDocument *document :
                     {item->textDocument, item->notesDocument, item->synopsisDocument}) {
                    if (document && !document->unchanged())
                        return true;
                }
                // A value the writer gave it here (a label, a status, a
                // keyword, a field, a setting of the compile) is a change
                // as much as one to its text.
                if (valuesChangedHere(item))
                    return true;
                return itemFilesExist(m_path, item->ID);
            };
            // Parents before their items: walked backwards, an item's
            // items are settled before it.
            QList<BinderItem *> items;
            forEachItem([&items](BinderItem *item) { items << item; });
            QSet<BinderItem *> goes;
            QSet<BinderItem *> stays;
            for (auto it = items.crbegin(); it != items.crend(); ++it) {
                BinderItem *item = *it;
                if (!m_listedIDs.contains(item->ID) || theirs.contains(item->ID) ||
                    isRootFolderType(item->type)) {
                    stays.insert(item);
                    continue;
                }
                if (changedHere(item)) {
                    keptChanged.prepend(item->title);
                    const QDir docs = docsPathOf(m_path);
                    FOLTextDocument *documents[3] = {item->textDocument, item->notesDocument,
                                                     item->synopsisDocument};
                    for (int kind = 0; kind < 3; ++kind) {
                        // Read here before its file went, it is written again.
                        const bool read =
                            documents[kind] && m_documentStamps.value(item->ID).value(kind).isValid();
                        if (!read && hasFileOfKind(item, kind) &&
                            !QFileInfo::exists(docs.filePath(documentFileName(item->ID, kind)))) {
                            keptWithout.prepend(item->title);
                            break;
                        }
                    }
                    stays.insert(item);
                    continue;
                }
                if (std::any_of(item->children.cbegin(), item->children.cend(),
                                [&stays](BinderItem *child) { return stays.contains(child); }))
                    stays.insert(item);
                else
                    goes.insert(item);
            }
            for (BinderItem *item : qAsConst(items)) {
                if (goes.contains(item) && !goes.contains(item->parent))
                    deletedToo << item;
            }
        }
        valuesTaken = takeValuesSavedElsewhere(keptAs, &theirModel);
    }
    // A text this window has in memory as it read or wrote it, whose file
    // is gone since the other program saved (it moved or removed it): this
    // save writes it again, so that what the window shows as saved is on
    // disk. Without another program's save, a file gone is not the
    // window's to put back unasked.
    const auto going = [&deletedToo](BinderItem *item) {
        for (; item; item = item->parent) {
            if (deletedToo.contains(item))
                return true;
        }
        return false;
    };
    for (BinderItem *item : keptAs.isEmpty() ? QList<BinderItem *>() : m_loadedItems) {
        const auto stamps = m_documentStamps.constFind(item->ID);
        if (stamps == m_documentStamps.cend() || going(item))
            continue;
        for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            if (!document || !document->unchanged() || FOLProjectFolderFormat::documentUnreadable(document))
                continue;
            const int kind = document->kind();
            if (stamps->value(kind).isValid() &&
                !FOLFileStamp::of(docsPathOf(m_path).filePath(documentFileName(item->ID, kind))).isValid())
                document->setUnchanged(false);
        }
    }
    // What this save leaves as it is, not edited here, the window shows as
    // the other program saved it, as the disk holds it after the save.
    showUneditedAsSavedElsewhere();
    if (!keepDocumentsSavedElsewhere(&pending.keptVersions))
        return stop();
    // An item both know of that the other's project file lists as another
    // (made at another time, or of another kind; a title the other program
    // gave it makes no other item of it: that is a rename): what the
    // other's item has on disk and this one's item lacks goes to an ID of
    // its own, to be gathered. The files of an item both know stay under
    // its ID, and this window knows of those the other program wrote.
    if (!keptAs.isEmpty()) {
        const QDir docs = docsPathOf(m_path);
        QList<BinderItem *> ours;
        forEachItem([&](BinderItem *item) {
            const auto other = theirs.constFind(item->ID);
            if (other == theirs.constEnd() || m_loadedItems.contains(item))
                return;
            if (other->section(QLatin1Char('\n'), 0, 1) !=
                formatDateTime(item->created) + QLatin1Char('\n') +
                    itemTypeNames().name(static_cast<int>(item->type))) {
                ours << item;
                return;
            }
            for (int kind = 0; kind < 3; ++kind) {
                bool &claimed = hasFileOfKind(item, kind);
                if (!claimed && FOLFileStamp::of(docs.filePath(documentFileName(item->ID, kind))).isValid())
                    claimed = true;
            }
        });
        for (BinderItem *item : qAsConst(ours)) {
            for (int kind = 0; kind < 3; ++kind) {
                const bool claimed = hasFileOfKind(item, kind);
                const QString fileName = docs.filePath(documentFileName(item->ID, kind));
                if (claimed || !FOLFileStamp::of(fileName).isValid())
                    continue;
                const int ID = nextFreeIdentity();
                QString error;
                if (ID < 0 ||
                    ::rename(QFile::encodeName(fileName).constData(),
                             QFile::encodeName(docs.filePath(documentFileName(ID, kind))).constData()) != 0 ||
                    !syncFolder(docs.path(), &error))
                    qWarning() << "could not set aside" << fileName << "of another program's item" << error;
            }
        }
    }
    int notesAdded = 0;
    if (!keepNotesSavedElsewhere(&pending.keptNoteVersions, &notesAdded))
        return stop();
    // What the other program deleted goes here too, now that the save goes
    // on: the binder and any editor of it follow, and its documents leave
    // memory unwritten. Nothing on disk is removed.
    QStringList deletedTitles;
    for (BinderItem *item : qAsConst(deletedToo)) {
        const QModelIndex index = indexForItem(item);
        if (!index.isValid())
            continue;
        QList<BinderItem *> branch{item};
        for (int at = 0; at < branch.size(); ++at)
            branch += branch.at(at)->children;
        for (BinderItem *each : qAsConst(branch)) {
            for (FOLTextDocument *document :
                 {each->textDocument, each->notesDocument, each->synopsisDocument}) {
                if (document) {
                    document->setUnchanged(true);
                    document->setModified(false);
                }
            }
        }
        // Told apart from it as deleteItemFiles tells them.
        QList<QPair<int, QString>> IDs;
        for (const BinderItem *each : qAsConst(branch))
            IDs.append({each->ID, formatDateTime(each->created) + QLatin1Char('\n') +
                                      itemTypeNames().name(static_cast<int>(each->type)) + QLatin1Char('\n') +
                                      QString::number(m_listedParents.value(each->ID, -1)) +
                                      QLatin1Char('\n') + m_listedIDs.value(each->ID)});
        qWarning() << "item" << item->ID << "was deleted by another program; let go here too";
        deletedTitles << item->title;
        const int row = index.row();
        BinderItem *parentItem = item->parent;
        beginRemoveRows(index.parent(), row, row);
        delete parentItem->children.takeAt(row);
        endRemoveRows();
        for (const auto &[ID, head] : qAsConst(IDs)) {
            if (m_searchIndex)
                m_searchIndex->removeItem(ID);
            m_documentStamps.remove(ID);
            m_removedIDs.insert(ID, head);
        }
    }
    if (!deletedToo.isEmpty()) {
        dropUnknownCollectionIDs();
        m_projectFileChanged = true;
    }
    if (keptAs.isEmpty() && pending.keptVersions.isEmpty() && pending.keptNoteVersions.isEmpty() &&
        notesAdded == 0)
        return true;
    PendingSave::SavedElsewhere told;
    told.notesAdded = notesAdded;
    told.projectFile = fileName;
    told.keptAs = keptAs;
    told.projectFileChanged = !keptAs.isEmpty();
    told.moved = m_movedUntold;
    m_movedUntold.clear();
    for (const auto &[item, before] : qAsConst(renamed))
        told.renamed << qMakePair(before, item->title);
    told.bothRenamed = bothRenamed;
    told.deletedToo = deletedTitles;
    told.keptChanged = keptChanged;
    told.keptWithout = keptWithout;
    told.valuesTaken = valuesTaken;
    // The versions of this window's texts that the other program kept, as
    // this window had saved them, at a save of its own: items its project
    // file lists that this window does not know, but no document it added.
    for (auto it = theirItems.cbegin(); it != theirItems.cend(); ++it) {
        if (it->type != BinderItemType::Folder && !m_listedIDs.contains(it.key()) &&
            !indexForIdentity(it.key()).isValid() && isKeptVersionTitle(it->title))
            ++told.theirVersions;
    }
    told.folderTitle = tr("Saved by Another Program %1").arg(QDate::currentDate().toString(Qt::ISODate));
    // The items this window deleted that the other program kept, as it
    // changed them since: taken in again, and told as such, not as added.
    QSet<int> deletedHere;
    for (auto it = m_removedIDs.cbegin(); it != m_removedIDs.cend(); ++it) {
        if (theirItems.contains(it.key()))
            deletedHere.insert(it.key());
    }
    // What this window knows of the project file: the versions it read or
    // wrote, and those of the other's it met before.
    const auto knownVersions = [this]() -> FOLProjectFileFacts & {
        if (!m_projectFileKnown) {
            m_projectFileKnown = std::make_shared<FOLProjectFileFacts>();
            m_projectFileKnown->add(FOLProjectFileFacts(m_projectFileOpened));
            m_projectFileKnown->add(FOLProjectFileFacts(m_projectFileListed));
            m_projectFileOpened.clear();
            m_projectFileListed.clear();
        }
        return *m_projectFileKnown;
    };
    // One of them that it left under its title and in its place, but gave
    // a value since (a label, a status, a keyword, a field) that no version
    // this window knows gave it, it changed too: taken in again as well.
    if (!deletedHere.isEmpty() && !theirBytes.isEmpty()) {
        const QStringList leftOut = FOLProjectFileFacts::leftOut(
            knownVersions(), FOLProjectFileFacts(theirBytes), FOLProjectFileFacts(projectFileBytes()));
        for (int ID : qAsConst(deletedHere)) {
            const QString head = theirs.value(ID);
            const QString item = QStringLiteral("%1 %2 %3 ")
                                     .arg(QString::number(ID), head.section(QLatin1Char('\n'), 0, 0),
                                          head.section(QLatin1Char('\n'), 1, 1));
            if (std::any_of(leftOut.cbegin(), leftOut.cend(), [&item](const QString &piece) {
                    return piece.startsWith(item) && piece != item + QLatin1String("in") &&
                           piece != item + QLatin1String("Title");
                }))
                m_removedIDs.remove(ID);
        }
    }
    // The items it added are taken in with all it gave them.
    QSet<int> known;
    if (theirModel)
        forEachItem([&known](const BinderItem *item) { known.insert(item->ID); });
    const int gathered =
        keptAs.isEmpty() && pending.keptVersions.isEmpty() && pending.keptNoteVersions.isEmpty()
            ? 0
            : gatherUnlistedDocuments(told.folderTitle, theirItems, &told.placed);
    for (int ID : qAsConst(deletedHere)) {
        const QModelIndex index = indexForIdentity(ID);
        if (!index.isValid())
            continue;
        const QString title = index.data().toString();
        const auto placed = std::find_if(told.placed.begin(), told.placed.end(),
                                         [&title](const auto &one) { return one.first == title; });
        if (placed == told.placed.end())
            continue;
        told.keptThere << qMakePair(title, placed->second.isEmpty()
                                               ? tr("the binder")
                                               : QLatin1Char('"') + placed->second + QLatin1Char('"'));
        told.placed.erase(placed);
    }
    if (theirModel)
        giveTakenItemsTheirValues(theirModel.get(), known);
    // An item the other program moved to another parent since this window
    // read or wrote the project file: moved there too (first when it is
    // first there, after the sibling before it there when this window has
    // it there, else at the end), unless this window moved it since: where
    // both moved it, this window's place stands. Where this window cannot
    // put it (it lacks that parent), it stays, and the writer is told. Its order within one parent is
    // left as it is here. Top to bottom, so that a sibling goes first.
    if (!keptAs.isEmpty()) {
        const auto sameItem = [this, &theirs](const BinderItem *item) {
            const auto other = theirs.constFind(item->ID);
            return other != theirs.cend() && other->section(QLatin1Char('\n'), 0, 1) ==
                                                 formatDateTime(item->created) + QLatin1Char('\n') +
                                                     itemTypeNames().name(static_cast<int>(item->type));
        };
        const auto parentID = [this](const BinderItem *item) {
            return !item->parent || item->parent == m_rootItem ? -1 : item->parent->ID;
        };
        // Where an item went, as the box names it.
        const auto quoted = [](const QString &title) {
            return QLatin1Char('"') + (title.isEmpty() ? tr("Untitled") : title) + QLatin1Char('"');
        };
        const auto whereIn = [this, &quoted](const BinderItem *parent) {
            return parent == m_rootItem                          ? tr("the binder")
                   : parent->type == BinderItemType::TrashFolder ? tr("the Trash")
                                                                 : quoted(parent->title);
        };
        QList<BinderItem *> moved;
        forEachItem([&](BinderItem *item) {
            const auto listedHere = m_listedParents.constFind(item->ID);
            const auto there = theirItems.constFind(item->ID);
            if (listedHere != m_listedParents.cend() && there != theirItems.cend() &&
                there->parentID != *listedHere && sameItem(item))
                moved << item;
        });
        std::sort(moved.begin(), moved.end(), [&theirItems](const BinderItem *one, const BinderItem *two) {
            return theirItems.value(one->ID).order < theirItems.value(two->ID).order;
        });
        for (BinderItem *item : qAsConst(moved)) {
            const ItemListedElsewhere there = theirItems.value(item->ID);
            BinderItem *parent = there.parentID < 0 ? m_rootItem : ownItem(indexForIdentity(there.parentID));
            if (parent && parent != m_rootItem && !sameItem(parent))
                parent = nullptr;
            // Both put it in the same place: nothing to take in or tell.
            if (parentID(item) == there.parentID)
                continue;
            if (parentID(item) != m_listedParents.value(item->ID)) {
                told.bothMoved << qMakePair(
                    item->title, parent ? whereIn(parent) : quoted(theirItems.value(there.parentID).title));
                continue;
            }
            if (!parent) {
                told.notMoved << qMakePair(item->title, quoted(theirItems.value(there.parentID).title));
                continue;
            }
            int row = parent->children.size();
            if (there.siblingBefore < 0) {
                row = 0;
            } else {
                BinderItem *sibling = ownItem(indexForIdentity(there.siblingBefore));
                if (sibling && sibling->parent == parent)
                    row = parent->children.indexOf(sibling) + 1;
            }
            if (!moveItems(parent, row, {item})) {
                qWarning() << "could not move item" << item->ID << "where another program moved it";
                told.notMoved << qMakePair(item->title, whereIn(parent));
                continue;
            }
            qWarning() << "item" << item->ID << "was moved by another program into" << there.parentID;
            told.movedThere << qMakePair(item->title, whereIn(parent));
        }
        // The order of the items in a parent that the other program changed
        // since this window read or wrote the project file: taken, unless
        // this window reordered that parent since too, where its order
        // stands. Only the items that stand there in both count: one this
        // window added or moved in keeps its place after the item before it.
        QHash<int, QList<int>> theirOrders;
        QList<int> listedThere = theirItems.keys();
        std::sort(listedThere.begin(), listedThere.end(), [&theirItems](int one, int two) {
            return theirItems.value(one).order < theirItems.value(two).order;
        });
        for (int ID : qAsConst(listedThere))
            theirOrders[theirItems.value(ID).parentID] << ID;
        // The items of one order that the other holds too, in that order.
        const auto within = [](const QList<int> &order, const QList<int> &other) {
            QList<int> common;
            for (int ID : order) {
                if (other.contains(ID))
                    common << ID;
            }
            return common;
        };
        QStringList reordered;
        QStringList bothReordered;
        for (auto it = theirOrders.cbegin(); m_listedValues && it != theirOrders.cend(); ++it) {
            BinderItem *parent = it.key() < 0 ? m_rootItem : ownItem(indexForIdentity(it.key()));
            const auto listedOrder = m_listedValues->orders.constFind(it.key());
            if (!parent || (parent != m_rootItem && !sameItem(parent)) ||
                listedOrder == m_listedValues->orders.cend())
                continue;
            QHash<int, BinderItem *> children;
            QList<int> ours;
            for (BinderItem *child : qAsConst(parent->children)) {
                children.insert(child->ID, child);
                ours << child->ID;
            }
            QList<int> their;
            for (int ID : *it) {
                if (children.contains(ID) && sameItem(children.value(ID)))
                    their << ID;
            }
            if (within(*listedOrder, their) == within(their, *listedOrder) ||
                within(ours, their) == within(their, ours))
                continue;
            if (within(*listedOrder, ours) != within(ours, *listedOrder)) {
                bothReordered << whereIn(parent);
                continue;
            }
            QList<int> merged = their;
            for (int at = 0; at < ours.size(); ++at) {
                if (!merged.contains(ours.at(at)))
                    merged.insert(at == 0 ? 0 : merged.indexOf(ours.at(at - 1)) + 1, ours.at(at));
            }
            bool moved = true;
            for (int row = 0; moved && row < merged.size(); ++row) {
                BinderItem *child = children.value(merged.at(row));
                if (parent->children.at(row) != child)
                    moved = moveItems(parent, row, {child});
            }
            if (!moved) {
                qWarning() << "could not put the items of" << it.key() << "in the order another program gave";
                bothReordered << whereIn(parent);
                continue;
            }
            qWarning() << "the items of" << it.key() << "were reordered by another program";
            reordered << whereIn(parent);
        }
        const QString between = tr(", ", "between titles");
        if (!reordered.isEmpty())
            told.valuesTaken +=
                QLatin1Char(' ') +
                tr("It changed the order of the documents in %1: this window took that order.", nullptr,
                   reordered.size())
                    .arg(reordered.join(between));
        if (!bothReordered.isEmpty())
            told.valuesTaken += QLatin1Char(' ') + tr("It changed the order of the documents in %1, which "
                                                      "this window changed too: this window's order stands.",
                                                      nullptr, bothReordered.size())
                                                       .arg(bothReordered.join(between));
    }
    // What the other program took in of this window's and kept in its own
    // gathering folder (that folder, and its versions of this window's
    // texts) is told as such, not as documents it added.
    static const QRegularExpression gatheringFolder(
        QStringLiteral("\\A%1\\z")
            .arg(QRegularExpression::escape(tr("Saved by Another Program %1"))
                     .replace(QLatin1String("\\%1"), QLatin1String("\\d{4}-\\d\\d-\\d\\d"))));
    int placedVersions = 0;
    QSet<QString> holdingVersions;
    for (auto it = told.placed.begin(); it != told.placed.end();) {
        if (isKeptVersionTitle(it->first)) {
            ++placedVersions;
            holdingVersions.insert(it->second);
            it = told.placed.erase(it);
        } else {
            ++it;
        }
    }
    // Such a folder that brought versions and nothing else is no document
    // it added.
    for (auto it = told.placed.begin(); it != told.placed.end();) {
        const QString folder = it->first;
        const bool holdsMore = std::any_of(told.placed.cbegin(), told.placed.cend(),
                                           [&folder](const auto &one) { return one.second == folder; });
        if (gatheringFolder.match(folder).hasMatch() && holdingVersions.contains(folder) && !holdsMore)
            it = told.placed.erase(it);
        else
            ++it;
    }
    // Each version is named to the minute of the other's save, or to the
    // second where the binder holds that title already (a version kept
    // earlier in the same minute, here or by the other program).
    QSet<QString> titles = titlesIn(this);
    for (const QHash<int, QStringList> *kept : {&pending.keptVersions, &pending.keptNoteVersions}) {
        QList<int> IDs = kept->keys();
        std::sort(IDs.begin(), IDs.end());
        for (int ID : qAsConst(IDs)) {
            const QModelIndex version = indexForIdentity(ID);
            const QStringList names = kept->value(ID);
            if (!version.isValid() || names.isEmpty())
                continue;
            const QString title = titles.contains(names.first()) ? names.last() : names.first();
            titles.insert(title);
            ++(kept == &pending.keptVersions ? told.versions : told.noteVersions);
            (kept == &pending.keptVersions ? told.versionTitles : told.noteVersionTitles) << title;
            setTitle(version, title);
        }
    }
    told.versionTitles.sort();
    told.noteVersionTitles.sort();
    // Their project file is kept aside only when it holds what this save
    // leaves out: a title or a place that this window's stands against
    // theirs, a move it could not take, any setting or order it does not
    // take in; unless this window knows that already, from its own earlier
    // versions (the other program never took in this window's change) or
    // from the other's that it met before (kept aside then). Otherwise a
    // copy made by this look goes again (one that was there before stays:
    // it may be all the writer has of an earlier version).
    if (!keptAs.isEmpty()) {
        const FOLProjectFileFacts theirFacts(theirBytes);
        const QStringList leftOut = FOLProjectFileFacts::leftOut(knownVersions(), theirFacts,
                                                                 FOLProjectFileFacts(projectFileBytes()));
        // What it holds is this window's to know from now on: in the save,
        // or in the copy kept aside.
        m_projectFileKnown->add(theirFacts);
        if (leftOut.isEmpty()) {
            if (keptHere && !QFile::remove(keptAs))
                qWarning() << "could not remove" << keptAs << "that this save holds all of";
            else
                told.keptAs.clear();
        } else {
            qWarning() << "kept" << keptAs << "for what the save leaves out of it:" << leftOut.mid(0, 20);
        }
    }
    told.theirVersions = std::min(told.theirVersions,
                                  std::max(0, gathered + placedVersions - told.versions - told.noteVersions));
    told.added =
        std::max(0, gathered + placedVersions - told.versions - told.noteVersions - told.theirVersions);
    pending.savedElsewhere = told;
    m_projectFileChanged = true;
    return true;
}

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
    const QString takenIn =
        takenInText(told.renamed, told.bothRenamed, told.placed, told.movedThere, told.bothMoved,
                    told.notMoved) +
        deletedElsewhereText(told.deletedToo, told.keptChanged, told.keptWithout, told.keptThere) +
        told.valuesTaken;
    // Saved over a file that holds nothing new (written again as it was,
    // or its entries in another order): there is nothing to tell.
    if (saved && !told.copy && told.keptAs.isEmpty() && takenIn.trimmed().isEmpty() && told.added == 0 &&
        told.versions == 0 && told.noteVersions == 0 && told.notesAdded == 0 && told.theirVersions == 0 &&
        told.moved.isEmpty())
        return;
    // The save may end while the writer types (an autosave, or one that
    // ends in the background): the box never takes the keys meant for the text.
    FOLMessageBox::notifyAside(QMessageBox::Warning, qobject_cast<QWidget *>(QObject::parent()),
                               tr("Project Changed by Another Program"),
                               savedElsewhereText(told.projectFile, told.projectFileChanged, told.keptAs,
                                                  told.added, told.versions, told.notesAdded,
                                                  told.noteVersions, told.folderTitle, told.moved, saved,
                                                  told.versionTitles, told.noteVersionTitles,
                                                  told.theirVersions, takenIn, told.copy));
}

bool FOLProjectModel::moveOwnItemsOffTheirIDs(const QSet<int> &listed, QStringList *moved)
{
    QList<BinderItem *> clashing;
    forEachItem([&](BinderItem *item) {
        if (listed.contains(item->ID) && !m_listedIDs.contains(item->ID))
            clashing << item;
    });
    if (clashing.isEmpty())
        return true;
    for (BinderItem *item : qAsConst(clashing)) {
        const int ID = nextFreeIdentity();
        if (ID < 0) {
            m_saveRefusal = tr("\"%1\": another program gave an item of its own the same number, and there "
                               "is no free number left in the project for this one")
                                .arg(item->title);
            return false;
        }
        qWarning() << "item" << item->ID << "was made here while another program made one of the same ID;"
                   << "this one is now" << ID;
        if (!moveItemToIdentity(item, ID))
            return false;
        *moved << item->title;
    }
    return true;
}

bool FOLProjectModel::moveItemToIdentity(BinderItem *item, int ID)
{
    const int old = item->ID;
    const QDir docs = docsPathOf(m_path);
    bool *claims[3] = {&item->hasTextFile, &item->hasNotesFile, &item->hasSynopsisFile};
    FOLTextDocument *documents[3] = {item->textDocument, item->notesDocument, item->synopsisDocument};
    // The files of the item that are not in memory (a copy or an import
    // made here, never opened), an imported file and an index card's
    // picture go with it. Those the other program's item holds under the
    // old ID as its own (or all, when its project file cannot tell) are
    // copied and stay there for it; the rest were written here and move.
    const auto namesOf = [old](const BinderItem *one, bool inMemory[3]) {
        const bool has[3] = {one->hasTextFile, one->hasNotesFile, one->hasSynopsisFile};
        QStringList names;
        for (int kind = 0; kind < 3; ++kind) {
            if (!inMemory[kind] && has[kind])
                names << documentFileName(old, kind).mid(QString::number(old).size());
        }
        if (!one->fileExtension.isEmpty())
            names << QLatin1Char('.') + one->fileExtension;
        if (!one->indexCardImageFileExtension.isEmpty())
            names << QStringLiteral("_icImages.") + one->indexCardImageFileExtension;
        return names;
    };
    bool inMemory[3] = {documents[0] != nullptr, documents[1] != nullptr, documents[2] != nullptr};
    const QStringList names = namesOf(item, inMemory);
    QStringList theirNames;
    bool theirsKnown = false;
    {
        const QDir folder = projectDirectory(m_path);
        FOLRegularFile file(findProjectFile(folder));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        BinderItem root(-1, nullptr);
        const QHash<int, const BinderItem *> read = file.error() == QFileDevice::NoError
                                                        ? itemsReadFrom(bytes, folder, &root)
                                                        : QHash<int, const BinderItem *>();
        if (const BinderItem *their = read.value(old)) {
            bool none[3] = {false, false, false};
            theirNames = namesOf(their, none);
            theirsKnown = true;
        }
    }
    for (const QString &name : qAsConst(names)) {
        const QString from = docs.filePath(QString::number(old) + name);
        QString error;
        if (!QFileInfo::exists(from))
            continue;
        if (!FOLSaveFile::copyFile(from, docs.filePath(QString::number(ID) + name), &error)) {
            m_saveRefusal = tr("%1: another program gave an item of its own the same number as \"%2\", and "
                               "this item's file could not be copied to its new number (%3)")
                                .arg(QDir::toNativeSeparators(from), item->title, error);
            return false;
        }
        if (theirsKnown && !theirNames.contains(name)) {
            QFile written(from);
            if (!written.remove())
                qWarning() << "could not remove" << from
                           << "after copying it to the item's new number:" << written.errorString();
        }
    }
    // Its snapshots this window took go with it; those of the other
    // program's item stay under the old ID.
    const auto taken = m_snapshotsTakenHere.constFind(old);
    if (taken != m_snapshotsTakenHere.cend() && m_folderFormat &&
        !m_folderFormat->moveSnapshots(m_path, old, ID, *taken)) {
        m_saveRefusal = tr("\"%1\": another program gave an item of its own the same number, and this item's "
                           "snapshots could not be moved to its new number (%2)")
                            .arg(item->title, m_folderFormat->lastError());
        return false;
    }
    if (taken != m_snapshotsTakenHere.cend())
        m_snapshotsTakenHere.insert(ID, m_snapshotsTakenHere.take(old));
    item->ID = ID;
    m_itemsByID.clear();
    m_usedIDs.insert(ID);
    m_documentStamps.remove(old);
    for (int kind = 0; kind < 3; ++kind) {
        // Written under the new ID by the save that follows; a document
        // that could not be read is not, and so holds nothing there.
        if (!documents[kind])
            continue;
        if (FOLProjectFolderFormat::documentUnreadable(documents[kind]))
            *claims[kind] = false;
        else
            documents[kind]->setUnchanged(false);
    }
    if (item->textDocument || item->notesDocument || item->synopsisDocument)
        m_documentStamps.insert(ID, QVector<FOLFileStamp>(3));
    for (FOLCollectionMetaData &collection : m_collections)
        std::replace(collection.binderIDs.begin(), collection.binderIDs.end(), old, ID);
    // Links to it can only stand in texts this window has in memory: any
    // other was saved, and with it the item.
    for (BinderItem *loaded : qAsConst(m_loadedItems)) {
        for (FOLTextDocument *document : {loaded->textDocument, loaded->notesDocument}) {
            if (document && !FOLProjectFolderFormat::documentUnreadable(document) &&
                followMovedItem(document, old, ID))
                document->setUnchanged(false);
        }
    }
    if (m_searchIndex) {
        m_searchIndex->removeItem(old);
        m_searchIndex->insertItem(ID);
    }
    // Written by the save under way: no change that is still to be saved.
    m_projectFileChanged = true;
    return true;
}

void FOLProjectModel::showDocumentsSavedElsewhere()
{
    // A save looks for itself, under its lock, before it writes.
    if (m_pendingSave || m_savingInBackground)
        return;
    // What the writer typed into a field still open (a synopsis on a card)
    // is an edit of the project's, and stays as typed.
    commitOpenEdits();
    showUneditedAsSavedElsewhere();
}

int FOLProjectModel::showUneditedAsSavedElsewhere()
{
    if (!m_folderFormat)
        return 0;
    // A project note shown as this window read or wrote its file, whose
    // file another program replaced since, shows what that program saved.
    // One edited here, new here, read here only in part or not at all, or
    // whose file is gone stays as it is.
    int notes = 0;
    QList<QPair<int, FOLFileStamp>> notesShown;
    for (auto it = m_projectNotes.cbegin(); it != m_projectNotes.cend(); ++it) {
        const QTextDocument *note = it.value();
        if (!note || FOLProjectFolderFormat::documentUnreadable(note) ||
            FOLProjectFolderFormat::documentReadFailed(note) || !m_notesListed.contains(it.key()) ||
            m_noteEdits.value(it.key()) != m_noteEditsOnDisk.value(it.key()))
            continue;
        const FOLFileStamp onDisk = FOLFileStamp::of(projectNoteFilePath(it.key()));
        if (onDisk.isValid() && onDisk != m_noteStamps.value(it.key()))
            notesShown.append({it.key(), onDisk});
    }
    if (!notesShown.isEmpty()) {
        ProjectNotes theirs;
        FOLProjectFolderFormat reader;
        reader.readProjectNotes(m_path, theirs);
        for (const auto &[ID, onDisk] : qAsConst(notesShown)) {
            QTextDocument *note = m_projectNotes.value(ID);
            QTextDocument *their = theirs.value(ID);
            // Only a whole reading of the file as it still is; any other is
            // looked at again next time.
            if (!note || !their || FOLProjectFolderFormat::documentUnreadable(their) ||
                FOLProjectFolderFormat::documentReadFailed(their) ||
                !FOLProjectFolderFormat::partialRead(their).fileName.isEmpty() ||
                FOLFileStamp::of(projectNoteFilePath(ID)) != onDisk)
                continue;
            // Not an edit of the writer's: the project stays as it was, and
            // the note is watched again afterwards.
            disconnect(note, &QTextDocument::modificationChanged, this, nullptr);
            showAsRead(note, their);
            note->setMetaInformation(QTextDocument::DocumentTitle,
                                     their->metaInformation(QTextDocument::DocumentTitle));
            adoptProjectNote(note);
            // Its file holds it as it stands now.
            m_noteEditsOnDisk.insert(ID, m_noteEdits.value(ID));
            m_noteStamps.insert(ID, onDisk);
            ++notes;
        }
        qDeleteAll(theirs);
    }
    const QDir docs = docsPathOf(m_path);
    // The documents this window shows as it read or wrote their files,
    // whose files are no longer those. Only items this window's project
    // file listed: one made here since is no other program's to change.
    struct Shown
    {
        BinderItem *item;
        FOLTextDocument *document;
        FOLFileStamp onDisk;
    };
    QList<Shown> shown;
    for (BinderItem *item : qAsConst(m_loadedItems)) {
        const auto stamps = m_documentStamps.constFind(item->ID);
        if (stamps == m_documentStamps.cend() || !m_listedIDs.contains(item->ID))
            continue;
        for (FOLTextDocument *document : {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            if (!document || !document->unchanged() || FOLProjectFolderFormat::documentUnreadable(document) ||
                FOLProjectFolderFormat::documentReadFailed(document))
                continue;
            const int kind = document->kind();
            const QString name = documentFileName(item->ID, kind);
            // Read in part, and not yet saved as the writer's own since.
            if (m_filesNotReadWhole.contains(name))
                continue;
            // A file gone is written again by a save, never shown as empty.
            const FOLFileStamp onDisk = FOLFileStamp::of(docs.filePath(name));
            if (onDisk.isValid() && onDisk != stamps->value(kind))
                shown.append({item, document, onDisk});
        }
    }
    if (shown.isEmpty()) {
        if (notes > 0)
            folTrace(QStringLiteral("shown as saved elsewhere %1").arg(notes));
        return notes;
    }
    // The other program's project file must list each as the item it is
    // here: a number it gave an item of its own is not this one's text.
    QHash<int, ItemListedElsewhere> places;
    const QHash<int, QString> listed = itemsListedIn(findProjectFile(projectDirectory(m_path)), &places);
    int count = notes;
    for (const Shown &one : qAsConst(shown)) {
        BinderItem *item = one.item;
        FOLTextDocument *document = one.document;
        // Let go meanwhile by a holder's save: read afresh when next asked for.
        if (!m_loadedItems.contains(item) || !m_documentStamps.contains(item->ID))
            continue;
        if (listed.value(item->ID).section(QLatin1Char('\n'), 0, 1) !=
            formatDateTime(item->created) + QLatin1Char('\n') +
                itemTypeNames().name(static_cast<int>(item->type)))
            continue;
        const int kind = document->kind();
        const QString fileName = docs.filePath(documentFileName(item->ID, kind));
        FOLTextDocument theirs;
        theirs.setKind(kind);
        const bool read =
            m_folderFormat->readItemDocuments(m_path, item->ID, kind == 0 ? &theirs : nullptr,
                                              kind == 1 ? &theirs : nullptr, kind == 2 ? &theirs : nullptr);
        // Only a whole reading of the file as it still is replaces what the
        // window shows; any other is looked at again next time.
        if (!read || FOLProjectFolderFormat::documentUnreadable(&theirs) ||
            FOLProjectFolderFormat::documentReadFailed(&theirs) ||
            !FOLProjectFolderFormat::partialRead(&theirs).fileName.isEmpty() ||
            FOLFileStamp::of(fileName) != one.onDisk)
            continue;
        const int wordsBefore = document->wordCount();
        const int charactersBefore = document->characterCount();
        showAsRead(document, &theirs);
        // What it holds now was read whole.
        FOLProjectFolderFormat::setPartialRead(document, FOLProjectFolderFormat::PartialRead());
        noteReading(item->ID, document);
        m_documentStamps[item->ID][kind] = one.onDisk;
        if (kind == FOLTextDocument::MainText && item->sessionWordBase >= 0) {
            // What the other program wrote is no part of this session's words.
            item->sessionWordBase += document->wordCount() - wordsBefore;
            item->sessionCharacterBase += document->characterCount() - charactersBefore;
        }
        ++count;
        if (m_searchIndex)
            m_searchIndex->unconfirmProperty(item->ID,
                                             kind == FOLTextDocument::MainText ? FOLSearchIndex::Text
                                             : kind == FOLTextDocument::Notes  ? FOLSearchIndex::Notes
                                                                               : FOLSearchIndex::Synopsis);
        const QModelIndex index = indexForItem(item);
        emit dataChanged(index, index);
    }
    if (count > 0)
        folTrace(QStringLiteral("shown as saved elsewhere %1").arg(count));
    return count;
}
