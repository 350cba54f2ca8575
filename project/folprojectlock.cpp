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
#include <QHostInfo>
#include <QSettings>
#include <QStandardPaths>

#include <limits>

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

    QSettings lock(lockFilePath(path), FOLIniFormat::format());
    lock.setValue(QStringLiteral("platform"), lockPlatform());
    lock.setValue(QStringLiteral("host"), QHostInfo::localHostName());
    lock.setValue(QStringLiteral("user"), currentUserName());
    lock.setValue(QStringLiteral("uuid"), machineLockId().toString());
    lock.setValue(QStringLiteral("project_path"), canonicalProjectPath(path));
    lock.setValue(QStringLiteral("app_path"), QCoreApplication::applicationFilePath());
    lock.sync();
    return lock.status() == QSettings::NoError && userLockExists(path);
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
    if (!QFileInfo::exists(lock))
        return true;
    return QFile::remove(lock);
}

bool removeOwnUserLock(const QString &path)
{
    switch (checkUserLock(path)) {
    case NoLock:
        return true;
    case SameProgram:
        return removeUserLock(path);
    default:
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
