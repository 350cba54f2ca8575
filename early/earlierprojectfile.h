#ifndef EARLIERPROJECTFILE_H
#define EARLIERPROJECTFILE_H

#include <QString>

class QDir;

// The earlier build names a project's file after its folder: the folder's
// name up to the first ".folia" (or the whole name without one), followed by
// ".foliax" ("Novel.folia" holds "Novel.foliax"). A folder whose name starts
// with ".folia" holds no project file: the path is empty. A project that
// holds one project file of another name (the main program's) keeps it:
// this naming serves a folder without one, or with more than one.
QString earlierProjectFile(const QDir &folder);

// Whether a path names a project, by the earlier build's rules:
// - a path ending in ".foliax" when its folder is named after it ("N.foliax"
//   in "N.folia") and it is a plain file or does not exist yet;
// - a path ending in ".folia" that does not exist yet, or a folder holding
//   the project file named after it ("N.folia" holding "N.foliax") or one
//   project file of any other name;
// - nothing else (an empty path, a plain file named ".folia", other names).
// In mode 1 a project file, or a project folder that does not exist, must
// also carry this program's format version. Suffixes are case-sensitive.
bool earlierIsProjectPath(int mode, const QString &path);

#endif // EARLIERPROJECTFILE_H
