#ifndef FOLCOPYADVICE_H
#define FOLCOPYADVICE_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What the writer can do when a whole copy of a project (a backup, the
// project saved under another name, a template made of it, or a new project
// made from a template), an export of its items or of its annotations, a
// compiled manuscript or printed pages could not be written
// for want of room on its disk or of the right to write there: the last line
// of the box that says the write failed.
class FOLCopyAdvice
{
    Q_DECLARE_TR_FUNCTIONS(FOLCopyAdvice)
public:
    enum class Copy { Backup, SaveAs, Export, Compile, Annotations, Print, Template, NewProject };

    // Whether the disk that holds the folder is full: a reason says so, or
    // it has less room left than the project takes (without a project
    // folder, no room at all).
    static bool isFull(const QString &folder, const QStringList &reasons, const QString &projectFolder);
    // What to do when the disk that holds the folder is full.
    static QString fullDisk(Copy copy, const QString &folder);
    // Adds to the reasons of a copy that failed, to be made in the folder,
    // what to do about a full disk, or about a place that may not be
    // written to where no reason says yet what to do about it.
    static void advise(Copy copy, const QString &folder, const QString &projectFolder, QStringList *reasons);
};

#endif // FOLCOPYADVICE_H
