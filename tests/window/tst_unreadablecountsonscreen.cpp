// A writer who chooses texts not read whole in the binder reads, in the
// outliner beside it, counts that say so: the cells of the word columns, the
// tip over a cell, and the selection's count line in the outliner's menu.
#include "../support/folscreen.h"
#include "damagedscenes.h"
#include "earlierprojects.h"
#include "folmessagebox.h"
#include "foloutline.h"
#include "foloutlinepanelheader.h"
#include "folprojectactions.h"
#include "folprojectproxymodel.h"
#include "folselection.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <memory>

using namespace DamagedScenes;

// Runs the real window on a project with two damaged scenes and drives it by mouse and keyboard.
// Each data row picks an earlier or current project and one kind of damage, which together settle
// the texts expected. The test selects the scenes in the binder, then reads the outliner's cells,
// the tip and the menu's count line in turn. The later steps rely on that selection and on the
// window being up. Pictures are saved along the way under names built from the row's two flags.
class tst_UnreadableCountsOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void theWriterReadsWhatWasCounted_data();
    void theWriterReadsWhatWasCounted();
};

void tst_UnreadableCountsOnScreen::initTestCase()
{
    QString why;
    // A skip raised here passes over every row, so a machine with no usable screen reports skipped
    // tests, not failures.
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
}

void tst_UnreadableCountsOnScreen::theWriterReadsWhatWasCounted_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    // Two builds by two kinds of damage give four rows, such as "earlier build, unreadable".
    for (const bool earlier : {false, true}) {
        for (const char *damage : {"rich text cut short", "unreadable"})
            QTest::addRow("%s, %s", earlier ? "earlier build" : "main program", damage)
                << earlier << QString::fromLatin1(damage);
    }
}

void tst_UnreadableCountsOnScreen::theWriterReadsWhatWasCounted()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);

    useEarlierProjects(earlier);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    QStringList locked;
    // The guard also runs when a failed check returns early, so the next row starts from the
    // default state. It holds the list by reference because the names are filled in only later.
    // Folders get 0755, since without the execute bit they can't be entered.
    const auto restore = qScopeGuard([&locked] {
        for (const QString &name : qAsConst(locked))
            ::chmod(QFile::encodeName(name).constData(), QFileInfo(name).isDir() ? 0755 : 0644);
        FOLMessageBox::setAnswer(nullptr);
        useEarlierProjects(false);
    });
    CompileProject project;
    const std::unique_ptr<FOLProjectModel> model = damagedProject(project, damage, &locked);
    QVERIFY(model);
    // True for "rich text cut short", false for "unreadable"; every expected text below turns on
    // it.
    const bool inPart = damage.contains(QLatin1String("cut short"));

    // The binder, and the outliner of the part beside it with its word
    // columns.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Novel"));
    window.resize(900, 420);
    auto *splitter = new QSplitter(&window);
    auto *binder = new QTreeView(splitter);
    binder->setHeaderHidden(true);
    binder->setModel(model.get());
    binder->setSelectionMode(QAbstractItemView::ExtendedSelection);
    binder->expandAll();
    FOLProjectProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.setSourceRoot(QPersistentModelIndex(model->indexForIdentity(Part)));
    auto *outline = new FOLOutline(splitter);
    outline->setModel(&proxy);
    auto *actions = new FOLProjectActions(model.get());
    outline->setProjectActions(actions);
    // Columns are hidden by exclusion, so one added to the proxy model later stays out of this
    // view.
    for (int column = 0; column < FOLProjectProxyModel::ColumnCount; ++column)
        outline->header()->setColumnHidden(column, column != FOLProjectProxyModel::TitleColumn &&
                                                       column != FOLProjectProxyModel::WordCountColumn &&
                                                       column != FOLProjectProxyModel::TotalWordCountColumn);
    splitter->setSizes({250, 650});
    window.setCentralWidget(splitter);
    auto *selection = new FOLSelection(model.get());
    // Setting a model gives a view a new selection model, so this has to follow the binder's
    // setModel.
    selection->setSelectionModel(binder->selectionModel());
    selection->setProjectActions(actions);
    QVERIFY(FOLScreen::showWindow(&window));

    // visualRect is in viewport coordinates; mapping from the view itself would be off by the
    // header's height in the outliner.
    const auto centreOf = [](QTreeView *view, const QModelIndex &index) {
        return view->viewport()->mapToGlobal(view->visualRect(index).center());
    };
    // The two damaged scenes, chosen in the binder with the mouse.
    QVERIFY(FOLScreen::click(centreOf(binder, model->indexForIdentity(First))));
    QTRY_COMPARE(binder->currentIndex(), model->indexForIdentity(First));
    // Extends the selection from the first scene to the row below it, which makes two rows.
    QVERIFY(FOLScreen::key(QStringLiteral("shift+Down")));
    QTRY_COMPARE(binder->selectionModel()->selectedRows().size(), 2);

    // The cells of the first scene's row.
    QTreeView *tree = outline->treeView();
    const QModelIndex row = proxy.mapFromSource(model->indexForIdentity(First));
    const QModelIndex words = row.sibling(row.row(), FOLProjectProxyModel::WordCountColumn);
    QCOMPARE(words.data().toString(),
             inPart ? QStringLiteral("3 (read in part)") : QStringLiteral("Not read"));
    QCOMPARE(row.sibling(row.row(), FOLProjectProxyModel::TotalWordCountColumn).data().toString(),
             inPart ? QStringLiteral("3 (read in part)") : QStringLiteral("Not read"));
    QVERIFY(FOLScreen::showsWindow(&window, QStringLiteral("outliner-%1-%2").arg(earlier).arg(inPart)));

    // The tip over the cell says it in full.
    QVERIFY(FOLScreen::moveMouse(centreOf(tree, words)));
    QTRY_VERIFY(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    // Only the start is compared, leaving the detail that follows free to vary.
    QVERIFY2(tip.startsWith(inPart ? QStringLiteral("3 words (read in part)\nRead only in part:")
                                   : QStringLiteral("Not read\nIts file ")),
             qPrintable(tip));
    QWidget *tipLabel = nullptr;
    // Qt's tip widget is a private class, so it is found by class name among the visible top-level
    // widgets.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tipLabel = widget;
    }
    QVERIFY(tipLabel);
    const QImage tipShot =
        FOLScreen::grabWidgetWhen(tipLabel, [](const QImage &image) { return !image.isNull(); });
    FOLScreen::save(tipShot, QStringLiteral("tip-%1-%2").arg(earlier).arg(inPart));
    QVERIFY(!tipShot.isNull());

    // The outliner's menu holds the selection's count line; it runs a loop
    // of its own, so it is read and closed from within.
    QString countLine;
    QImage shot;
    bool answered = false;
    QTimer poll;
    poll.setInterval(50);
    // The timer must be running before the right click, because the click may not return until the
    // menu closes. Stopping it and setting the flag first keeps a later tick from reading the menu
    // twice.
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *menu = QApplication::activePopupWidget();
        if (!menu || !menu->isVisible() || answered)
            return;
        answered = true;
        poll.stop();
        countLine = actions->selectionCountAction()->text();
        shot = FOLScreen::grabWidgetWhen(menu, [](const QImage &image) { return !image.isNull(); });
        // Without this the menu's loop would go on and hold up the test.
        FOLScreen::key(QStringLiteral("Escape"));
    });
    poll.start();
    QVERIFY(FOLScreen::click(centreOf(tree, row.sibling(row.row(), 0)), Qt::RightButton));
    QTRY_VERIFY(answered);
    FOLScreen::save(shot, QStringLiteral("menu-%1-%2").arg(earlier).arg(inPart));
    QVERIFY(!shot.isNull());
    // The first scene's cell shows 3 words, so a total of 6 proves that the second scene is
    // counted too. With nothing read, no number is given at all.
    QCOMPARE(countLine,
             inPart ? QStringLiteral("Words: 6   Chars: 32 (2 read in part)") : QStringLiteral("Not read"));
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

QTEST_MAIN(tst_UnreadableCountsOnScreen)
#include "tst_unreadablecountsonscreen.moc"
