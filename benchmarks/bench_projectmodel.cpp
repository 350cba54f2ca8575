// Prints how long the project model takes to build a binder, to look up every
// item by ID and to walk it in binder order, for growing binders. Each figure
// should grow about linearly with the number of items.

#include "folkeywordmodel.h"
#include "folprojectmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Times one model through four phases in a fixed order: build, look-up by ID, walk and sort. main
// calls measure once for each size and prints the returned Figures as a row. The IDs collected
// after the build set the count that look-up and walk must match, and the walk in turn is the
// reference for the sorted list. A mismatch ends the run through qFatal, so no figure is printed
// for a wrong result.
struct Figures
{
    int items = 0;
    qint64 buildMs = 0;
    qint64 lookUpMs = 0;
    qint64 walkMs = 0;
    qint64 sortMs = 0;
};

// Draft > parts > chapters > scenes: four levels, folders above texts, with
// labels, statuses and keywords on every item.
Figures measure(int wanted)
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();

    // A folder of the run's own under TMPDIR, gone with it.
    static QTemporaryDir folder;
    FOLProjectModel model(folder.filePath(QStringLiteral("Bench.folia")), nullptr);
    model.setUpProject();
    model.setLabels({Label(1, "Red", Qt::red), Label(2, "Blue", Qt::blue)});
    model.setStatusItems({Status(1, "To Do"), Status(2, "Done")});
    FOLKeywordModel *keywords = model.keywordModel();
    for (int i = 0; i < 20; ++i)
        keywords->insertKeyword(i, QModelIndex(), QStringLiteral("keyword %1").arg(i));

    // The cube root rounded up gives three levels enough room: 5000 gives 18, and 18 + 324 + 5832
    // is above 5000. Parts are filled one after another, so the last ones can stay empty.
    const int fanOut = int(std::ceil(std::cbrt(double(wanted))));
    const QModelIndex draft = model.draftFolderIndex();
    int made = 0;
    auto addChildren = [&](const QModelIndex &parent, int count, BinderItemType type) {
        count = qMin(count, wanted - made);
        if (count <= 0 || !model.insertRows(model.rowCount(parent), count, parent))
            return;
        // The new rows are the last count rows, so children the parent already had keep their
        // values.
        for (int row = model.rowCount(parent) - count; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            model.setType(index, type);
            model.setTitle(index, QStringLiteral("Item %1").arg(made));
            model.setLabelID(index, 1 + made % 2);
            model.setStatusID(index, 1 + made % 2);
            // Both IDs stay within 1 to 20: item 3 gets 4 and 2. Every tenth item gets the same ID
            // twice, as item 10 gets 11 and 11.
            model.itemForIndex(index)->keywordIDs = {1 + made % 20, 1 + (made * 7) % 20};
            ++made;
        }
    };
    addChildren(draft, fanOut, BinderItemType::Folder);
    for (int part = 0; part < model.rowCount(draft) && made < wanted; ++part) {
        const QModelIndex partIndex = model.index(part, 0, draft);
        addChildren(partIndex, fanOut, BinderItemType::Folder);
        for (int chapter = 0; chapter < model.rowCount(partIndex) && made < wanted; ++chapter)
            addChildren(model.index(chapter, 0, partIndex), fanOut, BinderItemType::Text);
    }
    figures.buildMs = timer.restart();

    QList<int> IDs;
    model.forEachItem([&IDs](BinderItem *item) { IDs << item->ID; });
    // Counted from the model, since it can hold items besides those made here.
    figures.items = IDs.size();
    // Leaves the collecting of the IDs out of the look-up time.
    timer.restart();
    int found = 0;
    for (int ID : qAsConst(IDs))
        found += model.indexForIdentity(ID).isValid() ? 1 : 0;
    figures.lookUpMs = timer.restart();
    if (found != IDs.size())
        qFatal("look-up lost items");

    const QModelIndexList walk = model.descendants(model.rootIndex());
    int favourites = 0;
    for (const QModelIndex &index : walk)
        favourites += model.isFavorite(index) ? 1 : 0;
    figures.walkMs = timer.restart();
    if (walk.size() != IDs.size() || favourites != 0)
        qFatal("walk lost items");

    QModelIndexList shuffled = walk;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    // Restarted after the shuffle, so that only the sort is timed.
    timer.restart();
    std::stable_sort(shuffled.begin(), shuffled.end(), &FOLProjectModel::binderOrderLessThan);
    figures.sortMs = timer.restart();
    // A stable sort leaves ties in shuffled order, so two items the comparison cannot tell apart
    // would show up here.
    if (shuffled != walk)
        qFatal("binder order sort differs from the walk");
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    out << "items\tbuild ms\tlook-up ms\twalk ms\tsort ms\n";
    for (int size : {1000, 5000, 20000}) {
        const Figures f = measure(size);
        out << f.items << '\t' << f.buildMs << '\t' << f.lookUpMs << '\t' << f.walkMs << '\t' << f.sortMs
            << '\n';
        out.flush();
    }
    return 0;
}
