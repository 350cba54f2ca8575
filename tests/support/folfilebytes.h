#ifndef FOLFILEBYTES_H
#define FOLFILEBYTES_H

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's bytes as the disk holds them, for tests that look at what was
// kept or cut a file short themselves.
class FOLFileBytes
{
public:
    // The whole file; empty when it cannot be opened.
    static QByteArray read(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Replaces what the file holds with the bytes; false when not all of
    // them were written.
    static bool write(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
};

#endif // FOLFILEBYTES_H
