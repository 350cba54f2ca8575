/*
 * Builds the sentence about a taken place by testing the path for a link, then for a file, and
 * treating what remains as a folder.
 */
#include "foltakenplace.h"

#include <QDir>
#include <QFileInfo>

QString FOLTakenPlace::keptText(const QString &path, Made made)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    const bool project = made == Made::Project;
    // Asked first because isDir() follows links: a link to a folder would otherwise be described
    // as a folder.
    if (info.isSymLink())
        return (project
                    ? tr("%1 is a link, not a project folder. Folianter made no project there and left the "
                         "link, and what it leads to, as it was.")
                    : tr("%1 is a link. Folianter made no backup there and left the link, and what it "
                         "leads to, as it was."))
            .arg(shown);
    // isDir() is also false for a path where nothing stands, so callers should ask about a place
    // they found taken.
    if (!info.isDir())
        return (project
                    ? tr("%1 is a file, not a project folder. Folianter made no project there and left the "
                         "file as it was.")
                    : tr("%1 is a file. Folianter made no backup there and left the file as it was."))
            .arg(shown);
    return (project
                ? tr("%1 is a folder that holds no Folianter project. Folianter made no project there and "
                     "left the folder, and everything in it, as it was.")
                : tr("%1 is a folder. Folianter made no backup there and left the folder, and everything "
                     "in it, as it was."))
        .arg(shown);
}
