// Saving a whole project (its format version and its project file) and removing one.
#include "folprojectfolderformat.h"

#include "folprojectfilewriter.h"
#include "folprojectmodel.h"
#include "folsavefile.h"
#include "folxmlwriter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

bool FOLProjectFolderFormat::saveProject(const QString &path, FOLProjectModel *model)
{
    if (!model)
        return false;
    const QDir folder = projectDirectory(path);
    if (!folder.exists() && !QDir().mkpath(folder.absolutePath())) {
        m_lastError = QCoreApplication::translate("QObject", "Could not create project directory: %1")
                          .arg(folder.absolutePath());
        return false;
    }
    QString reason;
    if (!writeFormatVersion(path, &reason)) {
        m_lastError = QCoreApplication::translate("QObject", "Could not save the file at %1.")
                          .arg(filesEntryPath(path, QStringLiteral("version.txt"))) +
                      (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
        return false;
    }
    // Through a temporary file: a failed write leaves the last good project
    // file in place.
    const QString fileName = findProjectFile(folder);
    FOLSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = QCoreApplication::translate("QObject", "Could not open binder file.") +
                      QLatin1Char(' ') + file.failure();
        return false;
    }
    FOLXmlWriter writer(&file);
    if (!FOLProjectFileWriter::writeProjectFile(writer, model, model->rootItem()) || !file.commit()) {
        m_lastError = QCoreApplication::translate("QObject", "Could not save the file at %1.").arg(fileName) +
                      QLatin1Char(' ') + file.failure();
        file.cancelWriting();
        return false;
    }
    // Only from a project file that is whole: the copy is what an open falls
    // back on when the project file cannot be read.
    if (!writeZipFile(path, QStringLiteral("binder.autosave"), fileName))
        qDebug() << "could not write binder.autosave for" << fileName;
    return true;
}

bool FOLProjectFolderFormat::removeProject(const QString &path)
{
    const QString folder = projectDirectory(path).absolutePath();
    const QFileInfo info(folder);
    bool removed = true;
    if (info.isSymLink())
        removed = QFile::remove(folder);
    else if (info.exists())
        // Qt deletes links inside as files and lists hidden entries.
        removed = QDir(folder).removeRecursively();
    if (!removed)
        m_lastError =
            QCoreApplication::translate("QObject", "Could not remove the project at %1.").arg(folder);
    return removed;
}
