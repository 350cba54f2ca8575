/*
 * Checks the binder pane by driving it as a user or the main window would, then comparing item
 * identities from the project model with the expected ones. Each test gets a new fixture project
 * and a new binder in a shown window; only the installed action sets outlast a test. Searches run
 * from the binder into its results page, and the checks read them back through the proxy's source
 * indexes and through the binder's selection, which follows either the tree or the results list.
 * The last test builds a whole main window instead, which takes the model out of the fixture.
 */
#include "../project/binderfixture.h"
#include "folapplicationoptions.h"
#include "folbinder.h"
#include "folcollectionmetadata.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "foloptions.h"
#include "folprojectactions.h"
#include "folprojectproxymodel.h"
#include "folsearchedit.h"
#include "folsearchresults.h"
#include "folselection.h"
#include "folstatusbar.h"
#include "foltabbar.h"
#include "foltestwindowhost.h"
#include "folwindowactionsets.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

// The binder pane over a small project: its tree, footer and item menu, new
// texts from Return, and the search results page with its tab.
class tst_Binder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void treeIsSetUpForDragAndDrop();
    void draftIsSelectedButNotCurrent();
    void footerHoldsTheItemCommands();
    void contextMenuOnlyOverAnItem();
    void returnCreatesATitledText();
    void returnWithTheOptionOffReachesTheTree();
    void returnWhileEditingEndsTheEdit();
    void toolBarSearch_data();
    void toolBarSearch();
    void emptySearchPutsTheResultsAway();
    void keywordSearch();
    void closingTheResultsTabReturnsToTheTree();
    void selectionRequestsActOnTheTree();
    void windowHandsItsSearchesToTheBinder();

private:
    // Both helpers keep the order they are given, so comparing their lists checks the order of the
    // items as well as which ones are there.
    QList<int> ids(const QModelIndexList &indexes) const;
    QList<int> resultIDs() const;
    FOLProjectModel *model() const { return m_fixture->model.get(); }
    QTreeView *tree() const { return m_binder->treeView(); }
    // Asks whether the bar itself is hidden within the binder, so the answer does not depend on
    // the window being on screen.
    bool tabBarShown() const { return m_binder->tabBar()->isVisibleTo(m_binder); }

    FOLWindowActionSets m_actionSets;
    // Owns the model until windowHandsItsSearchesToTheBinder() releases it; from then on model()
    // returns null for the rest of that test.
    std::unique_ptr<BinderFixture> m_fixture;
    std::unique_ptr<QWidget> m_window;
    // A child of m_window, deleted with it. init() sets it anew, so the pointer must not be used
    // between cleanup() and the next init().
    FOLBinder *m_binder = nullptr;
};

// The metatype is registered so that a signal spy can record arguments of this type. The action
// sets are installed before the first binder or model is made.
void tst_Binder::initTestCase()
{
    qRegisterMetaType<QItemSelectionModel *>();
    FOLActionSetService::install(&m_actionSets);
}

// The installed pointer refers to a member of this object, so it is taken back before the object
// goes.
void tst_Binder::cleanupTestCase()
{
    FOLActionSetService::install(nullptr);
}

// The option is set for every test because one of them turns it off. The tree is expanded so that
// nested items have a place on screen, and the wait for exposure lets the tests that follow rely
// on row positions, focus and visible menus.
void tst_Binder::init()
{
    applicationOptions()->setBool(FOLSettings::ReturnCreatesNewItem, true);
    m_fixture = std::make_unique<BinderFixture>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 500);
    m_binder = new FOLBinder(m_window.get());
    m_binder->resize(300, 500);
    m_binder->setProjectModel(model());
    m_binder->treeView()->expandAll();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The window goes first, taking the binder and its views with it, while the model they show still
// exists.
void tst_Binder::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

QList<int> tst_Binder::ids(const QModelIndexList &indexes) const
{
    QList<int> result;
    for (const QModelIndex &index : indexes)
        result << model()->identity(index);
    return result;
}

// The results list has a proxy model of its own, and identity() is asked of the project model, so
// the rows are first taken back to their source indexes.
QList<int> tst_Binder::resultIDs() const
{
    QList<int> result;
    for (const QPersistentModelIndex &index : m_binder->searchResults()->proxyModel()->sourceIndexes())
        result << model()->identity(index);
    return result;
}

void tst_Binder::treeIsSetUpForDragAndDrop()
{
    QTreeView *view = tree();
    QCOMPARE(view->model(), model());
    QVERIFY(view->isHeaderHidden());
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(view->dragDropMode(), QAbstractItemView::DragDrop);
    QVERIFY(view->viewport()->acceptDrops());
    QVERIFY(view->showDropIndicator());
    QVERIFY(!view->dragDropOverwriteMode());
    QCOMPARE(view->frameShape(), QFrame::NoFrame);
    QCOMPARE(m_binder->frameShape(), QFrame::NoFrame);
    QCOMPARE(m_binder->minimumWidth(), 150);

    // The model takes the tree's drag: moving Loose into the chapter.
    QMimeData *data = model()->mimeData({m_fixture->at(17)});
    QVERIFY(data);
    // Row 0 of item 10 puts 17 ahead of 11. No view runs this drag, so none removes the source row
    // afterwards: the expected string has 17 only inside the chapter, which means the drop itself
    // must move the item.
    QVERIFY(model()->dropMimeData(data, Qt::MoveAction, 0, 0, m_fixture->at(10)));
    // The caller owns the data that mimeData() returns; dropping it does not hand it over.
    delete data;
    QCOMPARE(m_fixture->tree(m_fixture->at(0)), QStringLiteral("10(17 11 12 13 14 15 16)"));
}

void tst_Binder::draftIsSelectedButNotCurrent()
{
    {
        // Before anything is shown: once focused, a view makes a row current.
        FOLBinder binder;
        binder.setProjectModel(model());
        QCOMPARE(ids(binder.treeView()->selectionModel()->selectedRows()), QList<int>{0});
        QVERIFY(!binder.treeView()->currentIndex().isValid());
    }
    QCOMPARE(ids(tree()->selectionModel()->selectedRows()), QList<int>{0});
    QCOMPARE(m_binder->currentSelectionModel(), tree()->selectionModel());
    QVERIFY(m_binder->selection());
    QCOMPARE(m_binder->selection()->objectName(), QStringLiteral("binder selection"));
    QCOMPARE(m_binder->selection()->selectedIDs(), QSet<int>{0});
    // With one visible tab the bar is hidden.
    QVERIFY(!tabBarShown());
    QVERIFY(!m_binder->isShowingSearchResults());
    QCOMPARE(m_binder->tabBar()->tabText(0), QStringLiteral("Binder"));
    QCOMPARE(m_binder->tabBar()->tabText(1), QStringLiteral("Search Results"));
}

void tst_Binder::footerHoldsTheItemCommands()
{
    FOLProjectActions *actions = model()->projectActions();
    QVERIFY(actions);
    const QList<QAction *> footer = m_binder->footer()->actions();
    // Three commands, each followed by a separator. The positions matter here, as the checks below
    // take the actions by index.
    QCOMPARE(footer.size(), 6);
    QCOMPARE(footer.at(0), actions->newTextAction());
    QVERIFY(footer.at(1)->isSeparator());
    QCOMPARE(footer.at(2), actions->newFolderAction());
    QVERIFY(footer.at(3)->isSeparator());
    QCOMPARE(footer.at(4), m_binder->optionsAction());
    QVERIFY(footer.at(5)->isSeparator());

    QAction *options = m_binder->optionsAction();
    QCOMPARE(options->toolTip(), QStringLiteral("Options"));
    QVERIFY(options->text().isEmpty());
    QVERIFY(!options->icon().isNull());
    QCOMPARE(options->menu(), m_binder->itemMenu());
    auto *button = qobject_cast<QToolButton *>(m_binder->footer()->widgetForAction(options));
    QVERIFY(button);
    QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
    // The button runs the menu in a loop of its own: close it from there.
    QMenu *menu = m_binder->itemMenu();
    bool shown = false;
    QTimer closer;
    QElapsedTimer waited;
    waited.start();
    // An instant popup button opens its menu while handling the press, so mousePress() does not
    // return until the menu closes. The timer is therefore started before the press: it fires
    // inside the menu's loop, notes that the menu is visible and closes it.
    connect(&closer, &QTimer::timeout, menu, [&] {
        shown = menu->isVisible();
        if (shown || waited.elapsed() > 5000)
            menu->close();
    });
    closer.start(20);
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(shown);
}

void tst_Binder::contextMenuOnlyOverAnItem()
{
    QMenu *menu = m_binder->itemMenu();
    QVERIFY(menu);
    const QRect last = tree()->visualRect(m_fixture->at(31));
    // Item 31 is the last row of the expanded tree, so a point 40 pixels under it lies in the
    // empty part of the viewport; the next check confirms that.
    const QPoint below(last.center().x(), last.bottom() + 40);
    QVERIFY(!tree()->indexAt(below).isValid());
    emit tree()->customContextMenuRequested(below);
    QVERIFY(!menu->isVisible());

    const QPoint onItem = tree()->visualRect(m_fixture->at(17)).center();
    emit tree()->customContextMenuRequested(onItem);
    QTRY_VERIFY(menu->isVisible());
    // The request carries a point in viewport coordinates, so it has to be mapped from the
    // viewport, not from the tree or the binder.
    QCOMPARE(menu->pos(), tree()->viewport()->mapToGlobal(onItem));
    menu->close();
}

void tst_Binder::returnCreatesATitledText()
{
    tree()->setFocus();
    m_binder->selectProjectItem(m_fixture->at(17));
    QTest::keyClick(tree(), Qt::Key_Return);

    // A new text after Loose, current, with its title open for typing.
    const QModelIndex created = model()->index(2, 0, m_fixture->at(0));
    QVERIFY(created.isValid());
    QCOMPARE(model()->type(created), BinderItemType::Text);
    QCOMPARE(tree()->currentIndex(), created);
    auto *editor = qobject_cast<QLineEdit *>(tree()->indexWidget(created));
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("Epilogue"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(model()->title(created), QStringLiteral("Epilogue"));
    // Three rows, not four: the second Return went to the title editor and only ended the edit,
    // without making another text.
    QCOMPARE(model()->rowCount(m_fixture->at(0)), 3);
}

void tst_Binder::returnWithTheOptionOffReachesTheTree()
{
    applicationOptions()->setBool(FOLSettings::ReturnCreatesNewItem, false);
    tree()->setFocus();
    m_binder->selectProjectItem(m_fixture->at(10));
    // Made after the item is selected, so that the count covers the key press alone.
    QSignalSpy activated(tree(), &QAbstractItemView::activated);
    const QString before = m_fixture->tree();
    QTest::keyClick(tree(), Qt::Key_Return);
    QCOMPARE(m_fixture->tree(), before);
    // The tree handles Return itself: it activates the current row.
    QCOMPARE(activated.count(), 1);
}

void tst_Binder::returnWhileEditingEndsTheEdit()
{
    tree()->setFocus();
    m_binder->renameProjectItem(m_fixture->at(17));
    auto *editor = qobject_cast<QLineEdit *>(tree()->indexWidget(m_fixture->at(17)));
    QVERIFY(editor);
    editor->setText(QStringLiteral("Coda"));
    // Counted while the editor is open. The option is on in this test, so a Return that got past
    // the editor to the tree would add a row and change this number.
    const int rows = model()->rowCount(m_fixture->at(0));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(model()->title(m_fixture->at(17)), QStringLiteral("Coda"));
    QCOMPARE(model()->rowCount(m_fixture->at(0)), rows);
    // The editor may be put away only once the event loop runs again, hence the wait instead of a
    // plain check.
    QTRY_VERIFY(!tree()->indexWidget(m_fixture->at(17)));
}

void tst_Binder::toolBarSearch_data()
{
    QTest::addColumn<QString>("text");
    // The enumerations travel as plain integers and are cast back in toolBarSearch(). A 0 for
    // scope or compile sets no limit: such rows also find 31 in the Trash, and 13, which is left
    // out of compile.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("compile");
    QTest::addColumn<QList<int>>("found");

    // Items 11, 12 and 31 (in the Trash) hold "Text of <ID>."; 13 is left out of compile.
    QTest::newRow("titles") << "Scene 1" << int(SearchType::Title) << 0 << 0
                            << QList<int>{11, 12, 13, 14, 15, 16};
    QTest::newRow("texts, in binder order")
        << "Text of" << int(SearchType::Text) << 0 << 0 << QList<int>{11, 12, 31};
    QTest::newRow("draft only") << "Text of" << int(SearchType::All) << int(SearchScope::Draft) << 0
                                << QList<int>{11, 12};
    QTest::newRow("included documents only")
        << "Scene 1" << int(SearchType::Title) << 0 << int(CollectionCompileSetting::Include)
        << QList<int>{11, 12, 14, 15, 16};
    QTest::newRow("excluded documents only") << "Scene 1" << int(SearchType::Title) << 0
                                             << int(CollectionCompileSetting::Exclude) << QList<int>{13};
    QTest::newRow("nothing found") << "whale" << int(SearchType::All) << 0 << 0 << QList<int>();
}

void tst_Binder::toolBarSearch()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(int, scope);
    QFETCH(int, compile);
    QFETCH(QList<int>, found);

    model()->setIncludeInCompile(m_fixture->at(13), false);
    // Selecting 17 first gives the search something to replace: no row of the data expects 17, so
    // a selection left as it was fails, even when nothing is found.
    m_binder->selectProjectItem(m_fixture->at(17));
    // Made after the selection above, so that it counts only the one change from the tree's
    // selection model to the list's.
    QSignalSpy followed(m_binder, &FOLBinder::selectionModelChanged);

    FOLCollectionMetaData collection(CollectionType::RecentSearch);
    collection.searchText = text;
    collection.searchType = SearchType(type);
    collection.searchScope = SearchScope(scope);
    collection.compileSetting = CollectionCompileSetting(compile);
    m_binder->showToolBarSearch(collection);

    // Both tabs and the bar show, the results current.
    QVERIFY(tabBarShown());
    QVERIFY(m_binder->isShowingSearchResults());
    QCOMPARE(m_binder->tabBar()->currentIndex(), 1);
    QListView *list = m_binder->searchResults()->listView();
    QCOMPARE(resultIDs(), found);
    QCOMPARE(followed.count(), 1);
    QCOMPARE(m_binder->currentSelectionModel(), list->selectionModel());
    // The binder selection moves to the first result, or to nothing.
    const QSet<int> expected = found.isEmpty() ? QSet<int>() : QSet<int>{found.first()};
    QCOMPARE(m_binder->selection()->selectedIDs(), expected);
    QCOMPARE(m_binder->selection()->currentID(), found.isEmpty() ? -1 : found.first());
    // The set holds one identity at most, so turning it into a list leaves no doubt about the
    // order.
    QCOMPARE(ids(m_binder->selectedIndexes()), expected.values());
}

void tst_Binder::emptySearchPutsTheResultsAway()
{
    FOLCollectionMetaData collection(CollectionType::RecentSearch);
    collection.searchText = QStringLiteral("Loose");
    m_binder->showToolBarSearch(collection);
    QVERIFY(m_binder->isShowingSearchResults());
    QCOMPARE(m_binder->selection()->selectedIDs(), QSet<int>{17});

    collection.searchText.clear();
    m_binder->showToolBarSearch(collection);
    QVERIFY(!tabBarShown());
    QVERIFY(!m_binder->isShowingSearchResults());
    QVERIFY(!m_binder->tabBar()->isTabVisible(1));
    QCOMPARE(m_binder->currentSelectionModel(), tree()->selectionModel());
    // The selection is the tree's again.
    QCOMPARE(m_binder->selection()->selectedIDs(), QSet<int>{0});
}

void tst_Binder::keywordSearch()
{
    model()->setKeywordTitles(m_fixture->at(12), {QStringLiteral("storm")});
    model()->setKeywordTitles(m_fixture->at(22), {QStringLiteral("harbour"), QStringLiteral("storm")});
    // Item 12 carries storm alone and 22 has harbour first, so the first ID of each is the keyword
    // wanted.
    const int storm = model()->keywordIDs(m_fixture->at(12)).value(0);
    const int harbour = model()->keywordIDs(m_fixture->at(22)).value(0);

    m_binder->showKeywordSearch({storm});
    QCOMPARE(resultIDs(), (QList<int>{12, 22}));
    QVERIFY(tabBarShown());
    QCOMPARE(m_binder->selection()->selectedIDs(), QSet<int>{12});

    // Several keywords find every item that carries any of them, each once and
    // in binder order, whichever keyword is named first.
    const int unused = harbour + storm + 100;
    const QList<QList<int>> anyOf{{harbour}, {harbour, storm}, {storm, harbour}, {unused, harbour}};
    const QList<QList<int>> found{{22}, {12, 22}, {12, 22}, {22}};
    for (int at = 0; at < anyOf.size(); ++at) {
        m_binder->showKeywordSearch(anyOf.at(at));
        QCOMPARE(resultIDs(), found.at(at));
    }

    // No item carries it: an empty list, and nothing selected.
    m_binder->showKeywordSearch({harbour + storm + 100});
    QVERIFY(m_binder->searchResults()->isEmpty());
    QVERIFY(tabBarShown());
    QVERIFY(m_binder->isShowingSearchResults());
    QVERIFY(m_binder->selection()->selectedIDs().isEmpty());
    QCOMPARE(m_binder->selection()->currentID(), -1);

    // Naming no keyword at all puts the results away, unlike a keyword nobody carries, which
    // leaves an empty page showing.
    m_binder->showKeywordSearch({});
    QVERIFY(!tabBarShown());
    QVERIFY(!m_binder->isShowingSearchResults());
}

void tst_Binder::closingTheResultsTabReturnsToTheTree()
{
    FOLCollectionMetaData collection(CollectionType::RecentSearch);
    collection.searchText = QStringLiteral("Scene");
    m_binder->showToolBarSearch(collection);
    FOLTabBar *bar = m_binder->tabBar();
    QWidget *close = nullptr;
    // The style decides which side of a tab its close button sits on, so both are tried: 0 is the
    // left, 1 the right.
    for (int side : {0, 1}) {
        if (!close)
            close = bar->tabButton(1, side);
    }
    QVERIFY(close);
    QTRY_VERIFY(close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(!bar->isTabVisible(1));
    QVERIFY(!tabBarShown());
    QCOMPARE(m_binder->currentSelectionModel(), tree()->selectionModel());

    // The next search shows it again, and the Binder tab switches back.
    m_binder->showToolBarSearch(collection);
    QVERIFY(tabBarShown());
    // Switching back keeps the results tab and the bar, where closing the tab hides both;
    // showSearch() can then return to the results without a new search.
    m_binder->showBinder();
    QVERIFY(!m_binder->isShowingSearchResults());
    QVERIFY(tabBarShown());
    m_binder->showSearch();
    QVERIFY(m_binder->isShowingSearchResults());
}

void tst_Binder::selectionRequestsActOnTheTree()
{
    // The binder selection's requests reach the tree while no pane is set.
    FOLSelection *selection = m_binder->selection();
    // The items are asked for as 13, 11, 22 but come back as 11, 13, 22: selectedIndexes() answers
    // in tree order, not in the order of the request.
    emit selection->selectProjectItems({m_fixture->at(13), m_fixture->at(11), m_fixture->at(22)});
    QCOMPARE(ids(m_binder->selectedIndexes()), (QList<int>{11, 13, 22}));
    QCOMPARE(selection->selectedIDs(), (QSet<int>{11, 13, 22}));

    m_binder->selectProjectItem(m_fixture->at(20));
    QCOMPARE(ids(m_binder->selectedIndexes()), QList<int>{20});
    QCOMPARE(tree()->currentIndex(), m_fixture->at(20));

    tree()->collapseAll();
    m_binder->expandProjectItem(m_fixture->at(1));
    QVERIFY(m_binder->isExpanded(m_fixture->at(1)));
    // An invalid index must be ignored by both calls; the check after them makes sure that no
    // title editor opened on the current item instead.
    m_binder->expandProjectItem(QModelIndex());
    m_binder->renameProjectItem(QModelIndex());
    QVERIFY(!tree()->indexWidget(tree()->currentIndex()));
}

void tst_Binder::windowHandsItsSearchesToTheBinder()
{
    FOLTestWindowHost host;
    // Installed before the window is made and taken back only after the window is deleted, because
    // the host is local to this test.
    FOLMainWindowHost::install(&host);
    // The window takes the model as its child.
    auto *window = new FOLMainWindow(m_fixture->model.release());
    FOLBinder *binder = window->binder();

    window->searchEdit()->setText(QStringLiteral("Text of"));
    QTRY_VERIFY(binder->isShowingSearchResults());
    // Only the first result is selected, though the list holds three: 11, 12 and 31.
    QCOMPARE(binder->selection()->selectedIDs(), QSet<int>{11});
    QCOMPARE(binder->searchResults()->listView()->model()->rowCount(), 3);

    window->searchEdit()->clear();
    QTRY_VERIFY(!binder->isShowingSearchResults());

    // Taken from the binder, since the fixture gave its model away above. Items are looked up by
    // identity here for the same reason.
    FOLProjectModel *project = binder->projectModel();
    const QModelIndex cutting = project->indexForIdentity(22);
    project->setKeywordTitles(cutting, {QStringLiteral("harbour")});
    window->showKeywordSearch(project->keywordIDs(cutting));
    QVERIFY(binder->isShowingSearchResults());
    QCOMPARE(binder->selection()->selectedIDs(), QSet<int>{22});

    delete window;
    FOLMainWindowHost::install(nullptr);
}

QTEST_MAIN(tst_Binder)
#include "tst_binder.moc"
