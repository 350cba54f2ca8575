#ifndef FOLPROJECTFOLDERS_H
#define FOLPROJECTFOLDERS_H

#include <QString>
#include <QStringList>

// Whole-folder operations under a project. Neither follows a symbolic link:
// a link inside a project (to the user's documents, say) is removed or
// copied as the link it is, never as what it points at. Hidden entries count
// like any other.

// Removes the folder with everything in it. False at the first entry that
// cannot be removed; what was not reached yet stays. A link in the folder's
// own place is removed as a link.
bool removeDirectoryRecursively(const QString &folder);

// Copies everything in source into destination, which must exist; entries
// must not exist there yet. Entries listed in skipped (paths relative to
// source, such as "Files/save.journal") are left out. Each file is copied
// whole or not at all, with its permissions (and with ownerWrites, one the
// owner may write), but nothing is made durable: see makeTreeDurable.
// False at the first failure, with "<file>: <reason>" in error (when
// given), leaving what was copied so far. A folder that cannot be listed
// fails the copy too, never copied as an empty one. With unreadable given,
// a file this user may not read, or such a folder, is no failure: it is
// left out of the copy and listed there as "<file>: <reason>".
bool copyDirectoryRecursively(const QString &source, const QString &destination,
                              const QStringList &skipped = QStringList(), QString *error = nullptr,
                              bool ownerWrites = false, QStringList *unreadable = nullptr);

// Makes every file and folder below folder, and their names, durable: one
// sync of the file system that holds it, or, where the system cannot do
// that, a sync of each file and folder. False, with "<path>: <reason>" in
// error (when given), when any could not be made durable. A sync that
// failed once fails this: the system reports a lost write only once, so
// no later sync may stand in for it.
bool makeTreeDurable(const QString &folder, QString *error = nullptr);

// Makes one folder, whose parent must exist. False, with "<folder>: <the
// system's reason>" in error (when given): "File exists", "Permission
// denied", "No space left on device".
bool makeFolder(const QString &folder, QString *error = nullptr);

// Makes the folder and every missing folder above it, each durable in its
// parent: the folders made are synced from the innermost out, then the one
// that holds the outermost of them. Nothing is synced when the folder was
// there already. False, with "<folder>: <reason>" in error (when given),
// when a folder could not be made or synced.
bool makePathDurable(const QString &folder, QString *error = nullptr);

// Makes the names in folder and in each of its parents up to (and with)
// top durable, from folder out: a folder made in place, then the folders
// made above it. False, with "<folder>: <reason>" in error (when given), at
// the first that could not be synced.
bool syncFoldersUpTo(const QString &folder, const QString &top, QString *error = nullptr);

// Whether the folder's entries can be listed and entered; when not, error
// (when given) holds "<folder>: <the system's reason>".
bool canListFolder(const QString &folder, QString *error = nullptr);

// Whether inner is folder itself or lies anywhere below it, links resolved.
bool isSameOrInside(const QString &inner, const QString &folder);

#endif // FOLPROJECTFOLDERS_H
