/*
 * Builds small projects in a temporary folder, opens a real FOLMainWindow on each and drives its
 * two panes through actions, signals and binder selections, then checks what each pane shows.
 * openWindow writes the items and the window's settings into a model before it creates the window,
 * and items looks the same rows up again for the case. The window host, the action sets and the
 * message box answer are installed process-wide, and cleanup closes the windows and resets the
 * options, so that a case doesn't depend on the one before it. One case tests the splitter alone,
 * without a project.
 */
#include "folactionsetservice.h"
#include "folapplicationoptions.h"
#include "folbinder.h"
#include "folcollectionmetadata.h"
#include "foleditor.h"
#include "foleditorpane.h"
#include "folfinddialog.h"
#include "folicon.h"
#include "folinspector.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folprojectsettings.h"
#include "folsearchresults.h"
#include "folselection.h"
#include "foltestwindowhost.h"
#include "foltextedit.h"
#include "folwindowactionsets.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// The items of the test project, by name: texts A, B and C in the Draft, a
// folder F holding the text F1, and a text P holding the text P1.
struct Items
{
    // Plain indexes don't follow changes to the model, so they are good only while its rows stay
    // put. The cases fetch them after openWindow has inserted its rows, and insert none
    // themselves.
    QModelIndex a, b, c, folder, inFolder, parent, child;
};

// Turns the short-lived indexes of Items into persistent ones, which the model keeps up to date.
// The cases use it to hand setSource more than one item.
QList<QPersistentModelIndex> persistent(const QModelIndexList &indexes)
{
    QList<QPersistentModelIndex> list;
    for (const QModelIndex &index : indexes)
        list << index;
    return list;
}

} // namespace

// The two editor panes of a project window: what the binder's selection and
// the views' requests show in which pane and in which view, splitting,
// unsplitting, swapping and activating the panes, the view actions that
// follow the active pane, and the width the split editor gives its panes.
class tst_MainWindowSplit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Qt Test runs a slot ending in _data before its namesake, then runs the namesake once per
    // row, with init and cleanup around each row.
    void binderSelectionGoesToItsPane_data();
    void binderSelectionGoesToItsPane();
    void binderSelectionChoosesTheView_data();
    void binderSelectionChoosesTheView();
    void openingInTheOtherPane();
    void splitCopiesTheSourcePane_data();
    void splitCopiesTheSourcePane();
    void closingAPane();
    void swappingThePanes();
    void activePaneLeadsTheFindDialogAndInspector();
    void aWindowStartsOnAPaneItShows_data();
    void aWindowStartsOnAPaneItShows();
    void viewActionsFollowTheActivePane();
    void viewActionsSwitchTheActivePane();
    void widestViewSize();
    void searchResultsOpenInTheEditor();

private:
    FOLMainWindow *openWindow(const QString &name, int visibility);
    Items items(FOLMainWindow *window) const;

    // Declared first and so destroyed last: the folder stays on disk until the other members are
    // gone.
    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    // Installed by address in initTestCase, so it has to outlive its use by the service.
    // cleanupTestCase takes it out again.
    FOLWindowActionSets m_actionSets;
    std::unique_ptr<FOLTestWindowHost> m_host;
    // Counts the windows over the whole run and goes into the project's file name, so that the
    // rows of one case don't open each other's project.
    int m_windows = 0;
};

// Sets up what lasts for the whole run. The host is only created here; init installs it anew for
// each case, because cleanup removes it.
void tst_MainWindowSplit::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_host.reset(new FOLTestWindowHost);
    FOLActionSetService::install(&m_actionSets);
    // The answer ignores which box asks and returns Ok, so a case can't choose another button
    // without setting its own answer.
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

void tst_MainWindowSplit::init()
{
    FOLMainWindowHost::install(m_host.get());
}

// Runs after each case and each data row, also when a check failed and left the case early. That
// is why windows are closed and options reset here and not at the end of the cases.
void tst_MainWindowSplit::cleanup()
{
    for (FOLMainWindow *window : m_host->windows)
        window->close();
    // Carries out pending deleteLater calls now. Without it they could wait until a later case,
    // when this host is no longer installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMainWindowHost::install(nullptr);
    // These options belong to the application, not to a project, so a value left at true would
    // change which view the next case gets. The pointer is tested first because there may be no
    // options object.
    if (FOLOptions *options = applicationOptions()) {
        options->setBool(FOLSettings::CollectionsAsFolders, false);
        options->setBool(FOLSettings::OpenAllInEditorInSearchResults, false);
    }
}

// Takes out the pointer to m_actionSets before the test object, which owns it, is destroyed.
void tst_MainWindowSplit::cleanupTestCase()
{
    FOLActionSetService::install(nullptr);
    FOLMessageBox::setAnswer(nullptr);
}

// Makes a new project with the items A, B, C, F and P, stores the wanted window state in its
// settings and opens a window on it. Returns null when the project can't be opened, so callers
// check the result before use. They hold it in a QPointer, which turns null if the window is
// deleted; cleanup closes it through the host's list.
FOLMainWindow *tst_MainWindowSplit::openWindow(const QString &name, int visibility)
{
    // The counter follows the name: the first window of a run that asks for "Affects" gets
    // Affects1.folia, the next one Affects2.folia.
    const QString path = m_dir.filePath(QStringLiteral("%1%2.folia").arg(name).arg(++m_windows));
    FOLProjectModel *model = m_format.openProjectFolder(path, QString(), nullptr);
    if (!model)
        return nullptr;
    const QModelIndex draft = model->draftFolderIndex();
    // A new project's Draft already holds one text at row 0. Four more rows after it make five,
    // one for each title below.
    model->insertRows(1, 4, draft);
    const QStringList titles{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                             QStringLiteral("F"), QStringLiteral("P")};
    for (int row = 0; row < titles.size(); ++row)
        model->setTitle(model->index(row, 0, draft), titles.at(row));
    // F is at row 3 and P at row 4. Both get a child, but only F gets the folder type: P stays a
    // text with children, which counts as a group only when the option CollectionsAsFolders is on.
    const QModelIndex folder = model->index(3, 0, draft);
    model->setType(folder, BinderItemType::Folder);
    model->insertRows(0, 1, folder);
    model->setTitle(model->index(0, 0, folder), QStringLiteral("F1"));
    const QModelIndex parent = model->index(4, 0, draft);
    model->insertRows(0, 1, parent);
    model->setTitle(model->index(0, 0, parent), QStringLiteral("P1"));
    // The settings have to be in place before the window is constructed, since it restores its
    // panes and their items from them.
    model->projectSettings()->setVisibilityFlags(visibility);
    // Both panes start on A.
    model->projectSettings()->setIntList(FOLSettings::FirstEditorSource,
                                         {model->identity(model->index(0, 0, draft))});
    model->projectSettings()->setIntList(FOLSettings::SecondEditorSource,
                                         {model->identity(model->index(0, 0, draft))});
    auto *window = new FOLMainWindow(model);
    // A fixed size, given without showing the window. The cases therefore ask isVisibleTo(window),
    // which tells whether a pane would show once its window does.
    window->resize(1000, 700);
    return window;
}

// Finds the items by position, so the row numbers here have to match the order in which openWindow
// creates them.
Items tst_MainWindowSplit::items(FOLMainWindow *window) const
{
    FOLProjectModel *model = window->projectModel();
    const QModelIndex draft = model->draftFolderIndex();
    Items items;
    items.a = model->index(0, 0, draft);
    items.b = model->index(1, 0, draft);
    items.c = model->index(2, 0, draft);
    items.folder = model->index(3, 0, draft);
    items.inFolder = model->index(0, 0, items.folder);
    items.parent = model->index(4, 0, draft);
    items.child = model->index(0, 0, items.parent);
    return items;
}

// The panes column is a bit mask, so 3 is 1 and 2 together. The last three rows name a pane that
// is hidden: the selection then goes to the pane that shows, or to the first when neither does.
void tst_MainWindowSplit::binderSelectionGoesToItsPane_data()
{
    QTest::addColumn<int>("panes");       // 1 first, 2 second, 3 both shown
    QTest::addColumn<QString>("affects"); // the checked "Binder Affects" entry
    QTest::addColumn<int>("active");      // 1 first, 2 second
    QTest::addColumn<int>("target");      // the pane that shows B

    QTest::newRow("current editor") << 3 << "Current" << 2 << 2;
    QTest::newRow("alternate editor") << 3 << "Alternate" << 1 << 2;
    QTest::newRow("alternate of the second") << 3 << "Alternate" << 2 << 1;
    QTest::newRow("first editor") << 3 << "First" << 2 << 1;
    QTest::newRow("second editor") << 3 << "Second" << 1 << 2;
    QTest::newRow("second editor while it is hidden") << 1 << "Second" << 1 << 1;
    QTest::newRow("first editor while it is hidden") << 2 << "First" << 2 << 2;
    QTest::newRow("both hidden: the first opens") << 0 << "Second" << 1 << 1;
}

void tst_MainWindowSplit::binderSelectionGoesToItsPane()
{
    QFETCH(int, panes);
    QFETCH(QString, affects);
    QFETCH(int, active);
    QFETCH(int, target);

    // Takes the first pane's flag out of 383, which doesn't hold the second pane's, so that the
    // row's mask alone decides. With panes at 2 only the second pane's flag is added back.
    const int visibility = 383 & ~FOLMainWindow::FirstPaneVisible;
    QPointer<FOLMainWindow> window =
        openWindow(QStringLiteral("Affects"), visibility | (panes & 1 ? FOLMainWindow::FirstPaneVisible : 0) |
                                                  (panes & 2 ? FOLMainWindow::SecondPaneVisible : 0));
    QVERIFY(window);
    FOLProjectActions *actions = window->projectModel()->projectActions();
    const Items it = items(window);
    // Restoring the window routed the binder's choice already; start again from nothing.
    if (panes == 0) {
        window->firstPane()->hide();
        window->secondPane()->hide();
    }
    window->setActiveDocument(active == 1 ? window->firstPane() : window->secondPane());
    // Maps the row's word to its menu action. Any word other than the first three ends at the
    // second editor's action.
    QAction *entry = affects == QLatin1String("Current")     ? actions->affectsCurrentEditorAction()
                     : affects == QLatin1String("Alternate") ? actions->affectsAlternateEditorAction()
                     : affects == QLatin1String("First")     ? actions->affectsFirstEditorAction()
                                                             : actions->affectsSecondEditorAction();
    entry->trigger();
    QVERIFY(entry->isChecked());

    FOLEditorPane *expected = target == 1 ? window->firstPane() : window->secondPane();
    // The target is settled before anything is selected, so a wrong choice of pane fails here and
    // not as a wrong item further down.
    QCOMPARE(window->binderTargetPane(), expected);
    window->binder()->selectProjectItems({it.b});
    QCOMPARE(expected->shownIndexes(), QModelIndexList{it.b});
    // Matters for the row with both panes hidden: selecting B has to open the pane as well as fill
    // it.
    QVERIFY(expected->isVisibleTo(window));
    // Both panes started on A, so the pane that wasn't meant still has to show A.
    FOLEditorPane *other = target == 1 ? window->secondPane() : window->firstPane();
    QCOMPARE(other->shownIndexes(), QModelIndexList{it.a});
}

void tst_MainWindowSplit::binderSelectionChoosesTheView_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("collectionsAsFolders");
    // View modes as numbers: 0 is one document, 1 the combined text, 2 the corkboard and 3 the
    // outline.
    QTest::addColumn<int>("mode");

    QTest::newRow("one text") << QStringList{"A"} << false << 0;
    QTest::newRow("three texts") << QStringList{"A", "B", "C"} << false << 2;
    QTest::newRow("a folder") << QStringList{"F"} << false << 2;
    QTest::newRow("a text with children") << QStringList{"P"} << false << 0;
    QTest::newRow("a text with children as a folder") << QStringList{"P"} << true << 2;
}

void tst_MainWindowSplit::binderSelectionChoosesTheView()
{
    QFETCH(QStringList, selected);
    QFETCH(bool, collectionsAsFolders);
    QFETCH(int, mode);

    // Set before the window opens, so that the restored panes and the later selection go by the
    // same rule. cleanup puts it back to false.
    applicationOptions()->setBool(FOLSettings::CollectionsAsFolders, collectionsAsFolders);
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Views"), 383);
    QVERIFY(window);
    const Items it = items(window);
    // The keys have to cover the names in the data rows: a missing name would give an invalid
    // index and not an error.
    const QHash<QString, QModelIndex> byName{
        {"A", it.a}, {"B", it.b}, {"C", it.c}, {"F", it.folder}, {"P", it.parent}};
    QModelIndexList indexes;
    for (const QString &name : selected)
        indexes << byName.value(name);

    window->binder()->selectProjectItems(indexes);
    QCOMPARE(window->firstPane()->viewMode(), mode);
    // Ties the view to the rule behind it: a selection opens in the corkboard exactly when the
    // window takes it for a group. P alone is none with the option off and is one with it on.
    QCOMPARE(window->isGroupSelection(window->firstPane()->sourceIndexes()), mode == 2);

    // A group opens in the view the writer last chose for a group.
    window->binder()->selectProjectItems({it.folder});
    // Choosing the outline while a folder shows changes the view for later groups too. The row
    // "three texts" therefore goes from 2 to 3 when it is selected again, while "one text" stays
    // at 0.
    window->projectModel()->projectActions()->outlineViewAction()->trigger();
    QCOMPARE(window->firstPane()->viewMode(), 3);
    QCOMPARE(window->groupViewMode(), 3);
    window->binder()->selectProjectItems(indexes);
    QCOMPARE(window->firstPane()->viewMode(), mode == 2 ? 3 : mode);
}

void tst_MainWindowSplit::openingInTheOtherPane()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Other"), 383);
    QVERIFY(window);
    const Items it = items(window);
    FOLEditorPane *first = window->firstPane();
    FOLEditorPane *second = window->secondPane();

    // A link in the first pane opens in the hidden second pane, one above the other.
    QVERIFY(!second->isVisibleTo(window));
    // Emitting the pane's own signal stands for the click on a link, so the case tests how the
    // window answers it and not the text editor.
    emit first->showInOtherView(it.b);
    QVERIFY(second->isVisibleTo(window));
    QCOMPARE(second->shownIndexes(), QModelIndexList{it.b});
    QCOMPARE(second->viewMode(), 0);
    // Split states are 0 for no split, 1 for one above the other and 2 for side by side. Both
    // panes have to carry the same state.
    QCOMPARE(first->splitState(), 1);
    QCOMPARE(second->splitState(), 1);
    QCOMPARE(first->shownIndexes(), QModelIndexList{it.a});

    // From the second pane, side by side, a folder opens as a group.
    window->showVerticalSplitView();
    // Hides the pane directly, without the window's close command, so that the side-by-side
    // arrangement is still there when the request opens the pane again.
    first->hide();
    emit second->showInOtherView(it.folder);
    QVERIFY(first->isVisibleTo(window));
    QCOMPARE(first->shownIndexes(), QModelIndexList{it.folder});
    QCOMPARE(first->viewMode(), window->groupViewMode());
    QCOMPARE(first->splitState(), 2);
    QCOMPARE(second->splitState(), 2);

    // The references of the inspector open in the active or the other pane,
    // always as a document, leaving the split states alone.
    window->hideInactiveView();
    QCOMPARE(first->splitState(), 0);
    // The same folder opened as a group through showInOtherView above. Here it has to come up in
    // mode 0, and the split state stays 0 although a second pane now shows.
    window->showInAlternate(it.folder);
    // Which pane is active after the steps above isn't assumed: the alternate is worked out from
    // the window.
    FOLEditorPane *alternate = window->activePane() == first ? second : first;
    QVERIFY(alternate->isVisibleTo(window));
    QCOMPARE(alternate->shownIndexes(), QModelIndexList{it.folder});
    QCOMPARE(alternate->viewMode(), 0);
    QCOMPARE(first->splitState(), 0);
    window->showInCurrent(it.c);
    QCOMPARE(window->activePane()->shownIndexes(), QModelIndexList{it.c});
    QCOMPARE(window->activePane()->viewMode(), 0);
}

// The menu names the direction of the dividing line: "Split Vertically" puts the panes side by
// side, which is state 2. The last row starts with both panes open, so there is nothing to copy
// and each pane keeps its items.
void tst_MainWindowSplit::splitCopiesTheSourcePane_data()
{
    QTest::addColumn<QString>("how");    // an action of the menu, or a pane's split button
    QTest::addColumn<int>("shown");      // 1 first, 2 second, 3 both
    QTest::addColumn<int>("state");      // split state afterwards
    QTest::addColumn<int>("copiedFrom"); // 0: no pane's items change

    QTest::newRow("Split Vertically") << "vertically" << 1 << 2 << 1;
    QTest::newRow("Split Horizontally") << "horizontally" << 1 << 1 << 1;
    QTest::newRow("second pane's side-by-side button") << "second button" << 2 << 2 << 2;
    QTest::newRow("both shown: only the orientation") << "vertically" << 3 << 2 << 0;
}

void tst_MainWindowSplit::splitCopiesTheSourcePane()
{
    QFETCH(QString, how);
    QFETCH(int, shown);
    QFETCH(int, state);
    QFETCH(int, copiedFrom);

    const int visibility = (383 & ~FOLMainWindow::FirstPaneVisible) |
                           (shown & 1 ? FOLMainWindow::FirstPaneVisible : 0) |
                           (shown & 2 ? FOLMainWindow::SecondPaneVisible : 0);
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Split"), visibility);
    QVERIFY(window);
    FOLProjectActions *actions = window->projectModel()->projectActions();
    const Items it = items(window);
    FOLEditorPane *first = window->firstPane();
    FOLEditorPane *second = window->secondPane();
    // Different items in each pane show the direction of a copy: A and B can only come from the
    // first pane, C only from the second.
    first->setSource(persistent({it.a, it.b}));
    second->setSource(it.c);
    // The pane to copy from has to be active, and it has to be one that shows.
    window->setActiveDocument(shown == 2 ? second : first);

    // The pane's signal and the menu use opposite words: horizontalSplitView puts the panes side
    // by side, as the action splitVerticallyAction does.
    if (how == QLatin1String("vertically"))
        actions->splitVerticallyAction()->trigger();
    else if (how == QLatin1String("horizontally"))
        actions->splitHorizontallyAction()->trigger();
    else
        emit second->horizontalSplitView();

    QVERIFY(first->isVisibleTo(window) && second->isVisibleTo(window));
    QCOMPARE(first->splitState(), state);
    QCOMPARE(second->splitState(), state);
    // Qt names a splitter by the direction in which its widgets are lined up, so side by side is
    // Qt::Horizontal.
    QCOMPARE(window->splitEditor()->orientation(), state == 2 ? Qt::Horizontal : Qt::Vertical);
    const QModelIndexList firstItems{it.a, it.b};
    const QModelIndexList secondItems{it.c};
    // With copiedFrom at 1 both panes end on A and B, with 2 both end on C, and with 0 the first
    // keeps A and B and the second C.
    QCOMPARE(first->shownIndexes(), copiedFrom == 2 ? secondItems : firstItems);
    QCOMPARE(second->shownIndexes(), copiedFrom == 1 ? firstItems : secondItems);
    QVERIFY(actions->swapEditorsAction()->isEnabled());
}

// Follows the window from two panes to one and then to none. B in the second pane tells its items
// from the first pane's A.
void tst_MainWindowSplit::closingAPane()
{
    QPointer<FOLMainWindow> window =
        openWindow(QStringLiteral("Close"), 383 | FOLMainWindow::SecondPaneVisible);
    QVERIFY(window);
    FOLProjectActions *actions = window->projectModel()->projectActions();
    const Items it = items(window);
    FOLEditorPane *first = window->firstPane();
    FOLEditorPane *second = window->secondPane();
    second->setSource(it.b);
    // A window restored with both panes showing starts with them one above the other, before a
    // split command has been given.
    QCOMPARE(first->splitState(), 1);

    // The second pane's "No Split" closes the first: it shows nothing and the second leads.
    emit second->singleView();
    QVERIFY(!first->isVisibleTo(window));
    QVERIFY(first->sourceIndexes().isEmpty());
    QCOMPARE(window->activePane(), second);
    QVERIFY(second->isActive() && !first->isActive());
    QCOMPARE(first->splitState(), 0);
    QCOMPARE(second->splitState(), 0);
    QVERIFY(!actions->swapEditorsAction()->isEnabled());

    // "No Split" with only the active pane shown closes the hidden one again.
    actions->noSplitAction()->trigger();
    // The command has to keep the active pane, whichever it is. Keeping the first pane regardless
    // would bring back the one just closed.
    QCOMPARE(window->activePane(), second);
    QVERIFY(second->isVisibleTo(window));
    QCOMPARE(second->shownIndexes(), QModelIndexList{it.b});

    // With no pane shown it does nothing.
    second->hide();
    actions->noSplitAction()->trigger();
    QCOMPARE(window->activePane(), second);
    QVERIFY(!first->isVisibleTo(window) && !second->isVisibleTo(window));
}

// Swapping exchanges the items together with their view. The folder in the outline and the text C
// as a document make both parts visible.
void tst_MainWindowSplit::swappingThePanes()
{
    QPointer<FOLMainWindow> window =
        openWindow(QStringLiteral("Swap"), 383 | FOLMainWindow::SecondPaneVisible);
    QVERIFY(window);
    FOLProjectActions *actions = window->projectModel()->projectActions();
    const Items it = items(window);
    FOLEditorPane *first = window->firstPane();
    FOLEditorPane *second = window->secondPane();
    first->setSource(it.folder);
    QVERIFY(first->setViewMode(FOLEditorPane::OutlineMode));
    second->setSource(it.c);
    QVERIFY(actions->swapEditorsAction()->isEnabled());

    actions->swapEditorsAction()->trigger();
    QCOMPARE(first->shownIndexes(), QModelIndexList{it.c});
    QCOMPARE(first->viewMode(), 0);
    QCOMPARE(second->shownIndexes(), QModelIndexList{it.folder});
    QCOMPARE(second->viewMode(), 3);

    // With one pane hidden the command is off, but swapping still exchanges with the hidden pane.
    window->closeSecondView();
    QVERIFY(!actions->swapEditorsAction()->isEnabled());
    // Gives the hidden pane an item of its own. The window method is then called directly, since
    // the action is disabled: B has to come to the first pane and C has to go to the hidden one.
    second->setSource(it.b);
    window->swapViews();
    QCOMPARE(first->shownIndexes(), QModelIndexList{it.b});
    QCOMPARE(second->shownIndexes(), QModelIndexList{it.c});
}

// The active pane is what the find dialog, the inspector and the view actions work on. The case
// makes the second pane active and checks that each of them moves along, then that changes in the
// first pane no longer reach the dialog.
void tst_MainWindowSplit::activePaneLeadsTheFindDialogAndInspector()
{
    QPointer<FOLMainWindow> window =
        openWindow(QStringLiteral("Active"), 383 | FOLMainWindow::SecondPaneVisible);
    QVERIFY(window);
    const Items it = items(window);
    FOLEditorPane *first = window->firstPane();
    FOLEditorPane *second = window->secondPane();
    second->setSource(it.folder);
    // The first pane is active to begin with and shows the text A, so the search goes to its text
    // editor. For the folder in the second pane it goes to that pane's current view.
    QCOMPARE(window->findDialog()->searchTarget(), first->textEdit());

    emit second->activate(second);
    QCOMPARE(window->activePane(), second);
    QVERIFY(second->isActive() && !first->isActive());
    QCOMPARE(window->inspectorSelection()->pane(), second);
    QCOMPARE(window->inspectorSelection()->selectionModel(), second->selectionModel());
    QCOMPARE(window->findDialog()->searchTarget(), second->currentView());
    // The view actions show the new active pane's corkboard.
    QVERIFY(window->projectModel()->projectActions()->corkboardViewAction()->isChecked());

    // Only the active pane's views lead the find dialog.
    first->setSource(persistent({it.a, it.b}));
    QCOMPARE(first->viewMode(), 2);
    QCOMPARE(window->findDialog()->searchTarget(), second->currentView());
    // Another mode brings another current view in the same pane. The dialog has to be pointed at
    // the new one without a fresh activation.
    QVERIFY(second->setViewMode(FOLEditorPane::OutlineMode));
    QCOMPARE(window->findDialog()->searchTarget(), second->currentView());
    QVERIFY(window->projectModel()->projectActions()->outlineViewAction()->isChecked());
}

void tst_MainWindowSplit::aWindowStartsOnAPaneItShows_data()
{
    QTest::addColumn<int>("panes");  // 1 first, 2 second, 3 both shown
    QTest::addColumn<int>("active"); // the pane the window starts on

    // A lone visible pane is the active one. With both or none showing, the first is.
    QTest::newRow("first pane alone") << 1 << 1;
    QTest::newRow("second pane alone") << 2 << 2;
    QTest::newRow("both panes") << 3 << 1;
    QTest::newRow("no pane") << 0 << 1;
}

void tst_MainWindowSplit::aWindowStartsOnAPaneItShows()
{
    QFETCH(int, panes);
    QFETCH(int, active);

    const int visibility = 383 & ~FOLMainWindow::FirstPaneVisible;
    QPointer<FOLMainWindow> window =
        openWindow(QStringLiteral("Start"), visibility | (panes & 1 ? FOLMainWindow::FirstPaneVisible : 0) |
                                                (panes & 2 ? FOLMainWindow::SecondPaneVisible : 0));
    QVERIFY(window);
    const Items it = items(window);
    FOLEditorPane *expected = active == 1 ? window->firstPane() : window->secondPane();
    FOLEditorPane *other = active == 1 ? window->secondPane() : window->firstPane();
    // Checked before anything is clicked or selected: the window has to connect its parts to the
    // active pane while it is being constructed.
    QCOMPARE(window->activePane(), expected);
    QVERIFY(expected->isActive() && !other->isActive());
    QCOMPARE(window->inspectorSelection()->pane(), expected);
    QCOMPARE(window->findDialog()->searchTarget(), expected->currentView());
    QCOMPARE(window->inspector()->index(), QModelIndex(it.a));

    // The first choice in the binder reaches the inspector.
    window->binder()->selectProjectItems({it.b});
    QCOMPARE(expected->shownIndexes(), QModelIndexList{it.b});
    QCOMPARE(window->inspector()->index(), QModelIndex(it.b));
}

void tst_MainWindowSplit::viewActionsFollowTheActivePane()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Actions"), 383);
    QVERIFY(window);
    FOLProjectActions *actions = window->projectModel()->projectActions();
    const Items it = items(window);
    FOLEditorPane *pane = window->firstPane();
    // Icons that share their data have the same cache key, so comparing keys tells which named
    // icon an action carries without comparing pixels.
    const auto icon = [](const char *name) {
        return namedIcon(QStringLiteral("ToolBar"), QLatin1String(name)).icon.cacheKey();
    };
    // Puts the three check marks into one word, such as "-C-" for the corkboard alone. One
    // comparison then also catches two actions checked at the same time.
    const auto checks = [&] {
        return QString::fromLatin1("%1%2%3")
            .arg(actions->textViewAction()->isChecked() ? 'T' : '-')
            .arg(actions->corkboardViewAction()->isChecked() ? 'C' : '-')
            .arg(actions->outlineViewAction()->isChecked() ? 'O' : '-');
    };

    pane->setSource(it.a);
    QVERIFY(pane->setViewMode(FOLEditorPane::DocumentMode));
    QCOMPARE(checks(), QStringLiteral("T--"));
    QCOMPARE(actions->textViewAction()->icon().cacheKey(), icon("SingleDoc"));

    pane->setSource(persistent({it.a, it.b}));
    QVERIFY(pane->setViewMode(FOLEditorPane::CombinedTextMode));
    QCOMPARE(checks(), QStringLiteral("T--"));
    QCOMPARE(actions->textViewAction()->icon().cacheKey(), icon("MultiDoc"));

    // The text action's icon goes by the pane's items and not by its mode: with two items it stays
    // "MultiDoc" while the corkboard shows.
    QVERIFY(pane->setViewMode(FOLEditorPane::CorkboardMode));
    QCOMPARE(checks(), QStringLiteral("-C-"));
    QCOMPARE(actions->textViewAction()->icon().cacheKey(), icon("MultiDoc"));

    // One item without children counts as single, one with children as several.
    pane->setSource(it.a);
    QVERIFY(pane->setViewMode(FOLEditorPane::OutlineMode));
    QCOMPARE(checks(), QStringLiteral("--O"));
    QCOMPARE(actions->textViewAction()->icon().cacheKey(), icon("SingleDoc"));
    pane->setSource(it.parent);
    QVERIFY(pane->setViewMode(FOLEditorPane::OutlineMode));
    QCOMPARE(actions->textViewAction()->icon().cacheKey(), icon("MultiDoc"));
}

void tst_MainWindowSplit::viewActionsSwitchTheActivePane()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Switch"), 383);
    QVERIFY(window);
    FOLProjectActions *actions = window->projectModel()->projectActions();
    const Items it = items(window);
    FOLEditorPane *pane = window->firstPane();

    // Corkboard on and off for a text without children: back to its document.
    pane->setSource(it.a);
    // Triggering a checkable action flips it. The first time it turns the corkboard on, the second
    // time it turns it off, which leads back to the document.
    actions->corkboardViewAction()->trigger();
    QCOMPARE(pane->viewMode(), 2);
    QCOMPARE(window->groupViewMode(), 2); // a single text is no group
    actions->corkboardViewAction()->trigger();
    QCOMPARE(pane->viewMode(), 0);
    QVERIFY(actions->textViewAction()->isChecked());

    // The text action flips between one document and the combined text.
    pane->setSource(it.parent);
    QCOMPARE(pane->viewMode(), 0);
    actions->textViewAction()->trigger(); // unchecks it: combined text
    QCOMPARE(pane->viewMode(), 1);
    // The trigger itself unchecked the action, but the combined text is a text view too, so the
    // mark has to be set again.
    QVERIFY(actions->textViewAction()->isChecked());
    actions->textViewAction()->trigger();
    QCOMPARE(pane->viewMode(), 0);

    // Outline for a folder becomes the mode of groups; the text action then
    // shows the folder's texts as one text.
    pane->setSource(it.folder);
    actions->outlineViewAction()->trigger();
    QCOMPARE(pane->viewMode(), 3);
    QCOMPARE(window->groupViewMode(), 3);
    // Coming from the outline, the action goes from unchecked to checked. For a folder that means
    // the combined text, mode 1, and this also replaces the outline as the mode for groups.
    actions->textViewAction()->trigger();
    QCOMPARE(pane->viewMode(), 1);
    QCOMPARE(window->groupViewMode(), 1);
    QCOMPARE(actions->outlineViewAction()->isChecked(), false);

    // A hidden active pane shows once a view is chosen for it.
    pane->hide();
    actions->corkboardViewAction()->trigger();
    QVERIFY(pane->isVisibleTo(window));
    QCOMPARE(pane->viewMode(), 2);
}

void tst_MainWindowSplit::widestViewSize()
{
    // The editor is declared before its panes, so the panes are destroyed first and leave it by
    // themselves. In the other order the editor would delete child widgets that live on the stack.
    FOLEditor editor;
    QWidget first;
    QWidget second;
    editor.addWidget(&first);
    editor.addWidget(&second);
    // The editor learns of changes to its panes as their event filter, and the test installs it on
    // these plain widgets itself.
    first.installEventFilter(&editor);
    second.installEventFilter(&editor);
    QSignalSpy widths(&editor, &FOLEditor::widestViewSizeChanged);
    // Until a width has been measured the value is -1.
    QCOMPARE(editor.widestViewSize(), -1);

    // One above the other: the editor's width.
    editor.setOrientation(Qt::Vertical);
    editor.resize(800, 600);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The width may arrive only with later events, so the check is repeated for a while and not
    // made once.
    QTRY_COMPARE(editor.widestViewSize(), 800);

    // Side by side: the wider pane.
    editor.setOrientation(Qt::Horizontal);
    // The sizes and the handle add up to the editor's 800: 300, the handle, and 500 less the
    // handle. With a handle of 5 the second pane gets 495, which the tolerance of one handle below
    // allows for.
    editor.setSizes({300, 500 - editor.handleWidth()});
    editor.updateWidestViewSize();
    QTRY_COMPARE(editor.widestViewSize(), editor.sizes().value(1));
    QVERIFY(qAbs(editor.widestViewSize() - 500) <= editor.handleWidth());

    // Announced once per change.
    const int announced = widths.size();
    // Measuring again with nothing changed must not emit the signal, so the count stays as it was.
    editor.updateWidestViewSize();
    QCOMPARE(widths.size(), announced);
    QCOMPARE(widths.last().first().toInt(), editor.widestViewSize());
}

void tst_MainWindowSplit::searchResultsOpenInTheEditor()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Search"), 383);
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const Items it = items(window);
    model->setKeywordTitles(it.b, {QStringLiteral("Storm")});
    model->setKeywordTitles(it.folder, {QStringLiteral("Storm")});
    // Both items were given the same title, so the one ID read from the folder also finds B. That
    // makes the two results checked below.
    const QList<int> storm = model->keywordIDs(it.folder);
    QCOMPARE(storm.size(), 1);

    // A keyword search from the keywords window shows on the binder's results page.
    FOLBinder *binder = window->binder();
    window->showKeywordSearch(storm);
    QVERIFY(binder->isShowingSearchResults());
    QListView *results = binder->searchResults()->listView();
    QCOMPARE(results->model()->rowCount(), 2);

    // With the focus there, the menus act on the results.
    window->updateFormatActionsTextEdit(nullptr, results);
    QCOMPARE(window->menuSelection()->selectionModel(), results->selectionModel());
    QCOMPARE(window->menuSelection()->pane(), nullptr);

    // A found folder opens as a group, or as a document when found items open in the editor.
    const auto choose = [&](const QModelIndex &item) {
        for (int row = 0; row < results->model()->rowCount(); ++row) {
            const QModelIndex shown = results->model()->index(row, 0);
            if (binder->searchResults()->proxyModel()->mapToSource(shown) == item)
                results->selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect);
        }
    };
    choose(it.folder);
    QCOMPARE(window->firstPane()->shownIndexes(), QModelIndexList{it.folder});
    QCOMPARE(window->firstPane()->viewMode(), 2);
    applicationOptions()->setBool(FOLSettings::OpenAllInEditorInSearchResults, true);
    // The folder is still the current result, and choosing it again would not be a change. Going
    // to B first makes the second choice take effect under the new option.
    choose(it.b);
    choose(it.folder);
    QCOMPARE(window->firstPane()->shownIndexes(), QModelIndexList{it.folder});
    // The same folder opened in mode 2 before the option was set.
    QCOMPARE(window->firstPane()->viewMode(), 0);

    // Leaving the search, the menus go back to the tree.
    window->updateSearchFromToolBar(FOLCollectionMetaData(CollectionType::RecentSearch));
    QVERIFY(!binder->isShowingSearchResults());
    window->updateFormatActionsTextEdit(nullptr, binder->treeView());
    QCOMPARE(window->menuSelection()->selectionModel(), binder->treeView()->selectionModel());
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included after it.
QTEST_MAIN(tst_MainWindowSplit)
#include "tst_mainwindowsplit.moc"
