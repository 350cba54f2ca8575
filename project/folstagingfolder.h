#ifndef FOLSTAGINGFOLDER_H
#define FOLSTAGINGFOLDER_H

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

// A hidden folder beside a place, in which what is to take that place (a
// copy of a project, a backup, exported files) is made whole first:
// "<parent>/.<name>.<purpose>-<id>". What is made in it carries the place's
// own name (inner()), so that a project file named after its folder is
// named after the place from the start, and it moves into the place by one
// rename on the same disk.
//
// The folder holds a lock while this object lives. A program that ended
// part-way (killed, crashed, the power cut) leaves its folder behind: the
// next staging in the same folder, for any place and by either program,
// removes it, and so does removeLeftovers, once no running program holds
// its lock. Every staging
// folder is also listed in the user's application data until it is gone,
// so that the program's next start removes it (removeListedLeftovers) even
// when no copy goes to that place again.
class FOLStagingFolder
{
public:
    FOLStagingFolder();
    // Removes the folder with what is left in it.
    ~FOLStagingFolder();
    FOLStagingFolder(const FOLStagingFolder &) = delete;
    FOLStagingFolder &operator=(const FOLStagingFolder &) = delete;

    // Removes what earlier stagings for the place, and for any other place
    // in its folder, left, then makes the folder beside it, whose parent
    // must exist. False, with "<folder>:
    // <the system's reason>" in reason, when it could not be made.
    bool make(const QString &place, const QString &purpose, QString *reason);
    bool isValid() const { return !m_path.isEmpty(); }
    // The hidden folder, and the place's name inside it.
    QString path() const { return m_path; }
    QString inner() const;
    // Removes the folder with everything in it; false when anything stays.
    bool remove();
    // Puts the file made in the folder (at staged, inner() or deeper) in the
    // place, replacing what stood there, and makes its name durable. False,
    // with "<file>: <the system's reason>" in error, when it is not there
    // for good (the place is then as it was, or the file it was replaced by
    // is whole).
    bool placeFile(const QString &staged, QString *error);

    // Before what was made in inner() is put in the place's folder entry by
    // entry (each named in names, which stand there beside the writer's
    // own files): lists them durably in the folder, each with what stands
    // in its place now. A program that ends part-way through those moves
    // leaves the folder with its list, and whoever finds it (the next start,
    // the next staging in the same folder) puts the entries not yet moved
    // in their places before it removes the folder, each only where its
    // place is as it was listed: what the writer wanted put there is then
    // there whole, never in part. False, with "<file>: <the system's
    // reason>" in reason, when the list could not be made durable.
    bool listPlacing(const QStringList &names, QString *reason);

    // Removes the folders that stagings for the place left and that no
    // running program holds; those that could not be removed are returned.
    static QStringList removeLeftovers(const QString &place);
    // Removes the listed staging folders that no running program holds,
    // and takes them off the list; those that could not be removed stay
    // listed and are returned.
    static QStringList removeListedLeftovers();
    // Whether a name in the place's parent is one that a staging for the
    // place gives its folder (of any purpose, earlier forms included).
    static bool isStagingName(const QString &place, const QString &name);

private:
    QString m_path;
    QString m_innerName;
    std::unique_ptr<QLockFile> m_lock;
};

#endif // FOLSTAGINGFOLDER_H
