#ifndef FOLPROJECTLAYOUT_H
#define FOLPROJECTLAYOUT_H

#include <QDir>
#include <QString>

// A project lives in one folder ("Novel.folia"). Every storage call takes a
// project path, which names either that folder or the ".foliax" project file
// inside it.

// Whether the path names the project file rather than the folder: it ends in
// ".foliax" (case-sensitive).
bool isProjectFilePath(const QString &path);

// The project folder of a path; creates nothing.
QDir projectDirectory(const QString &path);
// The name a writer knows the project by: the project folder's name without
// its ".folia" ending ("Mr. Smith Goes.folia" is "Mr. Smith Goes"). Dots
// elsewhere in the name belong to it.
QString projectName(const QString &path);
// Whether the path gives a project no name of its own: it is empty, its
// project folder is called ".folia" alone (hidden, and in the home folder the
// one that holds the writer's script elements) or has no name at all, it
// names a project file called ".foliax" alone, or the installed naming finds
// no project file for the folder. No project is made or saved there.
bool isNamelessProjectPath(const QString &path);
// The absolute path of the project folder, as windows of open projects are compared.
QString absoluteProjectPath(const QString &path);
// The absolute project folder path with links resolved, so that one folder
// reached through different paths compares equal; the absolute path when the
// folder does not exist.
QString canonicalProjectPath(const QString &path);
// The same for any folder path, as stored in a lock file.
QString canonicalFolderPath(const QString &folder);

// Each of these makes the folder when it is missing (Files, Docs, ProjectNotes
// and Settings also make the project folder and its parents; Snapshots does
// not) and reports through ok whether it could be entered.
QDir filesDirectory(const QString &path, bool *ok = nullptr);
QDir docsDirectory(const QString &path, bool *ok = nullptr);
QDir projectNotesDirectory(const QString &path, bool *ok = nullptr);
QDir settingsDirectory(const QString &path, bool *ok = nullptr);
QDir snapshotsDirectory(const QString &path, bool *ok = nullptr);

// Where things lie, without making any folder: reading a project must not
// change it.
QString filesEntryPath(const QString &path, const QString &name);
QDir docsPathOf(const QString &path);
QString snapshotsPathOf(const QString &path, int itemId);

// The absolute path of the single "*.foliax" file in the folder, whatever
// its name; when there is none or more than one, of "project.foliax" there,
// or of the file the program's installed naming gives.
QString findProjectFile(const QDir &folder);
// The name of the project file that a new or copied project in the folder
// is given: "project.foliax", or the installed naming's name.
QString newProjectFileName(const QDir &folder);

// A program's own naming of the project file in a folder: an absolute path,
// or an empty one when the folder can hold no project file of its naming.
// It names the file of a new project, and of one that holds no single
// project file. Null restores the main program's naming.
using FOLProjectFileNaming = QString (*)(const QDir &folder);
void setProjectFileNaming(FOLProjectFileNaming naming);

#endif // FOLPROJECTLAYOUT_H
