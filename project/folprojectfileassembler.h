#ifndef FOLPROJECTFILEASSEMBLER_H
#define FOLPROJECTFILEASSEMBLER_H

#include <QByteArray>
#include <QHash>

#include <memory>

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
// anew each time. GUI thread only, like the model it reads.
class FOLProjectFileAssembler
{
public:
    FOLProjectFileAssembler();
    ~FOLProjectFileAssembler();
    FOLProjectFileAssembler(const FOLProjectFileAssembler &) = delete;
    FOLProjectFileAssembler &operator=(const FOLProjectFileAssembler &) = delete;

    // The whole project file of the model as it stands.
    QByteArray projectFile(FOLProjectModel *model);
    // Forgets every kept piece.
    void clear();

private:
    struct Entry;
    class HeadWriter;

    void appendItem(QByteArray &bytes, const BinderItem *item, int depth);
    HeadWriter &headWriter(int depth);
    const QByteArray &indentation(int depth);

    QHash<int, std::shared_ptr<Entry>> m_entries;          // by item ID
    QHash<int, std::shared_ptr<HeadWriter>> m_headWriters; // by depth
    QHash<int, QByteArray> m_indentations;
    quint32 m_pass = 0;
    int m_itemsThisPass = 0;
    int m_lastSize = 0;
};

#endif // FOLPROJECTFILEASSEMBLER_H
