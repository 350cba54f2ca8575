#ifndef FOLPROJECTFILEASSEMBLER_H
#define FOLPROJECTFILEASSEMBLER_H

#include <QByteArray>
#include <QHash>

#include <memory>
#include <mutex>

class BinderItem;
class FOLProjectModel;

// Makes the project file's bytes, the same bytes FOLProjectFileWriter writes,
// from pieces kept between saves. Nearly all of a large project file is its
// binder items, and a save after one edit changes one or two of them: each
// item's own part (its start and fields, without its children) is kept with
// the values it was made from and its depth in the file, and made again only
// when one of them differs. Whatever the change and whoever made it, an item
// whose values differ is written anew; nothing relies on being told.
//
// The rest of the file (the project's lists and settings) is small and made
// anew each time.
class FOLProjectFileAssembler
{
public:
    struct Snapshot;

    FOLProjectFileAssembler();
    ~FOLProjectFileAssembler();
    FOLProjectFileAssembler(const FOLProjectFileAssembler &) = delete;
    FOLProjectFileAssembler &operator=(const FOLProjectFileAssembler &) = delete;

    // The whole project file of the model as it stands.
    QByteArray projectFile(FOLProjectModel *model);

    // The same in two steps, so that the second may run in another thread.
    // What the file holds, taken from the model on the model's thread: the
    // values of every item, shared rather than copied, and the rest of the
    // file, which is small, made at once.
    std::shared_ptr<const Snapshot> take(FOLProjectModel *model);
    // The file's bytes from a snapshot that this assembler took, in any
    // thread, while the model's thread goes on (taking the next snapshot,
    // too): the parts of items whose values changed are made here. Two
    // assemblies wait for each other.
    QByteArray assemble(const Snapshot &snapshot);

    // Forgets every kept piece.
    void clear();

private:
    struct Entry;
    class HeadWriter;

    HeadWriter &headWriter(int depth);
    const QByteArray &indentation(int depth);

    // Taking a snapshot reads and changes these, the model's thread only.
    QHash<int, std::shared_ptr<Entry>> m_entries; // by item ID
    quint32 m_pass = 0;
    // Making the bytes uses these, one thread at a time.
    std::mutex m_assembling;
    QHash<int, std::shared_ptr<HeadWriter>> m_headWriters; // by depth
    QHash<int, QByteArray> m_indentations;
    int m_lastSize = 0;
    // The last file made, shared with whoever writes it.
    QByteArray m_bytes;
};

#endif // FOLPROJECTFILEASSEMBLER_H
