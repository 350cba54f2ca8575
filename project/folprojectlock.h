#ifndef FOLPROJECTLOCK_H
#define FOLPROJECTLOCK_H

#include <QByteArray>
#include <QString>
#include <QUuid>

// Who holds the "user.lock" of a project, as seen from this program.
enum UserLockState {
    NoLock = 0,
    SameProgram = 1,  // this program file, this machine and user, this folder
    OtherPath = 2,    // ours, but written for the folder under another path (moved or copied)
    OtherProgram = 3, // this machine and user, another program file
    OtherMachine = 4  // another platform, host, user or machine id
};

// This machine's id in lock files, kept in "userlock.id" in the per-user data
// folder and made on first use; null when that file can be neither read nor made.
QUuid machineLockId();

// Lock and version look-ups only read: checking a folder that is not a
// project leaves it as it was.
bool userLockExists(const QString &path);
UserLockState checkUserLock(const QString &path);
// Writes this program's lock; false when a lock is already there, when the
// project folder does not exist or when the lock could not be written. The
// program holds the lock it wrote until it removes it, or ends.
bool writeUserLock(const QString &path);
// Holds the lock that stands, one this program wrote before (a project that
// reopens after the program ended), as writeUserLock holds its own.
void holdUserLock(const QString &path);
// Whether another running program holds the project's lock: it has the
// project open now. A lock left by a program that ended is held by none.
bool userLockHeldElsewhere(const QString &path);
// Deletes whatever lock there is. Use it to replace another program's lock
// once the user agreed; closing a project uses removeOwnUserLock.
bool removeUserLock(const QString &path);
// Deletes the lock only when it is this program's lock for this folder, so
// that closing a project never drops a lock that another program took over.
// True when no lock of ours is left.
bool removeOwnUserLock(const QString &path);
// The lock as it stands, so that one replaced for an open that then fails
// can be put back with restoreUserLock; empty when there is none.
QByteArray userLockContents(const QString &path);
// Puts such a lock back, when no lock stands there now.
bool restoreUserLock(const QString &path, const QByteArray &contents);

// The folder format version this program writes and opens.
constexpr int ProjectFormatVersion = 16;

// The number that "version.txt" begins with (white space before it is
// skipped, anything after it ignored); 0 when the file is missing or does not
// begin with a number.
int readFormatVersion(const QString &path);
bool writeFormatVersion(const QString &path, QString *error = nullptr);

// Mode 1: whether the path is an existing project this program opens (its
// project file exists and its version is ours), looked up without writing.
// Any other mode: whether the path is only named like a project.
bool isProjectPath(int mode, const QString &path);
// Another program's rules for isProjectPath; null restores this program's.
using FOLProjectPathRule = bool (*)(int mode, const QString &path);
void setProjectPathRule(FOLProjectPathRule rule);

#endif // FOLPROJECTLOCK_H
