// Saving a whole project (its format version and its project file) and removing one.
#include "folprojectfolderformat.h"

#include "folbackgroundwriter.h"
#include "folprojectmodel.h"
#include "folsavefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

const QString AutosaveFileName = QStringLiteral("binder.autosave");

} // namespace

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
    if (!saveFormatVersion(path))
        return false;
    // Through a temporary file: a failed write leaves the last good project
    // file in place.
    const QString fileName = findProjectFile(folder);
    FOLSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = QCoreApplication::translate("QObject", "Could not open binder file.") +
                      QLatin1Char(' ') + file.failure();
        return false;
    }
    // Made in memory and handed over at once: the XML writer's thousands of
    // small pieces cost more in a file's buffer than the writing itself.
    const QByteArray bytes = model->projectFileBytes();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_lastError = QCoreApplication::translate("QObject", "Could not save the file at %1.").arg(fileName) +
                      QLatin1Char(' ') + file.failure();
        file.cancelWriting();
        return false;
    }
    // Only from a project file that is whole: the copy is what an open falls
    // back on when the project file cannot be read. Compressing a large
    // project file takes longer than writing it, and nobody waits for the
    // copy: it is made in the background, from the project file as it is
    // then (a later save may have replaced it with a newer whole one).
    bool filesOk = false;
    const QString archive = filesDirectory(path, &filesOk).absoluteFilePath(AutosaveFileName);
    if (!filesOk) {
        qDebug() << "could not write binder.autosave for" << fileName;
        return true;
    }
    m_backgroundWriter->schedule(archive, [archive, fileName] {
        if (!zipFileInto(archive, fileName))
            qDebug() << "could not write binder.autosave for" << fileName;
    });
    return true;
}

bool FOLProjectFolderFormat::saveFormatVersion(const QString &path)
{
    QString reason;
    if (writeFormatVersion(path, &reason))
        return true;
    m_lastError = QCoreApplication::translate("QObject", "Could not save the file at %1.")
                      .arg(filesEntryPath(path, QStringLiteral("version.txt"))) +
                  (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
    return false;
}

bool FOLProjectFolderFormat::removeProject(const QString &path)
{
    waitForBackgroundWrites();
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
