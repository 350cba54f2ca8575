// Prints how long the proxy of the corkboard and outliner takes over a Draft
// of 5,000 items: to show it with its totals, to sort it by each numeric
// column, and to bring the totals up to date after one edit (which should
// cost the edited item's ancestors, far below a recount).

#include "benchbinder.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "foltextdocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Reads every cell of the column in every row, as a view showing the whole
// tree would.
qint64 readColumn(const QAbstractItemModel &model, int column, const QModelIndex &parent = QModelIndex())
{
    qint64 sum = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, column, parent);
        sum += index.data().toLongLong();
        sum += readColumn(model, column, index.sibling(row, 0));
    }
    return sum;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    const int wanted = 5000;
    // A folder of the run's own under TMPDIR, gone with it.
    static QTemporaryDir folder;
    FOLProjectModel model(folder.filePath(QStringLiteral("Bench.folia")), nullptr);
    model.setUpProject();
    const QModelIndex draft = model.draftFolderIndex();
    QModelIndex lastText;
    const int made = fillDraft(model, wanted, &lastText);
    out << "items\t" << made << '\n';

    QElapsedTimer timer;
    timer.start();
    FOLProjectProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSourceRoot(draft);
    const qint64 total = readColumn(proxy, FOLProjectProxyModel::TotalWordCountColumn);
    out << "show with totals ms\t" << timer.restart() << "\t(sum " << total << ")\n";

    QSortFilterProxyModel sorter;
    sorter.setSourceModel(&proxy);
    for (int column :
         {FOLProjectProxyModel::WordCountColumn, FOLProjectProxyModel::CharacterCountColumn,
          FOLProjectProxyModel::TotalWordCountColumn, FOLProjectProxyModel::TotalCharacterCountColumn,
          FOLProjectProxyModel::TargetColumn, FOLProjectProxyModel::ProgressColumn}) {
        timer.restart();
        sorter.sort(column, Qt::DescendingOrder);
        readColumn(sorter, column);
        out << "sort by column " << column << " ms\t" << timer.restart() << '\n';
    }
    sorter.setSourceModel(nullptr);

    // One edit, as a keystroke reaches the proxy once the change is reported.
    FOLTextDocument *text = model.textDocument(lastText);
    timer.restart();
    text->setPlainText(text->toPlainText() + QStringLiteral(" and more"));
    emit model.dataChanged(lastText, lastText);
    const qint64 after = readColumn(proxy, FOLProjectProxyModel::TotalWordCountColumn, QModelIndex());
    out << "totals after one edit ms\t" << timer.restart() << "\t(sum " << after << ")\n";
    model.releaseDocument(text);

    // The same after a change of the tree, which counts every shown row again.
    model.insertRows(0, 1, draft);
    timer.restart();
    readColumn(proxy, FOLProjectProxyModel::TotalWordCountColumn);
    out << "totals after an insertion ms\t" << timer.restart() << '\n';
    return 0;
}
