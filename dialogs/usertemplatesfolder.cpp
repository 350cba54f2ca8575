/*
 * Finds the folder for template files, creating it on demand.
 */
#include "usertemplatesfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString userTemplatesFolder()
{
    const QDir data(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    const QString folder = data.absoluteFilePath(QStringLiteral("ProjectTemplates"));
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    // Tested after mkpath, so a failed creation and a plain file of that name both end at the
    // temporary folder.
    if (QFileInfo(folder).isDir())
        return folder;
    return QDir::tempPath();
}
