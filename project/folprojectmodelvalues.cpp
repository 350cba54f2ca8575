// The values of the binder's items and the project's lists that another
// program with the project open saved into the project file since this
// window read or wrote it: taken where this window left them as they were,
// kept where it changed them too, and told.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "folcollectionmetadata.h"
#include "folkeywordmodel.h"
#include "follistedvalues.h"
#include "folprojectfilereader.h"
#include "folreference.h"
#include "folregularfile.h"
#include "folxmlvalues.h"

#include <QDebug>
#include <QDir>

#include <algorithm>
#include <functional>

namespace {

// The keywords of titles this window does not have yet, which giving an
// item those titles adds.
QStringList keywordsNotKnown(const FOLKeywordModel *keywords, const QStringList &titles)
{
    QStringList unknown;
    for (const QString &title : titles) {
        if (!keywords->indexForTitle(title).isValid())
            unknown << title;
    }
    return unknown;
}

// A keyword taken from the other program's project keeps the colour it
// gave it: a colour of this window's own would be a change of the
// writer's keyword that nobody made, written over the other's.
void takeKeywordColours(FOLKeywordModel *ours, const FOLKeywordModel *theirs, const QStringList &titles)
{
    for (const QString &title : titles) {
        const QModelIndex their = theirs->indexForTitle(title);
        const QModelIndex own = ours->indexForTitle(title);
        if (their.isValid() && own.isValid())
            ours->setColor(own, theirs->color(their));
    }
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// What taking the other program's references did, each reference by its
// name (its title, else its address), quoted.
struct ReferencesTaken
{
    QStringList added;
    // Changed there only: the name it had, and its new one where that
    // differs (else null).
    QList<QPair<QString, QString>> changed;
    QStringList removed;
    // Changed by both, where this window's stands.
    QStringList kept;
};

// A list of references (the project's, or an item's) as both programs
// changed it since this window read or wrote it (before): each reference is
// known by its title, else by its address (one renamed keeps its address),
// and is added, changed or removed as the other program did, unless this
// window changed it too, where this window's stands. This window's order
// stays; one the other added goes after the reference before it there,
// else first or last.
ReferencesTaken takeReferences(QList<FOLReference> *ours, const QList<FOLReference> &before,
                               const QList<FOLReference> &theirs)
{
    ReferencesTaken taken;
    const auto addressOf = [](const FOLReference &reference) {
        return reference.isInternal() ? QLatin1Char('#') + QString::number(reference.internalId)
                                      : reference.url.toString();
    };
    const auto nameOf = [&addressOf](const FOLReference &reference) {
        return quoted(reference.title.isEmpty() ? addressOf(reference) : reference.title);
    };
    // For each reference of before, the place of the same one in list (-1
    // for none): of the same title, else of the same address among those
    // of no title before had.
    const auto match = [&](const QList<FOLReference> &list) {
        QVector<int> at(before.size(), -1);
        QVector<bool> used(list.size(), false);
        for (int i = 0; i < before.size(); ++i) {
            for (int j = 0; j < list.size() && !before.at(i).title.isEmpty(); ++j) {
                if (!used.at(j) && list.at(j).title == before.at(i).title) {
                    at[i] = j;
                    used[j] = true;
                    break;
                }
            }
        }
        for (int i = 0; i < before.size(); ++i) {
            for (int j = 0; j < list.size() && at.at(i) < 0; ++j) {
                if (!used.at(j) && addressOf(list.at(j)) == addressOf(before.at(i)) &&
                    std::none_of(before.cbegin(), before.cend(), [&](const FOLReference &one) {
                        return !one.title.isEmpty() && one.title == list.at(j).title;
                    })) {
                    at[i] = j;
                    used[j] = true;
                }
            }
        }
        return at;
    };
    const QVector<int> theirAt = match(theirs);
    const QVector<int> ownAt = match(*ours);
    QList<FOLReference> result = *ours;
    // Those of ours, by their places, that go.
    QVector<bool> gone(ours->size(), false);
    for (int i = 0; i < before.size(); ++i) {
        const FOLReference &was = before.at(i);
        const int t = theirAt.at(i);
        const int o = ownAt.at(i);
        if (t >= 0 && theirs.at(t) == was)
            continue;
        if ((t < 0 && o < 0) || (t >= 0 && o >= 0 && theirs.at(t) == ours->at(o)))
            continue;
        if (o < 0 || ours->at(o) != was) {
            taken.kept << nameOf(was);
            continue;
        }
        if (t < 0) {
            gone[o] = true;
            taken.removed << nameOf(was);
            continue;
        }
        result[o] = theirs.at(t);
        taken.changed << qMakePair(nameOf(was),
                                   nameOf(theirs.at(t)) != nameOf(was) ? nameOf(theirs.at(t)) : QString());
    }
    // Those it added: after the one before it there that this window has.
    QHash<int, int> placeOfTheirs; // their place -> our place
    for (int i = 0; i < before.size(); ++i) {
        if (theirAt.at(i) >= 0 && ownAt.at(i) >= 0 && !gone.at(ownAt.at(i)))
            placeOfTheirs.insert(theirAt.at(i), ownAt.at(i));
    }
    QVector<QList<FOLReference>> after(ours->size() + 1);
    for (int j = 0; j < theirs.size(); ++j) {
        if (theirAt.contains(j))
            continue;
        const FOLReference &their = theirs.at(j);
        // One this window added too, of the same title (or address).
        const auto same = std::find_if(result.cbegin(), result.cend(),
                                       [&](const FOLReference &one) { return nameOf(one) == nameOf(their); });
        if (same != result.cend()) {
            const int here = int(same - result.cbegin());
            if (*same != their)
                taken.kept << nameOf(their);
            placeOfTheirs.insert(j, here);
            continue;
        }
        int place = -1;
        for (int k = j - 1; k >= 0 && place < 0; --k)
            place = placeOfTheirs.value(k, -1);
        if (place < 0 && j > 0)
            place = ours->size() - 1;
        after[place + 1] << their;
        placeOfTheirs.insert(j, place);
        taken.added << nameOf(their);
    }
    ours->clear();
    *ours << after.at(0);
    for (int o = 0; o < result.size(); ++o) {
        if (!gone.at(o))
            *ours << result.at(o);
        *ours << after.at(o + 1);
    }
    return taken;
}

// Names, each quoted already, as the box lists them.
QString joinedNames(const QStringList &names)
{
    return names.join(FOLProjectModel::tr(", ", "between titles"));
}

// Some of an item's references, as the box names them: "the reference
// "One"", "the references "One", "Two"" (of the item, where it is given).
QString referencesNamed(const QStringList &names, const QString &item = QString())
{
    const int n = names.size();
    if (item.isNull())
        return (n == 1 ? FOLProjectModel::tr("the reference %1")
                       : FOLProjectModel::tr("the references %1", nullptr, n))
            .arg(joinedNames(names));
    return (n == 1 ? FOLProjectModel::tr("the reference %1 of %2")
                   : FOLProjectModel::tr("the references %1 of %2", nullptr, n))
        .arg(joinedNames(names), quoted(item));
}

QString quotedList(const QStringList &texts)
{
    QStringList all;
    for (const QString &text : texts)
        all << quoted(text);
    return all.join(FOLProjectModel::tr(", ", "between titles"));
}

// What the box says of an entry both renamed since this window last read or
// wrote the project file (named: as both knew it), with both new titles:
// this window's stands.
QString bothRenamedText(const QString &named, const QString &ours, const QString &theirs)
{
    return FOLProjectModel::tr("It renamed %1, which this window renamed too: this window named it %2; the "
                               "other program named it %3. The project keeps %2.")
        .arg(named, quoted(ours), quoted(theirs));
}

template <typename Entry> const Entry *entryOf(const QList<Entry> &list, int ID)
{
    const auto it =
        std::find_if(list.cbegin(), list.cend(), [ID](const Entry &entry) { return entry.ID == ID; });
    return it == list.cend() ? nullptr : &*it;
}

// The IDs of the other program's entries of a list (labels, statuses) as
// this window's list has them, once what it added or renamed since (listed:
// the list as this window last read or wrote it) is in ours. Entries are
// told by their titles, as two programs number the entries each adds on its
// own: one of a title this window has is that one; one it added is added
// (under an ID of its own where this window has another under the same
// ID); one it renamed or recoloured, and this window did not, is taken. One
// this window removed since has no ID here (-2). The entries added and
// changed, as the box names them, and what the box says of those both
// renamed.
template <typename Entry>
QHash<int, int> takeEntries(QList<Entry> *ours, const QList<Entry> &listed, const QList<Entry> &theirs,
                            const QString &kind, QStringList *added, QStringList *changed,
                            const std::function<bool(int)> &givenHere, QStringList *removed,
                            QStringList *keptHere, QStringList *bothRenamed)
{
    QHash<int, int> IDs;
    int freeID = 0;
    for (const QList<Entry> *list : {const_cast<const QList<Entry> *>(ours), &listed, &theirs}) {
        for (const Entry &entry : *list)
            freeID = std::max(freeID, entry.ID + 1);
    }
    const auto titled = [](const QList<Entry> &list, const QString &title) {
        return std::any_of(list.cbegin(), list.cend(),
                           [&title](const Entry &entry) { return entry.title == title; });
    };
    for (const Entry &their : theirs) {
        if (their.ID < 0)
            continue;
        const Entry *before = entryOf(listed, their.ID);
        const auto found = std::find_if(ours->begin(), ours->end(),
                                        [&their](const Entry &entry) { return entry.ID == their.ID; });
        Entry *own = found == ours->end() ? nullptr : &*found;
        if (own && own->title == their.title) {
            IDs.insert(their.ID, their.ID);
            if (before && *own == *before && their != *before) {
                *changed << kind.arg(quoted(their.title));
                *own = their;
            }
            continue;
        }
        const auto sameTitle = std::find_if(ours->cbegin(), ours->cend(), [&their](const Entry &entry) {
            return entry.title == their.title;
        });
        if (sameTitle != ours->cend()) {
            IDs.insert(their.ID, sameTitle->ID);
            continue;
        }
        if (before && before->title == their.title) {
            // As it was there: renamed or removed here since.
            IDs.insert(their.ID, own ? their.ID : -2);
            continue;
        }
        if (before && !titled(theirs, before->title)) {
            // Renamed there; here too, or removed, where this window's stands.
            IDs.insert(their.ID, own ? their.ID : -2);
            if (own && *own == *before) {
                *changed << FOLProjectModel::tr("%1 to %2", "a rename")
                                .arg(kind.arg(quoted(before->title)), quoted(their.title));
                *own = their;
            } else if (own && own->title != before->title) {
                *bothRenamed << bothRenamedText(kind.arg(quoted(before->title)), own->title, their.title);
            }
            continue;
        }
        Entry entry = their;
        if (own)
            entry.ID = freeID++;
        ours->append(entry);
        IDs.insert(their.ID, entry.ID);
        *added << kind.arg(quoted(their.title));
    }
    // One it removed (neither its ID nor its title is there): removed here
    // too, unless this window changed it or gave it to an item since, where
    // it stays, so that no item loses what the writer gave it here.
    for (const Entry &was : listed) {
        if (was.ID < 0 || entryOf(theirs, was.ID) || titled(theirs, was.title))
            continue;
        const auto own = std::find_if(ours->begin(), ours->end(),
                                      [&was](const Entry &entry) { return entry.ID == was.ID; });
        if (own == ours->end())
            continue;
        if (*own == was && !givenHere(was.ID)) {
            ours->erase(own);
            *removed << kind.arg(quoted(was.title));
        } else {
            *keptHere << kind.arg(quoted(own->title));
        }
    }
    return IDs;
}

// The keywords the other program renamed or removed since this window read
// or wrote the project file (listed), each known by its ID: a rename is
// taken where this window left the keyword as it was, as is a removal where
// this window neither changed it nor gave it to an item since (givenHere)
// and keeps nothing under it; where both changed one, this window's stands.
// Listed follows what is taken: its items carry the new titles, or none.
// One renamed here only is the same keyword under this window's title in
// what the other gave items (theirsAsOurs, as one both renamed).
void takeKeywords(
    FOLKeywordModel *ours, const FOLKeywordModel *theirs, FOLListedValues *listed,
    const std::function<bool(const std::function<bool(const FOLListedValues::Item &)> &)> &givenHere,
    QStringList *added, QStringList *changed, QStringList *removed, QStringList *keptHere,
    QStringList *bothChanged, QHash<QString, QString> *theirsAsOurs, QStringList *bothRenamed)
{
    const auto given = [&givenHere](const QString &title) {
        return givenHere(
            [&title](const FOLListedValues::Item &item) { return item.keywords.contains(title); });
    };
    const auto retitle = [listed](const QString &from, const QString &to) {
        for (FOLListedValues::Item &item : listed->items) {
            const int at = item.keywords.indexOf(from);
            if (at < 0)
                continue;
            if (to.isNull())
                item.keywords.removeAt(at);
            else
                item.keywords[at] = to;
        }
    };
    QList<int> IDs = listed->keywords.keys();
    std::sort(IDs.begin(), IDs.end());
    // Those it removed that may go here too, and those that stay.
    QSet<int> going;
    QList<int> staying;
    // The titles it gave that this window does not take.
    QSet<QString> notTaken;
    for (int ID : qAsConst(IDs)) {
        const Keyword was = listed->keywords.value(ID);
        const QString named = FOLProjectModel::tr("the keyword %1").arg(quoted(was.title));
        const Keyword their = theirs->keyword(ID);
        const bool theirsHas = theirs->contains(ID);
        if (theirsHas && their.title == was.title) {
            // Renamed here only: what it gave items under the old title
            // they have under this window's. Removed here only: they lack
            // it, as this window's items do.
            const QModelIndex own = ours->indexForID(ID);
            if (own.isValid() && ours->keyword(ID).title != was.title &&
                !theirs->indexForTitle(ours->keyword(ID).title).isValid()) {
                theirsAsOurs->insert(was.title, ours->keyword(ID).title);
                retitle(was.title, ours->keyword(ID).title);
            } else if (!own.isValid() && !ours->indexForTitle(was.title).isValid()) {
                theirsAsOurs->insert(was.title, QString());
                retitle(was.title, QString());
            }
            continue;
        }
        // By its title it is still there: nothing of it was changed.
        if (theirs->indexForTitle(was.title).isValid())
            continue;
        // Renamed there: the same keyword, with its colour and its place.
        // Another that took its number there (each program numbers those
        // it makes on its own) is not this one.
        const bool renamed = theirsHas && their.color == was.color && their.parentID == was.parentID;
        const QModelIndex own = ours->indexForID(ID);
        const Keyword mine = ours->keyword(ID);
        if (renamed && (!own.isValid() || mine.title != was.title)) {
            // Renamed or removed here too, which stands: its items as
            // this window has them.
            if (own.isValid() && their.title != mine.title)
                *bothRenamed << bothRenamedText(named, mine.title, their.title);
            else
                *bothChanged << named;
            notTaken.insert(their.title.simplified().toCaseFolded());
            theirsAsOurs->insert(their.title, own.isValid() ? mine.title : QString());
            retitle(was.title, own.isValid() ? mine.title : QString());
            continue;
        }
        if (!own.isValid())
            continue; // removed here, which stands
        if (renamed) {
            const QModelIndex clash = ours->indexForTitle(their.title);
            if ((clash.isValid() && clash != own) || !ours->setTitle(own, their.title)) {
                *bothChanged << named;
                notTaken.insert(their.title.simplified().toCaseFolded());
                theirsAsOurs->insert(their.title, mine.title);
                retitle(was.title, mine.title);
                continue;
            }
            *changed << FOLProjectModel::tr("%1 to %2", "a rename").arg(named, quoted(their.title));
            retitle(was.title, their.title);
            listed->keywords[ID].title = their.title;
            continue;
        }
        if (mine.title != was.title || mine.color != was.color || given(was.title))
            staying << ID;
        else
            going.insert(ID);
    }
    // One that goes takes those under it here: it goes only when all of
    // them go too.
    const std::function<bool(int)> whole = [&](int ID) {
        if (!going.contains(ID))
            return false;
        const QList<int> children = ours->keyword(ID).childIDs;
        return std::all_of(children.cbegin(), children.cend(), whole);
    };
    QList<int> outermost;
    for (int ID : qAsConst(IDs)) {
        if (!going.contains(ID))
            continue;
        if (!whole(ID)) {
            staying << ID;
            continue;
        }
        const int parent = ours->keyword(ID).parentID;
        if (parent < 0 || !whole(parent))
            outermost << ID;
    }
    for (int ID : qAsConst(outermost)) {
        QList<int> branch{ID};
        for (int at = 0; at < branch.size(); ++at)
            branch += ours->keyword(branch.at(at)).childIDs;
        QStringList titles;
        for (int each : qAsConst(branch))
            titles << ours->keyword(each).title;
        if (!ours->removeKeyword(ours->indexForID(ID))) {
            for (int each : qAsConst(branch))
                staying << each;
            continue;
        }
        for (const QString &title : qAsConst(titles)) {
            *removed << FOLProjectModel::tr("the keyword %1").arg(quoted(title));
            retitle(title, QString());
        }
    }
    std::sort(staying.begin(), staying.end());
    for (int ID : qAsConst(staying))
        *keptHere << FOLProjectModel::tr("the keyword %1").arg(quoted(ours->keyword(ID).title));
    // One it added (of a title this window never listed): added here too,
    // with its colour, under the keyword of its parent's title where this
    // window has that one, else at the top.
    QSet<QString> listedTitles = notTaken;
    for (const Keyword &keyword : qAsConst(listed->keywords))
        listedTitles.insert(keyword.title.simplified().toCaseFolded());
    QList<int> theirIDs = theirs->topLevelIDs();
    for (int at = 0; at < theirIDs.size(); ++at) {
        const Keyword their = theirs->keyword(theirIDs.at(at));
        theirIDs += their.childIDs;
        if (listedTitles.contains(their.title.simplified().toCaseFolded()) ||
            ours->indexForTitle(their.title).isValid())
            continue;
        const QModelIndex parent =
            their.parentID < 0 ? QModelIndex() : ours->indexForTitle(theirs->keyword(their.parentID).title);
        if (!ours->insertKeyword(ours->rowCount(parent), parent, their.title))
            continue;
        const QModelIndex made = ours->indexForTitle(their.title);
        ours->setColor(made, their.color);
        *added << FOLProjectModel::tr("the keyword %1").arg(quoted(their.title));
    }
}

// Each value as the box names it, as an item holds it.
QString describeValue(FOLListedValues::Value value, const FOLListedValues::Item &item)
{
    const auto onOff = [](const QString &name, bool on) {
        return (on ? FOLProjectModel::tr("%1 on", "a setting that is on")
                   : FOLProjectModel::tr("%1 off", "a setting that is off"))
            .arg(quoted(name));
    };
    switch (value) {
    case FOLListedValues::LabelValue:
        return FOLProjectModel::tr("the label %1")
            .arg(quoted(item.label.isEmpty() ? FOLProjectModel::tr("No Label") : item.label));
    case FOLListedValues::StatusValue:
        return FOLProjectModel::tr("the status %1")
            .arg(quoted(item.status.isEmpty() ? FOLProjectModel::tr("No Status") : item.status));
    case FOLListedValues::IncludeInCompile:
        return onOff(FOLProjectModel::tr("Included in Draft"), item.includeInCompile);
    case FOLListedValues::PageBreakBefore:
        return onOff(FOLProjectModel::tr("Page Break Before"), item.breakBeforeParagraph);
    case FOLListedValues::CompileAsIs:
        return onOff(FOLProjectModel::tr("Compile As-Is"), item.compileAsIs);
    case FOLListedValues::IgnoresTitlePrefixAndSuffix:
        return onOff(FOLProjectModel::tr("Ignore Title Prefix and Suffix"), item.ignoresTitlePrefixAndSuffix);
    case FOLListedValues::Keywords:
        return item.keywords.isEmpty() ? FOLProjectModel::tr("no keywords")
               : item.keywords.size() == 1
                   ? FOLProjectModel::tr("the keyword %1").arg(quotedList(item.keywords))
                   : FOLProjectModel::tr("the keywords %1").arg(quotedList(item.keywords));
    case FOLListedValues::DocumentTarget:
        if (item.targetCount == 0)
            return FOLProjectModel::tr("no document target");
        if (item.targetType == TargetType::Characters)
            return (item.targetCount == 1 ? FOLProjectModel::tr("a document target of %1 character")
                                          : FOLProjectModel::tr("a document target of %1 characters"))
                .arg(item.targetCount);
        return (item.targetCount == 1 ? FOLProjectModel::tr("a document target of %1 word")
                                      : FOLProjectModel::tr("a document target of %1 words"))
            .arg(item.targetCount);
    case FOLListedValues::Favorite:
        return item.isFavorite ? FOLProjectModel::tr("a place among the favorites")
                               : FOLProjectModel::tr("no place among the favorites");
    case FOLListedValues::Icon:
        return item.iconFileName.isEmpty()
                   ? FOLProjectModel::tr("its own icon")
                   : FOLProjectModel::tr("the icon %1").arg(quoted(item.iconFileName));
    case FOLListedValues::SynopsisImage:
        return item.showSynopsisImage ? FOLProjectModel::tr("a synopsis image")
                                      : FOLProjectModel::tr("no synopsis image");
    case FOLListedValues::ExternalApplication:
        return item.preferredExternalApplication.isEmpty()
                   ? FOLProjectModel::tr("no external application")
                   : FOLProjectModel::tr("the external application %1")
                         .arg(quoted(item.preferredExternalApplication));
    case FOLListedValues::References: {
        QStringList titles;
        for (const FOLReference &reference : item.references)
            titles << quoted(reference.title);
        return titles.isEmpty() ? FOLProjectModel::tr("no references") : referencesNamed(titles);
    }
    case FOLListedValues::TextMode:
        return item.textMode.isEmpty() ? FOLProjectModel::tr("the general text mode")
                                       : FOLProjectModel::tr("the text mode %1").arg(quoted(item.textMode));
    case FOLListedValues::PictureSettings:
        return FOLProjectModel::tr("other picture settings");
    case FOLListedValues::ValueCount:
        break;
    }
    return QString();
}

// Items and their values, as the box lists them.
QString valuesOfItems(const QList<QPair<QString, QStringList>> &items)
{
    const QString between = FOLProjectModel::tr(", ", "between values");
    QStringList each;
    for (const auto &[title, values] : items)
        each << FOLProjectModel::tr("%1: %2", "an item and its values")
                    .arg(quoted(title), values.join(between));
    return each.join(FOLProjectModel::tr("; ", "between items"));
}

// The values the other program gave items that this window did not take,
// as it changed them too: after a space.
QString keptValuesText(const QList<QPair<QString, QStringList>> &kept)
{
    if (kept.size() == 1)
        return QLatin1Char(' ') +
               FOLProjectModel::tr("It gave %1 %2, where this window changed that too: this window's stands.")
                   .arg(quoted(kept.first().first),
                        kept.first().second.join(FOLProjectModel::tr(", ", "between values")));
    if (kept.size() > 1)
        return QLatin1Char(' ') + FOLProjectModel::tr("It gave %1 documents values that this window changed "
                                                      "too (%2): this window's stand.")
                                      .arg(QString::number(kept.size()), valuesOfItems(kept));
    return QString();
}

} // namespace

std::shared_ptr<const FOLListedValues> FOLProjectModel::listedValues()
{
    auto values = std::make_shared<FOLListedValues>();
    values->items.reserve(m_usedIDs.size());
    forEachItem([this, &values](BinderItem *item) {
        values->items.insert(item->ID, FOLListedValues::itemOf(*item, m_keywordModel, m_labels, m_statuses));
    });
    values->labels = m_labels;
    values->statuses = m_statuses;
    values->labelTitle = m_labelTitle;
    values->statusTitle = m_statusTitle;
    values->fields = m_metaDataFields;
    values->collections = m_collections;
    values->completions = m_autoCompleteList;
    values->draftTarget = m_draftTarget;
    values->sessionTarget = m_sessionTarget;
    values->projectReferences = m_projectReferences;
    values->orders.insert(-1, {});
    forEachItem([this, &values](BinderItem *item) {
        values->orders[!item->parent || item->parent == m_rootItem ? -1 : item->parent->ID] << item->ID;
    });
    QList<int> keywords = m_keywordModel->topLevelIDs();
    for (int at = 0; at < keywords.size(); ++at) {
        const Keyword keyword = m_keywordModel->keyword(keywords.at(at));
        values->keywords.insert(keyword.ID, keyword);
        keywords += keyword.childIDs;
    }
    return values;
}

QString FOLProjectModel::takeValuesSavedElsewhere(const QString &keptAs,
                                                  std::unique_ptr<FOLProjectModel> *theirs)
{
    theirs->reset();
    m_listsTaken = ListsTaken();
    if (!m_listedValues)
        return QString();
    // Changed below as what the other program renamed or removed is
    // taken: compared with it, the items' values tell only what else each
    // side changed.
    FOLListedValues listed = *m_listedValues;
    // The other program's project file as a model of its own, never set up:
    // it saves nothing, and its folder (the kept file's name) has no files.
    {
        FOLRegularFile file(keptAs);
        QString error;
        if (file.open(QIODevice::ReadOnly))
            theirs->reset(FOLProjectFileReader::readProjectModel(&file, QDir(keptAs), nullptr, &error));
        else
            error = file.errorString();
        if (!*theirs) {
            qWarning() << "could not read the values of" << keptAs << "saved by another program:" << error;
            return QString();
        }
    }
    FOLProjectModel *other = theirs->get();

    QStringList added;
    QStringList changed;
    // What it removed, removed here too, and what of that this window keeps.
    QStringList removed;
    QStringList keptHere;
    // What of the project's own both changed, where this window's stands.
    QStringList projectKept;
    // What it says of each label, status or keyword both renamed.
    QStringList bothRenamed;
    // The items' values as this window holds them before anything is taken.
    QHash<int, FOLListedValues::Item> oursBefore;
    forEachItem([&](BinderItem *item) {
        oursBefore.insert(item->ID, FOLListedValues::itemOf(*item, m_keywordModel, m_labels, m_statuses));
    });
    // Whether this window gave an item a value since (one the item lacked
    // as this window last read or wrote it, or an item made here since).
    const auto givenHere = [&](const std::function<bool(const FOLListedValues::Item &)> &has) {
        for (auto it = oursBefore.cbegin(); it != oursBefore.cend(); ++it) {
            const auto before = listed.items.constFind(it.key());
            if (has(*it) && (before == listed.items.cend() || !has(*before)))
                return true;
        }
        return false;
    };
    // The titles of keywords both renamed, as the other has them, and this
    // window's (null for none: removed here).
    QHash<QString, QString> keywordsAsOurs;
    takeKeywords(m_keywordModel, other->keywordModel(), &listed, givenHere, &added, &changed, &removed,
                 &keptHere, &projectKept, &keywordsAsOurs, &bothRenamed);
    QList<Label> labels = m_labels;
    const QHash<int, int> labelIDs = takeEntries(
        &labels, listed.labels, other->labels(), tr("the label %1"), &added, &changed,
        [&](int ID) {
            return givenHere([ID](const FOLListedValues::Item &item) { return item.labelID == ID; });
        },
        &removed, &keptHere, &bothRenamed);
    // The items that still have a label (status) it removed have none, as there.
    const auto dropRemoved = [this](int BinderItem::*entry, const auto &list) {
        forEachItem([&](BinderItem *item) {
            if (item->*entry >= 0 && !entryOf(list, item->*entry))
                item->*entry = -1;
        });
    };
    if (labels != m_labels) {
        setStoredLabels(labels);
        dropRemoved(&BinderItem::labelID, m_labels);
    }
    QList<Status> statuses = m_statuses;
    const QHash<int, int> statusIDs = takeEntries(
        &statuses, listed.statuses, other->statusItems(), tr("the status %1"), &added, &changed,
        [&](int ID) {
            return givenHere([ID](const FOLListedValues::Item &item) { return item.statusID == ID; });
        },
        &removed, &keptHere, &bothRenamed);
    if (statuses != m_statuses) {
        setStoredStatusItems(statuses);
        dropRemoved(&BinderItem::statusID, m_statuses);
    }
    m_listsTaken = {labelIDs, statusIDs, keywordsAsOurs};
    QList<MetaDataField> fields = m_metaDataFields;
    const QList<MetaDataField> theirFields = other->metaDataFields();
    for (const MetaDataField &field : theirFields) {
        const auto named = [&field](const MetaDataField &one) { return one.ID == field.ID; };
        const auto before = std::find_if(listed.fields.cbegin(), listed.fields.cend(), named);
        const auto own = std::find_if(fields.begin(), fields.end(), named);
        if (before == listed.fields.cend() && own == fields.end()) {
            fields << field;
            added << tr("the metadata field %1").arg(quoted(field.ID));
        } else if (own == fields.end() || *own == field ||
                   (before != listed.fields.cend() && *before == field)) {
            // Removed here, or as here, or changed here only.
        } else if (before != listed.fields.cend() && *own == *before) {
            // Its colour or wrapping, changed there only.
            *own = field;
            changed << tr("the metadata field %1").arg(quoted(field.ID));
        } else {
            // Added or changed by both: this window's stands.
            projectKept << tr("the metadata field %1").arg(quoted(field.ID));
        }
    }
    // A field it removed: removed here too unless this window changed it, or
    // an item's value of it, since. The items keep their values of it.
    for (const MetaDataField &was : qAsConst(listed.fields)) {
        const auto named = [&was](const MetaDataField &one) { return one.ID == was.ID; };
        const auto own = std::find_if(fields.begin(), fields.end(), named);
        if (own == fields.end() || std::any_of(theirFields.cbegin(), theirFields.cend(), named))
            continue;
        bool valuesChanged = false;
        for (auto it = oursBefore.cbegin(); it != oursBefore.cend() && !valuesChanged; ++it)
            valuesChanged =
                it->customMetaData.value(was.ID) != listed.items.value(it.key()).customMetaData.value(was.ID);
        if (*own == was && !valuesChanged) {
            fields.erase(own);
            removed << tr("the metadata field %1").arg(quoted(was.ID));
        } else {
            keptHere << tr("the metadata field %1").arg(quoted(was.ID));
        }
    }
    m_metaDataFields = fields;
    // The writer's collections: one it added is added; one it changed
    // (its title, its search, its colour: whole; its items: each) or
    // removed, where this window left that as it was, is changed or removed
    // here too; where both changed one, this window's stands.
    const QList<FOLCollectionMetaData> theirCollections = other->collections();
    // The binder's and the search results' collections are the program's
    // own, made anew by each that opens a project without them: none is
    // the writer's, and a window keeps its own (the earlier build none).
    const auto writers = [](const FOLCollectionMetaData &collection) {
        return collection.type != CollectionType::Binder && collection.type != CollectionType::RecentSearch;
    };
    const auto collectionOf = [](const QList<FOLCollectionMetaData> &list, const QString &ID) {
        const auto it = std::find_if(list.cbegin(), list.cend(),
                                     [&ID](const FOLCollectionMetaData &one) { return one.ID == ID; });
        return it == list.cend() ? nullptr : &*it;
    };
    // All but its items.
    const auto settingsOf = [](FOLCollectionMetaData collection) {
        collection.binderIDs.clear();
        return collection;
    };
    const auto namedCollection = [](const FOLCollectionMetaData &collection) {
        return tr("the collection %1").arg(quoted(collection.title));
    };
    for (const FOLCollectionMetaData &collection : theirCollections) {
        if (!writers(collection))
            continue;
        const FOLCollectionMetaData *before = collectionOf(listed.collections, collection.ID);
        const auto own =
            std::find_if(m_collections.begin(), m_collections.end(),
                         [&collection](const FOLCollectionMetaData &one) { return one.ID == collection.ID; });
        if (!before && own == m_collections.end()) {
            // Its items it added are taken in after this: none is dropped.
            m_collections << collection;
            added << namedCollection(collection);
            continue;
        }
        // Removed here, which stands (told where it changed it); or added
        // by both.
        if (before && own == m_collections.end() && collection != *before)
            projectKept << namedCollection(*before);
        if (!before || own == m_collections.end() || *own == collection)
            continue;
        const QString named = namedCollection(*before);
        bool taken = false;
        bool kept = false;
        if (settingsOf(collection) != settingsOf(*before)) {
            if (settingsOf(*own) == settingsOf(*before)) {
                QList<int> items = own->binderIDs;
                *own = collection;
                own->binderIDs = items;
                taken = true;
            } else if (settingsOf(*own) != settingsOf(collection)) {
                kept = true;
            }
        }
        // Each item it put in or took out, unless this window did too.
        for (int ID : collection.binderIDs) {
            if (!before->binderIDs.contains(ID) && !own->binderIDs.contains(ID)) {
                own->binderIDs << ID;
                taken = true;
            }
        }
        for (int ID : before->binderIDs) {
            if (!collection.binderIDs.contains(ID) && own->binderIDs.removeAll(ID) > 0)
                taken = true;
        }
        // Named as this window knew it, and as the other renamed it.
        if (kept)
            projectKept << namedCollection(*own);
        else if (taken && before->title != own->title && own->title == collection.title)
            changed << tr("%1 to %2", "a rename").arg(named, quoted(own->title));
        else if (taken)
            changed << namedCollection(*own);
    }
    // One it removed: removed here too, unless this window changed it since.
    for (const FOLCollectionMetaData &was : qAsConst(listed.collections)) {
        if (!writers(was) || collectionOf(theirCollections, was.ID))
            continue;
        const auto own = std::find_if(m_collections.begin(), m_collections.end(),
                                      [&was](const FOLCollectionMetaData &one) { return one.ID == was.ID; });
        if (own == m_collections.end())
            continue;
        if (*own == was) {
            m_collections.erase(own);
            removed << namedCollection(was);
        } else {
            keptHere << namedCollection(*own);
        }
    }
    const QStringList theirCompletions = other->autoCompleteList();
    for (const QString &completion : theirCompletions) {
        if (!listed.completions.contains(completion) && !m_autoCompleteList.contains(completion)) {
            m_autoCompleteList << completion;
            added << tr("the completion %1").arg(quoted(completion));
        }
    }
    for (const QString &completion : qAsConst(listed.completions)) {
        if (!theirCompletions.contains(completion) && m_autoCompleteList.removeAll(completion) > 0)
            removed << tr("the completion %1").arg(quoted(completion));
    }
    // The project's targets and references, each taken whole.
    const auto take = [&](auto *ours, const auto &before, const auto &their, const QString &name) {
        if (their == before || their == *ours)
            return;
        if (*ours != before) {
            projectKept << name;
            return;
        }
        *ours = their;
        changed << name;
    };
    QString labelTitle = m_labelTitle;
    take(&labelTitle, listed.labelTitle, other->labelTitle(), tr("the title of the labels"));
    if (labelTitle != m_labelTitle)
        setLabelTitle(labelTitle);
    QString statusTitle = m_statusTitle;
    take(&statusTitle, listed.statusTitle, other->statusTitle(), tr("the title of the statuses"));
    if (statusTitle != m_statusTitle)
        setStatusTitle(statusTitle);
    take(&m_draftTarget, listed.draftTarget, other->draftTarget(), tr("the draft target"));
    take(&m_sessionTarget, listed.sessionTarget, other->sessionTarget(), tr("the session target"));
    QList<FOLReference> references = m_projectReferences;
    {
        const ReferencesTaken taken =
            takeReferences(&references, listed.projectReferences, other->projectReferences());
        const QString named = tr("the project's reference %1");
        for (const QString &name : taken.added)
            added << named.arg(name);
        for (const auto &[name, renamed] : taken.changed)
            changed << (renamed.isNull() ? named.arg(name)
                                         : tr("%1 to %2", "a rename").arg(named.arg(name), renamed));
        for (const QString &name : taken.removed)
            removed << named.arg(name);
        for (const QString &name : taken.kept)
            projectKept << named.arg(name);
    }
    if (references != m_projectReferences) {
        m_projectReferences = references;
        emit referencesChanged();
    }

    const auto describe = describeValue;

    // Per item, what was taken and what of the other's was not, as the box
    // names them.
    QList<QPair<QString, QStringList>> taken;
    QList<QPair<QString, QStringList>> kept;
    // What it removed of the items' references, one sentence an item.
    QStringList itemRemovals;
    QList<BinderItem *> items;
    forEachItem([&items](BinderItem *item) { items << item; });
    for (BinderItem *item : qAsConst(items)) {
        const auto before = listed.items.constFind(item->ID);
        BinderItem *their = other->itemForIndex(other->indexForIdentity(item->ID));
        // Only an item both know, as the same item (a title the other gave
        // it makes no other item of it).
        if (before == listed.items.cend() || !their || their->type != item->type ||
            formatDateTime(their->created) != formatDateTime(item->created))
            continue;
        FOLListedValues::Item theirs =
            FOLListedValues::itemOf(*their, other->keywordModel(), other->labels(), other->statusItems());
        // A keyword this window removed that it gave the item since: not
        // given here, and told.
        const QStringList listedKeywords = m_listedValues->items.value(item->ID).keywords;
        const bool removedKeywordGiven =
            std::any_of(theirs.keywords.cbegin(), theirs.keywords.cend(), [&](const QString &title) {
                return keywordsAsOurs.value(title, title).isNull() && !listedKeywords.contains(title) &&
                       std::any_of(m_listedValues->keywords.cbegin(), m_listedValues->keywords.cend(),
                                   [&title](const Keyword &keyword) { return keyword.title == title; });
            });
        const QString theirKeywords = describe(FOLListedValues::Keywords, theirs);
        for (auto it = keywordsAsOurs.cbegin(); it != keywordsAsOurs.cend(); ++it) {
            const int at = theirs.keywords.indexOf(it.key());
            if (at >= 0 && it->isNull())
                theirs.keywords.removeAt(at);
            else if (at >= 0)
                theirs.keywords[at] = *it;
        }
        const FOLListedValues::Item ours =
            FOLListedValues::itemOf(*item, m_keywordModel, m_labels, m_statuses);
        // Their label and status as this window numbers them (compared by title).
        FOLListedValues::Item mapped = theirs;
        mapped.labelID = theirs.labelID < 0 ? theirs.labelID : labelIDs.value(theirs.labelID, -2);
        mapped.statusID = theirs.statusID < 0 ? theirs.statusID : statusIDs.value(theirs.statusID, -2);
        const QString title = item->title.isEmpty() ? tr("Untitled") : item->title;
        QStringList took;
        QStringList notTaken;
        bool referencesTaken = false;
        if (removedKeywordGiven)
            notTaken << theirKeywords;
        for (int value = 0; value < FOLListedValues::ValueCount; ++value) {
            const auto kind = static_cast<FOLListedValues::Value>(value);
            // Labels, statuses and keywords are compared by title.
            if (FOLListedValues::same(kind, theirs, *before) || FOLListedValues::same(kind, ours, mapped))
                continue;
            // Its references one by one, as the project's.
            if (kind == FOLListedValues::References) {
                QList<FOLReference> references = item->references;
                const ReferencesTaken fromTheirs =
                    takeReferences(&references, before->references, theirs.references);
                if (!fromTheirs.added.isEmpty())
                    took << referencesNamed(fromTheirs.added);
                QStringList changedOnly;
                QStringList renames;
                for (const auto &[name, renamed] : fromTheirs.changed) {
                    if (renamed.isNull())
                        changedOnly << name;
                    else
                        renames << tr("%1 to %2", "a rename").arg(referencesNamed({name}, title), renamed);
                }
                if (!changedOnly.isEmpty())
                    changed << referencesNamed(changedOnly, title);
                changed << renames;
                if (fromTheirs.removed.size() == 1)
                    itemRemovals << tr("It removed the reference %1 from %2: this window removed it too.")
                                        .arg(fromTheirs.removed.first(), quoted(title));
                else if (fromTheirs.removed.size() > 1)
                    itemRemovals << tr("It removed the references %1 from %2: this window removed them too.",
                                       nullptr, fromTheirs.removed.size())
                                        .arg(joinedNames(fromTheirs.removed), quoted(title));
                if (!fromTheirs.kept.isEmpty())
                    projectKept << referencesNamed(fromTheirs.kept, title);
                if (references != item->references) {
                    item->references = references;
                    referencesTaken = true;
                }
                continue;
            }
            const bool unknown = (kind == FOLListedValues::LabelValue && mapped.labelID == -2) ||
                                 (kind == FOLListedValues::StatusValue && mapped.statusID == -2);
            if (!FOLListedValues::same(kind, ours, *before) || unknown) {
                notTaken << describe(kind, theirs);
                continue;
            }
            if (kind == FOLListedValues::Keywords) {
                for (const QString &title : theirs.keywords) {
                    if (!m_keywordModel->indexForTitle(title).isValid())
                        added << tr("the keyword %1").arg(quoted(title));
                }
                const QStringList fresh = keywordsNotKnown(m_keywordModel, theirs.keywords);
                setKeywordTitles(indexForItem(item), theirs.keywords);
                takeKeywordColours(m_keywordModel, other->keywordModel(), fresh);
            } else {
                FOLListedValues::copy(kind, mapped, item);
            }
            took << describe(kind, theirs);
        }
        // Each field of its own.
        QStringList fieldIDs = before->customMetaData.keys() + theirs.customMetaData.keys();
        fieldIDs.removeDuplicates();
        for (const QString &field : qAsConst(fieldIDs)) {
            const QString was = before->customMetaData.value(field);
            const QString their = theirs.customMetaData.value(field);
            const QString own = ours.customMetaData.value(field);
            if (their == was || their == own)
                continue;
            const QString told =
                their.isEmpty()
                    ? tr("%1 empty", "a metadata field").arg(quoted(field))
                    : tr("%1 %2", "a metadata field and its value").arg(quoted(field), quoted(their));
            if (own != was) {
                notTaken << told;
                continue;
            }
            if (their.isEmpty())
                item->customMetaData.remove(field);
            else
                item->customMetaData.insert(field, their);
            took << told;
        }
        // Changed where it was changed last.
        item->modified = std::max(ours.modified, theirs.modified);
        if (!took.isEmpty()) {
            qWarning() << "item" << item->ID << "took values another program gave it:" << took;
            taken << qMakePair(title, took);
        }
        if (!took.isEmpty() || referencesTaken) {
            const QModelIndex index = indexForItem(item);
            emit dataChanged(index, index);
        }
        if (!notTaken.isEmpty())
            kept << qMakePair(title, notTaken);
    }
    m_projectFileChanged = true;

    // One sentence for each kind of change, one entry an item.
    const QString between = tr(", ", "between values");
    const auto listOf = valuesOfItems;
    QString text;
    if (added.size() == 1)
        text +=
            QLatin1Char(' ') + tr("It added %1 to the project: this window has it too.").arg(added.first());
    else if (added.size() > 1)
        text += QLatin1Char(' ') +
                tr("It added %1 to the project: this window has them too.").arg(added.join(between));
    if (removed.size() == 1)
        text += QLatin1Char(' ') +
                tr("It removed %1 from the project: this window removed it too.").arg(removed.first());
    else if (removed.size() > 1)
        text +=
            QLatin1Char(' ') +
            tr("It removed %1 from the project: this window removed them too.").arg(removed.join(between));
    for (const QString &sentence : qAsConst(itemRemovals))
        text += QLatin1Char(' ') + sentence;
    if (keptHere.size() == 1)
        text += QLatin1Char(' ') + tr("It removed %1, which this window changed or gave a document since: "
                                      "this window keeps it.")
                                       .arg(keptHere.first());
    else if (keptHere.size() > 1)
        text += QLatin1Char(' ') + tr("It removed %1, which this window changed or gave documents since: "
                                      "this window keeps them.")
                                       .arg(keptHere.join(between));
    if (projectKept.size() == 1)
        text += QLatin1Char(' ') + tr("It changed %1, which this window changed too: this window's stands.")
                                       .arg(projectKept.first());
    else if (projectKept.size() > 1)
        text += QLatin1Char(' ') + tr("It changed %1, which this window changed too: this window's stand.")
                                       .arg(projectKept.join(between));
    for (const QString &sentence : qAsConst(bothRenamed))
        text += QLatin1Char(' ') + sentence;
    if (!changed.isEmpty())
        text += QLatin1Char(' ') + tr("It changed %1: this window took that.").arg(changed.join(between));
    if (taken.size() == 1)
        text += QLatin1Char(' ') + tr("It gave %1 %2: this window took that.")
                                       .arg(quoted(taken.first().first), taken.first().second.join(between));
    else if (taken.size() > 1)
        text += QLatin1Char(' ') + tr("It gave %1 documents new values (%2): this window took them.")
                                       .arg(QString::number(taken.size()), listOf(taken));
    return text + keptValuesText(kept);
}

QString FOLProjectModel::giveTakenItemsTheirValues(FOLProjectModel *theirs, const QSet<int> &known)
{
    QList<BinderItem *> taken;
    forEachItem([&](BinderItem *item) {
        if (!known.contains(item->ID))
            taken << item;
    });
    // What this window removed since it last read or wrote the project
    // file, and the other gave them: this window's stands.
    QList<QPair<QString, QStringList>> kept;
    for (BinderItem *item : qAsConst(taken)) {
        const BinderItem *their = theirs->itemForIndex(theirs->indexForIdentity(item->ID));
        if (!their || their->type != item->type ||
            formatDateTime(their->created) != formatDateTime(item->created))
            continue;
        FOLListedValues::Item values =
            FOLListedValues::itemOf(*their, theirs->keywordModel(), theirs->labels(), theirs->statusItems());
        QStringList notTaken;
        // The label and status of the same title here, else the one of
        // their ID that this window renamed; one it removed leaves the
        // item none.
        const auto IDOf = [](const auto &list, const QString &title, int theirID,
                             const QHash<int, int> &IDs) {
            if (title.isEmpty())
                return -1;
            for (const auto &entry : list) {
                if (entry.title == title)
                    return entry.ID;
            }
            const int ID = IDs.value(theirID, -2);
            return ID >= 0 && entryOf(list, ID) ? ID : -2;
        };
        values.labelID = IDOf(m_labels, values.label, values.labelID, m_listsTaken.labelIDs);
        if (values.labelID == -2) {
            notTaken << describeValue(FOLListedValues::LabelValue, values);
            values.labelID = -1;
        }
        values.statusID = IDOf(m_statuses, values.status, values.statusID, m_listsTaken.statusIDs);
        if (values.statusID == -2) {
            notTaken << describeValue(FOLListedValues::StatusValue, values);
            values.statusID = -1;
        }
        for (int value = 0; value < FOLListedValues::ValueCount; ++value)
            FOLListedValues::copy(static_cast<FOLListedValues::Value>(value), values, item);
        // Its keywords under this window's titles.
        QStringList keywords;
        bool keywordRemoved = false;
        for (const QString &title : qAsConst(values.keywords)) {
            const QString own = m_listsTaken.keywordsAsOurs.value(title, title);
            if (own.isNull())
                keywordRemoved = true;
            else if (!keywords.contains(own))
                keywords << own;
        }
        if (keywordRemoved)
            notTaken << describeValue(FOLListedValues::Keywords, values);
        // The values of a field this window removed stay with the item, as
        // they stay with this window's items: the field stays removed.
        item->customMetaData = values.customMetaData;
        const QList<MetaDataField> theirFields = theirs->metaDataFields();
        if (m_listedValues) {
            for (const MetaDataField &field : qAsConst(m_listedValues->fields)) {
                const auto named = [&field](const MetaDataField &one) { return one.ID == field.ID; };
                if (values.customMetaData.contains(field.ID) &&
                    std::any_of(theirFields.cbegin(), theirFields.cend(), named) &&
                    std::none_of(m_metaDataFields.cbegin(), m_metaDataFields.cend(), named))
                    notTaken << tr("the metadata field %1").arg(quoted(field.ID));
            }
        }
        // A place in a collection this window removed.
        if (m_listedValues) {
            for (const FOLCollectionMetaData &collection : theirs->collections()) {
                const auto same = [&collection](const FOLCollectionMetaData &one) {
                    return one.ID == collection.ID;
                };
                if (collection.binderIDs.contains(item->ID) &&
                    std::any_of(m_listedValues->collections.cbegin(), m_listedValues->collections.cend(),
                                same) &&
                    std::none_of(m_collections.cbegin(), m_collections.cend(), same))
                    notTaken << tr("a place in the collection %1").arg(quoted(collection.title));
            }
        }
        const QModelIndex index = indexForItem(item);
        if (!keywords.isEmpty() || !item->keywordIDs.isEmpty()) {
            const QStringList fresh = keywordsNotKnown(m_keywordModel, keywords);
            setKeywordTitles(index, keywords);
            takeKeywordColours(m_keywordModel, theirs->keywordModel(), fresh);
        }
        item->modified = their->modified;
        emit dataChanged(index, index);
        if (!notTaken.isEmpty())
            kept << qMakePair(item->title.isEmpty() ? tr("Untitled") : item->title, notTaken);
    }
    return keptValuesText(kept);
}
