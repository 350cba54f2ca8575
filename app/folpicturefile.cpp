/*
 * Asks for the picture's size before decoding, and answers each refusal with a null image.
 */
#include "folpicturefile.h"

#include "folregularfile.h"

#include <QImageReader>

QImage FOLPictureFile::read(const QString &path)
{
    FOLRegularFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&file);
    const QSize size = reader.size();
    // Widened before multiplying: 65536 by 65536 overflows an int.
    if (size.isValid() && qint64(size.width()) * size.height() > MaximumPixels)
        return QImage();
    return reader.read();
}
