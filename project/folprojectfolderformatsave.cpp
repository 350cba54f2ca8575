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

namespace {

// What a failed write of the project file says, in the words of the thread
// that asked for it: the texts are translated there.
struct ProjectFileTexts
{
    QString couldNotOpen;
    QString couldNotSave;
};

ProjectFileTexts projectFileTexts(const QString &fileName)
{
    return {QCoreApplication::translate("QObject", "Could not open binder file."),
            QCoreApplication::translate("QObject", "Could not save the file at %1.").arg(fileName)};
}

// Replaces the project file with the bytes, through a temporary file: a
// failed write leaves the last good project file in place. Touches nothing
// but the file, so any thread may run it.
FOLProjectFolderFormat::ProjectFileWrite writeProjectFile(const QString &fileName, const QByteArray &bytes,
                                                          const ProjectFileTexts &texts)
{
    FOLProjectFolderFormat::ProjectFileWrite result;
    FOLSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        result.failure = texts.couldNotOpen + QLatin1Char(' ') + file.failure();
        return result;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        result.failure = texts.couldNotSave + QLatin1Char(' ') + file.failure();
        file.cancelWriting();
        return result;
    }
    result.ok = true;
    result.stamp = FOLFileStamp::of(fileName);
    return result;
}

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
    const QString fileName = findProjectFile(folder);
    // Made in memory and handed over at once: the XML writer's thousands of
    // small pieces cost more in a file's buffer than the writing itself.
    const ProjectFileWrite written =
        writeProjectFile(fileName, model->projectFileBytes(), projectFileTexts(fileName));
    if (!written.ok) {
        m_lastError = written.failure;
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

std::shared_future<FOLProjectFolderFormat::ProjectFileWrite>
FOLProjectFolderFormat::saveProjectInBackground(const QString &path, FOLProjectModel *model,
                                                const std::function<void()> &finished)
{
    if (!model)
        return {};
    const QDir folder = projectDirectory(path);
    if (!folder.exists() && !QDir().mkpath(folder.absolutePath())) {
        m_lastError = QCoreApplication::translate("QObject", "Could not create project directory: %1")
                          .arg(folder.absolutePath());
        return {};
    }
    if (!saveFormatVersion(path))
        return {};
    const QString fileName = findProjectFile(folder);
    // Taken from the project now; the bytes are made in the background too.
    const std::function<QByteArray()> bytes = model->projectFileMaker();
    const ProjectFileTexts texts = projectFileTexts(fileName);
    bool filesOk = false;
    const QString archive = filesDirectory(path, &filesOk).absoluteFilePath(AutosaveFileName);

    auto promise = std::make_shared<std::promise<ProjectFileWrite>>();
    std::shared_future<ProjectFileWrite> outcome = promise->get_future().share();
    // A name of its own: a write that someone waits for is never merged
    // with another one.
    static quint64 writes = 0;
    const QString name = fileName + QStringLiteral("#%1").arg(++writes);
    m_backgroundWriter->schedule(name, [=] {
        const ProjectFileWrite written = writeProjectFile(fileName, bytes(), texts);
        promise->set_value(written);
        if (finished)
            finished();
        // As after a save that waited: the copy only from a whole file.
        if (!written.ok)
            return;
        if (!filesOk || !zipFileInto(archive, fileName))
            qDebug() << "could not write binder.autosave for" << fileName;
    });
    return outcome;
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
