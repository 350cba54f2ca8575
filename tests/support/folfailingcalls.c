/*
 * A library preloaded (LD_PRELOAD) into a program under test that makes one
 * chosen file-system call fail, as a failing disk or a full one would, and
 * writes down every call it counted.
 *
 * Counted are the calls a save makes to put files on disk: write, pwrite,
 * fsync, fdatasync, syncfs, rename, renameat, renameat2, linkat, unlink and
 * unlinkat,
 * and only while the program has armed the library and only on paths under
 * one folder. Set through the environment:
 *
 *   FOLFAULT_UNDER   the folder: calls on paths elsewhere are not counted
 *                    (for a call on an open file, the path the system names
 *                    for it). Nothing is counted without it.
 *   FOLFAULT_SKIP    colon-separated pieces of paths whose calls are not
 *                    counted either (files outside the subject of a test).
 *   FOLFAULT_CALLS   comma-separated names of the calls counted (such as
 *                    "fdatasync" or "rename,renameat"); every one when unset.
 *   FOLFAULT_FAIL    the number (from 1) of the counted call to fail; none
 *                    when unset or 0.
 *   FOLFAULT_ERRNO   the error that call answers: EIO, ENOSPC, EINVAL,
 *                    ENOTSUP, EROFS, EDQUOT, ENOSYS or a number; EIO when
 *                    unset.
 *   FOLFAULT_FOLDER_SYNC_ERRNO
 *                    when set, every fsync or fdatasync of a folder answers
 *                    this error instead of syncing, as on file systems that
 *                    cannot sync folders.
 *   FOLFAULT_SYNCFS_ERRNO
 *                    when set, every syncfs answers this error instead of
 *                    syncing, as where a file system cannot be synced at
 *                    once (ENOSYS).
 *   FOLFAULT_LOG     a file to which every counted call adds one line:
 *                    number, call, thread ("main" or "other"), outcome ("ok",
 *                    "error N" for a failure of the system's own, "injected
 *                    N"), the path and, for calls with two, the second path,
 *                    separated by tabs. For linkat, the first path is what
 *                    the system names the linked file (an unnamed temporary
 *                    file reads "<folder>/#<inode> (deleted)").
 *   FOLFAULT_ARMED   "1": counting starts at once.
 *
 * Otherwise counting starts and stops when the program calls
 * folfault_arm(1) and folfault_arm(0), which it finds with
 * dlsym(RTLD_DEFAULT, "folfault_arm") when the library is loaded; the number
 * of calls counted so far is what folfault_count() answers.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

static int s_armed = 0;
static long s_count = 0;
static long s_fail = 0;
static int s_errno = EIO;
static int s_folderSyncErrno = 0;
static int s_syncfsErrno = 0;
static char s_under[PATH_MAX];
static size_t s_underLength = 0;
static char s_skip[4096];
static char s_calls[1024];
static int s_log = -1;
static pthread_once_t s_once = PTHREAD_ONCE_INIT;

typedef ssize_t (*WriteCall)(int, const void *, size_t);
typedef ssize_t (*PwriteCall)(int, const void *, size_t, off_t);
typedef int (*SyncCall)(int);
typedef int (*RenameCall)(const char *, const char *);
typedef int (*RenameatCall)(int, const char *, int, const char *);
typedef int (*Renameat2Call)(int, const char *, int, const char *, unsigned int);
typedef int (*LinkatCall)(int, const char *, int, const char *, int);
typedef int (*UnlinkCall)(const char *);
typedef int (*UnlinkatCall)(int, const char *, int);

static void *next(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

static int errnoNamed(const char *text, int fallback)
{
    if (!text || !*text)
        return fallback;
    if (strcmp(text, "EIO") == 0)
        return EIO;
    if (strcmp(text, "ENOSPC") == 0)
        return ENOSPC;
    if (strcmp(text, "EINVAL") == 0)
        return EINVAL;
    if (strcmp(text, "ENOTSUP") == 0 || strcmp(text, "EOPNOTSUPP") == 0)
        return ENOTSUP;
    if (strcmp(text, "EROFS") == 0)
        return EROFS;
    if (strcmp(text, "EDQUOT") == 0)
        return EDQUOT;
    if (strcmp(text, "ENOSYS") == 0)
        return ENOSYS;
    const int number = atoi(text);
    return number > 0 ? number : fallback;
}

static void readEnvironmentOnce(void)
{
    const char *under = getenv("FOLFAULT_UNDER");
    if (under && *under && strlen(under) < sizeof(s_under)) {
        strcpy(s_under, under);
        s_underLength = strlen(s_under);
        while (s_underLength > 1 && s_under[s_underLength - 1] == '/')
            s_under[--s_underLength] = 0;
    }
    const char *skip = getenv("FOLFAULT_SKIP");
    if (skip && strlen(skip) < sizeof(s_skip))
        strcpy(s_skip, skip);
    const char *calls = getenv("FOLFAULT_CALLS");
    if (calls && strlen(calls) + 2 < sizeof(s_calls))
        snprintf(s_calls, sizeof(s_calls), ",%s,", calls);
    const char *fail = getenv("FOLFAULT_FAIL");
    s_fail = fail ? atol(fail) : 0;
    s_errno = errnoNamed(getenv("FOLFAULT_ERRNO"), EIO);
    s_folderSyncErrno = errnoNamed(getenv("FOLFAULT_FOLDER_SYNC_ERRNO"), 0);
    s_syncfsErrno = errnoNamed(getenv("FOLFAULT_SYNCFS_ERRNO"), 0);
    const char *log = getenv("FOLFAULT_LOG");
    if (log && *log)
        s_log = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const char *armed = getenv("FOLFAULT_ARMED");
    __atomic_store_n(&s_armed, armed && strcmp(armed, "1") == 0, __ATOMIC_RELEASE);
}

static void readEnvironment(void)
{
    pthread_once(&s_once, readEnvironmentOnce);
}

static int armed(void)
{
    readEnvironment();
    return __atomic_load_n(&s_armed, __ATOMIC_ACQUIRE);
}

EXPORT void folfault_arm(int on)
{
    readEnvironment();
    __atomic_store_n(&s_armed, on ? 1 : 0, __ATOMIC_RELEASE);
}

EXPORT long folfault_count(void)
{
    return __atomic_load_n(&s_count, __ATOMIC_ACQUIRE);
}

/* The absolute form of a path given to a call, relative to a folder's
 * descriptor or to the working folder. */
static void absolutePath(int folder, const char *path, char *out, size_t size)
{
    out[0] = 0;
    if (!path)
        return;
    if (path[0] == '/') {
        snprintf(out, size, "%s", path);
        return;
    }
    char base[PATH_MAX];
    if (folder == AT_FDCWD) {
        if (!getcwd(base, sizeof(base)))
            return;
    } else {
        char link[64];
        snprintf(link, sizeof(link), "/proc/self/fd/%d", folder);
        const ssize_t length = readlink(link, base, sizeof(base) - 1);
        if (length < 0)
            return;
        base[length] = 0;
    }
    // A path too long to hold is left uncounted.
    if (snprintf(out, size, "%s/%s", base, path) >= (int)size)
        out[0] = 0;
}

static void descriptorPath(int descriptor, char *out, size_t size)
{
    char link[64];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink(link, out, size - 1);
    out[length < 0 ? 0 : length] = 0;
}

static int isUnder(const char *path)
{
    if (s_underLength == 0 || strncmp(path, s_under, s_underLength) != 0 ||
        (path[s_underLength] != '/' && path[s_underLength] != 0))
        return 0;
    for (const char *piece = s_skip; *piece;) {
        const char *end = strchr(piece, ':');
        const size_t length = end ? (size_t)(end - piece) : strlen(piece);
        if (length > 0) {
            char wanted[PATH_MAX];
            if (length < sizeof(wanted)) {
                memcpy(wanted, piece, length);
                wanted[length] = 0;
                if (strstr(path, wanted))
                    return 0;
            }
        }
        if (!end)
            break;
        piece = end + 1;
    }
    return 1;
}

/* The number of this call when it is counted, else 0. */
static long counted(const char *call, const char *path, const char *second)
{
    if (!armed())
        return 0;
    if (s_calls[0]) {
        char wanted[64];
        snprintf(wanted, sizeof(wanted), ",%s,", call);
        if (!strstr(s_calls, wanted))
            return 0;
    }
    if (!isUnder(path) && !(second && isUnder(second)))
        return 0;
    return __atomic_add_fetch(&s_count, 1, __ATOMIC_ACQ_REL);
}

static void note(long number, const char *call, const char *outcome, int error, const char *path,
                 const char *second)
{
    if (s_log < 0)
        return;
    static WriteCall realWrite;
    if (!realWrite)
        realWrite = (WriteCall)next("write");
    char line[3 * PATH_MAX];
    const int onMain = syscall(SYS_gettid) == getpid();
    const int length = snprintf(line, sizeof(line), "%ld\t%s\t%s\t%s %d\t%s\t%s\n", number, call,
                                onMain ? "main" : "other", outcome, error, path, second ? second : "");
    if (length > 0)
        realWrite(s_log, line, (size_t)length < sizeof(line) ? (size_t)length : sizeof(line) - 1);
}

/* Whether the counted call is the one to fail; its error is then in errno. */
static int injected(long number)
{
    return number > 0 && number == s_fail;
}

#define FINISH(number, call, result, path, second)                                                           \
    do {                                                                                                     \
        const int error = errno;                                                                             \
        if (number > 0)                                                                                      \
            note(number, call, (result) < 0 ? "error" : "ok", (result) < 0 ? error : 0, path, second);       \
        errno = error;                                                                                       \
    } while (0)

#define INJECT(number, call, path, second, failed)                                                           \
    do {                                                                                                     \
        if (injected(number)) {                                                                              \
            note(number, call, "injected", s_errno, path, second);                                           \
            errno = s_errno;                                                                                 \
            return failed;                                                                                   \
        }                                                                                                    \
    } while (0)

EXPORT ssize_t write(int descriptor, const void *data, size_t size)
{
    static WriteCall real;
    if (!real)
        real = (WriteCall)next("write");
    if (!armed())
        return real(descriptor, data, size);
    char path[PATH_MAX];
    descriptorPath(descriptor, path, sizeof(path));
    const long number = counted("write", path, NULL);
    INJECT(number, "write", path, NULL, -1);
    const ssize_t result = real(descriptor, data, size);
    FINISH(number, "write", result, path, NULL);
    return result;
}

static ssize_t pwriteCounted(const char *name, int descriptor, const void *data, size_t size, off_t offset)
{
    static PwriteCall real;
    if (!real)
        real = (PwriteCall)next(name);
    if (!armed())
        return real(descriptor, data, size, offset);
    char path[PATH_MAX];
    descriptorPath(descriptor, path, sizeof(path));
    const long number = counted("pwrite", path, NULL);
    INJECT(number, "pwrite", path, NULL, -1);
    const ssize_t result = real(descriptor, data, size, offset);
    FINISH(number, "pwrite", result, path, NULL);
    return result;
}

EXPORT ssize_t pwrite(int descriptor, const void *data, size_t size, off_t offset)
{
    return pwriteCounted("pwrite", descriptor, data, size, offset);
}

EXPORT ssize_t pwrite64(int descriptor, const void *data, size_t size, off_t offset)
{
    return pwriteCounted("pwrite64", descriptor, data, size, offset);
}

static int syncCounted(const char *name, SyncCall *real, int descriptor)
{
    if (!*real)
        *real = (SyncCall)next(name);
    if (!armed())
        return (*real)(descriptor);
    char path[PATH_MAX];
    descriptorPath(descriptor, path, sizeof(path));
    const long number = counted(name, path, NULL);
    INJECT(number, name, path, NULL, -1);
    struct stat status;
    if (number > 0 && s_folderSyncErrno != 0 && fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        note(number, name, "injected", s_folderSyncErrno, path, NULL);
        errno = s_folderSyncErrno;
        return -1;
    }
    const int result = (*real)(descriptor);
    FINISH(number, name, result, path, NULL);
    return result;
}

EXPORT int fsync(int descriptor)
{
    static SyncCall real;
    return syncCounted("fsync", &real, descriptor);
}

EXPORT int fdatasync(int descriptor)
{
    static SyncCall real;
    return syncCounted("fdatasync", &real, descriptor);
}

EXPORT int syncfs(int descriptor)
{
    static SyncCall real;
    if (!real)
        real = (SyncCall)next("syncfs");
    if (!armed())
        return real(descriptor);
    char path[PATH_MAX];
    descriptorPath(descriptor, path, sizeof(path));
    const long number = counted("syncfs", path, NULL);
    INJECT(number, "syncfs", path, NULL, -1);
    if (number > 0 && s_syncfsErrno != 0) {
        note(number, "syncfs", "injected", s_syncfsErrno, path, NULL);
        errno = s_syncfsErrno;
        return -1;
    }
    const int result = real(descriptor);
    FINISH(number, "syncfs", result, path, NULL);
    return result;
}

EXPORT int rename(const char *from, const char *to)
{
    static RenameCall real;
    if (!real)
        real = (RenameCall)next("rename");
    if (!armed())
        return real(from, to);
    char first[PATH_MAX];
    char second[PATH_MAX];
    absolutePath(AT_FDCWD, from, first, sizeof(first));
    absolutePath(AT_FDCWD, to, second, sizeof(second));
    const long number = counted("rename", first, second);
    INJECT(number, "rename", first, second, -1);
    const int result = real(from, to);
    FINISH(number, "rename", result, first, second);
    return result;
}

EXPORT int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    static RenameatCall real;
    if (!real)
        real = (RenameatCall)next("renameat");
    if (!armed())
        return real(fromFolder, from, toFolder, to);
    char first[PATH_MAX];
    char second[PATH_MAX];
    absolutePath(fromFolder, from, first, sizeof(first));
    absolutePath(toFolder, to, second, sizeof(second));
    const long number = counted("renameat", first, second);
    INJECT(number, "renameat", first, second, -1);
    const int result = real(fromFolder, from, toFolder, to);
    FINISH(number, "renameat", result, first, second);
    return result;
}

EXPORT int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    static Renameat2Call real;
    if (!real)
        real = (Renameat2Call)next("renameat2");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    if (!armed())
        return real(fromFolder, from, toFolder, to, flags);
    char first[PATH_MAX];
    char second[PATH_MAX];
    absolutePath(fromFolder, from, first, sizeof(first));
    absolutePath(toFolder, to, second, sizeof(second));
    const long number = counted("renameat2", first, second);
    INJECT(number, "renameat2", first, second, -1);
    const int result = real(fromFolder, from, toFolder, to, flags);
    FINISH(number, "renameat2", result, first, second);
    return result;
}

EXPORT int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    static LinkatCall real;
    if (!real)
        real = (LinkatCall)next("linkat");
    if (!armed())
        return real(fromFolder, from, toFolder, to, flags);
    char first[PATH_MAX];
    char second[PATH_MAX];
    absolutePath(fromFolder, from, first, sizeof(first));
    // An open file linked through its descriptor: the name the system gives it.
    if (strncmp(first, "/proc/self/fd/", 14) == 0)
        descriptorPath(atoi(first + 14), first, sizeof(first));
    absolutePath(toFolder, to, second, sizeof(second));
    const long number = counted("linkat", second, NULL);
    INJECT(number, "linkat", first, second, -1);
    const int result = real(fromFolder, from, toFolder, to, flags);
    FINISH(number, "linkat", result, first, second);
    return result;
}

EXPORT int unlink(const char *name)
{
    static UnlinkCall real;
    if (!real)
        real = (UnlinkCall)next("unlink");
    if (!armed())
        return real(name);
    char path[PATH_MAX];
    absolutePath(AT_FDCWD, name, path, sizeof(path));
    const long number = counted("unlink", path, NULL);
    INJECT(number, "unlink", path, NULL, -1);
    const int result = real(name);
    FINISH(number, "unlink", result, path, NULL);
    return result;
}

EXPORT int unlinkat(int folder, const char *name, int flags)
{
    static UnlinkatCall real;
    if (!real)
        real = (UnlinkatCall)next("unlinkat");
    if (!armed())
        return real(folder, name, flags);
    char path[PATH_MAX];
    absolutePath(folder, name, path, sizeof(path));
    const long number = counted("unlinkat", path, NULL);
    INJECT(number, "unlinkat", path, NULL, -1);
    const int result = real(folder, name, flags);
    FINISH(number, "unlinkat", result, path, NULL);
    return result;
}
