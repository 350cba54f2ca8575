#include "folstagingfolder.h"

#include "folprojectfolders.h"
#include "folsavefile.h"
#include "folsavejournal.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace {

const QString LockName = QStringLiteral(".lock");
// The entries being put in place one by one, beside the lock.
const QString PlacingName = QStringLiteral(".placing");

QString placePath(const QString &place)
{
    return QDir::cleanPath(QFileInfo(place).absoluteFilePath());
}

// The name this program gives a staging folder, with the place's name.
const QRegularExpression &stagingName()
{
    static const QRegularExpression name(
        QStringLiteral("^\\.(.+)\\.(?:saving|replaced|backup|unpacking|template|exporting)-[0-9a-f]{12}$"));
    return name;
}

// Whether a running program holds the lock of the staging folder. A lock
// that says nothing of its holder was cut short as it was written, with its
// program.
bool heldByRunningProgram(const QString &folder)
{
    const QString lockPath = folder + QLatin1Char('/') + LockName;
    QLockFile lock(lockPath);
    lock.setStaleLockTime(0);
    qint64 pid = 0;
    QString host;
    QString application;
    if (!QFileInfo::exists(lockPath) || !lock.getLockInfo(&pid, &host, &application))
        return false;
    if (!lock.tryLock(0))
        return true;
    lock.unlock();
    return false;
}

// Every staging folder is listed, from before it is made until it is gone,
// in a list of the user's, so that one left by a copy that never ended is
// found at the next start even when no later copy goes to its place. The
// list's own lock is held while the list changes and while a folder listed
// is made and locked, so that the clean-up at a start never takes a folder
// being made for one left behind.
class StagingList
{
public:
    StagingList()
        : m_folder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)), m_lock(lockPath())
    {
        if (m_folder.isEmpty() || !makePathDurable(m_folder, &m_failure))
            return;
        // Another copy or start holds it for a moment only; one that its
        // program left is taken over (at once when that program is known to
        // have ended).
        m_locked = m_lock.tryLock(10000);
        if (!m_locked)
            m_failure = lockPath() + QStringLiteral(": the list's lock could not be taken");
    }
    bool isLocked() const { return m_locked; }
    QString failure() const { return m_failure; }

    QStringList read()
    {
        QStringList paths;
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return paths;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.isEmpty())
                paths << QFile::decodeName(QByteArray::fromPercentEncoding(line));
        }
        return paths;
    }

    // The list replaced whole, and durable before a folder it names is made.
    bool write(const QStringList &paths)
    {
        QByteArray data;
        for (const QString &listed : paths)
            data += QFile::encodeName(listed).toPercentEncoding("/") + '\n';
        return FOLSaveFile::writeFile(path(), data, &m_failure) && syncFolder(m_folder, &m_failure);
    }

    bool add(const QString &folder)
    {
        QStringList paths = read();
        if (paths.contains(folder))
            return true;
        return write(paths << folder);
    }

    bool drop(const QString &folder)
    {
        QStringList paths = read();
        if (paths.removeAll(folder) == 0)
            return true;
        return write(paths);
    }

private:
    QString path() const { return m_folder + QStringLiteral("/staging-folders"); }
    QString lockPath() const { return path() + QStringLiteral(".lock"); }

    QString m_folder;
    QLockFile m_lock;
    bool m_locked = false;
    QString m_failure;
};

// What stands at path, told apart from anything put there since: its
// device, inode, size and time of change; "-" for nothing.
QByteArray standing(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? QByteArray("-") : QByteArray("?");
    return QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino)) + ':' +
           QByteArray::number(qint64(info.st_size)) + ':' + QByteArray::number(qint64(info.st_ctim.tv_sec)) +
           '.' + QByteArray::number(qint64(info.st_ctim.tv_nsec));
}

// A staging folder its program left while it put its entries in place one
// by one: those not moved yet are moved now, each only where its place is
// as the list says it was, then the place's folder is made durable. (The
// entries were all durable before the list was made.)
void finishPlacing(const QString &folder)
{
    QFile list(folder + QLatin1Char('/') + PlacingName);
    const QRegularExpressionMatch name = stagingName().match(QFileInfo(folder).fileName());
    if (!name.hasMatch() || QFileInfo(list.fileName()).isSymLink() || !list.open(QIODevice::ReadOnly))
        return;
    const QString inner = folder + QLatin1Char('/') + name.captured(1);
    const QString parent = QFileInfo(folder).absolutePath();
    bool moved = false;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const int tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        const QString entry = QFile::decodeName(QByteArray::fromPercentEncoding(line.left(tab)));
        // Names of one entry each, never a way out of the folder.
        if (entry.contains(QLatin1Char('/')) || entry == QLatin1String(".") || entry == QLatin1String(".."))
            continue;
        const QString from = inner + QLatin1Char('/') + entry;
        const QString to = parent + QLatin1Char('/') + entry;
        const QFileInfo staged(from);
        const QByteArray listed = line.mid(tab + 1);
        if ((!staged.exists() && !staged.isSymLink()) || listed == "?" || standing(to) != listed)
            continue;
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
            moved = true;
        else
            qWarning() << "could not put" << from << "in its place" << to << qt_error_string(errno);
    }
    QString error;
    if (moved && !syncFolder(parent, &error))
        qWarning() << "could not make the entries put in" << parent << "durable" << error;
}

enum class Listed { Gone, Held, Stays, NotStaging };

// Removes the listed folder when it is a staging folder that no running
// program holds. Links are never followed, and nothing but a hidden folder
// of a staging's name that holds a staging's lock is removed (or, cut short
// before its lock was made, one that is empty).
Listed removeListed(const QString &listed)
{
    const QString path = QDir::cleanPath(listed);
    const QFileInfo info(path);
    if (!QDir::isAbsolutePath(path) || info.isSymLink())
        return Listed::NotStaging;
    if (!info.exists())
        return Listed::Gone;
    const QRegularExpressionMatch name = stagingName().match(info.fileName());
    if (!info.isDir() || !name.hasMatch() ||
        !FOLStagingFolder::isStagingName(info.absolutePath() + QLatin1Char('/') + name.captured(1),
                                         info.fileName()))
        return Listed::NotStaging;
    const QFileInfo lock(path + QLatin1Char('/') + LockName);
    if (lock.isSymLink() || (lock.exists() && !lock.isFile()))
        return Listed::NotStaging;
    if (!lock.exists())
        return QDir().rmdir(path) ? Listed::Gone : Listed::NotStaging;
    if (heldByRunningProgram(path))
        return Listed::Held;
    finishPlacing(path);
    return removeDirectoryRecursively(path) ? Listed::Gone : Listed::Stays;
}

// Removes from the folder the staging folders, for places of any name,
// that copies whose programs ended part-way left there, and takes off the
// list those it names in the folder, or deeper, that are gone. The list's lock is held.
// Those that could not be removed are returned.
QStringList removeLeftoversIn(const QString &folder, StagingList &list)
{
    const QDir parent(folder);
    QStringList candidates;
    const QFileInfoList entries =
        parent.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (stagingName().match(entry.fileName()).hasMatch())
            candidates << QDir::cleanPath(entry.absoluteFilePath());
    }
    const QStringList listed = list.read();
    for (const QString &path : listed) {
        const QString clean = QDir::cleanPath(path);
        if (QFileInfo(clean).absolutePath() == parent.absolutePath() && !candidates.contains(clean))
            candidates << clean;
    }
    // What is not a staging folder is not the program's to remove, and
    // goes off the list as at a start.
    QStringList kept;
    QStringList offList;
    for (const QString &path : qAsConst(candidates)) {
        switch (removeListed(path)) {
        case Listed::Stays:
            kept << path;
            break;
        case Listed::Gone:
        case Listed::NotStaging:
            offList << path;
            break;
        case Listed::Held:
            break;
        }
    }
    // Lines of folders in this folder (a copy staged within a staging
    // folder too) that are gone by now go with them.
    QStringList stillListed;
    const QString within = parent.absolutePath() + QLatin1Char('/');
    for (const QString &path : listed) {
        const QString clean = QDir::cleanPath(path);
        const QFileInfo info(clean);
        if (!offList.contains(clean) && (!clean.startsWith(within) || info.exists() || info.isSymLink()))
            stillListed << path;
    }
    if (stillListed != listed && !list.write(stillListed))
        qWarning() << "could not update the list of staging folders" << list.failure();
    return kept;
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
    // Listed before it is made. A copy goes on without the list (the next
    // copy to the same place still clears what it leaves).
    StagingList list;
    // What copies to other places in the same folder left, by this program
    // or another, goes too, with its lines of the list: a backup's name
    // carries its time, so none may ever come to the same place again.
    if (list.isLocked()) {
        for (const QString &left : removeLeftoversIn(info.absolutePath(), list))
            qWarning() << "could not remove" << left << "that an earlier copy left";
    }
    if (!list.isLocked() || !list.add(path))
        qWarning() << "could not list the staging folder" << path << list.failure();
    if (!makeFolder(path, reason)) {
        if (list.isLocked())
            list.drop(path);
        return false;
    }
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
        if (removeDirectoryRecursively(path) && list.isLocked())
            list.drop(path);
        return false;
    }
    m_path = path;
    m_innerName = info.fileName();
    m_lock = std::move(lock);
    return true;
}

bool FOLStagingFolder::placeFile(const QString &staged, QString *error)
{
    const QString place = QFileInfo(m_path).absolutePath() + QLatin1Char('/') + m_innerName;
    if (!staged.startsWith(m_path + QLatin1Char('/')) ||
        ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(place).constData()) != 0) {
        if (error)
            *error = QDir::toNativeSeparators(place) + QStringLiteral(": ") + qt_error_string(errno);
        return false;
    }
    return syncFolder(QFileInfo(place).absolutePath(), error);
}

bool FOLStagingFolder::listPlacing(const QStringList &names, QString *reason)
{
    const QString parent = QFileInfo(m_path).absolutePath();
    QByteArray data;
    for (const QString &name : names)
        data += QFile::encodeName(name).toPercentEncoding() + '\t' +
                standing(parent + QLatin1Char('/') + name) + '\n';
    return FOLSaveFile::writeFile(m_path + QLatin1Char('/') + PlacingName, data, reason) &&
           syncFolder(m_path, reason);
}

bool FOLStagingFolder::remove()
{
    if (m_path.isEmpty())
        return true;
    // Emptied while still locked, so that a program that ends part-way
    // leaves a folder that is either locked or empty; then unlocked, as
    // the lock lies in the folder, and removed.
    const QFileInfo folder(m_path);
    bool removed = true;
    if (folder.isDir() && !folder.isSymLink()) {
        const QFileInfoList entries = QDir(m_path).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo &entry : entries) {
            if (entry.fileName() != LockName && !removeDirectoryRecursively(entry.filePath()))
                removed = false;
        }
    }
    m_lock.reset();
    removed = removed && ((!folder.exists() && !folder.isSymLink()) || removeDirectoryRecursively(m_path));
    if (!removed) {
        // Stays listed, for the next start to try again.
        qWarning() << "could not remove the staging folder" << m_path;
    } else {
        StagingList list;
        if (!list.isLocked() || !list.drop(m_path))
            qWarning() << "could not take the staging folder" << m_path << "off its list" << list.failure();
    }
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
        QStringLiteral("^(?:(?:saving|replaced|backup|unpacking|template|exporting)-[0-9a-f]{12}|"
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
        // A staging that a running program holds is at work: left alone.
        if (heldByRunningProgram(folder))
            continue;
        finishPlacing(folder);
        if (!removeDirectoryRecursively(folder))
            kept << folder;
    }
    return kept;
}

QStringList FOLStagingFolder::removeListedLeftovers()
{
    StagingList list;
    if (!list.isLocked()) {
        qWarning() << "could not read the list of staging folders" << list.failure();
        return QStringList();
    }
    const QStringList listed = list.read();
    QStringList stillListed;
    QStringList kept;
    for (const QString &folder : listed) {
        switch (removeListed(folder)) {
        case Listed::Stays:
            kept << folder;
            stillListed << folder;
            break;
        case Listed::Held:
            stillListed << folder;
            break;
        case Listed::Gone:
        case Listed::NotStaging:
            break;
        }
    }
    if (stillListed != listed && !list.write(stillListed))
        qWarning() << "could not update the list of staging folders" << list.failure();
    return kept;
}
