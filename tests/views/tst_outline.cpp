/*
 * Drives an outline over a sample project through its tree, header and cell editors, and compares
 * what shows with the project's settings and items. Every test builds its own Outline, so columns,
 * expansion and edits do not carry over from one to the next; the application options are shared
 * by all of them, and init puts those back. In the tests, o.project.at(ID) is an item's index in
 * the project model and o.project.row(ID, column) the index of its cell in the tree. The flag
 * given to saveState and restoreState picks the pane: true for the first, false for the second.
 */
#include "cardviews.h"
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "foloutline.h"
#include "foloutlinedelegate.h"
#include "foloutlinedelegatecombobox.h"
#include "foloutlinepanelheader.h"
#include "folprojectactions.h"
#include "folprojectsettings.h"
#include "folstatusbar.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

void waitForSettings()
{
    // One pass can leave behind work that its own handlers queue, so the events are run several
    // times. This is a bounded wait and does not check that anything arrived.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class tst_Outline : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void setUp();
    void newProjectShowsFiveColumns();
    void gearMenuShowsAndHidesColumns();
    void stateIsKeptPerPane();
    void damagedStateIsSkipped();
    void publicSlots();
    void returnKeyAsksForANewItem_data();
    void returnKeyAsksForANewItem();
    void synopsisCells();
    void synopsisEditorStaysInTheView_data();
    void synopsisEditorStaysInTheView();
    void choiceEditors_data();
    void choiceEditors();
    void tabWalksTheEditableCells_data();
    void tabWalksTheEditableCells();
    void tabKeepsWhatWasTyped();
    void openInOtherEditor();
};

// Qt Test calls this before each test function and again before each of its data rows, so an
// option that one row changes is back at its default for the next.
void tst_Outline::init()
{
    FOLOptions *options = applicationOptions();
    // The reset has to come first, as it would undo the two values set after it.
    options->reset();
    options->setInt(FOLSettings::SaveInterval, 3600);
    options->setBool(FOLSettings::RenameUntitledOnSave, false);
    waitForSettings();
}

// An ordinary test in spite of its name: Qt Test's own hook is init. It looks at the outline as
// constructed, before any state is restored.
void tst_Outline::setUp()
{
    Outline o;
    QTreeView *tree = o.tree();
    QCOMPARE(tree->header(), o.header());
    QCOMPARE(o.outline.focusProxy(), tree);
    // The gear button sits among the scroll bar's own widgets, above the bar, so a bar that came
    // and went with the number of rows would take the button with it.
    QCOMPARE(tree->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(tree->editTriggers(), QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                       QAbstractItemView::EditKeyPressed);
    QCOMPARE(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(tree->dragDropMode(), QAbstractItemView::DragDrop);
    QVERIFY(tree->viewport()->acceptDrops());
    QVERIFY(tree->scrollBarWidgets(Qt::AlignTop).contains(o.header()->gearButton()));
    QCOMPARE(o.header()->gearButton()->popupMode(), QToolButton::InstantPopup);
    QVERIFY(o.header()->stretchLastSection());
    QVERIFY(o.header()->sectionsMovable());
    QCOMPARE(tree->itemDelegate(), o.outline.cellDelegate());

    // One entry per column, titled as the column.
    const QList<QAction *> entries = o.header()->columnMenu()->actions();
    QCOMPARE(entries.size(), 17);
    for (int column = 0; column < 17; ++column) {
        QCOMPARE(entries.at(column)->text(),
                 o.project.proxy()->headerData(column, Qt::Horizontal).toString());
        // The entry carries the logical column number, which stays the same when the writer drags
        // the column to another place.
        QCOMPARE(entries.at(column)->data().toInt(), column);
        QVERIFY(entries.at(column)->isCheckable());
    }

    // The footer: New Text, New Folder, Options (the outline menu), Open In Other Editor.
    const QList<QAction *> footer = o.outline.footer()->actions();
    // The even positions are compared one by one below; 1, 3, 5 and 7 only count towards the
    // eight.
    QCOMPARE(footer.size(), 8);
    QCOMPARE(footer.at(0), o.actions->newTextAction());
    QCOMPARE(footer.at(2), o.actions->newFolderAction());
    QCOMPARE(footer.at(4)->toolTip(), QStringLiteral("Options"));
    QCOMPARE(footer.at(4)->menu(), o.outline.contextMenu());
    QCOMPARE(footer.at(6), o.actions->openInOtherEditorAction());
    QVERIFY(o.outline.contextMenu()->actions().contains(o.actions->renameAction()));

    // The gear button follows the header's height.
    o.outline.show();
    // The header gets its final height when the shown window is laid out, so this waits for the
    // heights to agree.
    QTRY_COMPARE(o.header()->gearButton()->height(), o.header()->height());
}

void tst_Outline::newProjectShowsFiveColumns()
{
    Outline o;
    // Nothing has been stored for this pane yet, so restoring falls back to the default columns.
    o.outline.restoreState(true);
    QCOMPARE(o.shownColumns(), (QList<int>{0, 1, 2, 3, 4}));
    // The list is a set: the columns keep their places.
    for (int column = 0; column < 17; ++column) {
        QCOMPARE(o.header()->visualIndex(column), column);
        QCOMPARE(o.header()->columnAction(column)->isChecked(), column <= 4);
    }
}

void tst_Outline::gearMenuShowsAndHidesColumns()
{
    Outline o;
    o.outline.restoreState(true);
    o.outline.show();
    QAction *synopsis = o.header()->columnAction(2);
    // Triggering the entry toggles the column, and its check mark has to follow: the first trigger
    // hides column 2, the second brings it back.
    synopsis->trigger();
    QVERIFY(o.tree()->isColumnHidden(2));
    QVERIFY(!synopsis->isChecked());
    synopsis->trigger();
    QVERIFY(!o.tree()->isColumnHidden(2));
    QVERIFY(o.tree()->columnWidth(2) >= o.header()->defaultSectionSize());

    // A column hidden when the state was kept has no width; it comes back wide enough.
    o.outline.saveState(true);
    // This outline has a project of its own, so the stored widths and visible columns are copied
    // across by hand before it restores them.
    Outline later;
    later.project.model()->projectSettings()->setIntList(
        FOLSettings::FirstOutlinerColumnWidths,
        o.settings()->intListValue(FOLSettings::FirstOutlinerColumnWidths));
    later.project.model()->projectSettings()->setIntList(
        FOLSettings::FirstOutlinerVisibleColumns,
        o.settings()->intListValue(FOLSettings::FirstOutlinerVisibleColumns));
    later.outline.restoreState(true);
    later.outline.show();
    // Column 7 is not among the default columns 0 to 4, so it was hidden when the state was saved
    // and its stored width is 0. Taking that width literally would show a column nobody can see.
    QVERIFY(later.tree()->isColumnHidden(7));
    later.header()->columnAction(7)->trigger();
    QVERIFY(!later.tree()->isColumnHidden(7));
    QVERIFY(later.tree()->columnWidth(7) >= later.header()->defaultSectionSize());
}

// Follows one outline through saving, disturbing and restoring its state, then saves it for the
// other pane and checks that neither set of keys touches the other.
void tst_Outline::stateIsKeptPerPane()
{
    Outline o;
    o.outline.restoreState(true);
    o.outline.show();
    o.tree()->expand(o.project.row(10));
    o.tree()->expand(o.project.row(14));
    o.header()->setColumnHidden(3, true);
    o.header()->setColumnHidden(7, false);
    o.tree()->setColumnWidth(0, 180);
    o.tree()->setColumnWidth(2, 66);
    // Items are listed by ID, parents before the items inside them: 14 lies within 10.
    QCOMPARE(o.outline.expandedItems(QModelIndex()), (QList<int>{10, 14}));
    o.outline.saveState(true);
    QCOMPARE(o.settings()->value(QStringLiteral("Outliner/First/ExpandedItems")).toString(),
             QStringLiteral("10 14"));
    // From 0 1 2 3 4, hiding 3 and showing 7 leaves 0 1 2 4 7.
    QCOMPARE(o.settings()->value(QStringLiteral("Outliner/First/VisibleColumns")).toString(),
             QStringLiteral("0 1 2 4 7"));
    QList<int> widths = o.settings()->intListValue(FOLSettings::FirstOutlinerColumnWidths);
    // The widths cover all 17 columns by position, hidden ones included, so an entry can be
    // matched to its column by index; the hidden column 3 is stored as 0.
    QCOMPARE(widths.size(), 17);
    QCOMPARE(widths.at(0), 180);
    QCOMPARE(widths.at(2), 66);
    QCOMPARE(widths.at(3), 0);
    QVERIFY(o.settings()->value(QStringLiteral("Outliner/Second/ExpandedItems")).isNull());

    // Away to the corkboard and back: a fresh outline of the same pane.
    o.tree()->collapseAll();
    // Everything that was saved is changed first. Otherwise the checks below would pass even if
    // restoreState did nothing.
    o.header()->setColumnHidden(3, false);
    o.tree()->setColumnWidth(0, 90);
    o.outline.restoreState(true);
    QVERIFY(o.tree()->isExpanded(o.project.row(10)));
    QVERIFY(o.tree()->isExpanded(o.project.row(14)));
    QCOMPARE(o.shownColumns(), (QList<int>{0, 1, 2, 4, 7}));
    QCOMPARE(o.tree()->columnWidth(0), 180);
    QCOMPARE(o.tree()->columnWidth(2), 66);

    // The second pane keeps its own.
    o.tree()->collapse(o.project.row(14));
    // With 14 collapsed, 10 is the one item left open, so the second pane's list differs from the
    // first's and a mix-up of the keys would show.
    o.outline.saveState(false);
    QCOMPARE(o.settings()->value(QStringLiteral("Outliner/Second/ExpandedItems")).toString(),
             QStringLiteral("10"));
    QCOMPARE(o.settings()->value(QStringLiteral("Outliner/First/ExpandedItems")).toString(),
             QStringLiteral("10 14"));

    // A collapsed parent hides its expanded children from the list.
    o.tree()->expand(o.project.row(14));
    // The tree still remembers 14 as expanded, but the list does not go below a collapsed item, so
    // it comes out empty.
    o.tree()->collapse(o.project.row(10));
    QCOMPARE(o.outline.expandedItems(QModelIndex()), QList<int>());

    // Without a proxy over a project nothing is written or read.
    FOLOutline bare;
    // No comparison follows: the point is that both calls return when the model is neither a proxy
    // nor a project.
    QStandardItemModel plain;
    bare.setModel(&plain);
    bare.saveState(true);
    bare.restoreState(true);
}

void tst_Outline::damagedStateIsSkipped()
{
    Outline o;
    // One bad entry must not cost the good ones: -1 and 999 match no item, x is not a number, and
    // 20 is an item the outline has no row for, yet 10 is still expanded. Likewise 40 is past the
    // last column, 16, and is dropped from the visible ones.
    o.settings()->setValue(QStringLiteral("Outliner/First/ExpandedItems"), QStringLiteral("-1 999 20 x 10"));
    o.settings()->setValue(QStringLiteral("Outliner/First/VisibleColumns"), QStringLiteral("0 1 5 40"));
    // Shorter than the number of columns. Column 0 takes 150, column 1 refuses -5, and column 5
    // has no entry at all.
    o.settings()->setValue(QStringLiteral("Outliner/First/ColumnWidths"), QStringLiteral("150 -5 0"));
    o.outline.show();
    // Measured before restoring, as this is the width that column 1 must still have afterwards.
    const int typeWidth = o.tree()->columnWidth(1);
    o.outline.restoreState(true);
    QVERIFY(o.tree()->isExpanded(o.project.row(10)));
    QCOMPARE(o.shownColumns(), (QList<int>{0, 1, 5}));
    QCOMPARE(o.tree()->columnWidth(0), 150);
    // A shown column is never squeezed to nothing; the rest keep their widths.
    QCOMPARE(o.tree()->columnWidth(1), typeWidth);
    QVERIFY(o.tree()->columnWidth(5) > 0);
}

void tst_Outline::publicSlots()
{
    Outline o;
    // Expanding and the current row need no focus; renaming and selecting do.
    QVERIFY(o.outline.expand(o.project.at(10)));
    QVERIFY(o.tree()->isExpanded(o.project.row(10)));
    // The slots answer false for an item they cannot act on: 20 has no row in the outline, and
    // neither has 0 below.
    QVERIFY(!o.outline.expand(o.project.at(20)));
    QVERIFY(o.outline.setCurrent(o.project.at(11)));
    QCOMPARE(o.tree()->currentIndex(), o.project.row(11));
    QVERIFY(!o.outline.setCurrent(o.project.at(0)));
    QVERIFY(!o.outline.rename(o.project.at(12)));
    QVERIFY(!o.outline.setSelection({o.project.at(12)}));

    QVERIFY(o.showWithFocus());
    // An item without a row is left out and the rest are still selected, so the call succeeds
    // although 20 is in the list.
    QVERIFY(o.outline.setSelection({o.project.at(12), o.project.at(11), o.project.at(20)}));
    QModelIndexList rows = o.tree()->selectionModel()->selectedRows();
    // The selection model promises no order. Indexes compare by row number first, whatever their
    // parent: 11 is row 0 inside its folder and 12 is row 1 at the top, so 11 sorts ahead.
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, (QModelIndexList{o.project.row(11), o.project.row(12)}));
    QVERIFY(!o.outline.rename(o.project.at(20)));
    QVERIFY(o.outline.rename(o.project.at(12)));
    QVERIFY(o.editor(12, 0));
}

void tst_Outline::returnKeyAsksForANewItem_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("requests");
    QTest::newRow("Return") << true << false << int(Qt::Key_Return) << 1;
    QTest::newRow("Enter") << true << false << int(Qt::Key_Enter) << 1;
    QTest::newRow("option off") << false << false << int(Qt::Key_Return) << 0;
    // The option is on here, so the open editor alone accounts for the missing request.
    QTest::newRow("while a cell is edited") << true << true << int(Qt::Key_Return) << 0;
}

void tst_Outline::returnKeyAsksForANewItem()
{
    QFETCH(bool, option);
    QFETCH(bool, editing);
    QFETCH(int, key);
    QFETCH(int, requests);
    applicationOptions()->setBool(FOLSettings::ReturnCreatesNewItem, option);
    Outline o;
    QVERIFY(o.showWithFocus());
    if (editing)
        QVERIFY(o.outline.rename(o.project.at(12)));
    QSignalSpy spy(&o.outline, &FOLOutline::newItemFromReturnKey);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // Sent straight to the tree and not to the focused widget; with a cell being edited the editor
    // would otherwise take the key, and the tree's own check would go untested.
    QApplication::sendEvent(o.tree(), &press);
    QCOMPARE(spy.count(), requests);
}

// Checks first that a synopsis cell grows taller as its column narrows, then that an open editor
// keeps what is typed when its item changes, and last what Return does under both values of the
// option.
void tst_Outline::synopsisCells()
{
    Outline o;
    o.outline.restoreState(true);
    o.outline.show();
    o.project.model()->setSynopsis(
        o.project.at(13), QStringLiteral("A long synopsis that has to wrap onto several lines in a narrow "
                                         "column of the outline, the way a writer sketches a scene."));
    FOLOutlineDelegate *delegate = o.outline.cellDelegate();
    o.tree()->setColumnWidth(2, 400);
    QCOMPARE(delegate->synopsisColumnWidth(), 400);
    QStyleOptionViewItem option;
    // An empty rectangle gives the delegate no width to wrap to, so the height has to come from
    // its own synopsisColumnWidth, which follows the tree's column.
    option.rect = QRect();
    option.font = o.tree()->font();
    option.fontMetrics = o.tree()->fontMetrics();
    const int wide = delegate->sizeHint(option, o.project.row(13, 2)).height();
    o.tree()->setColumnWidth(2, 100);
    QCOMPARE(delegate->synopsisColumnWidth(), 100);
    const int narrow = delegate->sizeHint(option, o.project.row(13, 2)).height();
    QVERIFY2(narrow > wide, qPrintable(QStringLiteral("%1 vs %2").arg(narrow).arg(wide)));
    // The row follows.
    QTRY_VERIFY(o.tree()->visualRect(o.project.row(13, 0)).height() >= narrow);

    // Editing: the whole synopsis selected, Return ends it (by default).
    QVERIFY(o.showWithFocus());
    o.tree()->setCurrentIndex(o.project.row(12, 2));
    o.tree()->edit(o.project.row(12, 2));
    auto *editor = qobject_cast<QPlainTextEdit *>(o.editor(12, 2));
    QVERIFY(editor);
    QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("Anna finds the letter."));
    // The whole text is selected, so the first key replaces it.
    QTest::keyClicks(editor, QStringLiteral("A new"));
    // The row announces changes while the writer types (its text typed a
    // moment ago, a label set elsewhere): what is typed stays.
    o.project.model()->setLabelID(o.project.at(12), 1);
    // A view answers dataChanged by having its delegate load an open editor again. Doing so here
    // would put the stored "Anna finds the letter." back over the typed "A new".
    emit o.project.model()->dataChanged(o.project.at(12), o.project.at(12));
    QCOMPARE(editor->toPlainText(), QStringLiteral("A new"));
    QTest::keyClicks(editor, QStringLiteral(" synopsis"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!o.editor(12, 2));
    QCOMPARE(o.project.model()->synopsisText(o.project.at(12)), QStringLiteral("A new synopsis"));

    // The title cell likewise.
    o.tree()->edit(o.project.row(12, 0));
    auto *title = qobject_cast<QLineEdit *>(o.editor(12, 0));
    QVERIFY(title);
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Anna"));
    emit o.project.model()->dataChanged(o.project.at(12), o.project.at(12));
    QCOMPARE(title->text(), QStringLiteral("Anna"));
    QTest::keyClick(title, Qt::Key_Return);
    QTRY_VERIFY(!o.editor(12, 0));
    QCOMPARE(o.project.model()->title(o.project.at(12)), QStringLiteral("Anna"));

    // Changed while the outline exists, so the next editor has to follow the new value without the
    // outline being built again.
    applicationOptions()->setBool(FOLSettings::ReturnEndsEditingSynopsis, false);
    o.tree()->edit(o.project.row(12, 2));
    editor = qobject_cast<QPlainTextEdit *>(o.editor(12, 2));
    QVERIFY(editor);
    // The editor opens with everything selected; End drops the selection and goes behind the text,
    // where Return would otherwise replace it.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("More"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("A new synopsis\nMore"));
}

void tst_Outline::synopsisEditorStaysInTheView_data()
{
    QTest::addColumn<int>("ID");
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("viewSize");
    QTest::newRow("narrow column") << 10 << 60 << QSize(900, 500);
    // The view is 180 high, less than the editor's usual 200, so an editor starting at the last
    // row would run out at the bottom.
    QTest::newRow("last row, short view") << 13 << 60 << QSize(900, 180);
    // The columns before it take 200 + 40, so an editor 200 wide starting at 240 would end at 440,
    // beyond the view's 330, and has to move left.
    QTest::newRow("column at the right edge") << 12 << 60 << QSize(330, 500);
}

void tst_Outline::synopsisEditorStaysInTheView()
{
    QFETCH(int, ID);
    QFETCH(int, width);
    QFETCH(QSize, viewSize);
    Outline o;
    o.outline.restoreState(true);
    o.outline.resize(viewSize);
    QVERIFY(o.showWithFocus());
    o.tree()->setColumnWidth(0, 200);
    o.tree()->setColumnWidth(1, 40);
    o.tree()->setColumnWidth(2, width);
    o.tree()->setCurrentIndex(o.project.row(ID, 2));
    o.tree()->edit(o.project.row(ID, 2));
    QWidget *editor = o.editor(ID, 2);
    QVERIFY(editor);
    const QRect cell = o.tree()->visualRect(o.project.row(ID, 2));
    const QRect geometry = editor->geometry();
    QVERIFY(geometry.width() >= 200);
    // A viewport lower than 200 cannot hold the full height; there it is enough that the editor
    // covers its cell.
    QVERIFY(geometry.height() >= 200 || geometry.height() >= cell.height());
    const QSize viewport = o.tree()->viewport()->size();
    // QRect's right and bottom are the last pixels inside the rectangle, so they must stay
    // strictly below the viewport's size.
    QVERIFY2(geometry.right() < viewport.width(), qPrintable(QStringLiteral("%1").arg(geometry.right())));
    QVERIFY2(geometry.bottom() < viewport.height(), qPrintable(QStringLiteral("%1").arg(geometry.bottom())));
    // The editor leaves its column only for lack of room; in a view 900 wide it starts exactly at
    // the cell.
    if (cell.left() + 200 <= viewport.width())
        QCOMPARE(geometry.left(), cell.left());
}

void tst_Outline::choiceEditors_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("values");
    // A position in the list, not a value: for the label, choosing entry 2 stores the value 1,
    // since the list begins with -1 for no label.
    QTest::addColumn<int>("choose");
    QTest::newRow("label") << 3 << QStringList{"No Label", "Concept", "Chapter"} << QList<int>{-1, 0, 1} << 2;
    QTest::newRow("status") << 4 << QStringList{"No Status", "To Do", "First Draft"} << QList<int>{-1, 0, 1}
                            << 1;
    QTest::newRow("target type") << 15 << QStringList{"Words", "Characters"} << QList<int>{0, 1} << 1;
}

void tst_Outline::choiceEditors()
{
    QFETCH(int, column);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, values);
    QFETCH(int, choose);
    Outline o;
    // The target type column is not among the default ones, and a hidden cell cannot be edited.
    o.header()->setColumnHidden(column, false);
    QVERIFY(o.showWithFocus());
    const QModelIndex cell = o.project.row(13, column);
    o.tree()->setCurrentIndex(cell);
    o.tree()->edit(cell);
    auto *combo = qobject_cast<FOLOutlineDelegateComboBox *>(o.editor(13, column));
    QVERIFY(combo);
    QStringList texts;
    QList<int> data;
    for (int i = 0; i < combo->count(); ++i) {
        texts << combo->itemText(i);
        data << combo->itemData(i).toInt();
    }
    QCOMPARE(texts, entries);
    QCOMPARE(data, values);
    // The "none" entries carry the close icon, labels their colour; statuses and types no other icon.
    QCOMPARE(combo->itemIcon(0).isNull(), column == 15);
    QCOMPARE(combo->itemIcon(1).isNull(), column != 3);
    QCOMPARE(combo->value(), cell.data(Qt::EditRole).toInt());
    const QRect rect = o.tree()->visualRect(cell);
    QVERIFY(combo->geometry().height() <= rect.height());
    QVERIFY(qAbs(combo->geometry().center().y() - rect.center().y()) <= 1);

    combo->setCurrentIndex(choose);
    // Choosing an entry is followed by Tab, which closes the editor and hands the value to the
    // model.
    QTest::keyClick(combo, Qt::Key_Tab);
    QTRY_COMPARE(cell.data(Qt::EditRole).toInt(), values.at(choose));
}

void tst_Outline::tabWalksTheEditableCells_data()
{
    // Shown: Title, Type, Synopsis, Label, Status; Type is not editable. Rows:
    // Chapter (10, with Scene A, 11, inside), Scene B (12), Loose (13).
    QTest::addColumn<int>("ID");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<bool>("expandChapter");
    // In this column and the next, -1 leaves the header as it is.
    QTest::addColumn<int>("hidden");
    QTest::addColumn<int>("movedAfterTitle");
    QTest::addColumn<int>("nextID"); // -1: no editor opens
    QTest::addColumn<int>("nextColumn");

    QTest::newRow("title to synopsis") << 12 << 0 << false << false << -1 << -1 << 12 << 2;
    QTest::newRow("last row: title to synopsis") << 13 << 0 << false << false << -1 << -1 << 13 << 2;
    QTest::newRow("status to the next row's title") << 12 << 4 << false << false << -1 << -1 << 13 << 0;
    QTest::newRow("into an expanded folder") << 10 << 4 << false << true << -1 << -1 << 11 << 0;
    QTest::newRow("a hidden column is passed") << 12 << 0 << false << false << 2 << -1 << 12 << 3;
    // Status, column 4, is moved to the second place, so the order on screen is 0 4 1 2 3 and Tab
    // goes from the title to 4 instead of 2.
    QTest::newRow("a moved column where it shows") << 12 << 0 << false << false << -1 << 4 << 12 << 4;
    QTest::newRow("last cell: the editor closes") << 13 << 4 << false << false << -1 << -1 << -1 << -1;
    QTest::newRow("backtab: synopsis to title") << 13 << 2 << true << false << -1 << -1 << 13 << 0;
    QTest::newRow("backtab: to the row above") << 13 << 0 << true << false << -1 << -1 << 12 << 4;
    QTest::newRow("backtab on the first cell closes") << 10 << 0 << true << false << -1 << -1 << -1 << -1;
}

void tst_Outline::tabWalksTheEditableCells()
{
    QFETCH(int, ID);
    QFETCH(int, column);
    QFETCH(bool, backwards);
    QFETCH(bool, expandChapter);
    QFETCH(int, hidden);
    QFETCH(int, movedAfterTitle);
    QFETCH(int, nextID);
    QFETCH(int, nextColumn);
    Outline o;
    o.outline.restoreState(true);
    if (hidden >= 0)
        o.header()->setColumnHidden(hidden, true);
    if (movedAfterTitle >= 0)
        o.header()->moveSection(o.header()->visualIndex(movedAfterTitle), 1);
    if (expandChapter)
        o.tree()->expand(o.project.row(10));
    QVERIFY(o.showWithFocus());
    const QModelIndex start = o.project.row(ID, column);
    o.tree()->setCurrentIndex(start);
    o.tree()->edit(start);
    QWidget *editor = o.editor(ID, column);
    QVERIFY(editor);
    // Keys reach the delegate through the editor, and focus may arrive a moment after it opens.
    QTRY_COMPARE(QApplication::focusWidget(), editor);

    if (backwards)
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(editor, Qt::Key_Tab);
    // Checked without waiting: the old editor has to be gone as soon as the key is handled.
    QVERIFY(!o.editor(ID, column));
    if (nextID < 0) {
        // With no cell left to go to, the current cell stays put and the tree takes the focus
        // back, so the writer can go on with the arrow keys.
        QCOMPARE(o.tree()->currentIndex(), start);
        QCOMPARE(QApplication::focusWidget(), o.tree());
        return;
    }
    QCOMPARE(o.tree()->currentIndex(), o.project.row(nextID, nextColumn));
    QVERIFY(o.editor(nextID, nextColumn));
    QCOMPARE(QApplication::focusWidget(), o.editor(nextID, nextColumn));
}

void tst_Outline::tabKeepsWhatWasTyped()
{
    // On the last row the writer types a title, Tab, a synopsis, Tab: each
    // text lands in its own cell, and nothing opens the title again.
    Outline o;
    o.outline.restoreState(true);
    QVERIFY(o.showWithFocus());
    const QModelIndex title = o.project.row(13, 0);
    o.tree()->setCurrentIndex(title);
    o.tree()->edit(title);
    QVERIFY(o.editor(13, 0));
    QTest::keyClick(o.editor(13, 0), Qt::Key_A, Qt::ControlModifier);
    // From here on the keys go to whichever widget has the focus, as a writer's would, so focus
    // left in the wrong place puts the text in the wrong cell and the test fails.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Harbour at dawn"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(qobject_cast<QPlainTextEdit *>(o.editor(13, 2)));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("The boats come in."));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(o.project.model()->title(o.project.at(13)), QStringLiteral("Harbour at dawn"));
    QCOMPARE(o.project.model()->synopsisText(o.project.at(13)), QStringLiteral("The boats come in."));
    // The synopsis is the last editable cell tried here before Label and Status, which open choice
    // lists; neither of the two text editors may still be there.
    QVERIFY(!o.editor(13, 0));
    QVERIFY(!o.editor(13, 2));
}

void tst_Outline::openInOtherEditor()
{
    Outline o;
    QSignalSpy other(&o.outline, &FOLOutline::showInOtherView);
    // With the action unchecked, a new current item is not announced to the other view.
    o.selection.setCurrentIndex(o.project.row(12), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(other.count(), 0);
    o.openInOther->setChecked(true);
    o.selection.setCurrentIndex(o.project.row(11), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(other.count(), 1);
    // The selection was given the tree's index, but the signal carries the project's own, which
    // another view can use without knowing this outline's proxy.
    QCOMPARE(other.at(0).at(0).toModelIndex(), o.project.at(11));
}

// Supplies main with a QApplication, which widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_Outline)
#include "tst_outline.moc"
