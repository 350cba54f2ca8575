#ifndef FOLPROJECTMODELPENDINGSAVE_H
#define FOLPROJECTMODELPENDINGSAVE_H

// For the project model's own sources only.
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsavelock.h"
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
    struct SavedElsewhere
    {
        QString projectFile;
        bool projectFileChanged = false; // another program saved the project file
        QString keptAs;                  // its copy, when it holds what this save left out
        int added = 0;
        int versions = 0;
        int notesAdded = 0;                         // project notes the other program added
        int noteVersions = 0;                       // its versions of notes this window changed too
        QStringList notesChanged;                   // notes it changed, shown here as it saved them
        QStringList versionTitles;                  // the titles the versions took
        QStringList noteVersionTitles;              // the same of the notes' versions
        int theirVersions = 0;                      // versions of this window's texts that it kept
        QStringList theirVersionNames;              // of each, what it is of, and its title there
        QStringList moved;                          // this window's new items that took new IDs
        QList<QPair<QString, QString>> renamed;     // items that took its title: before, after
        QList<QPair<QString, QString>> bothRenamed; // this window's title, its title
        QList<QPair<QString, QString>> placed;      // its new items' titles, their parents'
        QList<QPair<QString, QString>> movedThere;  // items put where it moved them: title, parent's
        QList<QPair<QString, QString>> bothMoved;   // moved here too: title, the parent it gave
        QList<QPair<QString, QString>> notMoved;    // where this window cannot put them: the same
        QStringList deletedToo;                     // items it deleted that went here too
        QStringList keptChanged;                    // items it deleted that this window changed since
        QStringList keptWithout;                    // of those, ones with texts not open here, gone
        QList<QPair<QString, QString>> keptThere;   // deleted here, kept there: title, where now
        // Of the items kept here, the snapshots that went with its deletion.
        QList<QPair<QString, QList<FOLSnapshotInfo>>> snapshotsLost;
        QString folderTitle;
        QString valuesTaken; // what it said of the values it took, and kept
        bool copy = false;   // taken in for a copy of the project, not a save of it
    };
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
