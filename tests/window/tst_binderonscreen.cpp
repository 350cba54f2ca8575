#include "../project/binderfixture.h"
#include "../support/folscreen.h"
#include "../support/foltimersentinel.h"
#include "folbinder.h"
#include "folcollectionmetadata.h"
#include "folicononlybutton.h"
#include "folsearchedit.h"
#include "folsearchresults.h"
#include "folselection.h"
#include "foltabbar.h"
#include "folwindowactionsets.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

// The binder and the search field in a real window on a virtual X screen: a
// writer searches, switches between the stacked tabs, closes the results,
// drags an item into a folder and starts a new text with Return.
class tst_BinderOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void searchShowsTheStackedTabs();
    void tabsSwapRowsAndClose();
    void dragMovesAnItemIntoAFolder();
    void returnStartsATitledText();
    void aSaveWhileNamingKeepsTheName();
    void aClickSelectsWithoutRenaming();

private:
    FOLProjectModel *model() const { return m_fixture->model.get(); }
    QPoint centreOf(const QModelIndex &index) const
    {
        QTreeView *tree = m_binder->treeView();
        return tree->viewport()->mapToGlobal(tree->visualRect(index).center());
    }
    // Clicks the item's row and waits until the tree has handled the click.
    bool clickOn(const QModelIndex &index) const
    {
        QTreeView *tree = m_binder->treeView();
        return FOLScreen::clickHandled(tree->viewport(), tree->visualRect(index).center());
    }
    QModelIndex child(const QModelIndex &parent, const QString &title) const;

    FOLWindowActionSets m_actionSets;
    std::unique_ptr<BinderFixture> m_fixture;
    std::unique_ptr<QMainWindow> m_window;
    FOLBinder *m_binder = nullptr;
    FOLSearchEdit *m_search = nullptr;
};

void tst_BinderOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    FOLActionSetService::install(&m_actionSets);
    m_fixture = std::make_unique<BinderFixture>();
    const QStringList titles{"The harbour", "Arrival", "The storm", "Morning", "Letters", "Departure"};
    for (int ID = 11; ID <= 16; ++ID)
        model()->setTitle(m_fixture->at(ID), titles.at(ID - 11));
    model()->setTitle(m_fixture->at(10), QStringLiteral("Part One"));

    m_window = std::make_unique<QMainWindow>();
    m_window->setWindowTitle(QStringLiteral("Novel"));
    m_window->resize(320, 520);
    auto *toolBar = m_window->addToolBar(QStringLiteral("Main"));
    m_search = new FOLSearchEdit(toolBar);
    toolBar->addWidget(m_search);
    m_binder = new FOLBinder(m_window.get());
    m_window->setCentralWidget(m_binder);
    m_binder->setProjectModel(model());
    connect(m_search, &FOLSearchEdit::collectionChanged, m_binder, &FOLBinder::showToolBarSearch);
    m_binder->treeView()->expandAll();
    QVERIFY(FOLScreen::showWindow(m_window.get()));
}

void tst_BinderOnScreen::cleanupTestCase()
{
    m_window.reset();
    m_fixture.reset();
    FOLActionSetService::install(nullptr);
}

QModelIndex tst_BinderOnScreen::child(const QModelIndex &parent, const QString &title) const
{
    for (int row = 0; row < model()->rowCount(parent); ++row) {
        if (model()->title(model()->index(row, 0, parent)) == title)
            return model()->index(row, 0, parent);
    }
    return QModelIndex();
}

void tst_BinderOnScreen::searchShowsTheStackedTabs()
{
    QVERIFY(!m_binder->tabBar()->isVisible());
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("binder-without-tabs")));

    QLineEdit *field = m_search->lineEdit();
    QVERIFY(FOLScreen::click(field->mapToGlobal(field->rect().center())));
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                QStringLiteral("Text of")}));
    QTRY_VERIFY(m_binder->isShowingSearchResults());
    QVERIFY(m_search->clearButton()->isEnabled());

    // "Binder" above, "Search Results" below it, next to the list of what was found.
    FOLTabBar *bar = m_binder->tabBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->tabRect(0).bottom() < bar->tabRect(1).top());
    QListView *list = m_binder->searchResults()->listView();
    QTRY_COMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(m_binder->selection()->selectedIDs(), QSet<int>{11});
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("binder-with-search-results")));
}

void tst_BinderOnScreen::tabsSwapRowsAndClose()
{
    FOLTabBar *bar = m_binder->tabBar();
    QVERIFY(bar->isVisible());
    const QRect upper = bar->tabRect(0);
    QVERIFY(FOLScreen::click(bar->mapToGlobal(upper.center())));
    QTRY_VERIFY(!m_binder->isShowingSearchResults());
    QVERIFY(bar->tabRect(1).bottom() < bar->tabRect(0).top());
    QVERIFY(m_binder->treeView()->isVisible());
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("binder-tab-in-front")));

    // The results come back in front; their close button puts them away.
    QVERIFY(FOLScreen::click(bar->mapToGlobal(bar->tabRect(1).center())));
    QTRY_VERIFY(m_binder->isShowingSearchResults());
    QWidget *close = bar->tabButton(1, FOLTabBar::RightSide) ? bar->tabButton(1, FOLTabBar::RightSide)
                                                             : bar->tabButton(1, FOLTabBar::LeftSide);
    QVERIFY(close && close->isVisible());
    QVERIFY(FOLScreen::click(close->mapToGlobal(close->rect().center())));
    QTRY_VERIFY(!bar->isVisible());
    QVERIFY(!m_binder->isShowingSearchResults());
    QVERIFY(m_binder->treeView()->isVisible());

    // Clearing the field afterwards keeps them away.
    QVERIFY(FOLScreen::click(m_search->clearButton()->mapToGlobal(m_search->clearButton()->rect().center())));
    QTRY_VERIFY(m_search->text().isEmpty());
    // Past the field's pause after the last change before it searches (half
    // a second): no search comes.
    QVERIFY(FOLTimerSentinel::waitPast(500));
    QVERIFY(!bar->isVisible());
}

void tst_BinderOnScreen::dragMovesAnItemIntoAFolder()
{
    const QModelIndex loose = m_fixture->at(17);
    const QModelIndex clippings = m_fixture->at(21);
    const QPoint from = centreOf(loose);
    const QPoint to = centreOf(clippings);
    QVERIFY(FOLScreen::dragHandled(from, {from + QPoint(0, 4), from + QPoint(0, 12), (from + to) / 2,
                                          to - QPoint(0, 2), to, to + QPoint(1, 0)}));
    QTRY_COMPARE(model()->parent(m_fixture->at(17)), m_fixture->at(21));
    QCOMPARE(m_fixture->tree(m_fixture->at(1)), QStringLiteral("20 21(22 17)"));
}

void tst_BinderOnScreen::returnStartsATitledText()
{
    const QModelIndex chapter = m_fixture->at(10);
    const QModelIndex departure = m_fixture->at(16);
    QVERIFY(FOLScreen::click(centreOf(departure)));
    QTRY_COMPARE(m_binder->treeView()->currentIndex(), departure);
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_VERIFY(m_binder->treeView()->indexWidget(m_binder->treeView()->currentIndex()));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral("Epilogue")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_VERIFY(child(chapter, QStringLiteral("Epilogue")).isValid());
    QCOMPARE(child(chapter, QStringLiteral("Epilogue")).row(), departure.row() + 1);
    QCOMPARE(model()->type(child(chapter, QStringLiteral("Epilogue"))), BinderItemType::Text);
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("binder-new-text-titled")));
}

// A save names every untitled item "Untitled", the new one being named too:
// what the writer has typed stays, and an untouched editor shows the new
// name selected, so that typing replaces it.
void tst_BinderOnScreen::aSaveWhileNamingKeepsTheName()
{
    QTreeView *tree = m_binder->treeView();
    const QModelIndex chapter = m_fixture->at(10);
    const auto openEditor = [&]() -> QLineEdit * {
        return qobject_cast<QLineEdit *>(tree->indexWidget(tree->currentIndex()));
    };
    const auto type = [](const QString &text) {
        return FOLScreen::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    };

    // Half typed when the save comes.
    QVERIFY(FOLScreen::click(centreOf(m_fixture->at(11))));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_VERIFY(openEditor());
    QLineEdit *editor = openEditor();
    const QPersistentModelIndex first = tree->currentIndex();
    QVERIFY(type(QStringLiteral("Chap")));
    QTRY_COMPARE(editor->text(), QStringLiteral("Chap"));
    QVERIFY(model()->save(true));
    QCOMPARE(model()->title(first), QStringLiteral("Untitled"));
    QCOMPARE(editor->text(), QStringLiteral("Chap"));
    QVERIFY(type(QStringLiteral("ter 2")));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_COMPARE(model()->title(first), QStringLiteral("Chapter 2"));

    // Saved before a key was typed. Up goes back to the chapter: a click on
    // it, were it still selected, would open its own editor a moment later.
    QTRY_VERIFY(!openEditor());
    QCOMPARE(tree->currentIndex(), QModelIndex(first));
    QVERIFY(FOLScreen::key(QStringLiteral("Up")));
    QTRY_COMPARE(tree->currentIndex(), m_fixture->at(11));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_VERIFY(openEditor());
    editor = openEditor();
    const QPersistentModelIndex second = tree->currentIndex();
    QVERIFY(model()->save(true));
    QCOMPARE(editor->text(), QStringLiteral("Untitled"));
    QCOMPARE(editor->selectedText(), QStringLiteral("Untitled"));
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("binder-new-text-named-on-save")));
    QVERIFY(type(QStringLiteral("Chapter 3")));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_COMPARE(model()->title(second), QStringLiteral("Chapter 3"));
    QCOMPARE(model()->parent(second), chapter);
}

// A single click on a row that is not selected selects it and opens no editor
// on it, not even a moment later (as a second click on a selected row might),
// also while another row's title is being typed, whose editor then closes.
void tst_BinderOnScreen::aClickSelectsWithoutRenaming()
{
    QTreeView *tree = m_binder->treeView();
    const QModelIndex storm = m_fixture->at(13);
    const QModelIndex morning = m_fixture->at(14);
    const QModelIndex letters = m_fixture->at(15);
    QVERIFY(clickOn(storm));
    QTRY_COMPARE(tree->currentIndex(), storm);
    QTRY_VERIFY(!tree->indexWidget(storm));

    QVERIFY(clickOn(morning));
    QTRY_COMPARE(tree->currentIndex(), morning);
    QVERIFY(tree->selectionModel()->isRowSelected(morning.row(), morning.parent()));
    QVERIFY(FOLTimerSentinel::waitPast(QApplication::doubleClickInterval()));
    QVERIFY(!tree->indexWidget(morning));

    QVERIFY(FOLScreen::key(QStringLiteral("F2")));
    QTRY_VERIFY(tree->indexWidget(morning));
    QVERIFY(clickOn(letters));
    QTRY_COMPARE(tree->currentIndex(), letters);
    QVERIFY(FOLTimerSentinel::waitPast(QApplication::doubleClickInterval()));
    QVERIFY(!tree->indexWidget(letters));
    QVERIFY(!tree->indexWidget(morning));
    QCOMPARE(model()->title(morning), QStringLiteral("Morning"));
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("binder-click-selects")));
}

QTEST_MAIN(tst_BinderOnScreen)
#include "tst_binderonscreen.moc"
