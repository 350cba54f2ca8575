/*
 * Judges a file by its last 64 bytes at most, trailing whitespace ignored, so a long text costs
 * little.
 */
#include "folrichtextfileend.h"

#include <QFile>

bool richTextFileEndsWhole(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const qint64 size = file.size();
    if (size == 0)
        return false;
    if (!file.seek(qMax<qint64>(0, size - 64)))
        return false;
    return file.read(64).trimmed().endsWith('}');
}
