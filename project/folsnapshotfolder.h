#ifndef FOLSNAPSHOTFOLDER_H
#define FOLSNAPSHOTFOLDER_H

#include <QString>

// Removes an item's folder of snapshots (Snapshots/<id>.snapshots) so that
// no moment, whenever the program stops, shows a list without its
// snapshots or snapshots without their list: the folder leaves its place in
// one step, under a hidden name (".<id>.snapshots.removed"), and goes from
// there; what a removal that stopped half-way left under that name goes
// with the next one.
class FOLSnapshotFolder
{
public:
    // Removes the folder with all it holds. A link in the folder's place is
    // removed itself: what it points to is not the project's. False when
    // the folder could not leave its place.
    static bool remove(const QString &folder);
    // The same, except that the copies of damaged files kept aside in it
    // ("*.damaged") stay, in the folder alone: a folder of them is made
    // first under another hidden name (".<id>.snapshots.new"), and takes
    // the folder's place once the folder left it.
    static bool removeKeepingDamaged(const QString &folder);
};

#endif // FOLSNAPSHOTFOLDER_H
