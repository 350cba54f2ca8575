/*
 * Derives a project file's path from its folder's name, and judges by names and by what is on disk
 * whether a path counts as a project.
 */
#include "earlierprojectfile.h"

#include "folprojectlock.h"

#include <QDir>
#include <QFileInfo>

QString earlierProjectFile(const QDir &folder)
{
    const QString folderName = folder.dirName();
    const int suffix = folderName.indexOf(QLatin1String(".folia"), 0, Qt::CaseSensitive);
    // Cuts at the first match, not only at the end: "A.folia.old" gives "A.foliax".
    const QString name = suffix < 0 ? folderName : folderName.left(suffix);
    if (name.isEmpty())
        return QString();
    return folder.absoluteFilePath(name + QLatin1String(".foliax"));
}

namespace {

const QLatin1String projectFileSuffix(".foliax");
const QLatin1String projectFolderSuffix(".folia");

// The name without the suffix it ends in.
QString baseName(const QFileInfo &info, QLatin1String suffix)
{
    const QString name = info.fileName();
    // Cuts by length alone, so the caller must have checked that the name ends in the suffix.
    return name.left(name.size() - suffix.size());
}

bool hasOurVersion(const QString &path)
{
    return readFormatVersion(path) == ProjectFormatVersion;
}

} // namespace

bool earlierIsProjectPath(int mode, const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (path.endsWith(projectFileSuffix)) {
        if (info.absoluteDir().dirName() != baseName(info, projectFileSuffix) + projectFolderSuffix)
            return false;
        if (info.exists() && !info.isFile())
            return false;
        return mode != 1 || hasOurVersion(path);
    }
    if (path.endsWith(projectFolderSuffix)) {
        if (!info.exists())
            return mode != 1 || hasOurVersion(path);
        // For a folder that exists the contents decide; its format version is not read here, even
        // in mode 1.
        if (!info.isDir())
            return false;
        // Its one project file, whatever its name (the main program's too),
        // as the project is opened from it.
        const QDir folder(path);
        if (folder.entryList({QLatin1Char('*') + projectFileSuffix}, QDir::Files | QDir::CaseSensitive)
                .size() == 1)
            return true;
        // With no project file or several, only the one named after the folder counts: "N.folia"
        // holding "N.foliax" and "B.foliax" passes, holding "A.foliax" and "B.foliax" it does not.
        return QFileInfo(folder.filePath(baseName(info, projectFolderSuffix) + projectFileSuffix)).isFile();
    }
    return false;
}
