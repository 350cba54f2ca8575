#ifndef DISKCALLS_H
#define DISKCALLS_H

// Included by one source of a test program only: it defines the calls.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Every call of this program that changes names on the disk, or makes them
// durable, passes here first: a child process ends at the call its count
// reaches, as one killed at that moment would, and the calls can be logged.
namespace diskcalls {

inline int callsLeft = -1; // -1: no end
inline std::atomic<bool> logging{false};
inline QStringList log;
inline std::mutex logMutex; // the calls come from several threads
// As a file system that cannot be synced at once answers.
inline std::atomic<bool> failSyncfs{false};
// Ends the process before the first call this answers true for (the call,
// its path, and the new name of a rename or link), as a kill at that moment
// would: a point named by what the program does rather than by a count.
inline std::function<bool(const QString &call, const QString &path, const QString &to)> endBefore;
constexpr int Ended = 77;

inline void before(const char *call, const QString &path, const char *to = nullptr)
{
    std::lock_guard<std::mutex> lock(logMutex);
    if (logging)
        log << QString::fromLatin1(call) + QLatin1Char(' ') + path +
                   (to ? QStringLiteral(" -> ") + QFile::decodeName(to) : QString());
    if (callsLeft == 0 ||
        (endBefore && endBefore(QString::fromLatin1(call), path, to ? QFile::decodeName(to) : QString())))
        _exit(Ended);
    if (callsLeft > 0)
        --callsLeft;
}

inline QString pathOf(int descriptor)
{
    char target[4096];
    const ssize_t length = readlink(QByteArray("/proc/self/fd/" + QByteArray::number(descriptor)).constData(),
                                    target, sizeof target);
    return length > 0 ? QFile::decodeName(QByteArray(target, int(length))) : QString();
}

template <typename Function> Function real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace diskcalls

extern "C" {
int rename(const char *from, const char *to) noexcept
{
    diskcalls::before("rename", QFile::decodeName(from), to);
    static const auto call = diskcalls::real<int (*)(const char *, const char *)>("rename");
    return call(from, to);
}
int renameat(int fromFolder, const char *from, int toFolder, const char *to) noexcept
{
    diskcalls::before("rename", QFile::decodeName(from), to);
    static const auto call = diskcalls::real<int (*)(int, const char *, int, const char *)>("renameat");
    return call(fromFolder, from, toFolder, to);
}
int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags) noexcept
{
    diskcalls::before("rename", QFile::decodeName(from), to);
    static const auto call =
        diskcalls::real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return call(fromFolder, from, toFolder, to, flags);
}
int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) noexcept
{
    // How a save file with no name yet takes its place.
    diskcalls::before("link", QFile::decodeName(from), to);
    static const auto call = diskcalls::real<int (*)(int, const char *, int, const char *, int)>("linkat");
    return call(fromFolder, from, toFolder, to, flags);
}
int unlink(const char *path) noexcept
{
    diskcalls::before("unlink", QFile::decodeName(path));
    static const auto call = diskcalls::real<int (*)(const char *)>("unlink");
    return call(path);
}
int unlinkat(int folder, const char *path, int flags) noexcept
{
    diskcalls::before("unlink", QFile::decodeName(path));
    static const auto call = diskcalls::real<int (*)(int, const char *, int)>("unlinkat");
    return call(folder, path, flags);
}
int rmdir(const char *path) noexcept
{
    diskcalls::before("rmdir", QFile::decodeName(path));
    static const auto call = diskcalls::real<int (*)(const char *)>("rmdir");
    return call(path);
}
int mkdir(const char *path, mode_t mode) noexcept
{
    diskcalls::before("mkdir", QFile::decodeName(path));
    static const auto call = diskcalls::real<int (*)(const char *, mode_t)>("mkdir");
    return call(path, mode);
}
int fsync(int descriptor)
{
    diskcalls::before("fsync", diskcalls::pathOf(descriptor));
    static const auto call = diskcalls::real<int (*)(int)>("fsync");
    return call(descriptor);
}
int syncfs(int descriptor) noexcept
{
    diskcalls::before("syncfs", diskcalls::pathOf(descriptor));
    if (diskcalls::failSyncfs) {
        errno = ENOSYS;
        return -1;
    }
    static const auto call = diskcalls::real<int (*)(int)>("syncfs");
    return call(descriptor);
}
int fdatasync(int descriptor)
{
    diskcalls::before("fsync", diskcalls::pathOf(descriptor));
    static const auto call = diskcalls::real<int (*)(int)>("fdatasync");
    return call(descriptor);
}
}

#endif // DISKCALLS_H
