#include "folprojectfolders.h"

#include "folsavefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QObject>

namespace {

constexpr QDir::Filters EveryEntry = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

QString resolvedPath(const QString &path)
{
    // A path that does not exist yet is resolved through its nearest existing
    // ancestor, so that a new folder below a link compares where it will be.
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QStringList rest;
    while (!info.exists() && !info.isSymLink()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        rest.prepend(info.fileName());
        info = QFileInfo(parent);
    }
    QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty())
        resolved = info.absoluteFilePath();
    for (const QString &name : qAsConst(rest))
        resolved += QLatin1Char('/') + name;
    return QDir::cleanPath(resolved);
}

} // namespace

bool removeDirectoryRecursively(const QString &folder)
{
    const QFileInfo self(folder);
    if (self.isSymLink() || (self.exists() && !self.isDir()))
        return QFile::remove(folder);
    if (!self.exists())
        return true;
    const QFileInfoList entries = QDir(folder).entryInfoList(EveryEntry, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const bool ok = entry.isDir() && !entry.isSymLink() ? removeDirectoryRecursively(entry.filePath())
                                                            : QFile::remove(entry.filePath());
        if (!ok)
            return false;
    }
    return QDir().rmdir(folder);
}

bool copyDirectoryRecursively(const QString &source, const QString &destination, const QStringList &skipped,
                              QString *error)
{
    const QDir from(source);
    const QDir to(destination);
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!from.exists())
        return fail(source + QStringLiteral(": ") + QObject::tr("no such folder"));
    if (!to.exists())
        return fail(destination + QStringLiteral(": ") + QObject::tr("no such folder"));
    const QFileInfoList entries = from.entryInfoList(EveryEntry, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (skipped.contains(entry.fileName()))
            continue;
        const QString target = to.absoluteFilePath(entry.fileName());
        const QFileInfo targetInfo(target);
        if (targetInfo.exists() || targetInfo.isSymLink())
            return fail(target + QStringLiteral(": ") + QObject::tr("already exists"));
        if (entry.isSymLink()) {
            if (!QFile::link(entry.symLinkTarget(), target))
                return fail(target + QStringLiteral(": ") + QObject::tr("the link could not be made"));
        } else if (entry.isDir()) {
            if (!to.mkdir(entry.fileName()))
                return fail(target + QStringLiteral(": ") + QObject::tr("the folder could not be made"));
            if (!copyDirectoryRecursively(entry.filePath(), target, QStringList(), error))
                return false;
        } else if (entry.isFile()) {
            if (!FOLSaveFile::copyFile(entry.filePath(), target, error))
                return false;
        }
        // A pipe or device node is no part of a project.
    }
    return true;
}

bool makeWritableByOwner(const QString &folder)
{
    bool ok = true;
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // Setting a link's permissions would set those of what it points at.
        if (entry.isSymLink() || (entry.permissions() & QFile::WriteOwner))
            continue;
        if (!QFile::setPermissions(entry.filePath(), entry.permissions() | QFile::WriteOwner))
            ok = false;
    }
    return ok;
}

bool isSameOrInside(const QString &inner, const QString &folder)
{
    const QString innerPath = resolvedPath(inner);
    const QString folderPath = resolvedPath(folder);
    return innerPath == folderPath || innerPath.startsWith(folderPath + QLatin1Char('/')) ||
           folderPath == QLatin1String("/");
}
