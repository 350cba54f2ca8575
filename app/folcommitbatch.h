#ifndef FOLCOMMITBATCH_H
#define FOLCOMMITBATCH_H

#include "folsavefile.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

// Puts many new files in place together. Each file is written whole into its
// save file as usual and handed over still open; the batch then commits them
// side by side in a few threads, so that the disk takes their syncs together
// instead of one after another, and each file still takes its place only once
// all of it reached the disk. No more than a few dozen wait at a time: those
// are committed before more are taken.
//
// Whoever reports the work done first calls commit() and hears which files
// failed; files that were never committed are dropped, never put in place.
class FOLCommitBatch
{
public:
    FOLCommitBatch() = default;
    ~FOLCommitBatch();
    FOLCommitBatch(const FOLCommitBatch &) = delete;
    FOLCommitBatch &operator=(const FOLCommitBatch &) = delete;

    // Takes an open save file that holds all of its new contents; the tag
    // names it among the failures.
    void add(std::unique_ptr<FOLSaveFile> file, int tag);
    // Commits every file taken; false when any file of the batch failed.
    bool commit();
    // The tags of the files that could not be put in place, each with the
    // reason ("<path>: <why>"), since the batch was made.
    QList<QPair<int, QString>> failures() const { return m_failures; }

private:
    static constexpr int MaximumWaiting = 64;
    struct Entry
    {
        std::unique_ptr<FOLSaveFile> file;
        int tag;
    };
    std::vector<Entry> m_waiting;
    QList<QPair<int, QString>> m_failures;
};

#endif // FOLCOMMITBATCH_H
