#ifndef FOLSAVEDELSEWHERE_H
#define FOLSAVEDELSEWHERE_H

#include "folsnapshotinfo.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What another program saved into the project since this window read it,
// as a save or a copy of the project met it and took it in, and where it
// was kept: the box the writer is told of it in, once the save or the copy
// is made or dropped. Each sentence of the box stands on its own.
struct FOLSavedElsewhere
{
    // What met the other program's save: a save of the project, a copy of
    // it that this window stays on (a backup), or the project saved under
    // another name, which this window is on once the copy is made.
    enum class Kind { Save, Copy, SaveAs };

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
    Kind kind = Kind::Save;
    QString copyFolder; // of a copy: the folder it is made in

    // A title of the lists above that another item of the project has too,
    // with the file that tells its item apart: the box names both.
    static QString apart(const QString &title, const QString &file);

    // Whether a save that ended so (made, or dropped) has anything to tell:
    // one that wrote over files holding nothing new has not. A copy always
    // tells what it took in.
    bool worthTelling(bool saved) const;
    // The text of the box, for a save or a copy that was made (saved) or
    // dropped.
    QString text(bool saved) const;
};

#endif // FOLSAVEDELSEWHERE_H
