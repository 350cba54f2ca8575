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
 *   FOLFAULT_EXIT    the number (from 1) of the counted call before which
 *                    the program ends at once (_exit), as a crash would
 *                    end it; none when unset or 0.
 *   FOLFAULT_RECORD  a file to which, while armed, every call under the
 *                    folder that changes what a disk would keep is added,
 *                    whether counted or not, with enough to rebuild the
 *                    folder after any of them (see below).
 *   FOLFAULT_RECORD_APPEND
 *                    "1": the record goes on from an earlier program's, and
 *                    arming writes no picture of the folder.
 *   FOLFAULT_ARMED   "1": counting starts at once.
 *
 * Otherwise counting starts and stops when the program calls
 * folfault_arm(1) and folfault_arm(0), which it finds with
 * dlsym(RTLD_DEFAULT, "folfault_arm") when the library is loaded; the number
 * of calls counted so far is what folfault_count() answers;
 * folfault_mark(text) adds a line of the program's own to the record (such
 * as the moment an operation said it succeeded).
 *
 * The record: one line per event, its fields separated by tabs, the first
 * two the event's number and kind. Files and folders are known by their
 * inode numbers; a folder's name entries by the folder's inode and the name.
 *   R root-inode root-path            the folder (when armed, once)
 *   D inode parent name               a folder there when armed
 *   F inode parent name length        a file there when armed, its bytes
 *                                     following the line
 *   W inode length                    a file's whole content after a
 *                                     change of it, its bytes following
 *   T inode                           a new file without a name (O_TMPFILE)
 *   C inode parent name               a new file made under the name
 *   M inode parent name               a new folder
 *   L inode parent name               a new name of a file (link)
 *   U inode parent name               a name removed (file or folder)
 *   N inode parent name parent2 name2 flags [inode2]
 *                                     a rename (inode2: the other file of
 *                                     an exchange)
 *   S inode                           a sync of a file or folder
 *   A                                 a sync of the whole file system
 *   K text                            a line of the program's own
 * Events are written in the order the calls were made: while recording,
 * calls under the folder are made one at a time.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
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
static long s_exitAt = 0;
static int s_record = -1;
static int s_recordAppends = 0;
static long s_events = 0;
static pthread_mutex_t s_recordLock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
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
typedef int (*OpenatCall)(int, const char *, int, ...);
typedef int (*MkdiratCall)(int, const char *, mode_t);
typedef ssize_t (*WritevCall)(int, const struct iovec *, int);
typedef ssize_t (*PwritevCall)(int, const struct iovec *, int, off_t);
typedef int (*FtruncateCall)(int, off_t);
typedef int (*TruncateCall)(const char *, off_t);
typedef int (*FallocateCall)(int, int, off_t, off_t);
typedef ssize_t (*CopyRangeCall)(int, loff_t *, int, loff_t *, size_t, unsigned int);
typedef ssize_t (*SendfileCall)(int, int, off_t *, size_t);
typedef void (*SyncAllCall)(void);
typedef int (*LinkCall)(const char *, const char *);
typedef int (*RmdirCall)(const char *);

static void *next(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

static void recordFolder(void);
static void recordLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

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
        s_log = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const char *exitAt = getenv("FOLFAULT_EXIT");
    s_exitAt = exitAt ? atol(exitAt) : 0;
    const char *record = getenv("FOLFAULT_RECORD");
    const char *appends = getenv("FOLFAULT_RECORD_APPEND");
    s_recordAppends = appends && strcmp(appends, "1") == 0;
    if (record && *record)
        s_record =
            (int)syscall(SYS_openat, AT_FDCWD, record, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const char *armed = getenv("FOLFAULT_ARMED");
    const int armedAtOnce = armed && strcmp(armed, "1") == 0;
    if (armedAtOnce && s_record >= 0 && !s_recordAppends)
        recordFolder();
    __atomic_store_n(&s_armed, armedAtOnce, __ATOMIC_RELEASE);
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
    if (on && s_record >= 0 && !s_recordAppends && !__atomic_load_n(&s_armed, __ATOMIC_ACQUIRE))
        recordFolder();
    __atomic_store_n(&s_armed, on ? 1 : 0, __ATOMIC_RELEASE);
}

EXPORT void folfault_mark(const char *text)
{
    readEnvironment();
    if (s_record < 0)
        return;
    pthread_mutex_lock(&s_recordLock);
    recordLine("K\t%s", text);
    pthread_mutex_unlock(&s_recordLock);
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

/* ---- The record ---- */

static int recording(void)
{
    return s_record >= 0 && armed();
}

/* While recording, the calls that change what is under the folder are made
 * one at a time, so that the record holds them in the order they were made. */
static int lockRecording(void)
{
    if (!recording())
        return 0;
    pthread_mutex_lock(&s_recordLock);
    return 1;
}

static void unlockRecording(int locked)
{
    if (locked)
        pthread_mutex_unlock(&s_recordLock);
}

static void writeAll(const char *data, size_t size)
{
    static WriteCall realWrite;
    if (!realWrite)
        realWrite = (WriteCall)next("write");
    while (size > 0) {
        const ssize_t done = realWrite(s_record, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return;
        data += done;
        size -= (size_t)done;
    }
}

/* One event: its number, then the fields; the caller holds the lock. */
static void recordLine(const char *format, ...)
{
    char line[3 * PATH_MAX + 64];
    int length = snprintf(line, sizeof(line), "%ld\t", ++s_events);
    va_list arguments;
    va_start(arguments, format);
    length += vsnprintf(line + length, sizeof(line) - (size_t)length - 1, format, arguments);
    va_end(arguments);
    if (length > (int)sizeof(line) - 2)
        length = (int)sizeof(line) - 2;
    line[length++] = '\n';
    writeAll(line, (size_t)length);
}

/* The bytes of an open file, read through a descriptor of its own. */
static char *readWhole(int descriptor, size_t *size)
{
    static OpenatCall realOpenat;
    if (!realOpenat)
        realOpenat = (OpenatCall)next("openat");
    char link[64];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", descriptor);
    const int reader = realOpenat(AT_FDCWD, link, O_RDONLY | O_CLOEXEC);
    *size = 0;
    if (reader < 0)
        return NULL;
    size_t capacity = 1 << 16;
    char *data = malloc(capacity);
    for (;;) {
        if (*size == capacity) {
            capacity *= 2;
            data = realloc(data, capacity);
        }
        const ssize_t done = pread(reader, data + *size, capacity - *size, (off_t)*size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        *size += (size_t)done;
    }
    close(reader);
    return data;
}

static void recordBytes(const char *kind, const struct stat *status, const char *fields, int descriptor)
{
    size_t size = 0;
    char *data = readWhole(descriptor, &size);
    recordLine("%s\t%lu%s\t%zu", kind, (unsigned long)status->st_ino, fields, size);
    writeAll(data ? data : "", size);
    free(data);
}

/* The whole content of a file under the folder, after a call changed it. */
static void recordContent(int descriptor)
{
    struct stat status;
    if (!recording() || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return;
    char path[PATH_MAX];
    descriptorPath(descriptor, path, sizeof(path));
    if (!isUnder(path))
        return;
    const int saved = errno;
    recordBytes("W", &status, "", descriptor);
    errno = saved;
}

/* The folder holding a path, and the path's last name. */
static int parentOf(const char *path, unsigned long *folder, const char **name)
{
    const char *slash = strrchr(path, '/');
    if (!slash)
        return 0;
    char parent[PATH_MAX];
    const size_t length = slash == path ? 1 : (size_t)(slash - path);
    memcpy(parent, path, length);
    parent[length] = 0;
    struct stat status;
    if (stat(parent, &status) != 0)
        return 0;
    *folder = (unsigned long)status.st_ino;
    *name = slash + 1;
    return 1;
}

/* A name made, linked or removed: C, M, L or U. */
static void recordName(const char *kind, unsigned long inode, const char *path)
{
    unsigned long folder;
    const char *name;
    if (!isUnder(path) || !parentOf(path, &folder, &name))
        return;
    const int saved = errno;
    recordLine("%s\t%lu\t%lu\t%s", kind, inode, folder, name);
    errno = saved;
}

static void recordRename(unsigned long inode, const char *from, const char *to, unsigned int flags,
                         unsigned long other)
{
    unsigned long fromFolder, toFolder;
    const char *fromName, *toName;
    if ((!isUnder(from) && !isUnder(to)) || !parentOf(from, &fromFolder, &fromName) ||
        !parentOf(to, &toFolder, &toName))
        return;
    const int saved = errno;
    recordLine("N\t%lu\t%lu\t%s\t%lu\t%s\t%u\t%lu", inode, fromFolder, fromName, toFolder, toName, flags,
               other);
    errno = saved;
}

static void recordSync(int descriptor)
{
    struct stat status;
    char path[PATH_MAX];
    descriptorPath(descriptor, path, sizeof(path));
    if (!recording() || !isUnder(path) || fstat(descriptor, &status) != 0)
        return;
    recordLine("S\t%lu", (unsigned long)status.st_ino);
}

static void recordTree(const char *path, unsigned long parent)
{
    DIR *folder = opendir(path);
    if (!folder)
        return;
    struct dirent *entry;
    while ((entry = readdir(folder))) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        char child[PATH_MAX];
        if (snprintf(child, sizeof(child), "%s/%s", path, entry->d_name) >= (int)sizeof(child) ||
            !isUnder(child))
            continue;
        struct stat status;
        if (lstat(child, &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            recordLine("D\t%lu\t%lu\t%s", (unsigned long)status.st_ino, parent, entry->d_name);
            recordTree(child, (unsigned long)status.st_ino);
        } else if (S_ISREG(status.st_mode)) {
            static OpenatCall realOpenat;
            if (!realOpenat)
                realOpenat = (OpenatCall)next("openat");
            const int file = realOpenat(AT_FDCWD, child, O_RDONLY | O_CLOEXEC);
            if (file < 0)
                continue;
            char fields[PATH_MAX + 32];
            snprintf(fields, sizeof(fields), "\t%lu\t%s", parent, entry->d_name);
            recordBytes("F", &status, fields, file);
            close(file);
        }
    }
    closedir(folder);
}

/* The folder as it stands when recording begins. */
static void recordFolder(void)
{
    struct stat status;
    if (s_underLength == 0 || stat(s_under, &status) != 0)
        return;
    pthread_mutex_lock(&s_recordLock);
    recordLine("R\t%lu\t%s", (unsigned long)status.st_ino, s_under);
    recordTree(s_under, (unsigned long)status.st_ino);
    pthread_mutex_unlock(&s_recordLock);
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
    const long number = __atomic_add_fetch(&s_count, 1, __ATOMIC_ACQ_REL);
    if (number == s_exitAt)
        _exit(86);
    return number;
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
    const int locked = isUnder(path) && lockRecording();
    const ssize_t result = real(descriptor, data, size);
    if (result > 0 && locked)
        recordContent(descriptor);
    unlockRecording(locked);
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
    const int locked = isUnder(path) && lockRecording();
    const ssize_t result = real(descriptor, data, size, offset);
    if (result > 0 && locked)
        recordContent(descriptor);
    unlockRecording(locked);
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
    const int locked = isUnder(path) && lockRecording();
    const int result = (*real)(descriptor);
    if (result == 0 && locked)
        recordSync(descriptor);
    unlockRecording(locked);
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
    const int locked = lockRecording();
    const int result = real(descriptor);
    if (result == 0 && locked)
        recordLine("A");
    unlockRecording(locked);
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
    const int locked = lockRecording();
    struct stat moved;
    const int known = locked && lstat(first, &moved) == 0;
    const int result = real(from, to);
    if (result == 0 && known)
        recordRename((unsigned long)moved.st_ino, first, second, 0, 0);
    unlockRecording(locked);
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
    const int locked = lockRecording();
    struct stat moved;
    const int known = locked && lstat(first, &moved) == 0;
    const int result = real(fromFolder, from, toFolder, to);
    if (result == 0 && known)
        recordRename((unsigned long)moved.st_ino, first, second, 0, 0);
    unlockRecording(locked);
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
    const int locked = lockRecording();
    struct stat moved, other;
    const int known = locked && lstat(first, &moved) == 0;
    other.st_ino = 0;
    if (known && (flags & RENAME_EXCHANGE) && lstat(second, &other) != 0)
        other.st_ino = 0;
    const int result = real(fromFolder, from, toFolder, to, flags);
    if (result == 0 && known)
        recordRename((unsigned long)moved.st_ino, first, second, flags, (unsigned long)other.st_ino);
    unlockRecording(locked);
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
    const int locked = lockRecording();
    struct stat linked;
    const int known = locked && fstatat(fromFolder, from, &linked,
                                        (flags & AT_EMPTY_PATH) |
                                            ((flags & AT_SYMLINK_FOLLOW) ? 0 : AT_SYMLINK_NOFOLLOW)) == 0;
    const int result = real(fromFolder, from, toFolder, to, flags);
    if (result == 0 && known)
        recordName("L", (unsigned long)linked.st_ino, second);
    unlockRecording(locked);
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
    const int locked = lockRecording();
    struct stat removed;
    const int known = locked && lstat(path, &removed) == 0;
    const int result = real(name);
    if (result == 0 && known)
        recordName("U", (unsigned long)removed.st_ino, path);
    unlockRecording(locked);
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
    const int locked = lockRecording();
    struct stat removed;
    const int known = locked && lstat(path, &removed) == 0;
    const int result = real(folder, name, flags);
    if (result == 0 && known)
        recordName("U", (unsigned long)removed.st_ino, path);
    unlockRecording(locked);
    FINISH(number, "unlinkat", result, path, NULL);
    return result;
}

/* ---- Calls that are only recorded, never counted ---- */

static int openRecorded(int folder, const char *path, int flags, mode_t mode)
{
    static OpenatCall real;
    if (!real)
        real = (OpenatCall)next("openat");
    const int tmpfile = (flags & O_TMPFILE) == O_TMPFILE;
    if (!recording() || !(tmpfile || (flags & (O_CREAT | O_TRUNC))))
        return real(folder, path, flags, mode);
    char absolute[PATH_MAX];
    absolutePath(folder, path, absolute, sizeof(absolute));
    if (!isUnder(absolute))
        return real(folder, path, flags, mode);
    const int locked = lockRecording();
    struct stat before;
    const int existed = lstat(absolute, &before) == 0;
    const int descriptor = real(folder, path, flags, mode);
    const int error = errno;
    struct stat status;
    if (descriptor >= 0 && locked && fstat(descriptor, &status) == 0) {
        if (tmpfile)
            recordLine("T\t%lu", (unsigned long)status.st_ino);
        else if (!existed)
            recordName("C", (unsigned long)status.st_ino, absolute);
        else if ((flags & O_TRUNC) && S_ISREG(status.st_mode) && (flags & O_ACCMODE) != O_RDONLY)
            recordContent(descriptor);
    }
    unlockRecording(locked);
    errno = error;
    return descriptor;
}

#define OPEN_MODE(flags, mode)                                                                               \
    do {                                                                                                     \
        if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {                                         \
            va_list arguments;                                                                               \
            va_start(arguments, flags);                                                                      \
            mode = va_arg(arguments, mode_t);                                                                \
            va_end(arguments);                                                                               \
        }                                                                                                    \
    } while (0)

EXPORT int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    OPEN_MODE(flags, mode);
    return openRecorded(AT_FDCWD, path, flags, mode);
}

EXPORT int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    OPEN_MODE(flags, mode);
    return openRecorded(AT_FDCWD, path, flags, mode);
}

EXPORT int openat(int folder, const char *path, int flags, ...)
{
    mode_t mode = 0;
    OPEN_MODE(flags, mode);
    return openRecorded(folder, path, flags, mode);
}

EXPORT int openat64(int folder, const char *path, int flags, ...)
{
    mode_t mode = 0;
    OPEN_MODE(flags, mode);
    return openRecorded(folder, path, flags, mode);
}

EXPORT int creat(const char *path, mode_t mode)
{
    return openRecorded(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

EXPORT int creat64(const char *path, mode_t mode)
{
    return openRecorded(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

static int mkdirRecorded(int folder, const char *path, mode_t mode)
{
    static MkdiratCall real;
    if (!real)
        real = (MkdiratCall)next("mkdirat");
    const int locked = lockRecording();
    const int result = real(folder, path, mode);
    if (result == 0 && locked) {
        char absolute[PATH_MAX];
        struct stat status;
        absolutePath(folder, path, absolute, sizeof(absolute));
        if (lstat(absolute, &status) == 0)
            recordName("M", (unsigned long)status.st_ino, absolute);
    }
    unlockRecording(locked);
    return result;
}

EXPORT int mkdir(const char *path, mode_t mode)
{
    return mkdirRecorded(AT_FDCWD, path, mode);
}

EXPORT int mkdirat(int folder, const char *path, mode_t mode)
{
    return mkdirRecorded(folder, path, mode);
}

EXPORT int rmdir(const char *path)
{
    static RmdirCall real;
    if (!real)
        real = (RmdirCall)next("rmdir");
    const int locked = lockRecording();
    char absolute[PATH_MAX];
    struct stat status;
    int known = 0;
    if (locked) {
        absolutePath(AT_FDCWD, path, absolute, sizeof(absolute));
        known = lstat(absolute, &status) == 0;
    }
    const int result = real(path);
    if (result == 0 && known)
        recordName("U", (unsigned long)status.st_ino, absolute);
    unlockRecording(locked);
    return result;
}

EXPORT int link(const char *from, const char *to)
{
    static LinkCall real;
    if (!real)
        real = (LinkCall)next("link");
    const int locked = lockRecording();
    struct stat status;
    const int known = locked && lstat(from, &status) == 0;
    const int result = real(from, to);
    if (result == 0 && known) {
        char absolute[PATH_MAX];
        absolutePath(AT_FDCWD, to, absolute, sizeof(absolute));
        recordName("L", (unsigned long)status.st_ino, absolute);
    }
    unlockRecording(locked);
    return result;
}

/* A call that changes the bytes of an open file: its content is recorded after. */
#define CHANGES_CONTENT(descriptor, call)                                                                    \
    do {                                                                                                     \
        const int locked = lockRecording();                                                                  \
        const __typeof__(call) result = call;                                                                \
        const int error = errno;                                                                             \
        if (result >= 0 && locked)                                                                           \
            recordContent(descriptor);                                                                       \
        unlockRecording(locked);                                                                             \
        errno = error;                                                                                       \
        return result;                                                                                       \
    } while (0)

EXPORT ssize_t writev(int descriptor, const struct iovec *pieces, int count)
{
    static WritevCall real;
    if (!real)
        real = (WritevCall)next("writev");
    CHANGES_CONTENT(descriptor, real(descriptor, pieces, count));
}

EXPORT ssize_t pwritev(int descriptor, const struct iovec *pieces, int count, off_t offset)
{
    static PwritevCall real;
    if (!real)
        real = (PwritevCall)next("pwritev");
    CHANGES_CONTENT(descriptor, real(descriptor, pieces, count, offset));
}

EXPORT ssize_t pwritev64(int descriptor, const struct iovec *pieces, int count, off_t offset)
{
    static PwritevCall real;
    if (!real)
        real = (PwritevCall)next("pwritev64");
    CHANGES_CONTENT(descriptor, real(descriptor, pieces, count, offset));
}

EXPORT int ftruncate(int descriptor, off_t length)
{
    static FtruncateCall real;
    if (!real)
        real = (FtruncateCall)next("ftruncate");
    CHANGES_CONTENT(descriptor, real(descriptor, length));
}

EXPORT int ftruncate64(int descriptor, off_t length)
{
    static FtruncateCall real;
    if (!real)
        real = (FtruncateCall)next("ftruncate64");
    CHANGES_CONTENT(descriptor, real(descriptor, length));
}

EXPORT int fallocate(int descriptor, int how, off_t offset, off_t length)
{
    static FallocateCall real;
    if (!real)
        real = (FallocateCall)next("fallocate");
    CHANGES_CONTENT(descriptor, real(descriptor, how, offset, length));
}

EXPORT ssize_t copy_file_range(int from, loff_t *fromOffset, int to, loff_t *toOffset, size_t size,
                               unsigned int flags)
{
    static CopyRangeCall real;
    if (!real)
        real = (CopyRangeCall)next("copy_file_range");
    CHANGES_CONTENT(to, real(from, fromOffset, to, toOffset, size, flags));
}

EXPORT ssize_t sendfile(int to, int from, off_t *offset, size_t size)
{
    static SendfileCall real;
    if (!real)
        real = (SendfileCall)next("sendfile");
    CHANGES_CONTENT(to, real(to, from, offset, size));
}

EXPORT ssize_t sendfile64(int to, int from, off_t *offset, size_t size)
{
    static SendfileCall real;
    if (!real)
        real = (SendfileCall)next("sendfile64");
    CHANGES_CONTENT(to, real(to, from, offset, size));
}

EXPORT int truncate(const char *path, off_t length)
{
    static TruncateCall real;
    if (!real)
        real = (TruncateCall)next("truncate");
    const int locked = lockRecording();
    const int result = real(path, length);
    if (result == 0 && locked) {
        static OpenatCall realOpenat;
        if (!realOpenat)
            realOpenat = (OpenatCall)next("openat");
        const int file = realOpenat(AT_FDCWD, path, O_RDONLY | O_CLOEXEC);
        if (file >= 0) {
            recordContent(file);
            close(file);
        }
    }
    unlockRecording(locked);
    return result;
}

EXPORT void sync(void)
{
    static SyncAllCall real;
    if (!real)
        real = (SyncAllCall)next("sync");
    const int locked = lockRecording();
    real();
    if (locked)
        recordLine("A");
    unlockRecording(locked);
}
