#ifndef FOLOUTPUTPLACE_H
#define FOLOUTPUTPLACE_H

#include "folcopyadvice.h"
#include "folfilestamp.h"

#include <QCoreApplication>
#include <QString>

// The place a finished document (a compiled manuscript, printed pages, the
// exported annotations) is written to, as it stood before the write. A write
// that failed may still have put a file there (its folder could not be
// synced after the file took its name): what the write made is taken away
// again, an earlier file is never touched, and the box that tells the
// failure says what became of the place.
class FOLOutputPlace
{
    Q_DECLARE_TR_FUNCTIONS(FOLOutputPlace)
public:
    // Notes what stands at path now, before the write.
    explicit FOLOutputPlace(const QString &path);

    // After the write failed: removes a file it left where none stood
    // before, and says what became of the place (that file removed, an
    // earlier file kept as it was, or replaced after all), for the box that
    // tells the failure of the copy; empty when nothing of the write is left
    // and no earlier file stood there.
    QString afterFailedWrite(FOLCopyAdvice::Copy copy) const;

    // What the writer can do when the file at path could not be written for
    // the reason ("<file>: <the system's reason>"): free room or choose
    // another disk when the disk is full, choose another name when a folder
    // stands in the way, else choose a location that may be written to.
    static QString whatToDo(const QString &path, const QString &reason, FOLCopyAdvice::Copy copy);

private:
    QString m_path;
    bool m_wasThere = false;
    FOLFileStamp m_before;
};

#endif // FOLOUTPUTPLACE_H
