// The lock file that tells who has a project open, and the format version.
#include "folprojectlock.h"

#include "foliniformat.h"
#include "folprojectlayout.h"
#include "folregularfile.h"
#include "folsavefile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostInfo>
#include <QSettings>
#include <QStandardPaths>

#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString LockFileName = QStringLiteral("user.lock");
const QString VersionFileName = QStringLiteral("version.txt");
// A version file is a few bytes: white space beyond this is no version file.
constexpr qint64 MaximumLeadingSpace = 1 << 20;

QString lockFilePath(const QString &path)
{
    return filesEntryPath(path, LockFileName);
}

QString currentUserName()
{
    return QString::fromLocal8Bit(qgetenv("USER"));
}

// The lock files this program holds open, by project, each with a read lock
// on it for as long as the project is open here. The system drops such a
// lock with the program that held it, so a lock of a running program is
// told from one that a program left behind when it ended.
QHash<QString, int> &heldLockFiles()
{
    static QHash<QString, int> held;
    return held;
}

void releaseLockFile(const QString &path)
{
    QHash<QString, int> &held = heldLockFiles();
    const auto it = held.find(canonicalProjectPath(path));
    if (it == held.end())
        return;
    ::close(it.value());
    held.erase(it);
}

bool sameFile(int fd, const struct stat &file)
{
    struct stat held;
    return ::fstat(fd, &held) == 0 && held.st_dev == file.st_dev && held.st_ino == file.st_ino;
}

// Whether this program holds the lock file that stands for the project now.
bool lockFileHeldHere(const QString &path)
{
    struct stat file;
    if (::stat(QFile::encodeName(lockFilePath(path)).constData(), &file) != 0)
        return false;
    const QHash<QString, int> &held = heldLockFiles();
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (sameFile(it.value(), file))
            return true;
    }
    return false;
}

// Opens the project's lock file for reading and hands fcntl the command
// (taking a lock, or asking who holds one) for a lock of the type over the
// whole file; lock holds what fcntl answered. The open file, or -1 when it
// could not be opened or the command failed (the file is closed then).
int openLockFile(const QString &path, int command, short type, struct flock *lock)
{
    const int fd = ::open(QFile::encodeName(lockFilePath(path)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    lock->l_type = type;
    lock->l_whence = SEEK_SET;
    if (::fcntl(fd, command, lock) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString lockPlatform()
{
    // Lock files of every platform carry this value; keep it so that locks
    // stay comparable with those written elsewhere.
    return QStringLiteral("win");
}

} // namespace

QUuid machineLockId()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString path = folder + QStringLiteral("/userlock.id");

    QUuid id;
    if (QFile::exists(path)) {
        FOLRegularFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << "Could not open userlock.id file:" << path;
            return QUuid();
        }
        QDataStream stream(&file);
        stream.setVersion(QDataStream::Qt_5_15);
        stream >> id;
        if (stream.status() != QDataStream::Ok) {
            // A short file is not an id; the file is left for the user to
            // inspect rather than replaced, which would orphan existing locks.
            qWarning() << "Could not read userlock.id file:" << path;
            return QUuid();
        }
        return id;
    }

    QDir().mkpath(folder);
    FOLSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Could not open userlock.id file:" << path;
        return QUuid();
    }
    id = QUuid::createUuid();
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << id;
    if (stream.status() != QDataStream::Ok || !file.commit()) {
        qWarning() << "Could not write userlock.id file:" << path;
        return QUuid();
    }
    return id;
}

bool userLockExists(const QString &path)
{
    return QFileInfo::exists(lockFilePath(path));
}

bool writeUserLock(const QString &path)
{
    if (userLockExists(path))
        return false;
    // A lock never brings a project folder into being; it may add Files to one.
    if (!projectDirectory(path).exists())
        return false;
    bool ok = false;
    filesDirectory(path, &ok);
    if (!ok)
        return false;

    {
        QSettings lock(lockFilePath(path), FOLIniFormat::format());
        lock.setValue(QStringLiteral("platform"), lockPlatform());
        lock.setValue(QStringLiteral("host"), QHostInfo::localHostName());
        lock.setValue(QStringLiteral("user"), currentUserName());
        lock.setValue(QStringLiteral("uuid"), machineLockId().toString());
        lock.setValue(QStringLiteral("project_path"), canonicalProjectPath(path));
        lock.setValue(QStringLiteral("app_path"), QCoreApplication::applicationFilePath());
        lock.sync();
        if (lock.status() != QSettings::NoError || !userLockExists(path))
            return false;
    }
    holdUserLock(path);
    return true;
}

void holdUserLock(const QString &path)
{
    releaseLockFile(path);
    struct flock lock = {};
    const int fd = openLockFile(path, F_OFD_SETLK, F_RDLCK, &lock);
    if (fd < 0)
        return;
    heldLockFiles().insert(canonicalProjectPath(path), fd);
}

bool userLockHeldElsewhere(const QString &path)
{
    if (!userLockExists(path) || lockFileHeldHere(path))
        return false;
    struct flock lock = {};
    const int fd = openLockFile(path, F_OFD_GETLK, F_WRLCK, &lock);
    if (fd < 0)
        return false;
    ::close(fd);
    return lock.l_type != F_UNLCK;
}

UserLockState checkUserLock(const QString &path)
{
    if (!userLockExists(path))
        return NoLock;

    const QSettings lock(lockFilePath(path), FOLIniFormat::format());
    const auto text = [&lock](const char *key) { return lock.value(QLatin1String(key)).toString(); };
    if (text("platform") != lockPlatform() || text("host") != QHostInfo::localHostName() ||
        text("user") != currentUserName() || text("uuid") != machineLockId().toString())
        return OtherMachine;
    const QString storedPath = text("project_path");
    if (storedPath.isEmpty() || canonicalFolderPath(storedPath) != canonicalProjectPath(path))
        return OtherPath;
    if (text("app_path") != QCoreApplication::applicationFilePath())
        return OtherProgram;
    return SameProgram;
}

bool removeUserLock(const QString &path)
{
    const QString lock = lockFilePath(path);
    if (!QFileInfo::exists(lock)) {
        releaseLockFile(path);
        return true;
    }
    if (!QFile::remove(lock))
        return false;
    releaseLockFile(path);
    return true;
}

bool removeOwnUserLock(const QString &path)
{
    switch (checkUserLock(path)) {
    case NoLock:
        return true;
    case SameProgram:
        // Written by this program file, but held by another running copy
        // of it that has the project open: its lock, not ours.
        if (userLockHeldElsewhere(path)) {
            releaseLockFile(path);
            return true;
        }
        return removeUserLock(path);
    default:
        releaseLockFile(path);
        return true;
    }
}

QByteArray userLockContents(const QString &path)
{
    // A lock is a few lines: anything much larger is no lock of any program.
    constexpr qint64 MaximumLockSize = 1 << 16;
    FOLRegularFile file(lockFilePath(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumLockSize)
        return QByteArray();
    return file.readAll();
}

bool restoreUserLock(const QString &path, const QByteArray &contents)
{
    if (contents.isEmpty() || userLockExists(path))
        return false;
    FOLSaveFile file(lockFilePath(path));
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit();
}

int readFormatVersion(const QString &path)
{
    FOLRegularFile file(filesEntryPath(path, VersionFileName));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The number that the file begins with, after any white space; whatever
    // follows it (a line end, a note, a second line) does not count.
    char c = 0;
    qint64 skipped = 0;
    do {
        if (!file.getChar(&c) || ++skipped > MaximumLeadingSpace)
            return 0;
    } while (QChar::isSpace(uchar(c)));
    const bool negative = c == '-';
    if ((c == '-' || c == '+') && !file.getChar(&c))
        return 0;
    qint64 version = 0;
    bool digits = false;
    do {
        if (c < '0' || c > '9')
            break;
        digits = true;
        version = version * 10 + (c - '0');
        if (version > std::numeric_limits<int>::max())
            return 0;
    } while (file.getChar(&c));
    if (!digits)
        return 0;
    return int(negative ? -version : version);
}

bool writeFormatVersion(const QString &path, QString *error)
{
    bool ok = false;
    const QDir files = filesDirectory(path, &ok);
    if (!ok)
        return false;
    return FOLSaveFile::writeFileUnlessSame(files.absoluteFilePath(VersionFileName),
                                            QByteArray::number(ProjectFormatVersion), error);
}

namespace {
FOLProjectPathRule projectPathRule = nullptr;
} // namespace

void setProjectPathRule(FOLProjectPathRule rule)
{
    projectPathRule = rule;
}

bool isProjectPath(int mode, const QString &path)
{
    if (projectPathRule)
        return projectPathRule(mode, path);
    if (mode == 1)
        return QFileInfo(findProjectFile(projectDirectory(path))).isFile() &&
               readFormatVersion(path) == ProjectFormatVersion;
    return isProjectFilePath(path) || path.endsWith(QStringLiteral(".folia"), Qt::CaseSensitive);
}
