/*
 * Drives an editor pane and a binder that share one project model, and checks what the pane shows,
 * records and announces. init() builds a new fixture, window, binder and pane before each test
 * function and data row, and cleanup() takes them down. Tests name items by number: show() turns
 * numbers into indexes for the pane, and shownIDs() turns the pane's indexes back into numbers.
 * Signal spies are created after the steps whose signals should not count, so their place in a
 * test matters. The action sets are installed once for the whole run.
 */
#include "../project/binderfixture.h"
#include "folactionsetservice.h"
#include "folbinder.h"
#include "folcorkboard.h"
#include "folcorkboardview.h"
#include "foldocument.h"
#include "foleditorpane.h"
#include "foloutline.h"
#include "folprojectproxymodel.h"
#include "folprojectsettings.h"
#include "folselection.h"
#include "folstatusbar.h"
#include "foltextedit.h"
#include "folwindowactionsets.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

using IDs = QList<int>;

// An editor pane over a small project (see BinderFixture): what it shows for
// which items, its history, its view modes and their preconditions, its title
// field, and where the requests of its selection go.
class tst_EditorPane : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void itemsChooseTheView_data();
    void itemsChooseTheView();
    void theSameItemsAgainChangeNothing();
    void backForwardAndANewPlace();
    void removedItemsCleanTheHistory();
    void anEmptySourceKeepsTheHistory();
    void viewModePreconditions_data();
    void viewModePreconditions();
    void theOutlineComesBackAsItWasLeft();
    void titleField();
    void theSelectionSeesTheShownItem();
    void requestsGoToTheViewOrTheBinder_data();
    void requestsGoToTheViewOrTheBinder();
    void splitButtonsAndActivation();
    void linksAndCardsShowItemsElsewhere();

private:
    void show(const IDs &ids);
    IDs shownIDs() const;

    FOLWindowActionSets m_actionSets;
    std::unique_ptr<BinderFixture> m_fixture;
    std::unique_ptr<QWidget> m_window;
    // Both widgets are children of m_window, which deletes them; the pointers are valid from
    // init() to cleanup().
    FOLEditorPane *m_pane = nullptr;
    FOLBinder *m_binder = nullptr;
};

void tst_EditorPane::initTestCase()
{
    // Runs before the first init(), so the sets are there when a pane is built.
    FOLActionSetService::install(&m_actionSets);
}

void tst_EditorPane::cleanupTestCase()
{
    FOLActionSetService::install(nullptr);
}

void tst_EditorPane::init()
{
    // The model has to exist before the binder and the pane are given it.
    m_fixture = std::make_unique<BinderFixture>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 600);
    auto *layout = new QHBoxLayout(m_window.get());
    m_binder = new FOLBinder(m_window.get());
    m_binder->setProjectModel(m_fixture->model.get());
    // With true this is the first pane, whose outline settings stand under "Outliner/First"; a
    // pane built with false keeps its own.
    m_pane = new FOLEditorPane(true, m_window.get());
    m_pane->setProjectModel(m_fixture->model.get());
    m_pane->setBinder(m_binder);
    layout->addWidget(m_binder);
    layout->addWidget(m_pane, 1);
}

// Takes things down in order: the pane prepares to close while its model and window still exist,
// then the window goes with both widgets, and last the fixture with the model they use.
void tst_EditorPane::cleanup()
{
    m_pane->prepareToClose();
    m_window.reset();
    m_fixture.reset();
}

// Uses the list form of setSource() even for one item. Tests that are about the form for a single
// index call it directly.
void tst_EditorPane::show(const IDs &ids)
{
    QModelIndexList indexes;
    for (int ID : ids)
        indexes << m_fixture->at(ID);
    m_pane->setSource(indexes);
}

// An index that has become invalid is reported as -1, so a dead entry left in the pane fails the
// comparison instead of being passed over.
IDs tst_EditorPane::shownIDs() const
{
    IDs ids;
    for (const QPersistentModelIndex &index : m_pane->sourceIndexes())
        ids << (index.isValid() ? m_fixture->model->identity(index) : -1);
    return ids;
}

void tst_EditorPane::itemsChooseTheView_data()
{
    QTest::addColumn<IDs>("items");
    // The numbers are the pane's view modes: 0 document, 1 combined text, 2 corkboard, 3 outline.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("page");
    QTest::addColumn<IDs>("shown");
    QTest::addColumn<QString>("title");

    QTest::newRow("a text in the document view") << IDs{11} << 0 << "documentView" << IDs{11} << "Scene 11";
    QTest::newRow("an image in the document view") << IDs{20} << 0 << "documentView" << IDs{20} << "Photo";
    QTest::newRow("a folder on the corkboard") << IDs{10} << 2 << "corkboard" << IDs{10} << "Chapter";
    QTest::newRow("the Draft on the corkboard") << IDs{0} << 2 << "corkboard" << IDs{0} << "Draft";
    // The items are given out of binder order, so the expected list differs from the one passed
    // in.
    QTest::newRow("several items on the corkboard, in binder order")
        << IDs{17, 12, 20} << 2 << "corkboard" << IDs{12, 17, 20} << "Multiple Selection";
}

void tst_EditorPane::itemsChooseTheView()
{
    QFETCH(IDs, items);
    QFETCH(int, mode);
    QFETCH(QString, page);
    QFETCH(IDs, shown);
    QFETCH(QString, title);

    // Created before show(), so that the one signal of the first source is counted.
    QSignalSpy sourceChanged(m_pane, &FOLEditorPane::sourceChanged);
    show(items);
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(m_pane->viewMode(), mode);
    QCOMPARE(m_pane->stack()->currentWidget()->objectName(), page);
    QCOMPARE(shownIDs(), shown);
    QCOMPARE(m_pane->titleField()->text(), title);
    // A title can be typed for a single item; with several the field shows a general text and is
    // locked.
    QCOMPARE(m_pane->titleField()->isReadOnly(), items.size() > 1);
    QCOMPARE(m_pane->history().count(), 1);
    QVERIFY(!m_pane->backAction()->isEnabled());
    QVERIFY(!m_pane->forwardAction()->isEnabled());
    // In the document view the current view is the editor inside the page; in the other modes it
    // is the page of the stack itself.
    if (mode == 0)
        QCOMPARE(m_pane->currentView(), m_pane->documentView()->currentEditor());
    else
        QCOMPARE(m_pane->currentView(), m_pane->stack()->currentWidget());
}

void tst_EditorPane::theSameItemsAgainChangeNothing()
{
    show({11});
    // Not the mode a text opens in, so a repeated source that went back to the default mode would
    // be noticed.
    m_pane->setViewMode(FOLEditorPane::OutlineMode);
    QSignalSpy sourceChanged(m_pane, &FOLEditorPane::sourceChanged);
    QSignalSpy modeChanged(m_pane, &FOLEditorPane::modeChanged);
    show({11});
    // The same item through the form of setSource() for one index has to be recognized as well.
    m_pane->setSource(QPersistentModelIndex(m_fixture->at(11)));
    QCOMPARE(sourceChanged.count(), 0);
    QCOMPARE(modeChanged.count(), 0);
    QCOMPARE(m_pane->viewMode(), int(FOLEditorPane::OutlineMode));
    QCOMPARE(m_pane->history().count(), 1);

    // The same list again is nothing new; the same items in another order
    // differ from the shown list, which is in binder order.
    show({12, 13});
    show({12, 13});
    QCOMPARE(m_pane->history().count(), 2);
    show({13, 12});
    show({13, 12});
    // Both calls were recorded: after the first the shown list is 12, 13 again, so 13, 12 differs
    // a second time. That makes 2 + 1 + 1 = 4.
    QCOMPARE(m_pane->history().count(), 4);
    QCOMPARE(shownIDs(), (IDs{12, 13}));
}

void tst_EditorPane::backForwardAndANewPlace()
{
    show({11});
    show({10});
    // The mode changes after the place was recorded, so this change has to reach the history for
    // the step back to find it.
    m_pane->setViewMode(FOLEditorPane::OutlineMode);
    show({12});
    QVERIFY(m_pane->backAction()->isEnabled());

    // Back shows each place in the mode it was left in.
    QSignalSpy sourceChanged(m_pane, &FOLEditorPane::sourceChanged);
    m_pane->backAction()->trigger();
    QCOMPARE(shownIDs(), IDs{10});
    QCOMPARE(m_pane->viewMode(), int(FOLEditorPane::OutlineMode));
    QCOMPARE(m_pane->titleField()->text(), QStringLiteral("Chapter"));
    QVERIFY(m_pane->forwardAction()->isEnabled());
    // The second step back, from the Chapter at position 1 to the text at 0, which was left in the
    // document view.
    m_pane->backAction()->trigger();
    QCOMPARE(shownIDs(), IDs{11});
    QCOMPARE(m_pane->viewMode(), int(FOLEditorPane::DocumentMode));
    QCOMPARE(m_pane->textEdit()->documentIndex(), m_fixture->at(11));
    QVERIFY(!m_pane->backAction()->isEnabled());
    // One signal per step; the three places shown earlier came before the spy.
    QCOMPARE(sourceChanged.count(), 2);

    // A new place discards the way forward.
    show({13});
    // Recorded at position 0, item 13 replaces 10 and 12: 11 and 13 are left.
    QCOMPARE(m_pane->history().count(), 2);
    QVERIFY(!m_pane->forwardAction()->isEnabled());
    QVERIFY(m_pane->backAction()->isEnabled());
    // A disabled action ignores trigger(), so the shown item stays.
    m_pane->forwardAction()->trigger();
    QCOMPARE(shownIDs(), IDs{13});
    m_pane->backAction()->trigger();
    QCOMPARE(shownIDs(), IDs{11});
}

void tst_EditorPane::removedItemsCleanTheHistory()
{
    FOLProjectModel *model = m_fixture->model.get();
    show({11});
    show({12});
    show({11});
    show({13});
    m_pane->backAction()->trigger(); // on the second 11

    // An item the pane does not show goes: the view stays as it is.
    QSignalSpy sourceChanged(m_pane, &FOLEditorPane::sourceChanged);
    // Both calls are needed to take the item out of the project: into the trash first, then the
    // trash is emptied.
    model->moveToTrash({m_fixture->at(12)});
    model->emptyTrash();
    QCOMPARE(sourceChanged.count(), 0);
    QCOMPARE(shownIDs(), IDs{11});
    // Without 12 the places are 11, 11, 13. The equal neighbours are merged, and the position goes
    // from 2 to 0.
    QCOMPARE(m_pane->history().count(), 2); // 11, 13
    QCOMPARE(m_pane->history().position(), 0);
    QVERIFY(!m_pane->backAction()->isEnabled());
    QVERIFY(m_pane->forwardAction()->isEnabled());

    // The shown item goes: the pane shows the place that follows.
    model->moveToTrash({m_fixture->at(11)});
    model->emptyTrash();
    // Still counted from before the first removal, so the one signal belongs to the change from 11
    // to 13. Item 11 was the first place, and so the pane goes forward rather than back.
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(shownIDs(), IDs{13});
    QCOMPARE(m_pane->titleField()->text(), QStringLiteral("Scene 13"));
    QCOMPARE(m_pane->textEdit()->documentIndex(), m_fixture->at(13));
    QVERIFY(!m_pane->forwardAction()->isEnabled());

    // The last place goes: the pane shows nothing.
    model->moveToTrash({m_fixture->at(13)});
    model->emptyTrash();
    QVERIFY(m_pane->sourceIndexes().isEmpty());
    QVERIFY(m_pane->history().isEmpty());
    QCOMPARE(m_pane->titleField()->text(), QString());
    // With no item shown there is no title to change.
    QVERIFY(m_pane->titleField()->isReadOnly());
    QVERIFY(!m_pane->textEdit()->documentIndex().isValid());
}

void tst_EditorPane::anEmptySourceKeepsTheHistory()
{
    show({11});
    show({10});
    QCOMPARE(m_pane->viewMode(), int(FOLEditorPane::CorkboardMode));
    QSignalSpy sourceChanged(m_pane, &FOLEditorPane::sourceChanged);
    // An invalid index empties the pane. This is not recorded as a place, and the mode falls back
    // to the document view.
    m_pane->setSource(QPersistentModelIndex());
    QCOMPARE(sourceChanged.count(), 1);
    QVERIFY(m_pane->sourceIndexes().isEmpty());
    QCOMPARE(m_pane->viewMode(), int(FOLEditorPane::DocumentMode));
    QCOMPARE(m_pane->history().count(), 2);
    QVERIFY(m_pane->backAction()->isEnabled());
    QCOMPARE(m_pane->titleField()->text(), QString());
    QVERIFY(m_pane->titleField()->isReadOnly());
    // Nothing shown is nothing to show again.
    m_pane->setSource(QModelIndex());
    // A second empty source is no change, so no second signal is sent.
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(m_pane->history().count(), 2);

    // A closed view stays empty when items leave the project.
    m_fixture->model->moveToTrash({m_fixture->at(17)});
    // Item 17 is in no recorded place. Cleaning the history must not bring its current place, item
    // 10, back into the emptied pane.
    m_fixture->model->emptyTrash();
    QVERIFY(m_pane->sourceIndexes().isEmpty());
    // The history still stands on item 10, so one step back leads to 11 and not to the place that
    // was closed.
    m_pane->backAction()->trigger();
    QCOMPARE(shownIDs(), IDs{11});
}

void tst_EditorPane::viewModePreconditions_data()
{
    QTest::addColumn<IDs>("items");
    QTest::addColumn<int>("mode");
    // The value setViewMode() should return. page and composite describe the pane afterwards, also
    // when the mode was refused.
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("composite");

    QTest::newRow("document: one item") << IDs{10} << 0 << true << "documentView" << false;
    // Refused, so the pane stays on the corkboard, where a list of items opens.
    QTest::newRow("document: not for a list") << IDs{11, 12} << 0 << false << "corkboard" << false;
    QTest::newRow("combined: an item with children") << IDs{10} << 1 << true << "documentView" << true;
    // Item 11 has no children to combine; the pane keeps the plain document view it opened in.
    QTest::newRow("combined: not for an item without") << IDs{11} << 1 << false << "documentView" << false;
    QTest::newRow("combined: a list") << IDs{11, 12} << 1 << true << "documentView" << true;
    QTest::newRow("outline") << IDs{11} << 3 << true << "outliner" << false;
    QTest::newRow("corkboard") << IDs{11} << 2 << true << "corkboard" << false;
}

void tst_EditorPane::viewModePreconditions()
{
    QFETCH(IDs, items);
    QFETCH(int, mode);
    QFETCH(bool, allowed);
    QFETCH(QString, page);
    QFETCH(bool, composite);

    show(items);
    // The mode the pane chose for the items, and the one it has to keep if the change is refused.
    const int before = m_pane->viewMode();
    QSignalSpy modeChanged(m_pane, &FOLEditorPane::modeChanged);
    QCOMPARE(m_pane->setViewMode(FOLEditorPane::ViewMode(mode)), allowed);
    QCOMPARE(m_pane->viewMode(), allowed ? mode : before);
    // The condition reads as (allowed and a different mode) ? 1 : 0. Item 10 going from 2 to 0
    // gives 1; the list 11, 12 refused mode 0 gives 0.
    QCOMPARE(modeChanged.count(), allowed && mode != before ? 1 : 0);
    // Modes 0 and 1 share the page "documentView"; the composite flag on the next line tells them
    // apart.
    QCOMPARE(m_pane->stack()->currentWidget()->objectName(), page);
    QCOMPARE(m_pane->documentView()->isComposite(), composite);
    // The mode is kept with the place.
    QCOMPARE(m_pane->history().current()->viewMode, m_pane->viewMode());
    if (composite)
        QCOMPARE(m_pane->documentView()->currentPage(), FOLDocument::CompositePage);
}

void tst_EditorPane::theOutlineComesBackAsItWasLeft()
{
    // Maps anew on each call, because an index of the proxy model taken earlier does not stay
    // valid when its rows are reset.
    const auto proxyIndex = [this](int ID) { return m_pane->proxyModel()->mapFromSource(m_fixture->at(ID)); };
    QTreeView *tree = m_pane->outliner()->treeView();
    show({0});
    QVERIFY(m_pane->setViewMode(FOLEditorPane::OutlineMode));
    tree->expand(proxyIndex(10));
    tree->setColumnHidden(FOLProjectProxyModel::LabelColumn, false);
    // Leaves the outline while the Draft is still the source, so its expanded rows can be kept
    // before another place comes.
    QVERIFY(m_pane->setViewMode(FOLEditorPane::CorkboardMode));

    // Another place resets the rows; the outline of the Draft comes back expanded.
    show({1});
    // Shows that the expansion is really gone. Without this check, the row found expanded further
    // down could simply have stayed so.
    QVERIFY(!tree->isExpanded(proxyIndex(10)));
    show({0});
    QVERIFY(m_pane->setViewMode(FOLEditorPane::OutlineMode));
    QVERIFY(tree->isExpanded(proxyIndex(10)));
    QVERIFY(!tree->isColumnHidden(FOLProjectProxyModel::LabelColumn));

    // The second pane keeps its own.
    FOLEditorPane second(false);
    second.setProjectModel(m_fixture->model.get());
    second.setSource(m_fixture->at(0));
    QVERIFY(second.setViewMode(FOLEditorPane::OutlineMode));
    QVERIFY(
        !second.outliner()->treeView()->isExpanded(second.proxyModel()->mapFromSource(m_fixture->at(10))));
    // This pane has no window parent and is not handled by cleanup(), so it is prepared here,
    // before it goes out of scope.
    second.prepareToClose();

    // A session in which a pane never shows the outline leaves what the
    // outline of that pane keeps as it was.
    FOLProjectSettings *settings = m_fixture->model->projectSettings();
    QVERIFY(settings);
    // Reads both settings at the moment of the call, as one string, for a comparison before and
    // after.
    const auto kept = [settings]() {
        return settings->value(QStringLiteral("Outliner/First/VisibleColumns")).toString() + " / " +
               settings->value(QStringLiteral("Outliner/First/ColumnWidths")).toString();
    };
    const QString before = kept();
    // Makes sure that something was stored; otherwise the comparison at the end could pass with
    // two empty values.
    QVERIFY(before.contains(QString::number(FOLProjectProxyModel::LabelColumn)));
    // Built with true like m_pane, so it works with the same stored settings.
    FOLEditorPane later(true);
    later.setProjectModel(m_fixture->model.get());
    later.setSource(m_fixture->at(11));
    QCOMPARE(later.viewMode(), int(FOLEditorPane::DocumentMode));
    // Called before the second reading, so that whatever a closing pane stores would show up in
    // the comparison.
    later.prepareToClose();
    QCOMPARE(kept(), before);
}

void tst_EditorPane::titleField()
{
    m_window->show();
    // Keyboard focus, and with it the focus checks below, needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    show({11});
    QLineEdit *field = m_pane->titleField();
    field->setFocus();
    // The typed text replaces the old title instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Arrival"));
    // Return commits the title to the model and gives the focus away.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_fixture->model->title(m_fixture->at(11)), QStringLiteral("Arrival"));
    QVERIFY(!field->hasFocus());
    // The text takes the keys typed next, not the stack around it.
    QVERIFY(m_pane->documentView()->textEditor()->hasFocus());

    // A rename elsewhere shows at once.
    m_fixture->model->setData(m_fixture->at(11), QStringLiteral("Departure"), Qt::EditRole);
    QCOMPARE(field->text(), QStringLiteral("Departure"));

    // A title being typed stays as typed while the item announces other
    // changes (its text typed a moment ago, a label set elsewhere).
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("The long"));
    // This and the synopsis announce a change of the same item. The field must not reload its
    // title then, or the unfinished text would be lost.
    m_fixture->model->setLabelID(m_fixture->at(11), 1);
    m_fixture->model->setSynopsis(m_fixture->at(11), QStringLiteral("They leave."));
    QCOMPARE(field->text(), QStringLiteral("The long"));
    // Goes on at the end of "The long", which shows that the cursor did not move either.
    QTest::keyClicks(field, QStringLiteral(" goodbye"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_fixture->model->title(m_fixture->at(11)), QStringLiteral("The long goodbye"));
    QCOMPARE(field->text(), QStringLiteral("The long goodbye"));
    // Once committed, the field follows the item again, focused or not.
    field->setFocus();
    m_fixture->model->setData(m_fixture->at(11), QStringLiteral("Farewell"), Qt::EditRole);
    QCOMPARE(field->text(), QStringLiteral("Farewell"));
}

void tst_EditorPane::theSelectionSeesTheShownItem()
{
    // Fetched before anything is shown; the same object has to follow the pane from place to
    // place.
    FOLSelection *selection = m_pane->selection();
    QVERIFY(selection);
    QCOMPARE(selection->objectName(), QStringLiteral("editor pane selection"));
    QSignalSpy selectionChanged(m_pane, &FOLEditorPane::selectionChanged);
    show({11});
    // Nothing is selected in the pane's views: the one shown item counts.
    QCOMPARE(selection->currentID(), 11);
    QCOMPARE(m_pane->selectedIndexes(), QModelIndexList{m_fixture->at(11)});
    QVERIFY(!selectionChanged.isEmpty());
    // The signal carries indexes of the project model, not of the proxy model behind the views.
    QCOMPARE(selectionChanged.last().first().value<QModelIndexList>(), QModelIndexList{m_fixture->at(11)});

    // On the corkboard, the cards selected are.
    show({10});
    // The pane's selection model works on proxy indexes, so the item has to be mapped first.
    // selectedIndexes() gives project indexes again.
    m_pane->selectionModel()->select(m_pane->proxyModel()->mapFromSource(m_fixture->at(13)),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(m_pane->selectedIndexes(), QModelIndexList{m_fixture->at(13)});
    QCOMPARE(selectionChanged.last().first().value<QModelIndexList>(), QModelIndexList{m_fixture->at(13)});
}

void tst_EditorPane::requestsGoToTheViewOrTheBinder_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("viewHasFocus");
    // Whether the request ends in the binder's selection; if not, it becomes the current item of
    // the pane's own selection model.
    QTest::addColumn<bool>("binderTakesIt");

    QTest::newRow("corkboard with focus") << 2 << true << false;
    QTest::newRow("corkboard without focus") << 2 << false << true;
    QTest::newRow("outline with focus") << 3 << true << false;
    // Here the view has the focus and the binder takes the request all the same, as the text is no
    // view of items to select in.
    QTest::newRow("document view") << 1 << true << true;
}

void tst_EditorPane::requestsGoToTheViewOrTheBinder()
{
    QFETCH(int, mode);
    QFETCH(bool, viewHasFocus);
    QFETCH(bool, binderTakesIt);

    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    show({10});
    // Item 10 opens on the corkboard, so for mode 2 this changes nothing and still returns true.
    QVERIFY(m_pane->setViewMode(FOLEditorPane::ViewMode(mode)));
    // The casts give the branches of the conditional one common type; the views are of different
    // widget classes.
    QWidget *view = mode == 2   ? static_cast<QWidget *>(m_pane->corkboard()->view())
                    : mode == 3 ? static_cast<QWidget *>(m_pane->outliner()->treeView())
                                : m_pane->documentView()->currentEditor();
    (viewHasFocus ? view : static_cast<QWidget *>(m_binder->treeView()))->setFocus();
    // The focus may arrive a little later, so this waits for it instead of checking once.
    QTRY_VERIFY(QApplication::focusWidget());

    // The pane's selection asks for the item to be selected. (The binder
    // starts with its first row, the Draft, selected.)
    const QModelIndexList binderBefore = m_binder->selectedIndexes();
    // Sent from outside in place of the object that would normally ask; what is tested is where
    // the pane passes it on.
    emit m_pane->selection()->selectProjectItem(m_fixture->at(13));
    const QModelIndex current = m_pane->selectionModel()->currentIndex();
    if (binderTakesIt) {
        QCOMPARE(m_binder->selectedIndexes(), QModelIndexList{m_fixture->at(13)});
        QVERIFY(!current.isValid());
    } else {
        // The binder keeps the row it started with, and the pane has the item as its current one.
        QCOMPARE(m_binder->selectedIndexes(), binderBefore);
        QCOMPARE(m_pane->proxyModel()->mapToSource(current), m_fixture->at(13));
    }
}

void tst_EditorPane::splitButtonsAndActivation()
{
    QVERIFY(m_pane->sizeHint().width() >= 600);
    // The wrap width comes out 30 below the widest view size: 530 gives 500.
    m_pane->setWidestViewSize(530);
    QCOMPARE(m_pane->textEdit()->lineWrapColumnOrWidth(), 500);
    // Before a split state is set, both splits are offered and the way back to one view is not.
    QVERIFY(m_pane->splitVAction()->isVisible());
    QVERIFY(m_pane->splitHAction()->isVisible());
    QVERIFY(!m_pane->splitNoneAction()->isVisible());
    // State 2 hides the V action and state 1 the H action, so the split already in use is not
    // offered again.
    m_pane->setSplitState(2);
    QVERIFY(!m_pane->splitVAction()->isVisible());
    QVERIFY(m_pane->splitHAction()->isVisible());
    QVERIFY(m_pane->splitNoneAction()->isVisible());
    m_pane->setSplitState(1);
    QVERIFY(m_pane->splitVAction()->isVisible());
    QVERIFY(!m_pane->splitHAction()->isVisible());

    QSignalSpy vertical(m_pane, &FOLEditorPane::verticalSplitView);
    QSignalSpy horizontal(m_pane, &FOLEditorPane::horizontalSplitView);
    QSignalSpy single(m_pane, &FOLEditorPane::singleView);
    // The V action is expected to send horizontalSplitView and not verticalSplitView, as the
    // counts show. Connecting the two by their matching letter would give the wrong split.
    m_pane->splitVAction()->trigger();
    m_pane->splitNoneAction()->trigger();
    QCOMPARE(horizontal.count(), 1);
    QCOMPARE(single.count(), 1);
    QCOMPARE(vertical.count(), 0);

    // Focus inside the pane makes it active once; the window clears it.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The colour of the inactive header, taken before the focus enters the pane and compared with
    // the later states.
    const QColor plain = m_pane->header()->palette().color(QPalette::Window);
    QSignalSpy activate(m_pane, &FOLEditorPane::activate);
    show({11});
    m_pane->textEdit()->setFocus();
    QTRY_COMPARE(activate.count(), 1);
    QCOMPARE(activate.first().first().value<FOLEditorPane *>(), m_pane);
    QVERIFY(m_pane->isActive());
    // The underline goes with the focus in the text: it disappears once the title field has the
    // focus, although the pane stays active.
    QVERIFY(m_pane->titleField()->font().underline());
    QVERIFY(m_pane->header()->palette().color(QPalette::Window) != plain);
    m_pane->titleField()->setFocus();
    QTRY_VERIFY(!m_pane->titleField()->font().underline());
    // Moving the focus within the pane does not announce it as active again.
    QCOMPARE(activate.count(), 1);

    m_pane->setActive(false);
    QCOMPARE(m_pane->header()->palette().color(QPalette::Window), plain);
    m_pane->setActive(true);
    // The coloured header needs both an active pane and a split. With state 0 the pane is still
    // active but looks plain.
    m_pane->setSplitState(0);
    QCOMPARE(m_pane->header()->palette().color(QPalette::Window), plain);
}

void tst_EditorPane::linksAndCardsShowItemsElsewhere()
{
    QSignalSpy other(m_pane, &FOLEditorPane::showInOtherView);
    show({10});
    emit m_pane->corkboard()->showInOtherView(m_fixture->at(13));
    // Unlike the other requests here, this one is carried out by the pane itself: it shows item 12
    // and leaves the corkboard for the document view.
    emit m_pane->corkboard()->showInCurrentView(m_fixture->at(12));
    QCOMPARE(shownIDs(), IDs{12});
    QCOMPARE(m_pane->viewMode(), int(FOLEditorPane::DocumentMode));
    // A link in the text is passed on, so the pane keeps showing item 12.
    emit m_pane->textEdit()->internalLinkClicked(m_fixture->at(17));
    m_pane->setViewMode(FOLEditorPane::OutlineMode);
    emit m_pane->outliner()->showInOtherView(m_fixture->at(11));
    // The card, the link and the outline give one request each, in the order of the calls; the
    // card shown in this view is not among them.
    QCOMPARE(other.count(), 3);
    QCOMPARE(other.at(0).first().toModelIndex(), m_fixture->at(13));
    QCOMPARE(other.at(1).first().toModelIndex(), m_fixture->at(17));
    QCOMPARE(other.at(2).first().toModelIndex(), m_fixture->at(11));
}

QTEST_MAIN(tst_EditorPane)
#include "tst_editorpane.moc"
