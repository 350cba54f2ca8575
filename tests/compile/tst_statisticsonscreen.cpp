// The statistics dialogs on an X screen. Text Statistics: the counts of a
// selection, then the word table opened with its disclosure arrow, most
// frequent words first. Project Statistics: the draft and the selection,
// then the selection counted again with its sub-documents, chosen on the
// Options tab. The screenshots stay in the build folder
// (tests/compile/screenshots).
#include "compileproject.h"
#include "folcompiledraft.h"
#include "folprojectstatistics.h"
#include "folscreen.h"
#include "folstyle.h"
#include "foltextstatistics.h"
#include "formchild.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyleFactory>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

class tst_StatisticsOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aWriterOpensTheWordTable();
    void aWriterCountsAFolderWithItsDocuments();
};

void tst_StatisticsOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_StatisticsOnScreen::aWriterOpensTheWordTable()
{
    CompileProject project;
    project.text(10, "Storm", "The storm came in the night.\nThe sea rose, and the boats rose with it.");
    project.text(11, "Calm", "In the morning the sea was calm.");
    project.open();

    FOLTextStatistics dialog;
    dialog.setSelection({project.at(10), project.at(11)});
    QVERIFY(FOLScreen::showWindow(&dialog));
    QCOMPARE(formChild<QLabel>(&dialog, "wordCount")->text(), QStringLiteral("22"));
    QCOMPARE(formChild<QLabel>(&dialog, "paragraphCount")->text(), QStringLiteral("3"));
    auto *table = formChild<QTableView>(&dialog, "wordFrequencyView");
    QVERIFY(!table->isVisible());
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("text-statistics-closed")));

    auto *toggle = formChild<QCheckBox>(&dialog, "wordFrequencyCheck");
    QVERIFY(FOLScreen::click(toggle->mapToGlobal(QPoint(8, toggle->height() / 2))));
    QTRY_VERIFY(table->isVisible());
    QVERIFY(toggle->isChecked());
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("text-statistics-words")));
    // "the" leads the table, with the whole bar.
    const QModelIndex first = table->model()->index(0, 0);
    QCOMPARE(first.data().toString(), QStringLiteral("the"));
    QCOMPARE(table->model()->index(0, 1).data().toInt(), 6);
    QCOMPARE(table->model()->match(first, Qt::DisplayRole, QStringLiteral("rose")).size(), 1);
    QVERIFY(table->visualRect(first).isValid());
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), 1);

    QVERIFY(FOLScreen::click(toggle->mapToGlobal(QPoint(8, toggle->height() / 2))));
    QTRY_VERIFY(!table->isVisible());
}

void tst_StatisticsOnScreen::aWriterCountsAFolderWithItsDocuments()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Folder, "Part One", CompileProject::plain("Part one begins."));
    project.text(11, "Storm", "The storm came in the night.", 10);
    project.text(12, "Calm", "In the morning the sea was calm.", 10);
    project.open();
    FOLCompileDraft compileDraft;
    compileDraft.setProjectModel(project.model.get());

    FOLProjectStatistics dialog;
    dialog.setCompileDraft(&compileDraft);
    dialog.setSelection({project.at(10)});
    QVERIFY(FOLScreen::showWindow(&dialog));
    QCOMPARE(formChild<QLabel>(&dialog, "draftWordCount")->text(), QStringLiteral("16"));
    QCOMPARE(formChild<QLabel>(&dialog, "selectionWordCount")->text(), QStringLiteral("3"));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("project-statistics-folder")));

    auto *tabs = formChild<QTabWidget>(&dialog, "tabWidget");
    QVERIFY(FOLScreen::click(tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(1).center())));
    QTRY_COMPARE(tabs->currentIndex(), 1);
    auto *subDocuments = formChild<QCheckBox>(&dialog, "countSubDocuments");
    QVERIFY(FOLScreen::click(subDocuments->mapToGlobal(QPoint(8, subDocuments->height() / 2))));
    QTRY_VERIFY(subDocuments->isChecked());
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("project-statistics-options")));

    QVERIFY(FOLScreen::click(tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(0).center())));
    QTRY_COMPARE(tabs->currentIndex(), 0);
    QCOMPARE(formChild<QLabel>(&dialog, "selectionWordCount")->text(), QStringLiteral("16"));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("project-statistics-with-documents")));
}

QTEST_MAIN(tst_StatisticsOnScreen)
#include "tst_statisticsonscreen.moc"
