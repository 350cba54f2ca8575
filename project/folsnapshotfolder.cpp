#include "folsnapshotfolder.h"

#include "folsavefile.h"
#include "folsavejournal.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdio.h>

namespace {

// The hidden name beside the folder with the suffix (".12.snapshots.new").
QString besideName(const QFileInfo &info, const QString &suffix)
{
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + suffix;
}

// Removes whatever stands at the name, a link as itself.
bool clear(const QString &name)
{
    const QFileInfo info(name);
    if (info.isSymLink())
        return QFile::remove(name);
    return !info.exists() || QDir(name).removeRecursively();
}

} // namespace

bool FOLSnapshotFolder::remove(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink())
        return QFile::remove(folder);
    if (!info.exists())
        return true;
    const QString removed = besideName(info, QStringLiteral(".removed"));
    if (!clear(removed) || !QDir().rename(folder, removed))
        return false;
    syncFolder(info.absolutePath());
    if (!QDir(removed).removeRecursively())
        qWarning() << "could not remove the snapshots at" << removed;
    return true;
}

bool FOLSnapshotFolder::removeKeepingDamaged(const QString &folder)
{
    const QFileInfo info(folder);
    const QDir dir(folder);
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
    const QStringList damaged = dir.entryList({QStringLiteral("*.damaged")}, files);
    if (info.isSymLink() || !info.isDir() || damaged.isEmpty())
        return remove(folder);
    // The kept copies, whole and durable in a folder of their own, before
    // the folder that holds them leaves its place.
    const QString fresh = besideName(info, QStringLiteral(".new"));
    if (!clear(fresh) || !QDir().mkdir(fresh))
        return false;
    for (const QString &name : damaged) {
        QString reason;
        if (!FOLSaveFile::copyFile(dir.absoluteFilePath(name), QDir(fresh).absoluteFilePath(name), &reason)) {
            qWarning().noquote() << "could not keep" << reason;
            clear(fresh);
            return false;
        }
    }
    if (!syncFolder(fresh)) {
        clear(fresh);
        return false;
    }
    // The two trade places in one step where the file system can: the
    // folder then holds the kept copies alone, and the hidden one all it
    // held before.
    if (renameat2(AT_FDCWD, QFile::encodeName(fresh).constData(), AT_FDCWD,
                  QFile::encodeName(folder).constData(), RENAME_EXCHANGE) == 0) {
        syncFolder(info.absolutePath());
        if (!QDir(fresh).removeRecursively())
            qWarning() << "could not remove the snapshots at" << fresh;
        return true;
    }
    const QString removed = besideName(info, QStringLiteral(".removed"));
    if (!clear(removed) || !QDir().rename(folder, removed)) {
        clear(fresh);
        return false;
    }
    // Stopped here, the item has no snapshots, as the writer asked, and
    // the kept copies wait under the hidden name.
    if (!QDir().rename(fresh, folder)) {
        qWarning() << "could not put the kept copies back at" << folder << "from" << fresh;
        syncFolder(info.absolutePath());
        return true;
    }
    syncFolder(info.absolutePath());
    if (!QDir(removed).removeRecursively())
        qWarning() << "could not remove the snapshots at" << removed;
    return true;
}
