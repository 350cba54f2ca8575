/*
 * Checks how FOLSelection turns a Qt selection model into item IDs, summary flags, shared values,
 * totals, signals and requests. Each test builds its own fixture, so no state passes from one to
 * the next. By default the selection follows the binder's selection model, which fixture.select()
 * drives; a FakePane brings its own selection model and proxy, and setSelectionModel() switches
 * between the two. The plain numbers are item IDs, and fixture.at() looks up the index an ID has
 * at that moment, so it is called again after rows change.
 */
#include "selectionfixture.h"

#include <QSignalSpy>
#include <QTest>

using Flags = FOLSelection::SelectionFlags;
// Lets the enum be stored in a QVariant, which the "type" column of the data table and QFETCH rely
// on.
Q_DECLARE_METATYPE(BinderItemType)

class tst_Selection : public QObject
{
    Q_OBJECT
private slots:
    void startsEmpty();
    // Qt Test pairs this slot with summary() by the _data suffix and runs summary() once for each
    // row, so the two names must change together.
    void summary_data();
    void summary();
    void sharedLabelAndStatus();
    void totals();
    void selectionSurvivesRowChanges();
    void currentMustBeSelected();
    void outlinerRowCountsOnce();
    void listRowsAreNoTree();
    void paneShowingOneItem();
    void requestsFollowPaneOrBinder();
    void forgetsADeletedPane();
    void announcesChanges();
};

void tst_Selection::startsEmpty()
{
    BinderFixture fixture;
    // The model passed in becomes the QObject parent and deletes the selection with itself, so
    // there is no delete here.
    auto *selection = new FOLSelection(fixture.model.get());
    QCOMPARE(selection->parent(), fixture.model.get());
    QCOMPARE(selection->currentID(), 0);
    QCOMPARE(selection->selectionFlags(), Flags());
    QCOMPARE(selection->commonType(), BinderItemType::Text);
    QVERIFY(selection->snapshotSound());

    // Followed without a selection model: nothing is selected or current.
    selection->setSelectionModel(nullptr);
    // Before the call the current ID was 0 and no flag was set. Following a null model runs the
    // summary for an empty selection, which gives -1 and the same flags as the "nothing" row
    // below.
    QCOMPARE(selection->currentID(), -1);
    QVERIFY(selection->selectedIDs().isEmpty());
    QCOMPARE(selection->selectionFlags(), Flags(FOLSelection::TreeSelection | FOLSelection::AllDocuments));
}

void tst_Selection::summary_data()
{
    // The column names and types must match the QFETCH lines in summary(), since they are looked
    // up at run time.
    QTest::addColumn<QList<int>>("IDs");
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<BinderItemType>("type");

    using S = FOLSelection;
    const Flags tree = S::TreeSelection;
    const Flags noLabels = S::SingleLabel | S::SingleStatus; // every fixture item has none
    // With no items, AllDocuments holds because nothing contradicts it, while the Single flags
    // stay off and the common type falls back to Text.
    QTest::newRow("nothing") << QList<int>{} << (tree | S::AllDocuments) << BinderItemType::Text;
    QTest::newRow("the Draft folder")
        << QList<int>{0}
        << (tree | S::SingleItem | S::HasChildren | S::InDraft | S::InRootFolder | S::DraftFolderSelected |
            S::RootFolderSelected | S::SingleType | noLabels)
        << BinderItemType::DraftFolder;
    // The folder clears SingleType but not AllDocuments, so a folder passes as a document here.
    // Mixed types report Text as the common type.
    QTest::newRow("two texts and a folder") << QList<int>{11, 12, 10}
                                            << (tree | S::MultipleItems | S::HasChildren | S::InDraft |
                                                S::InRootFolder | S::HasDocument | S::AllDocuments | noLabels)
                                            << BinderItemType::Text;
    QTest::newRow("two texts") << QList<int>{11, 17}
                               << (tree | S::MultipleItems | S::InDraft | S::InRootFolder | S::HasDocument |
                                   S::AllDocuments | S::SingleType | noLabels)
                               << BinderItemType::Text;
    QTest::newRow("a picture") << QList<int>{20}
                               << (tree | S::SingleItem | S::InResearch | S::InRootFolder | S::SingleType |
                                   noLabels)
                               << BinderItemType::Image;
    // One picture is enough to clear AllDocuments, while HasDocument needs just one text. Both
    // items lie in Research, so no other location flag appears.
    QTest::newRow("a picture and a text")
        << QList<int>{20, 22}
        << (tree | S::MultipleItems | S::InResearch | S::InRootFolder | S::HasDocument | noLabels)
        << BinderItemType::Text;
    QTest::newRow("deep in the Trash") << QList<int>{31}
                                       << (tree | S::SingleItem | S::InTrash | S::InRootFolder |
                                           S::HasDocument | S::AllDocuments | S::SingleType | noLabels)
                                       << BinderItemType::Text;
    // Location flags add up over the items: a root folder counts as lying in itself, so Draft and
    // Trash are both set. The types differ, hence no SingleType.
    QTest::newRow("Draft and Trash folders")
        << QList<int>{0, 2}
        << (tree | S::MultipleItems | S::HasChildren | S::InDraft | S::InTrash | S::InRootFolder |
            S::DraftFolderSelected | S::TrashFolderSelected | S::RootFolderSelected | noLabels)
        << BinderItemType::Text;
    // SingleType depends on the item type alone, so two texts in different root folders still
    // share it.
    QTest::newRow("a text of two root folders")
        << QList<int>{17, 22}
        << (tree | S::MultipleItems | S::InDraft | S::InResearch | S::InRootFolder | S::HasDocument |
            S::AllDocuments | S::SingleType | noLabels)
        << BinderItemType::Text;
}

void tst_Selection::summary()
{
    QFETCH(QList<int>, IDs);
    QFETCH(Flags, flags);
    QFETCH(BinderItemType, type);

    SelectionFixture fixture;
    fixture.select(IDs);
    FOLSelection *selection = fixture.selection;
    // Compared as sets, because selectedIDs() gives no order.
    QCOMPARE(selection->selectedIDs(), QSet<int>(IDs.cbegin(), IDs.cend()));
    // fixture.select() makes the first ID current unless told otherwise, and an empty selection
    // has the current ID -1.
    QCOMPARE(selection->currentID(), IDs.isEmpty() ? -1 : IDs.first());
    QCOMPARE(selection->selectionFlags(), flags);
    QCOMPARE(selection->commonType(), type);
    // The sets above would hide a doubled index; comparing the list's size brings it to light.
    QCOMPARE(selection->selectedIndexes().size(), IDs.size());
}

void tst_Selection::sharedLabelAndStatus()
{
    SelectionFixture fixture;
    FOLProjectModel *model = fixture.model.get();
    // The label and status must exist in the project's lists before items are given their IDs. The
    // entry -1 stands for having none.
    model->setLabels({Label(-1, "No Label", QColor()), Label(1, "Red", Qt::red), Label(2, "Blue", Qt::blue)});
    model->setStatusItems({Status{-1, "No Status"}, Status{5, "Done"}});
    model->setLabelID(fixture.at(11), 1);
    model->setLabelID(fixture.at(12), 1);
    model->setStatusID(fixture.at(11), 5);

    fixture.select({11, 12});
    FOLSelection *selection = fixture.selection;
    // Items 11 and 12 share label 1, but only 11 has status 5. The common status is then -1, the
    // same value that means no status, so the SingleStatus flag is what tells "differs" from
    // "none".
    QVERIFY(selection->selectionFlags() & FOLSelection::SingleLabel);
    QVERIFY(!(selection->selectionFlags() & FOLSelection::SingleStatus));
    QCOMPARE(selection->commonLabelID(), 1);
    QCOMPARE(selection->commonStatusID(), -1);

    // Item 13 was given no label, so 1 against -1 counts as a difference.
    fixture.select({11, 13});
    QVERIFY(!(selection->selectionFlags() & FOLSelection::SingleLabel));
    QCOMPARE(selection->commonLabelID(), -1);

    fixture.select({11});
    QCOMPARE(selection->commonLabelID(), 1);
    QCOMPARE(selection->commonStatusID(), 5);
}

// A text of exactly so many words and characters.
static QString textOf(int words, int characters)
{
    // Characters without the spaces, of which there is one between each pair of words. For 1000
    // words and 5000 characters: 5000 - 999 = 4001 letters.
    const int letters = characters - (words - 1);
    QStringList list;
    for (int i = 0; i < words; ++i)
        list << QStringLiteral("a");
    // The first word takes the letters the one-letter words leave over: 4001 - 999 = 3002, and
    // 3002 + 999 + 999 spaces = 5000. This needs at least one word and at least 2 * words - 1
    // characters.
    list.first() = QString(letters - (words - 1), QLatin1Char('a'));
    return list.join(QLatin1Char(' '));
}

void tst_Selection::totals()
{
    SelectionFixture fixture;
    fixture.storeText(13, textOf(1000, 5000));
    fixture.storeText(14, textOf(200, 1400));
    FOLSelection *selection = fixture.selection;

    fixture.select({13, 14});
    QCOMPARE(selection->wordTotal(), 1200);
    QCOMPARE(selection->characterTotal(), 6400);

    // Root folders and pictures count no words (the model answers -1).
    fixture.select({13, 14, 0, 20});
    QCOMPARE(selection->wordTotal(), 1200);
    QCOMPARE(selection->characterTotal(), 6400);

    fixture.select({});
    QCOMPARE(selection->wordTotal(), 0);
    QCOMPARE(selection->characterTotal(), 0);
}

void tst_Selection::selectionSurvivesRowChanges()
{
    SelectionFixture fixture;
    FOLProjectModel *model = fixture.model.get();
    fixture.select({12, 14});
    // New rows at the top of folder 10 shift item 12, and the move below gives item 14 another
    // parent. The selection must follow the items by identity, not by row.
    QVERIFY(model->insertRows(0, 2, fixture.at(10)));
    QVERIFY(model->moveIndexes(fixture.at(21), {fixture.at(14)}, 0));

    FOLSelection *selection = fixture.selection;
    QCOMPARE(selection->selectedIDs(), (QSet<int>{12, 14}));
    QCOMPARE(selection->currentIndex(), fixture.at(12));
    // Reads the IDs back through the model, to show that the returned indexes point at the right
    // items after the shift.
    QSet<int> found;
    for (const QModelIndex &index : selection->selectedIndexes())
        found << model->identity(index);
    QCOMPARE(found, (QSet<int>{12, 14}));
    // The moved item left the Draft for the Research folder.
    QTRY_VERIFY(selection->selectionFlags() & FOLSelection::InResearch);

    // Items gone from the project are left out.
    QVERIFY(model->moveToTrash({fixture.at(12)}));
    // Moving to the Trash keeps the item in the project; only emptying it removes 12, which was
    // also the current item.
    QVERIFY(model->emptyTrash());
    QCOMPARE(selection->selectedIndexes(), QModelIndexList{fixture.at(14)});
    QVERIFY(!selection->currentIndex().isValid());
}

void tst_Selection::currentMustBeSelected()
{
    SelectionFixture fixture;
    // The second argument makes 13 current though it is not selected, so no current item is
    // reported.
    fixture.select({11, 12}, 13);
    QCOMPARE(fixture.selection->currentID(), -1);
    QVERIFY(!fixture.selection->currentIndex().isValid());

    // NoUpdate moves the current index and leaves the selection alone. Item 12 is already
    // selected, so it now counts as current.
    fixture.binderSelection.setCurrentIndex(fixture.at(12), QItemSelectionModel::NoUpdate);
    QCOMPARE(fixture.selection->currentID(), 12);
    QCOMPARE(fixture.selection->currentIndex(), fixture.at(12));
}

void tst_Selection::outlinerRowCountsOnce()
{
    SelectionFixture fixture;
    FakePane pane(fixture.model.get());
    pane.show(fixture.at(0), FOLSelectionPane::OutlineMode);
    FOLSelection *selection = fixture.selection;
    selection->setSelectionModel(&pane.selectionModel, &pane);

    pane.selectItems({13}, fixture.model.get());
    // An outliner row is selected across all its columns, so one item yields ColumnCount indexes,
    // which must collapse into one ID.
    QCOMPARE(pane.selectionModel.selectedIndexes().size(), int(FOLProjectProxyModel::ColumnCount));
    QCOMPARE(selection->selectedIDs(), QSet<int>{13});
    QCOMPARE(selection->currentID(), 13);
    // Masked, so that the other flags of item 13 do not matter here.
    QCOMPARE(selection->selectionFlags() & (FOLSelection::SingleItem | FOLSelection::TreeSelection),
             Flags(FOLSelection::SingleItem | FOLSelection::TreeSelection));
    // Mapped back into the pane's proxy.
    QCOMPARE(selection->currentIndex(&pane.proxy), pane.proxy.mapFromSource(fixture.at(13)));
    const QModelIndexList inProxy = selection->selectedIndexes(&pane.proxy);
    QCOMPARE(inProxy.size(), 1);
    QCOMPARE(inProxy.first().model(), &pane.proxy);
    // An item the pane does not show maps to an invalid index.
    fixture.select({20});
    selection->setSelectionModel(&fixture.binderSelection);
    // The list keeps a place for the item instead of dropping it, so callers that pass a proxy
    // must check each index.
    QCOMPARE(selection->selectedIndexes(&pane.proxy), QModelIndexList{QModelIndex()});
}

void tst_Selection::listRowsAreNoTree()
{
    SelectionFixture fixture;
    FakePane pane(fixture.model.get());
    // The two items come from different root folders and are shown as a loose list, so the rows
    // have no common parent in the project.
    pane.showList({fixture.at(11), fixture.at(22)}, FOLSelectionPane::CorkboardMode);
    FOLSelection *selection = fixture.selection;
    selection->setSelectionModel(&pane.selectionModel, &pane);
    pane.selectItems({22}, fixture.model.get());
    QCOMPARE(selection->selectedIDs(), QSet<int>{22});
    QVERIFY(!(selection->selectionFlags() & FOLSelection::TreeSelection));

    pane.show(fixture.at(10), FOLSelectionPane::CorkboardMode);
    pane.selectItems({11}, fixture.model.get());
    QVERIFY(selection->selectionFlags() & FOLSelection::TreeSelection);
}

void tst_Selection::paneShowingOneItem()
{
    SelectionFixture fixture;
    FakePane pane(fixture.model.get());
    FOLSelection *selection = fixture.selection;
    // Followed before anything is shown, so the checks below depend on the pane's source changes
    // reaching the selection.
    selection->setSelectionModel(&pane.selectionModel, &pane);
    QCOMPARE(selection->currentID(), -1);

    // A document alone in the pane counts as selected and current.
    pane.show(fixture.at(17), FOLSelectionPane::DocumentMode);
    QCOMPARE(selection->selectedIDs(), QSet<int>{17});
    QCOMPARE(selection->currentID(), 17);
    QVERIFY(selection->selectionFlags() & FOLSelection::SingleItem);

    // Cards chosen on its corkboard take over.
    pane.show(fixture.at(10), FOLSelectionPane::CorkboardMode);
    pane.selectItems({12, 13}, fixture.model.get());
    QCOMPARE(selection->selectedIDs(), (QSet<int>{12, 13}));
    QCOMPARE(selection->currentID(), 12);

    // Several items shown: none of them counts without a choice.
    pane.showList({fixture.at(11), fixture.at(17)}, FOLSelectionPane::CorkboardMode);
    QVERIFY(selection->selectedIDs().isEmpty());
    QCOMPARE(selection->currentID(), -1);
}

void tst_Selection::requestsFollowPaneOrBinder()
{
    SelectionFixture fixture;
    FakePane pane(fixture.model.get());
    pane.show(fixture.at(10), FOLSelectionPane::CorkboardMode);
    FOLSelection *selection = fixture.selection;

    fixture.select({11});
    selection->renameCurrentItem();
    QCOMPARE(fixture.binder.requests, QStringList{"rename 11"});

    // Passing the pane along with its selection model is what directs requests to it; without a
    // pane they go to the binder.
    selection->setSelectionModel(&pane.selectionModel, &pane);
    pane.selectItems({12}, fixture.model.get());
    selection->renameCurrentItem();
    QCOMPARE(pane.requests, QStringList{"rename 12"});
    QCOMPARE(fixture.binder.requests, QStringList{"rename 11"});

    // Back to the binder: the pane hears nothing more, and its source
    // changes no longer reach the selection.
    selection->setSelectionModel(&fixture.binderSelection);
    selection->renameCurrentItem();
    QCOMPARE(fixture.binder.requests, (QStringList{"rename 11", "rename 11"}));
    QCOMPARE(pane.requests, QStringList{"rename 12"});
    // The spy starts after the switch, so it counts only what the pane's new source would cause.
    QSignalSpy changes(selection, &FOLSelection::projectSelectionChanged);
    pane.show(fixture.at(0), FOLSelectionPane::CorkboardMode);
    QCOMPARE(changes.count(), 0);

    // A binder set later receives the requests while no pane is followed.
    RequestLog other(fixture.model.get());
    selection->setBinder(&other);
    selection->renameCurrentItem();
    QCOMPARE(other.requests, QStringList{"rename 11"});
    // The count stays at two: the binder set before gets no copy of the request.
    QCOMPARE(fixture.binder.requests.size(), 2);
}

void tst_Selection::forgetsADeletedPane()
{
    SelectionFixture fixture;
    auto pane = std::make_unique<FakePane>(fixture.model.get());
    pane->show(fixture.at(10), FOLSelectionPane::CorkboardMode);
    FOLSelection *selection = fixture.selection;
    selection->setSelectionModel(&pane->selectionModel, pane.get());
    QVERIFY(selection->pane());
    // The selection model is a member of the pane and goes with it, so both pointers must turn
    // null.
    pane.reset();
    QVERIFY(!selection->pane());
    QVERIFY(!selection->selectionModel());
    // Updating with no model left must work and give an empty selection.
    selection->updateSelection();
    QCOMPARE(selection->currentID(), -1);
    selection->setSelectionModel(&fixture.binderSelection);
    fixture.select({11});
    selection->renameCurrentItem();
    // The deleted pane no longer claims requests, so they reach the binder again.
    QCOMPARE(fixture.binder.requests, QStringList{"rename 11"});
}

void tst_Selection::announcesChanges()
{
    SelectionFixture fixture;
    FOLSelection *selection = fixture.selection;
    // Both spies are attached before the first selection, as signals sent earlier would be missed.
    QSignalSpy selected(selection, &FOLSelection::projectSelectionChanged);
    QSignalSpy current(selection, &FOLSelection::projectCurrentChanged);
    fixture.select({11, 12});
    QVERIFY(!selected.isEmpty());
    const QModelIndexList last = selected.last().first().value<QModelIndexList>();
    // Only the last signal is checked, since one change may send several, and as a set, since the
    // order of the indexes is not promised.
    QCOMPARE(QSet<QModelIndex>(last.cbegin(), last.cend()),
             (QSet<QModelIndex>{fixture.at(11), fixture.at(12)}));
    QCOMPARE(current.last().first().value<QModelIndex>(), fixture.at(11));

    // Moving the current row alone announces the new current item.
    selected.clear();
    // Item 12 is already selected, so the selected set stays the same and only the current signal
    // is due.
    fixture.binderSelection.setCurrentIndex(fixture.at(12), QItemSelectionModel::NoUpdate);
    QCOMPARE(current.last().first().value<QModelIndex>(), fixture.at(12));
    QCOMPARE(selected.count(), 0);
}

// Supplies main() and runs the private slots. The .moc include below is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_Selection)
#include "moc_selectionfixture.cpp"
#include "tst_selection.moc"
