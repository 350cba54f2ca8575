// The project folder's layout: which folder a project path names, its
// sub-folders and the project file's name.
#include "folprojectlayout.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// No path ends in both suffixes: "Novel.folia" lacks the final "x", and "project.foliax" does not
// end in ".folia". So the two tests on a path's ending cannot both hold.
const QString ProjectFileSuffix = QStringLiteral(".foliax");
const QString ProjectFolderSuffix = QStringLiteral(".folia");
const QString DefaultProjectFileName = QStringLiteral("project.foliax");
const QString FilesFolderName = QStringLiteral("Files");

// Returns the sub-folder when it was entered and parent otherwise, so a caller that ignores ok may
// go on to work in the wrong folder.
QDir makeSubdirectory(const QDir &parent, const QString &name, bool *ok)
{
    QDir dir = parent;
    // The exists test is also true for a plain file of that name. No folder is made then, cd fails
    // below, and ok becomes false with dir still at parent.
    if (!dir.exists(name) && !dir.mkdir(name)) {
        if (ok)
            *ok = false;
        return parent;
    }
    const bool entered = dir.cd(name);
    if (ok)
        *ok = entered;
    return dir;
}

// Files and Settings sit directly in the project folder, which is made with
// all its missing parents.
QDir projectSubdirectory(const QString &path, const QString &name, bool *ok)
{
    const QDir project = projectDirectory(path);
    if (!project.exists() && !QDir::root().mkpath(project.absolutePath())) {
        if (ok)
            *ok = false;
        return project;
    }
    return makeSubdirectory(project, name, ok);
}

} // namespace

bool isProjectFilePath(const QString &path)
{
    return path.endsWith(ProjectFileSuffix, Qt::CaseSensitive);
}

// Decides by the text alone, without looking at the disk: "/a/Novel.folia/project.foliax" and
// "/a/Novel.folia" both give "/a/Novel.folia". A folder whose own name ends in ".foliax" is
// therefore taken for a file, and its parent is returned.
QDir projectDirectory(const QString &path)
{
    if (isProjectFilePath(path))
        return QFileInfo(path).dir();
    return QDir(QFileInfo(path).absoluteFilePath());
}

QString projectName(const QString &path)
{
    // Cleaning resolves ".." and drops a trailing slash, so that the last component is the
    // folder's name: "/a/Old.folia/../New.folia" gives "New.folia".
    const QString folder = QFileInfo(QDir::cleanPath(absoluteProjectPath(path))).fileName();
    // The size test keeps a folder called just ".folia" under that name instead of giving the
    // project an empty one.
    if (folder.endsWith(ProjectFolderSuffix, Qt::CaseSensitive) && folder.size() > ProjectFolderSuffix.size())
        return folder.left(folder.size() - ProjectFolderSuffix.size());
    return folder;
}

bool isNamelessProjectPath(const QString &path)
{
    // Must come first: projectDirectory turns an empty path into the current folder, which may
    // well have a name.
    if (path.isEmpty())
        return true;
    if (isProjectFilePath(path) && QFileInfo(path).fileName() == ProjectFileSuffix)
        return true;
    const QDir project = projectDirectory(path);
    const QString folder = QFileInfo(QDir::cleanPath(project.absolutePath())).fileName();
    // The root folder has no last component, so its name is empty here.
    if (folder.isEmpty() || folder == ProjectFolderSuffix)
        return true;
    // Only an installed naming can make this empty, and only when the folder does not hold exactly
    // one project file.
    return findProjectFile(project).isEmpty();
}

QString absoluteProjectPath(const QString &path)
{
    return projectDirectory(path).absolutePath();
}

QString canonicalProjectPath(const QString &path)
{
    // Going through the project folder first makes the project file's path and the folder's path
    // compare equal.
    return canonicalFolderPath(absoluteProjectPath(path));
}

QString canonicalFolderPath(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so the cleaned absolute path
    // stands in, with its links unresolved.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString filesEntryPath(const QString &path, const QString &name)
{
    return projectDirectory(path).absoluteFilePath(FilesFolderName + QLatin1Char('/') + name);
}

QDir docsPathOf(const QString &path)
{
    return QDir(projectDirectory(path).absoluteFilePath(QStringLiteral("Files/Docs")));
}

QString snapshotsPathOf(const QString &path, int itemId)
{
    return projectDirectory(path).absoluteFilePath(QStringLiteral("Snapshots/%1.snapshots").arg(itemId));
}

QDir filesDirectory(const QString &path, bool *ok)
{
    return projectSubdirectory(path, FilesFolderName, ok);
}

QDir settingsDirectory(const QString &path, bool *ok)
{
    return projectSubdirectory(path, QStringLiteral("Settings"), ok);
}

QDir docsDirectory(const QString &path, bool *ok)
{
    // A flag of its own, since ok may be null and Docs must not be made in the folder that a
    // failed filesDirectory returns.
    bool filesOk = false;
    const QDir files = filesDirectory(path, &filesOk);
    if (!filesOk) {
        if (ok)
            *ok = false;
        return files;
    }
    return makeSubdirectory(files, QStringLiteral("Docs"), ok);
}

// Works in two steps like docsDirectory, but logs when ProjectNotes cannot be made or entered. On
// failure the result is Files, or the project folder when Files itself failed.
QDir projectNotesDirectory(const QString &path, bool *ok)
{
    bool filesOk = false;
    const QDir files = filesDirectory(path, &filesOk);
    if (!filesOk) {
        if (ok)
            *ok = false;
        return files;
    }
    const QString name = QStringLiteral("ProjectNotes");
    if (!files.exists(name) && !QDir(files).mkdir(name)) {
        qDebug() << "failed to make project notes subdir";
        if (ok)
            *ok = false;
        return files;
    }
    QDir dir = files;
    const bool entered = dir.cd(name);
    if (!entered)
        qDebug() << "failed to enter project notes directory";
    if (ok)
        *ok = entered;
    return dir;
}

QDir snapshotsDirectory(const QString &path, bool *ok)
{
    const QDir project = projectDirectory(path);
    const QString name = QStringLiteral("Snapshots");
    // One level only: snapshots never bring a missing project folder into being.
    if (!project.exists(name) && (!project.exists() || !QDir(project).mkdir(name))) {
        qDebug() << "failed to make snapshots subdir";
        if (ok)
            *ok = false;
        return project;
    }
    QDir dir = project;
    const bool entered = dir.cd(name);
    if (!entered)
        qDebug() << "failed to enter dir";
    if (ok)
        *ok = entered;
    return dir;
}

namespace {

// Null means the default name. Both newProjectFileName and findProjectFile read this on each call,
// so a change also affects isNamelessProjectPath from then on.
FOLProjectFileNaming installedNaming = nullptr;

} // namespace

void setProjectFileNaming(FOLProjectFileNaming naming)
{
    installedNaming = naming;
}

QString newProjectFileName(const QDir &folder)
{
    // The naming gives a whole path, of which only the last part is wanted; an empty path stays an
    // empty name.
    if (installedNaming)
        return QFileInfo(installedNaming(folder)).fileName();
    return DefaultProjectFileName;
}

QString findProjectFile(const QDir &folder)
{
    // A folder's one project file is the project's under whatever name the
    // program that made it gave it: either program reads and saves that one,
    // and a project never comes to hold a second of another name.
    const QStringList files = folder.entryList({QLatin1Char('*') + ProjectFileSuffix},
                                               QDir::Files | QDir::CaseSensitive, QDir::Unsorted);
    // Hidden files are not listed, so a file called ".foliax" alone does not count. With two
    // matches neither is picked, and the choice falls to the naming or the default below.
    if (files.size() == 1)
        return folder.absoluteFilePath(files.first());
    if (installedNaming)
        return installedNaming(folder);
    // This path may name a file that does not exist, so a caller has to test for it.
    return folder.absoluteFilePath(DefaultProjectFileName);
}
