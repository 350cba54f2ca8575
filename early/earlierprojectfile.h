#ifndef EARLIERPROJECTFILE_H
#define EARLIERPROJECTFILE_H

#include <QString>

class QDir;

// The earlier build names a project's file after its folder: the folder's
// name up to the first ".folia" (or the whole name without one), followed by
// ".foliax" ("Novel.folia" holds "Novel.foliax"). A folder whose name starts
// with ".folia" holds no project file: the path is empty.
QString earlierProjectFile(const QDir &folder);

#endif // EARLIERPROJECTFILE_H
