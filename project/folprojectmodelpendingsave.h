#ifndef FOLPROJECTMODELPENDINGSAVE_H
#define FOLPROJECTMODELPENDINGSAVE_H

// For the project model's own sources only.
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsavelock.h"
#include "folsavedelsewhere.h"
#include "foltextdocument.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <vector>

// A save of the project's own folder, from the moment it starts until its
// files are in place or dropped: they go in place together (FOLSaveJournal).
struct FOLProjectModel::PendingSave
{
    quint64 number = 0;
    std::shared_ptr<FOLSaveJournal> journal;
    // Whether the project file is among the files of the save.
    bool projectFile = false;
    // The item IDs that project file lists, with their titles.
    QHash<int, QString> listedIDs;
    // And the parent of each there.
    QHash<int, int> listedParents;
    // And their other values, with the project's lists.
    std::shared_ptr<const FOLListedValues> listedValues;
    // The snapshots taken of listed items before it was written: those up to
    // this number.
    quint64 snapshotsTakenBefore = 0;
    // What was left to the background; each invalid when nothing of its kind was.
    std::shared_future<FOLProjectFolderFormat::ProjectFileWrite> projectFileStaged;
    std::shared_future<std::vector<FOLProjectFolderFormat::ItemDocumentsWritten>> documents;
    std::shared_future<FOLProjectFolderFormat::SaveCommit> committed;
    // Gathered while the save runs and handed over as it returns.
    std::vector<FOLProjectFolderFormat::ItemDocumentsWrite> documentWrites;
    // The documents whose text is in the save, by item: they count as
    // unchanged meanwhile, and as changed again when the save fails.
    struct Written
    {
        BinderItem *item = nullptr;
        QList<QPointer<FOLTextDocument>> documents;
    };
    QHash<int, Written> written; // by item ID
    // The edits of each project note that the save holds.
    QHash<int, quint64> noteEdits;
    // Files read in part that the save kept aside before replacing them.
    QList<FOLProjectFolderFormat::KeptFile> keptFiles;
    quint64 changeCount = 0;
    // Held from the look at what is on disk until the files are in place.
    std::shared_ptr<FOLProjectSaveLock> lock;
    // What another program saved since this one read the project, and
    // where it was kept: told once the save is in place or dropped.
    using SavedElsewhere = FOLSavedElsewhere;
    // What the look at the other program's files is for: a save of the
    // project, or a copy of it (what the writer is told names it).
    SavedElsewhere::Kind kind = SavedElsewhere::Kind::Save;
    std::optional<SavedElsewhere> savedElsewhere;
    // The project file another program saved, as a look took it in: its
    // items with their titles, their places there, and their values.
    struct ListedThere
    {
        QHash<int, QString> items; // created, type and title, by ID
        QHash<int, ItemListedElsewhere> places;
        std::shared_ptr<const FOLListedValues> values;
        // What a model reads back as listed: that project file, not this
        // window's own changes since.
        void rememberIn(FOLProjectModel *model) const;
    };
    std::optional<ListedThere> listedThere;
    // The new IDs that hold another program's versions of documents, with
    // the titles each may take (that of the item it is a version of, and
    // when the other program saved it, to the minute and to the second).
    QHash<int, QStringList> keptVersions;
    // The same for project notes, with the titles of the notes.
    QHash<int, QStringList> keptNoteVersions;

    bool hasEnded() const
    {
        return !committed.valid() || committed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
};

#endif // FOLPROJECTMODELPENDINGSAVE_H
