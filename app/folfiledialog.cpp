/*
 * Each request first settles its folder with startingPoint() and then goes either to an installed
 * answer function or to Qt's own static dialog. The folder is settled before that choice, so an
 * answer is given the same directory the dialog would open in. The answer function is one object
 * shared by the whole program, without a lock, and it stays in force until setAnswer() replaces
 * it.
 */
#include "folfiledialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

FOLFileDialog::Answer &installedAnswer()
{
    // Empty at first, and an empty std::function tests false: that is how the getters know to open
    // the real dialog.
    static FOLFileDialog::Answer answer;
    return answer;
}

// The first path an installed answer gives for a one-path request.
QString firstAnswer(const FOLFileDialog::Request &request)
{
    const QStringList paths = installedAnswer()(request);
    return paths.isEmpty() ? QString() : paths.first();
}

// The nearest folder at or above path that exists; the home folder when none does.
QString existingFolder(QString path)
{
    while (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.isDir())
            return info.absoluteFilePath();
        const QString parent = info.absolutePath();
        // The parent of the root is the root itself; without this stop the climb would never end.
        if (parent == info.absoluteFilePath())
            break;
        path = parent;
    }
    return QDir::homePath();
}

} // namespace

QString FOLFileDialog::startingPoint(Kind kind, const QString &directory)
{
    if (directory.isEmpty())
        return documentsFolder();
    const QFileInfo info(directory);
    if (info.isDir())
        return info.absoluteFilePath();
    switch (kind) {
    case SaveFile:
        // With "/home/a" there but not "/home/a/gone", the path "/home/a/gone/novel.txt" gives
        // "/home/a/novel.txt".
        return QDir(existingFolder(info.absolutePath())).filePath(info.fileName());
    case OpenFile:
    case OpenFiles:
        if (info.isFile())
            return info.absoluteFilePath();
        // The name of a missing file is dropped, as an open dialog could not select it.
        return existingFolder(info.absolutePath());
    case ExistingDirectory:
        break;
    }
    return existingFolder(info.absoluteFilePath());
}

QString FOLFileDialog::documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? QFileInfo(documents).absoluteFilePath() : QDir::homePath();
}

QStringList FOLFileDialog::getOpenFileNames(QWidget *parent, const QString &caption, const QString &directory,
                                            const QString &filter)
{
    const QString start = startingPoint(OpenFiles, directory);
    // The list is returned whole here; the one-path requests go through firstAnswer(), which turns
    // an empty list into an empty path.
    if (const Answer &answer = installedAnswer())
        return answer(Request{OpenFiles, parent, caption, start, filter, {}});
    return QFileDialog::getOpenFileNames(parent, caption, start, filter);
}

QString FOLFileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                                       const QString &filter)
{
    const QString start = startingPoint(OpenFile, directory);
    if (installedAnswer())
        return firstAnswer(Request{OpenFile, parent, caption, start, filter, {}});
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QString FOLFileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                       const QString &filter, QFileDialog::Options options)
{
    const QString start = startingPoint(SaveFile, directory);
    if (installedAnswer())
        return firstAnswer(Request{SaveFile, parent, caption, start, filter, options});
    return QFileDialog::getSaveFileName(parent, caption, start, filter, nullptr, options);
}

QString FOLFileDialog::getExistingDirectory(QWidget *parent, const QString &caption, const QString &directory,
                                            QFileDialog::Options options)
{
    const QString start = startingPoint(ExistingDirectory, directory);
    if (installedAnswer())
        return firstAnswer(Request{ExistingDirectory, parent, caption, start, QString(), options});
    return QFileDialog::getExistingDirectory(parent, caption, start, options);
}

void FOLFileDialog::setAnswer(Answer answer)
{
    installedAnswer() = std::move(answer);
}
