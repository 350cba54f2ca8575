// Prints what counting and exporting a novel costs: a Draft of about 500
// items of 400 words each (200,000 words, three levels deep) in a set-up
// project. The Project Targets window counts the whole Draft when it is
// shown, then again after one keystroke (a loaded text keeps the counts of
// its other paragraphs); Text Statistics counts every document with its word
// table; Project Statistics compiles and lays out the Draft; Export Files
// writes every item as an RTF file. Each figure is the best and the median
// of a few runs.

#include "folcompiledraft.h"
#include "folexportfiles.h"
#include "folfiledialog.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectstatistics.h"
#include "folprojecttargets.h"
#include "foltextdocument.h"
#include "foltextstatistics.h"

#include "benchbinder.h"
#include "benchtext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

constexpr int Items = 500;
constexpr int WordsPerItem = 400;
constexpr int Runs = 5;

void measure(const char *what, const std::function<void()> &work)
{
    QVector<double> ms;
    QElapsedTimer timer;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        work();
        ms << timer.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    QTextStream(stdout) << QString::asprintf("%-48s best %8.1f ms   median %8.1f ms\n", what, ms.first(),
                                             ms.at(ms.size() / 2));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    FOLProjectFolderFormat format;
    FOLProjectModel model(folder.filePath(QStringLiteral("Novel.folia")), &format);
    model.setUpProject();
    QModelIndex last;
    fillDraft(model, Items, &last);
    const QString prose = novelText(WordsPerItem, 100, 12);
    const QModelIndexList items = model.descendants(model.draftFolderIndex());
    for (const QModelIndex &index : items) {
        FOLTextDocument *text = model.textDocument(index);
        text->setPlainText(prose);
        model.releaseDocument(text);
    }
    QTextStream(stdout) << items.size() << " items, " << items.size() * WordsPerItem << " words\n";

    FOLProjectTargets targets;
    targets.setProjectModel(&model);
    measure("Project Targets: count the Draft on showing", [&] {
        targets.show();
        targets.hide();
    });
    targets.show();
    if (targets.draftWords() != items.size() * WordsPerItem)
        qFatal("the targets counted %d words", targets.draftWords());
    measure("Project Targets: count after a keystroke", [&] {
        FOLTextDocument *text = model.textDocument(last);
        QTextCursor(text).insertText(QStringLiteral("x"));
        model.releaseDocument(text);
        QMetaObject::invokeMethod(&targets, "updateCounts");
    });

    measure("Text Statistics: every document and its words", [&] {
        FOLTextStatistics dialog;
        dialog.setSelection(items);
    });

    FOLCompileDraft compileDraft;
    compileDraft.setProjectModel(&model);
    measure("Project Statistics: compile and lay out the Draft", [&] {
        FOLProjectStatistics dialog;
        dialog.setCompileDraft(&compileDraft);
        dialog.setSelection({});
    });

    QTemporaryDir out;
    int run = 0;
    FOLFileDialog::setAnswer(
        [&](const FOLFileDialog::Request &) { return QStringList{out.filePath(QString::number(run))}; });
    measure("Export Files: every item as RTF", [&] {
        QDir(out.path()).mkdir(QString::number(++run));
        FOLExportFiles dialog;
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.findChild<QPushButton *>(QStringLiteral("browseButton"))->click();
            dialog.accept();
        });
        if (!dialog.exportItems({model.draftFolderIndex()}))
            qFatal("the export failed");
    });
    return 0;
}
