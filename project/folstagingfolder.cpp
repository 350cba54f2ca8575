#include "folstagingfolder.h"

#include "folprojectfolders.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstring>

namespace {

const QString LockName = QStringLiteral(".lock");

QString placePath(const QString &place)
{
    return QDir::cleanPath(QFileInfo(place).absoluteFilePath());
}

} // namespace

FOLStagingFolder::FOLStagingFolder() = default;

FOLStagingFolder::~FOLStagingFolder()
{
    remove();
}

QString FOLStagingFolder::inner() const
{
    return m_path.isEmpty() ? QString() : m_path + QLatin1Char('/') + m_innerName;
}

bool FOLStagingFolder::make(const QString &place, const QString &purpose, QString *reason)
{
    remove();
    const QString to = placePath(place);
    for (const QString &left : removeLeftovers(to))
        qWarning() << "could not remove" << left << "that an earlier copy to" << to << "left";
    const QFileInfo info(to);
    const QString path = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
                         purpose + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (!makeFolder(path, reason))
        return false;
    // Locked at once: a staging folder without a lock is taken for one
    // that a program left behind.
    auto lock = std::make_unique<QLockFile>(path + QLatin1Char('/') + LockName);
    lock->setStaleLockTime(0);
    errno = 0;
    if (!lock->tryLock(0)) {
        // The system's reason, when the lock's own file was what failed (a
        // full disk); the lock tells only that it failed.
        const int error = errno;
        if (reason)
            *reason =
                path + QStringLiteral(": ") +
                (error != 0 && error != EEXIST
                     ? QString::fromLocal8Bit(std::strerror(error))
                     : QCoreApplication::translate("FOLStagingFolder", "the folder cannot be written to"));
        removeDirectoryRecursively(path);
        return false;
    }
    m_path = path;
    m_innerName = info.fileName();
    m_lock = std::move(lock);
    return true;
}

bool FOLStagingFolder::remove()
{
    if (m_path.isEmpty())
        return true;
    // Unlocked first, as the lock lies in the folder.
    m_lock.reset();
    const QFileInfo folder(m_path);
    const bool removed = (!folder.exists() && !folder.isSymLink()) || removeDirectoryRecursively(m_path);
    if (!removed)
        qWarning() << "could not remove the staging folder" << m_path;
    m_path.clear();
    m_innerName.clear();
    return removed;
}

bool FOLStagingFolder::isStagingName(const QString &place, const QString &name)
{
    const QString prefix = QLatin1Char('.') + QFileInfo(placePath(place)).fileName() + QLatin1Char('.');
    if (!name.startsWith(prefix) || prefix.size() < 3)
        return false;
    // Of this program: a purpose and twelve hexadecimal digits; earlier, a
    // backup's copy named by a whole UUID.
    static const QRegularExpression tail(
        QStringLiteral("^(?:(?:saving|replaced|backup|unpacking)-[0-9a-f]{12}|"
                       "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})$"));
    return tail.match(name.midRef(prefix.size())).hasMatch();
}

QStringList FOLStagingFolder::removeLeftovers(const QString &place)
{
    const QString to = placePath(place);
    const QDir parent = QFileInfo(to).absoluteDir();
    QStringList kept;
    const QFileInfoList entries =
        parent.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (!isStagingName(to, entry.fileName()))
            continue;
        const QString folder = entry.absoluteFilePath();
        const QString lockPath = folder + QLatin1Char('/') + LockName;
        QLockFile lock(lockPath);
        lock.setStaleLockTime(0);
        // A staging that a running program holds is at work: left alone.
        // A lock that says nothing of its holder was cut short as it was
        // written, with its program.
        qint64 pid = 0;
        QString host;
        QString application;
        if (QFileInfo::exists(lockPath) && lock.getLockInfo(&pid, &host, &application)) {
            if (!lock.tryLock(0))
                continue;
            lock.unlock();
        }
        if (!removeDirectoryRecursively(folder))
            kept << folder;
    }
    return kept;
}
