#ifndef FOLREGULARFILE_H
#define FOLREGULARFILE_H

#include <QFile>

// A file that opens for reading only when it is an ordinary file (or a link
// to one). A project folder, a template or an outside document can hold a
// pipe or a device where a file belongs: opening a pipe waits for a writer
// that never comes, and a device such as /dev/zero never ends, so reading
// either would hang the program or exhaust its memory. Such a file fails to
// open, as a file that cannot be read does. Opening for writing is
// unchanged.
class FOLRegularFile : public QFile
{
public:
    using QFile::QFile;

    bool open(OpenMode mode) override;
};

#endif // FOLREGULARFILE_H
