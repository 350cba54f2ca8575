#ifndef FOLPROJECTSAVELOCK_H
#define FOLPROJECTSAVELOCK_H

#include <QString>

// Held by a save of a project's own folder from the moment it looks at what
// is on disk until its files are in place, so that two programs with one
// project open never both find the files as they left them and then write
// over each other: the second waits until the first is done, and then sees
// what the first saved. A lock on the project folder itself (no file is
// added to it), let go by the system when the program ends in any way.
class FOLProjectSaveLock
{
public:
    // Waits up to waitMilliseconds for another program's save to end.
    explicit FOLProjectSaveLock(const QString &projectFolder, int waitMilliseconds = 30000);
    ~FOLProjectSaveLock();
    FOLProjectSaveLock(const FOLProjectSaveLock &) = delete;
    FOLProjectSaveLock &operator=(const FOLProjectSaveLock &) = delete;

    // False when another program's save still held the folder when the
    // wait ended. A folder that cannot be locked (a file system without
    // locks) counts as held: the save then goes on as it would without.
    bool isHeld() const { return m_held; }

private:
    int m_descriptor = -1;
    bool m_held = false;
};

#endif // FOLPROJECTSAVELOCK_H
