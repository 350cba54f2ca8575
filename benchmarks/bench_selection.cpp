// Prints how long a selection takes to follow the binder over a Draft of
// 5,000 items: to sum up a selection of every item, to move the current row,
// to bring the actions up to date after one edit (which should not count the
// selection again), and to move a thousand selected items to the Trash
// (whose row moves should make the summary again once, not once a row).

#include "benchbinder.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folselection.h"
#include "foltextdocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Every item below the parent, a range of rows per parent.
void selectSubtree(QItemSelection *selection, const QAbstractItemModel &model, const QModelIndex &parent)
{
    const int rows = model.rowCount(parent);
    if (rows == 0)
        return;
    selection->select(model.index(0, 0, parent), model.index(rows - 1, 0, parent));
    for (int row = 0; row < rows; ++row)
        selectSubtree(selection, model, model.index(row, 0, parent));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PHONON_GST_AUDIOSINK", "fakesink");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // A folder of the run's own under TMPDIR, gone with it.
    static QTemporaryDir folder;
    FOLProjectModel model(folder.filePath(QStringLiteral("BenchSelection.folia")), nullptr);
    model.setUpProject();
    QModelIndex lastText;
    out << "items\t" << fillDraft(model, 5000, &lastText) << '\n';

    auto *actions = new FOLProjectActions(&model);
    auto *selection = new FOLSelection(&model);
    selection->setProjectActions(actions);
    QItemSelectionModel binder(&model);
    selection->setSelectionModel(&binder);

    QItemSelection everything;
    selectSubtree(&everything, model, model.draftFolderIndex());
    QElapsedTimer timer;
    timer.start();
    binder.select(everything, QItemSelectionModel::ClearAndSelect);
    out << "select every item ms\t" << timer.restart() << "\t(" << selection->selectedIDs().size()
        << " items, " << selection->wordTotal() << " words)\n";

    binder.setCurrentIndex(lastText, QItemSelectionModel::NoUpdate);
    out << "move the current row ms\t" << timer.restart() << '\n';

    FOLTextDocument *text = model.textDocument(lastText);
    timer.restart();
    text->setPlainText(text->toPlainText() + QStringLiteral(" and more"));
    emit model.dataChanged(lastText, lastText);
    out << "actions after one edit ms\t" << timer.restart() << '\n';
    model.releaseDocument(text);

    QItemSelection thousand;
    const QModelIndex part = model.index(0, 0, model.draftFolderIndex());
    selectSubtree(&thousand, model, part);
    binder.select(thousand, QItemSelectionModel::ClearAndSelect);
    const int moving = selection->selectedIDs().size();
    timer.restart();
    selection->moveSelectedItemsToTrash();
    QCoreApplication::processEvents();
    out << "move " << moving << " items to the Trash ms\t" << timer.restart() << '\n';
    return 0;
}
