// Saving a whole project (its format version and its project file) and removing one.
#include "folprojectfolderformat.h"

#include "folbackgroundwriter.h"
#include "folprojectmodel.h"
#include "folsavefile.h"
#include "folsavejournal.h"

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

// Replaces the project file with the bytes, through a temporary file (or
// stages it in the journal): a failed write leaves the last good project
// file in place. Touches nothing but the file, so any thread may run it.
FOLProjectFolderFormat::ProjectFileWrite writeProjectFile(const QString &fileName, const QByteArray &bytes,
                                                          const ProjectFileTexts &texts,
                                                          FOLSaveJournal *journal)
{
    FOLProjectFolderFormat::ProjectFileWrite result;
    FOLSaveFile file(FOLSaveJournal::target(journal, fileName));
    file.setPlace(fileName);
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
    if (journal)
        journal->add(fileName);
    else
        result.stamp = FOLFileStamp::of(fileName);
    return result;
}

void scheduleAutosaveCopy(FOLBackgroundWriter &writer, const QString &archive, const QString &fileName)
{
    writer.schedule(archive, [archive, fileName] {
        if (!FOLProjectFolderFormat::zipFileInto(archive, fileName))
            qDebug() << "could not write binder.autosave for" << fileName;
    });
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
    const QByteArray bytes = model->projectFileBytes();
    // A project file that already says it all is left alone, and so is its copy.
    if (FOLSaveFile::holds(fileName, bytes))
        return true;
    const ProjectFileWrite written =
        writeProjectFile(fileName, bytes, projectFileTexts(fileName), m_journal.get());
    if (!written.ok) {
        m_lastError = written.failure;
        return false;
    }
    // The copy follows the file into its place.
    if (m_journal)
        return true;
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
    scheduleAutosaveCopy(*m_backgroundWriter, archive, fileName);
    return true;
}

std::shared_future<FOLProjectFolderFormat::ProjectFileWrite>
FOLProjectFolderFormat::saveProjectInBackground(const QString &path, FOLProjectModel *model)
{
    if (!model || !m_journal)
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
    const std::shared_ptr<FOLSaveJournal> journal = m_journal;

    auto promise = std::make_shared<std::promise<ProjectFileWrite>>();
    std::shared_future<ProjectFileWrite> outcome = promise->get_future().share();
    // A name of its own: a write that someone waits for is never merged
    // with another one.
    static quint64 writes = 0;
    const QString name = fileName + QStringLiteral("#%1").arg(++writes);
    m_backgroundWriter->schedule(name, [=] {
        const QByteArray made = bytes();
        if (FOLSaveFile::holds(fileName, made)) {
            ProjectFileWrite same;
            same.ok = true;
            promise->set_value(same);
            return;
        }
        promise->set_value(writeProjectFile(fileName, made, texts, journal.get()));
    });
    return outcome;
}

std::shared_ptr<FOLSaveJournal> FOLProjectFolderFormat::beginSave(const QString &path)
{
    const QString folder = absoluteProjectPath(path);
    // The open finished every save that was cut short before it read the
    // project: one that turns up since is not the project as read here.
    if (FOLSaveJournal::holdsOthersUnfinishedSave(folder)) {
        m_lastError =
            QCoreApplication::translate(
                "QObject", "The project at %1 holds a save that was cut short, which was not made in "
                           "this window. Folianter saved nothing over it, so that the two saves are "
                           "not mixed. Use Save As to keep your work in another place, then open the "
                           "project again: Folianter finishes that save first.")
                .arg(folder);
        return nullptr;
    }
    QString reason;
    // Only a record is looked for: the open dropped what earlier runs left,
    // and this run drops what its own failed saves staged.
    if (!FOLSaveJournal::finishInterrupted(folder, false, &reason)) {
        m_lastError = QCoreApplication::translate("QObject", "Could not finish the last save of %1: %2")
                          .arg(folder, reason);
        return nullptr;
    }
    m_journal = std::make_shared<FOLSaveJournal>(folder);
    return m_journal;
}

bool FOLProjectFolderFormat::commitSave(FOLSaveJournal &journal, const QString &path)
{
    QString reason;
    if (!journal.commit(&reason)) {
        m_lastError = QCoreApplication::translate("QObject", "Could not save the project at %1.")
                          .arg(journal.folder()) +
                      QLatin1Char(' ') + reason;
        return false;
    }
    const QString fileName = findProjectFile(projectDirectory(path));
    bool filesOk = false;
    const QString archive = filesDirectory(path, &filesOk).absoluteFilePath(AutosaveFileName);
    if (journal.holds(fileName) && filesOk)
        scheduleAutosaveCopy(*m_backgroundWriter, archive, fileName);
    return true;
}

std::shared_future<FOLProjectFolderFormat::SaveCommit> FOLProjectFolderFormat::commitSaveInBackground(
    const std::shared_ptr<FOLSaveJournal> &journal, const QString &path,
    const std::function<QStringList()> &stagingFailures, const std::function<void()> &finished)
{
    const QString fileName = findProjectFile(projectDirectory(path));
    bool filesOk = false;
    const QString archive = filesDirectory(path, &filesOk).absoluteFilePath(AutosaveFileName);
    const QString couldNotSave =
        QCoreApplication::translate("QObject", "Could not save the project at %1.").arg(journal->folder());
    auto promise = std::make_shared<std::promise<SaveCommit>>();
    std::shared_future<SaveCommit> outcome = promise->get_future().share();
    static quint64 commits = 0;
    m_backgroundWriter->schedule(QStringLiteral("commit#%1").arg(++commits), [=] {
        SaveCommit result;
        result.failures = stagingFailures();
        QString reason;
        if (!result.failures.isEmpty())
            journal->discard();
        else if (journal->commit(&reason))
            result.ok = true;
        else
            result.failures.append(couldNotSave + QLatin1Char(' ') + reason);
        const bool copy = result.ok && journal->holds(fileName);
        if (copy)
            result.projectFile = FOLFileStamp::of(fileName);
        promise->set_value(result);
        if (finished)
            finished();
        // As after a save that waited: the copy only from a whole file.
        if (copy && (!filesOk || !zipFileInto(archive, fileName)))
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
