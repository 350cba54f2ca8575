#ifndef SAVELEFTOVERS_H
#define SAVELEFTOVERS_H

#include <QDir>
#include <QDirIterator>
#include <QStringList>

// What a save left half-way in the project folder: files staged beside
// their places, and the record of where they go.
inline QStringList saveLeftovers(const QString &path)
{
    QStringList left;
    QDirIterator it(path, {".*.staged*", "save.journal"}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        left << it.next();
    return left;
}

#endif // SAVELEFTOVERS_H
