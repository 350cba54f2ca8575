#ifndef FOLPICTUREFILE_H
#define FOLPICTUREFILE_H

#include <QImage>
#include <QString>

// A picture file read for showing. A pipe or a device in the file's place is
// not read (FOLRegularFile says why), and a picture whose header claims more
// pixels than MaximumPixels is not decoded: a few bytes can claim a picture
// larger than memory.
class FOLPictureFile
{
public:
    static constexpr qint64 MaximumPixels = 128 * 1024 * 1024;

    // The picture, or a null image for a file that cannot be shown.
    static QImage read(const QString &path);
};

#endif // FOLPICTUREFILE_H
