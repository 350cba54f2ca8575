#include "earlierprojectfile.h"

#include <QDir>

QString earlierProjectFile(const QDir &folder)
{
    const QString folderName = folder.dirName();
    const int suffix = folderName.indexOf(QLatin1String(".folia"), 0, Qt::CaseSensitive);
    const QString name = suffix < 0 ? folderName : folderName.left(suffix);
    if (name.isEmpty())
        return QString();
    return folder.absoluteFilePath(name + QLatin1String(".foliax"));
}
