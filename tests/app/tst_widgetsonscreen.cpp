// The shared widgets in real windows on an X screen: each is photographed from outside
// the program, compared with what it painted, and driven with real mouse and key
// events through the window system. The screenshots stay in the build folder
// (tests/app/screenshots) for a person to look at.
#include "folcolordialog.h"
#include "folcoloritemdelegate.h"
#include "folicon.h"
#include "folscreen.h"
#include "folselector.h"
#include "folsingleitemview.h"
#include "folstatusbar.h"
#include "folstyle.h"
#include "folstyleditemdelegate.h"
#include "foltoolbuttonbox.h"
#include "minisplitter.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// What the screen shows may differ from the widget's own picture by a little rounding
// in the X server, never by a drawing.
constexpr int tolerance = FOLScreen::windowTolerance;
// The largest share compare() may report for two pictures that count as the same. The menu's check
// passes up to this value, and the dragged splitter's check passes only above it.
constexpr double allowedShare = FOLScreen::windowMaxShare;

// A child widget does not fill its own background unless told to, so without
// setAutoFillBackground() the palette's colour would not show. The pane comes without a parent:
// the splitter or layout it is added to takes ownership.
QWidget *filledPane(const QColor &color)
{
    auto *pane = new QWidget;
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, color);
    pane->setPalette(palette);
    return pane;
}

} // namespace

// Each test builds its window on the stack, shows it, compares it with the screen through
// showsWindow(), then acts on it with the mouse or keyboard and checks both the widget's state and
// the new picture. The tests share no widgets, only the application's style and the colour
// dialog's answer, which cleanup() takes back. Results of input are mostly awaited with the QTRY
// macros, because the events arrive through the event loop.
class tst_WidgetsOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void miniSplitter();
    void statusBar();
    void toolButtonBox();
    void selector();
    void singleItemView();
    void progressBarDelegate();
    void colorItemDelegate();
};

void tst_WidgetsOnScreen::initTestCase()
{
    QString why;
    // Asked before the screen itself is tried, so that another platform skips instead of failing.
    // A skip in initTestCase() skips every test of the class.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    // Fusion is named outright so that sizes and colours do not follow the desktop's own style.
    // QApplication takes ownership of the style it is given.
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_WidgetsOnScreen::cleanup()
{
    // The answer set in colorItemDelegate() refers to local variables of that test. Qt Test runs
    // cleanup() after a failed test too, so the answer never outlives them into the next one.
    FOLColorDialog::setAnswer(nullptr);
    // The tests' own windows live on the stack and are gone by now; what is closed here is any
    // top-level widget that outlived its test.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->close();
}

void tst_WidgetsOnScreen::miniSplitter()
{
    MiniSplitter splitter;
    splitter.addWidget(filledPane(QColor(252, 250, 240)));
    splitter.addWidget(filledPane(QColor(225, 235, 245)));
    splitter.setSizes({200, 200});
    splitter.resize(405, 200);
    splitter.setWindowTitle(QStringLiteral("Two panes"));
    QVERIFY(FOLScreen::showWindow(&splitter));
    // The window system sees the window where Qt placed it.
    QCOMPARE(FOLScreen::findWindow(QStringLiteral("^Two panes$")),
             QRect(splitter.mapToGlobal(QPoint()), splitter.size()));

    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&splitter, QStringLiteral("minisplitter"), &screen));
    // Kept apart because the next showsWindow() writes its picture into screen.
    const QImage before = screen;
    // Read from the splitter and not taken as 200, since the sizes asked for are fitted to a width
    // of 405. The first pane covers x from 0 to line - 1, the black line is the single column at x
    // = line, and the second pane starts at line + 1.
    const int line = splitter.widget(0)->width();
    for (int y = 0; y < 200; y += 10) {
        QCOMPARE(screen.pixelColor(line, y), QColor(Qt::black));
        QCOMPARE(screen.pixelColor(line - 1, y), QColor(252, 250, 240));
        QCOMPARE(screen.pixelColor(line + 1, y), QColor(225, 235, 245));
    }

    // Taken by the edge of its grip, two pixels beside the line, and dragged: the line
    // follows the mouse.
    const QPoint grip = splitter.mapToGlobal(QPoint(line - 2, 100));
    // The press is at line - 2 and the release at line - 82. The line must move by the same 80
    // pixels and keep its distance from the mouse, not jump to the pointer.
    QVERIFY(FOLScreen::drag(grip, grip + QPoint(-80, 0)));
    QTRY_COMPARE(splitter.widget(0)->width(), line - 80);
    QVERIFY(FOLScreen::showsWindow(&splitter, QStringLiteral("minisplitter-dragged"), &screen));
    // The comparison sees a line that moved.
    QVERIFY(FOLScreen::compare(screen, before, tolerance).share > allowedShare);
    QCOMPARE(screen.pixelColor(line - 80, 100), QColor(Qt::black));
    // The line's old column now belongs to the second pane, so no trace of the line was left
    // behind.
    QCOMPARE(screen.pixelColor(line, 100), QColor(225, 235, 245));
}

void tst_WidgetsOnScreen::statusBar()
{
    QWidget pane;
    auto *layout = new QVBoxLayout(&pane);
    // Without margins the bar's top row is the pane's row 0, so the bar's own heights serve as y
    // positions in the screenshot below.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new FOLStatusBar;
    bar->addWidget(new QLabel(QStringLiteral(" Draft ")));
    bar->addSeparator();
    auto *synopsis = new QCheckBox(QStringLiteral("Synopsis"));
    bar->addWidget(synopsis);
    bar->addSeparator();
    bar->addAction(namedIcon(QStringLiteral("Style"), QStringLiteral("Add")).icon, QStringLiteral("Add"));
    layout->addWidget(bar);
    layout->addWidget(filledPane(Qt::white), 1);
    pane.resize(320, 120);
    QVERIFY(FOLScreen::showWindow(&pane));

    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&pane, QStringLiteral("statusbar"), &screen));
    QCOMPARE(bar->iconSize(), QSize(18, 18));
    // A gradient from light at the top to the window's colour at the bottom, behind the
    // bar's items: sampled at its right end, where no item sits.
    const int x = pane.width() - 3;
    const QColor window = bar->palette().color(QPalette::Window);
    // lighter(120) is the window's colour made 20 percent brighter. The first and the last row of
    // the bar are sampled, with a small allowance because a gradient's end rows need not hit its
    // end colours exactly.
    QVERIFY(FOLScreen::near(screen.pixelColor(x, 0), window.lighter(120), 4));
    QVERIFY(FOLScreen::near(screen.pixelColor(x, bar->height() - 1), window, 4));

    // The whole check box takes the click, its label too.
    QVERIFY(!synopsis->isChecked());
    // Four pixels from the right edge is in the label, well away from the box that shows the tick.
    QVERIFY(FOLScreen::click(synopsis->mapToGlobal(QPoint(synopsis->width() - 4, synopsis->height() / 2))));
    QTRY_VERIFY(synopsis->isChecked());
    QVERIFY(FOLScreen::showsWindow(&pane, QStringLiteral("statusbar-checked")));
}

void tst_WidgetsOnScreen::toolButtonBox()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toolBar = new QToolBar;
    toolBar->setIconSize(QSize(24, 24));
    auto *box = new FOLToolButtonBox(toolBar);
    auto *views = new QActionGroup(&window);
    QList<QAction *> actions;
    for (const char *name : {"SingleDoc", "Corkboard", "Outliner"}) {
        // An action created with an action group as its parent joins that group. The group is
        // exclusive by default, so checking one view unchecks the others, and its triggered signal
        // tells which action was chosen.
        auto *action = new QAction(namedIcon(QStringLiteral("ToolBar"), QString::fromLatin1(name)).icon,
                                   QString::fromLatin1(name), views);
        action->setCheckable(true);
        action->setToolTip(QString::fromLatin1(name));
        box->addAction(action);
        actions << action;
    }
    actions.first()->setChecked(true);
    toolBar->addWidget(box);
    layout->addWidget(toolBar);
    layout->addWidget(filledPane(Qt::white), 1);
    window.resize(300, 90);
    QVERIFY(FOLScreen::showWindow(&window));

    // Each segment is the icon's 24 pixels plus 17, which makes 41, and one more pixel closes the
    // box: 3 * 41 + 1 = 124. The clicks below count on this: the segments start at x = 0, 41 and
    // 82.
    QCOMPARE(box->size(), QSize(3 * (24 + 17) + 1, 30));
    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&window, QStringLiteral("toolbuttonbox"), &screen));
    // Rounded corners: the tool bar's ground shows at the box's corner, the segment's
    // ground a little further in.
    const QPoint corner = box->mapTo(&window, QPoint(0, 0));
    // Two pixels left of the box is plain tool bar, which gives the colour the box's corner pixel
    // is compared with.
    const QColor ground = screen.pixelColor(corner + QPoint(-2, 0));
    QVERIFY(FOLScreen::near(screen.pixelColor(corner), ground, 16));
    // Six pixels in and halfway down the 30 pixel height lies inside the first segment, whose
    // action was checked above.
    QVERIFY(
        FOLScreen::near(screen.pixelColor(corner + QPoint(6, 15)), box->palette().color(QPalette::Dark), 4));

    // A click on the third segment chooses the outline.
    QSignalSpy triggered(views, &QActionGroup::triggered);
    // x = 2 * 41 + 20 = 102, the middle of the third segment.
    QVERIFY(FOLScreen::click(box->mapToGlobal(QPoint(2 * 41 + 20, 15))));
    QTRY_COMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).value<QAction *>(), actions.at(2));
    QTRY_VERIFY(actions.at(2)->isChecked());
    QVERIFY(FOLScreen::showsWindow(&window, QStringLiteral("toolbuttonbox-outline")));

    // Pressed on the second, released on the first: nothing.
    QVERIFY(FOLScreen::drag(box->mapToGlobal(QPoint(41 + 20, 15)), box->mapToGlobal(QPoint(10, 15))));
    // A signal that must not come cannot be waited for, so the events are flushed before the count
    // is read. Otherwise a wrong signal could arrive after the check had passed.
    QVERIFY(FOLScreen::flush());
    QCOMPARE(triggered.count(), 1);
    // Pressed on the first and released far to the left of the box: still the first.
    QVERIFY(FOLScreen::drag(box->mapToGlobal(QPoint(10, 15)), box->mapToGlobal(QPoint(-30, 40))));
    QTRY_COMPARE(triggered.count(), 2);
    QCOMPARE(triggered.at(1).at(0).value<QAction *>(), actions.at(0));
}

void tst_WidgetsOnScreen::selector()
{
    QWidget pane;
    auto *layout = new QVBoxLayout(&pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new FOLStatusBar;
    auto *selector = new FOLSelector;
    for (const char *title : {"Words", "Characters", "Pages"}) {
        auto *action = new QAction(QString::fromLatin1(title), selector);
        selector->addAction(action);
    }
    selector->setCurrentIndex(0);
    bar->addWidget(selector);
    layout->addWidget(bar);
    layout->addWidget(filledPane(Qt::white), 1);
    pane.resize(260, 200);
    // Placed away from the screen's edges: Qt moves a menu that would leave the screen, and then
    // it would no longer lie over the selector as compared below.
    QVERIFY(FOLScreen::showWindow(&pane, QPoint(100, 100)));

    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&pane, QStringLiteral("selector"), &screen));
    // The arrow sits at the selector's right end.
    const QRect area(selector->mapTo(&pane, QPoint(0, 0)), selector->size());
    bool arrowInk = false;
    // Sampled three pixels left of the strip searched for the arrow, so the arrow cannot be in it.
    const QColor ground = screen.pixelColor(area.right() - 14, area.top() + 1);
    // Searches the last 12 columns of the middle row; one pixel that differs clearly is enough.
    // The allowance of 40 is wide because the bar behind is a gradient and the ground was taken
    // near its lighter top.
    for (int x = area.right() - 11; x <= area.right(); ++x)
        arrowInk |= !FOLScreen::near(screen.pixelColor(x, area.center().y()), ground, 40);
    QVERIFY(arrowInk);

    // A click opens the choices over the selector, on the current one.
    QMenu *menu = selector->findChild<QMenu *>();
    QVERIFY(FOLScreen::click(selector->mapToGlobal(QPoint(20, selector->height() / 2))));
    QTRY_VERIFY(menu->isVisible());
    QTRY_VERIFY(QTest::qWaitForWindowExposed(menu));
    // An exposed window need not be fully painted on the screen yet, so a shot is accepted once it
    // agrees with the menu's own picture. It is saved before matches() judges it, which leaves a
    // picture to look at when the test fails.
    const QImage menuShot = FOLScreen::grabWidgetWhen(menu, [menu](const QImage &image) {
        return FOLScreen::compare(image, menu->grab().toImage(), tolerance).share <= allowedShare;
    });
    FOLScreen::save(menuShot, QStringLiteral("selector-menu"));
    QVERIFY(FOLScreen::matches(menuShot, menu->grab().toImage(), tolerance, allowedShare,
                               QStringLiteral("selector-menu")));
    // A menu is a window of its own, so its pos() is already in screen coordinates. Adding the
    // place of the first entry gives that entry's corner on screen, which must be the selector's
    // corner.
    QCOMPARE(menu->actionGeometry(selector->actionAt(0)).topLeft() + menu->pos(),
             selector->mapToGlobal(QPoint()));

    // The keyboard chooses in the open menu.
    QSignalSpy changed(selector, &FOLSelector::currentIndexChanged);
    // Down moves from the current entry, Words, to Characters, so the index becomes 1. Had the
    // menu opened with no entry active, Down would have reached only Words and the index would
    // have stayed 0.
    QVERIFY(FOLScreen::key(QStringLiteral("Down Return")));
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(selector->currentIndex(), 1);
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(FOLScreen::showsWindow(&pane, QStringLiteral("selector-characters")));
}

void tst_WidgetsOnScreen::singleItemView()
{
    // Declared before the view, so it is destroyed after it and the view never outlives its model.
    QStandardItemModel model;
    for (const char *title : {"Chapter One", "Chapter Two"}) {
        auto *item = new QStandardItem(QString::fromLatin1(title));
        item->setData(QColor(255, 250, 225), Qt::BackgroundRole);
        model.appendRow(item);
    }
    FOLSingleItemView view;
    view.setModel(&model);
    // The second row is shown, so a view that merely fell back on the first would fail the click
    // check below.
    view.setCurrentIndex(model.index(1, 0));
    view.resize(240, 150);
    QVERIFY(FOLScreen::showWindow(&view));

    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&view, QStringLiteral("singleitemview"), &screen));
    // The item covers the view, inside its frame.
    QVERIFY(FOLScreen::near(screen.pixelColor(120, 100), QColor(255, 250, 225), 2));

    // Wherever it is clicked, it is the shown item that was clicked.
    QSignalSpy clicked(&view, &QAbstractItemView::clicked);
    QVERIFY(FOLScreen::click(view.mapToGlobal(QPoint(200, 130))));
    QTRY_COMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).value<QModelIndex>(), model.index(1, 0));
}

void tst_WidgetsOnScreen::progressBarDelegate()
{
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("Progress")});
    // The value's type matters as well as its size: the fraction 1.6 is drawn as a full bar, while
    // the whole number 1200 gets no bar at all.
    const QList<QPair<QString, QVariant>> rows = {{QStringLiteral("Nothing yet"), 0.0},
                                                  {QStringLiteral("A quarter"), 0.25},
                                                  {QStringLiteral("Half"), 0.5},
                                                  {QStringLiteral("Done"), 1.0},
                                                  {QStringLiteral("Beyond the target"), 1.6},
                                                  {QStringLiteral("A count"), 1200}};
    for (const auto &row : rows) {
        auto *value = new QStandardItem;
        // Stored as a number through the role; the item's text constructor would have made it a
        // string.
        value->setData(row.second, Qt::EditRole);
        model.appendRow({new QStandardItem(row.first), value});
    }
    QTableView view;
    view.setItemDelegate(new FOLStyledItemDelegate(&view));
    view.setModel(&model);
    view.verticalHeader()->hide();
    view.setColumnWidth(0, 150);
    view.setColumnWidth(1, 120);
    view.resize(290, 200);
    QVERIFY(FOLScreen::showWindow(&view));

    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&view, QStringLiteral("progressbars"), &screen));
    // Each bar's fill on screen: its length follows the share, capped at full.
    const QColor fill = view.palette().color(QPalette::Highlight).lightnessF() > 0.5
                            ? view.palette().color(QPalette::Highlight).darker(200)
                            : view.palette().color(QPalette::Highlight).lighter(150);
    // visualRect() counts from the viewport, but the screenshot shows the whole view with its
    // frame and header, so each cell is shifted by the viewport's place.
    const QPoint offset = view.viewport()->mapTo(&view, QPoint(0, 0));
    QList<int> lengths;
    for (int row = 0; row < rows.size(); ++row) {
        const QRect cell = view.visualRect(model.index(row, 1)).translated(offset);
        int length = 0;
        // Counts the pixels of the fill's colour along the cell's middle row; near() adds 1 for a
        // match and 0 otherwise.
        for (int x = cell.left(); x <= cell.right(); ++x)
            length += FOLScreen::near(screen.pixelColor(x, cell.center().y()), fill, 2);
        lengths << length;
    }
    // A full bar leaves 10 pixels of the cell's width free. In a cell 119 wide it is 109 long, and
    // whole-number division gives 27 for the quarter and 54 for the half.
    const int full = view.visualRect(model.index(0, 1)).width() - 10;
    QCOMPARE(lengths, (QList<int>{0, full / 4, full / 2, full, full, 0}));
}

void tst_WidgetsOnScreen::colorItemDelegate()
{
    QStandardItemModel model;
    const QList<QPair<QString, QColor>> labels = {{QStringLiteral("No Label"), QColor()},
                                                  {QStringLiteral("Concept"), QColor(220, 40, 40)},
                                                  {QStringLiteral("First Draft"), QColor(40, 90, 220)},
                                                  {QStringLiteral("Revised"), QColor(40, 160, 60)}};
    for (int i = 0; i < labels.size(); ++i) {
        auto *item = new QStandardItem(labels.at(i).first);
        item->setData(i == 0 ? -1 : i, Qt::UserRole);
        // The first label's colour is invalid, so that row gets neither a colour nor a swatch.
        if (labels.at(i).second.isValid()) {
            item->setData(labels.at(i).second, Qt::UserRole + 1);
            item->setData(colorSwatchIcon(labels.at(i).second, true).icon, Qt::DecorationRole);
        }
        model.appendRow(item);
    }
    QListView view;
    auto *delegate = new FOLColorItemDelegate(&view);
    delegate->setSquareSwatches(true);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    // Otherwise the double click would select the row, and a selected row's icon may be drawn
    // tinted, which would spoil the colour sampled at the end.
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.resize(220, 140);
    QVERIFY(FOLScreen::showWindow(&view));
    QVERIFY(FOLScreen::showsWindow(&view, QStringLiteral("colorswatches")));

    // A writer double-clicks the second label's swatch and picks orange.
    QList<QColor> asked;
    const QColor orange(250, 150, 20);
    // Stands in for the dialog and notes the colour it was opened with. The list must end up with
    // exactly one entry, the label's present blue, so a double click that asked twice would fail.
    FOLColorDialog::setAnswer([&](const QColor &initial, QWidget *, const QString &, auto) {
        asked << initial;
        return orange;
    });
    const QRect row = view.visualRect(model.index(2, 0));
    const int iconSize = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    // The middle of the swatch, which starts 4 pixels into the row: with 16 pixel icons that is x
    // = left + 12.
    const QPoint swatch =
        view.viewport()->mapToGlobal(QPoint(row.left() + 4 + iconSize / 2, row.center().y()));
    QVERIFY(FOLScreen::click(swatch, Qt::LeftButton, 2));
    QTRY_COMPARE(asked, QList<QColor>{QColor(40, 90, 220)});
    QTRY_COMPARE(model.index(2, 0).data(Qt::UserRole + 1).value<QColor>(), orange);

    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&view, QStringLiteral("colorswatches-orange"), &screen));
    // The same point as the double click, so the swatch itself was redrawn and not only the colour
    // in the model.
    QVERIFY(FOLScreen::near(screen.pixelColor(view.mapFromGlobal(swatch)), orange, 2));
}

// Creates the QApplication the widgets need before any test runs. The include after it brings in
// the meta-object code, needed here because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_MAIN(tst_WidgetsOnScreen)
#include "tst_widgetsonscreen.moc"
