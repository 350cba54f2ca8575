/*
 * Tests an editable list of keyword titles, first as a bare model and then inside its pane against
 * a project model. The model tests fix the drag text format and the rules for accepting a drop.
 * The pane tests send actions, key presses and drops through the view, then compare both the
 * titles stored in the project and those listed. A helper connects the project's change signal to
 * the pane's refresh, so a stored edit comes back to the list the way the project resolved it. The
 * remaining tests cover a pane with no item or no project, and the request that travels up to the
 * enclosing window.
 */
#include "folicon.h"
#include "folinspectorkeywords.h"
#include "folinspectorkeywordslistview.h"
#include "folinspectorkeywordsmodel.h"
#include "folkeywordmodel.h"
#include "viewstesthelpers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {
// U+2028, the Unicode line separator, stands between titles in the drag text.
const QChar Separator(0x2028);
}

// Stands in for the project window, which opens the keywords panel.
class PanelWindow : public QWidget
{
    Q_OBJECT
public:
    int panelRequests = 0;
private slots:
    // The pane can't know this class, which exists only in this test, so the call has to find the
    // slot by name through the meta-object. Renaming it, or making it a plain method, would leave
    // the counter at zero.
    void showKeywordHUD() { ++panelRequests; }
};

// Qt Test runs the private slots as tests, except that initTestCase runs once before them and
// drops_data supplies the rows for drops. The helpers sit under plain private so that they aren't
// run as tests.
class tst_InspectorKeywords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listFlagsAndDragData();
    void drops_data();
    void drops();
    void paneLayoutAndActions();
    void showsTheItemsKeywords();
    void addingAndRenamingStoreTheList();
    void addedRowLeftEmptyGoesAway();
    void changesOfTheItemLeaveEditingAndSelectionAlone();
    void deleteSelectedRows();
    void droppedKeywordsAreStored();
    void withoutAnItemNothingIsStored();
    void showPanelReachesTheWindow();

private:
    // Members are destroyed in reverse order, so the pane goes before the project it points to;
    // keep project declared first. The scene is a plain QModelIndex, not a persistent one, so it
    // holds only while the project's rows stay where they are.
    struct Pane
    {
        std::unique_ptr<FOLProjectModel> project;
        std::unique_ptr<FOLInspectorKeywords> pane;
        QModelIndex scene;
    };
    // A pane on Scene A (carrying "Hero" and "Harbour"), refreshed whenever the item
    // changes, as the inspector does it.
    static Pane makePane();
    static QStringList listed(FOLInspectorKeywords *pane) { return pane->listModel()->stringList(); }
    // Types into the open editor of the row and presses Return.
    static void typeInto(FOLInspectorKeywordsListView *view, int row, const QString &text);
};

void tst_InspectorKeywords::initTestCase()
{
    // paneLayoutAndActions expects the add and gear actions to have non-null icons.
    registerBinderIcons();
}

tst_InspectorKeywords::Pane tst_InspectorKeywords::makePane()
{
    Pane p;
    p.project = makeViewsTestProject();
    p.scene = p.project->indexForIdentity(11);
    // Stored before the pane exists, so the first fill of the list comes from setIndex and not
    // from a refresh.
    p.project->setKeywordTitles(p.scene, {"Hero", "Harbour"});
    p.pane = std::make_unique<FOLInspectorKeywords>();
    // The lambda captures the raw heap address, which stays the same when the unique_ptr moves out
    // with the returned struct.
    FOLInspectorKeywords *pane = p.pane.get();
    // Passing the pane as context object ends the connection when the pane is destroyed.
    QObject::connect(p.project.get(), &QAbstractItemModel::dataChanged, pane,
                     [pane](const QModelIndex &changed) {
                         // Only the first index of the changed range is compared, so a range that
                         // merely includes the item further down triggers no refresh.
                         if (changed == pane->index())
                             pane->refresh();
                     });
    pane->setModel(p.project.get());
    pane->setIndex(p.scene);
    return p;
}

// A failing check in here returns from this helper only; the calling test records the failure but
// carries on with its next line.
void tst_InspectorKeywords::typeInto(FOLInspectorKeywordsListView *view, int row, const QString &text)
{
    const QModelIndex index = view->model()->index(row, 0);
    // A row just added by the action already has its editor open, and that one is reused.
    if (!view->indexWidget(index))
        view->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(index));
    QVERIFY(editor);
    editor->selectAll();
    // Typing an empty string would send no key at all, so the selected text is removed with Delete
    // instead.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits and closes its editor from the event loop.
    QTRY_VERIFY(!view->indexWidget(index));
}

void tst_InspectorKeywords::listFlagsAndDragData()
{
    FOLInspectorKeywordsModel model;
    model.setStringList({"Hero", "Harbour", "Storm"});
    // The invalid index stands for the list itself, which is where a drop between or below rows
    // arrives.
    QCOMPARE(model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
    // Drops go between rows, never onto one.
    QCOMPARE(model.flags(model.index(1)),
             Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    QCOMPARE(model.mimeTypes(), QStringList{"text/plain"});
    // The text follows the order of the indexes passed in, not the row order: rows 2 and 0 give
    // Storm before Hero. The caller owns the returned object.
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(2), model.index(0)}));
    QCOMPARE(data->text(), QStringLiteral("Storm") + Separator + QStringLiteral("Hero"));
    QCOMPARE(model.supportedDropActions(), Qt::CopyAction | Qt::MoveAction);

    // The panel's keyword tree writes the same form.
    FOLKeywordModel tree;
    tree.insertKeyword(0, QModelIndex(), "Storm");
    tree.insertKeyword(1, QModelIndex(), "Hero");
    std::unique_ptr<QMimeData> treeData(tree.mimeData({tree.index(0, 0), tree.index(1, 0)}));
    QCOMPARE(treeData->text(), data->text());
}

// A row of -1 with no parent is how Qt reports a drop on the empty area of a view. ontoRow makes
// the first row the parent, as if the drop had landed on it.
void tst_InspectorKeywords::drops_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("ontoRow");
    QTest::addColumn<QStringList>("result");

    const QStringList unchanged{"Hero", "Harbour"};
    const QString two = QStringLiteral("Storm") + Separator + QStringLiteral("Night");
    QTest::newRow("below the rows goes to the top, in dragged order")
        << two << -1 << false << QStringList{"Storm", "Night", "Hero", "Harbour"};
    QTest::newRow("between two rows")
        << two << 1 << false << QStringList{"Hero", "Storm", "Night", "Harbour"};
    // Row 9 is beyond the two rows present, so the titles are appended.
    QTest::newRow("past the end") << two << 9 << false << QStringList{"Hero", "Harbour", "Storm", "Night"};
    // Storm alone would be welcome, but Hero is already listed, and a drop is taken whole or not
    // at all.
    QTest::newRow("one title already listed refuses all")
        << QStringLiteral("Storm") + Separator + QStringLiteral("Hero") << -1 << false << unchanged;
    QTest::newRow("another letter case is another title")
        << QStringLiteral("hero") << 0 << false << QStringList{"hero", "Hero", "Harbour"};
    // Splitting gives an empty part, Storm and two more empty parts; only Storm goes in, at row 2,
    // the end of the list.
    QTest::newRow("empty parts are left out") << Separator + QStringLiteral("Storm") + Separator + Separator
                                              << 2 << false << QStringList{"Hero", "Harbour", "Storm"};
    QTest::newRow("onto a row") << two << -1 << true << unchanged;
    QTest::newRow("no titles at all") << QString(Separator) << 0 << false << unchanged;
}

void tst_InspectorKeywords::drops()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(bool, ontoRow);
    QFETCH(QStringList, result);

    FOLInspectorKeywordsModel model;
    model.setStringList({"Hero", "Harbour"});
    QSignalSpy stored(&model, &FOLInspectorKeywordsModel::userIntiatedDataChange);
    QMimeData data;
    data.setText(text);
    // The list starts with two titles and an accepted drop adds at least one, so a result of two
    // means refusal. A new data row has to keep to this.
    const bool accepted = result.size() != 2;
    QCOMPARE(model.dropMimeData(&data, Qt::CopyAction, row, 0, ontoRow ? model.index(0) : QModelIndex()),
             accepted);
    QCOMPARE(model.stringList(), result);
    // One signal per drop, not per title: Storm and Night together are announced once.
    QCOMPARE(stored.count(), accepted ? 1 : 0);

    // Data without text is refused even at a valid row.
    QMimeData noText;
    noText.setData("application/x-other", "Storm");
    QVERIFY(!model.dropMimeData(&noText, Qt::CopyAction, 0, 0, QModelIndex()));
}

void tst_InspectorKeywords::paneLayoutAndActions()
{
    FOLInspectorKeywords pane;
    auto *header = pane.findChild<QToolBar *>();
    QVERIFY(header);
    const QList<QAction *> entries = header->actions();
    QCOMPARE(entries.size(), 5);
    // The heading is a widget placed in the toolbar, so it's reached through the action that the
    // toolbar made for it.
    auto *title = qobject_cast<QLabel *>(header->widgetForAction(entries.at(0)));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Keywords"));
    // The expanding label takes the spare width and pushes the buttons to the far end.
    QCOMPARE(title->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QVERIFY(entries.at(1)->isSeparator());
    QCOMPARE(entries.at(2), pane.addKeywordAction());
    QVERIFY(entries.at(3)->isSeparator());
    QCOMPARE(entries.at(4), pane.gearAction());
    auto *gearButton = qobject_cast<QToolButton *>(header->widgetForAction(pane.gearAction()));
    QCOMPARE(gearButton->popupMode(), QToolButton::InstantPopup);
    // The menu holds the very same action objects, so enabling or disabling one shows in each
    // place it appears.
    QCOMPARE(
        pane.gearAction()->menu()->actions(),
        (QList<QAction *>{pane.addKeywordAction(), pane.deleteKeywordsAction(), pane.showPanelAction()}));

    QCOMPARE(pane.addKeywordAction()->text(), QStringLiteral("Add New Keyword"));
    QCOMPARE(pane.deleteKeywordsAction()->text(), QStringLiteral("Delete Selected Keyword(s)"));
    QCOMPARE(pane.showPanelAction()->text(), QStringLiteral("Show Keywords HUD"));
    QVERIFY(!pane.addKeywordAction()->icon().isNull());
    QVERIFY(!pane.gearAction()->icon().isNull());
    QVERIFY(!pane.deleteKeywordsAction()->isEnabled());

    FOLInspectorKeywordsListView *view = pane.listView();
    QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(view->dragDropMode(), QAbstractItemView::DragDrop);
    QCOMPARE(view->editTriggers(), QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void tst_InspectorKeywords::showsTheItemsKeywords()
{
    Pane p = makePane();
    QCOMPARE(listed(p.pane.get()), (QStringList{"Hero", "Harbour"}));
    // Another item, then nothing: the list follows.
    p.pane->setIndex(p.project->indexForIdentity(12));
    QCOMPARE(listed(p.pane.get()), QStringList());
    // Going back to the scene fills the list again, so the next check sees a filled list being
    // cleared and not one that was already empty.
    p.pane->setIndex(p.scene);
    p.pane->setIndex(QModelIndex());
    QCOMPARE(listed(p.pane.get()), QStringList());
}

void tst_InspectorKeywords::addingAndRenamingStoreTheList()
{
    Pane p = makePane();
    FOLInspectorKeywordsListView *view = p.pane->listView();
    FOLKeywordModel *keywords = p.project->keywordModel();

    // The action appends an empty row after Hero and Harbour, makes it current and opens its
    // editor.
    p.pane->addKeywordAction()->trigger();
    QCOMPARE(view->currentIndex().row(), 2);
    QVERIFY(view->indexWidget(view->currentIndex()));
    // A second click while the editor is open adds nothing.
    p.pane->addKeywordAction()->trigger();
    QCOMPARE(p.pane->listModel()->rowCount(), 3);
    typeInto(view, 2, "Storm");
    QCOMPARE(p.project->keywordTitles(p.scene), (QStringList{"Hero", "Harbour", "Storm"}));
    QVERIFY(keywords->indexForTitle("Storm").isValid());

    // Renaming replaces one title in the item's list; the keyword tree keeps the old one.
    typeInto(view, 0, "Villain");
    QCOMPARE(p.project->keywordTitles(p.scene), (QStringList{"Villain", "Harbour", "Storm"}));
    QVERIFY(keywords->indexForTitle("Hero").isValid());

    // A title erased takes its row with it.
    typeInto(view, 1, QString());
    QCOMPARE(listed(p.pane.get()), (QStringList{"Villain", "Storm"}));
    QCOMPARE(p.project->keywordTitles(p.scene), (QStringList{"Villain", "Storm"}));

    // A title that differs from a keyword only in case or spaces is that keyword.
    typeInto(view, 1, "  villain ");
    // The list was Villain, Storm. Retyping Storm as a variant of Villain names the same keyword
    // twice, and the project keeps it once; the refresh then drops the second row.
    QCOMPARE(p.project->keywordTitles(p.scene), QStringList{"Villain"});
    QCOMPARE(listed(p.pane.get()), QStringList{"Villain"});
}

void tst_InspectorKeywords::addedRowLeftEmptyGoesAway()
{
    Pane p = makePane();
    // Compared at the end to show that abandoned rows put no blank keyword into the tree.
    const int keywordCount = p.project->keywordModel()->keywordCount();
    FOLInspectorKeywordsListView *view = p.pane->listView();
    p.pane->addKeywordAction()->trigger();
    typeInto(view, 2, QString());
    QCOMPARE(listed(p.pane.get()), (QStringList{"Hero", "Harbour"}));

    // Escape leaves the row empty too.
    p.pane->addKeywordAction()->trigger();
    QTest::keyClick(view->indexWidget(view->model()->index(2, 0)), Qt::Key_Escape);
    QCOMPARE(listed(p.pane.get()), (QStringList{"Hero", "Harbour"}));
    QCOMPARE(p.project->keywordTitles(p.scene), (QStringList{"Hero", "Harbour"}));
    QCOMPARE(p.project->keywordModel()->keywordCount(), keywordCount);
}

void tst_InspectorKeywords::changesOfTheItemLeaveEditingAndSelectionAlone()
{
    // The item changes while the writer works in the list (its text is being typed
    // elsewhere, its label set): the pane refreshes, and must not take away what is
    // being typed or selected.
    Pane p = makePane();
    FOLInspectorKeywordsListView *view = p.pane->listView();
    view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select);
    // None of these three calls alters the keyword titles, so the selected Harbour row has to
    // survive them.
    p.project->setLabelID(p.scene, -1);
    p.project->queueItemChanged(p.scene);
    p.project->setTitle(p.scene, "Scene A, revised");
    QVERIFY(view->selectionModel()->isSelected(view->model()->index(1, 0)));
    QVERIFY(p.pane->deleteKeywordsAction()->isEnabled());

    p.pane->addKeywordAction()->trigger();
    const QModelIndex added = view->model()->index(2, 0);
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(added));
    QVERIFY(editor);
    QTest::keyClicks(editor, "Sto");
    p.project->setTitle(p.scene, "Scene A");
    // Comparing addresses shows it's the same editor, not one closed and opened again.
    QCOMPARE(view->indexWidget(added), editor);
    QTest::keyClicks(editor, "rm");
    // typeInto finds this editor still open, replaces its text and presses Return.
    typeInto(view, 2, "Storm");
    QCOMPARE(p.project->keywordTitles(p.scene), (QStringList{"Hero", "Harbour", "Storm"}));

    // Another item while a row is open: the row belongs to the first item and goes.
    p.pane->addKeywordAction()->trigger();
    p.pane->setIndex(p.project->indexForIdentity(12));
    QCOMPARE(listed(p.pane.get()), QStringList());
    QVERIFY(!view->indexWidget(view->currentIndex()));
}

void tst_InspectorKeywords::deleteSelectedRows()
{
    Pane p = makePane();
    // The pane already shows the scene, so the six titles reach the list through the refresh
    // connection.
    p.project->setKeywordTitles(p.scene, {"A", "B", "C", "D", "E", "F"});
    FOLInspectorKeywordsListView *view = p.pane->listView();
    QItemSelectionModel *selection = view->selectionModel();
    QVERIFY(!p.pane->deleteKeywordsAction()->isEnabled());
    // Selected out of order and with gaps: E, A and C. Removing row 0 first would shift C to row
    // 1, so a deletion that used the old numbers in that order would take the wrong titles.
    for (int row : {4, 0, 2})
        selection->select(view->model()->index(row, 0), QItemSelectionModel::Select);
    QVERIFY(p.pane->deleteKeywordsAction()->isEnabled());
    p.pane->deleteKeywordsAction()->trigger();
    QCOMPARE(p.project->keywordTitles(p.scene), (QStringList{"B", "D", "F"}));
    QCOMPARE(listed(p.pane.get()), (QStringList{"B", "D", "F"}));
    QVERIFY(!p.pane->deleteKeywordsAction()->isEnabled());
}

void tst_InspectorKeywords::droppedKeywordsAreStored()
{
    Pane p = makePane();
    FOLKeywordModel *keywords = p.project->keywordModel();
    // Both go in at row 0, so Night ends up above Storm in the tree; the drag still reads Storm,
    // Night because the indexes are passed that way.
    keywords->insertKeyword(0, QModelIndex(), "Storm");
    keywords->insertKeyword(0, QModelIndex(), "Night");
    std::unique_ptr<QMimeData> dragged(
        keywords->mimeData({keywords->indexForTitle("Storm"), keywords->indexForTitle("Night")}));

    // Dropped below the rows, as the panel drags them: both at the top, in order.
    QWidget *viewport = p.pane->listView()->viewport();
    // The height leaves empty space under the two rows, so the point at y 250 lies below them.
    p.pane->resize(200, 300);
    p.pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.pane.get()));
    QVERIFY(dropOnWidget(viewport, QPoint(20, 250), dragged.get(), Qt::CopyAction | Qt::MoveAction,
                         Qt::CopyAction));
    QCOMPARE(p.project->keywordTitles(p.scene), (QStringList{"Storm", "Night", "Hero", "Harbour"}));

    // A title in another case is accepted here, and the project takes it for the
    // keyword it has: after the reload the list shows that keyword once.
    QMimeData other;
    other.setText("harbour");
    // The list held Storm, Night, Hero, Harbour. The model compares case and puts harbour on top;
    // the project resolves it to Harbour and keeps the first place, so the old last entry
    // disappears.
    QVERIFY(p.pane->listModel()->dropMimeData(&other, Qt::CopyAction, -1, 0, QModelIndex()));
    QCOMPARE(listed(p.pane.get()), (QStringList{"Harbour", "Storm", "Night", "Hero"}));
}

void tst_InspectorKeywords::withoutAnItemNothingIsStored()
{
    Pane p = makePane();
    const int keywordCount = p.project->keywordModel()->keywordCount();
    p.pane->setIndex(QModelIndex());
    p.pane->addKeywordAction()->trigger();
    // The list is empty without an item, so the added row is row 0. The typed title stays in the
    // list but reaches no keyword tree.
    typeInto(p.pane->listView(), 0, "Storm");
    QCOMPARE(listed(p.pane.get()), QStringList{"Storm"});
    QCOMPARE(p.project->keywordModel()->keywordCount(), keywordCount);

    // Without a project the list is left as it is.
    FOLInspectorKeywords alone;
    alone.listModel()->setStringList({"Kept"});
    // The index is valid in its own project, but this pane was never given a model, so neither
    // call may touch the list.
    alone.setIndex(p.scene);
    alone.refresh();
    QCOMPARE(listed(&alone), QStringList{"Kept"});
}

void tst_InspectorKeywords::showPanelReachesTheWindow()
{
    PanelWindow window;
    // The extra widget in between means the action has to look beyond the pane's direct parent to
    // reach the window.
    auto *holder = new QWidget(&window);
    auto *pane = new FOLInspectorKeywords(holder);
    pane->showPanelAction()->trigger();
    QCOMPARE(window.panelRequests, 1);

    // A window without the slot: the action does nothing.
    QWidget plain;
    FOLInspectorKeywords unconnected(&plain);
    unconnected.showPanelAction()->trigger();
    QCOMPARE(window.panelRequests, 1);
}

// QTEST_MAIN creates the QApplication that the widgets need. The moc output is included below
// because the Q_OBJECT classes are declared in this source file and not in a header.
QTEST_MAIN(tst_InspectorKeywords)
#include "tst_inspectorkeywords.moc"
