// The small widgets the panes share: the one-pixel splitter, the rounded tool button
// box and the compact choice button, measured, painted and driven with real mouse and
// key events under the application style.
#include "folselector.h"
#include "folstyle.h"
#include "foltoolbuttonbox.h"
#include "minisplitter.h"
#include "minisplitterhandle.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QSplitterHandle>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>

namespace {

// The icon holds one opaque pixmap, so a pixel inside it can be compared with the colour exactly.
// QIcon does not scale a pixmap up, so an icon made here with size 10 stays 10 pixels even where
// 16 are allowed; the size rows of the tool button box depend on that.
QIcon solidIcon(int size, const QColor &color)
{
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// A mouse move with the buttons held, sent to the widget as the window would.
void moveMouse(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    // A move has no button that caused it, so the button argument stays Qt::NoButton and the held
    // ones go into buttons. sendEvent runs the handler before it returns, so a test can look at
    // the widget straight after the call.
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// QWidget::addAction does not take ownership, so the selector is also made the action's parent.
// The returned pointer is for use in checks and lives as long as the selector does.
QAction *addChoice(FOLSelector *selector, const QString &text)
{
    auto *action = new QAction(text, selector);
    selector->addAction(action);
    return action;
}

// The pane has no parent, so the caller must hand it to something that takes it over, as a
// splitter does in addWidget. Without autoFillBackground a child widget would not paint the Window
// colour set here.
QWidget *filledPane(const QColor &color)
{
    auto *pane = new QWidget;
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, color);
    pane->setPalette(palette);
    return pane;
}

// Renders the widget and its children off screen, so it needs no shown window. The conversion
// matters when whole images are compared: QImage's == treats images of different formats as
// different, even when their pixels look alike.
QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The tolerance is inclusive and applies to each channel by itself: with 2, a red of 198 matches
// 200 but 197 does not. Alpha counts too, so a transparent pixel does not match an opaque one of
// the same colour.
bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

// These four lie much further apart than the tolerance of near(), so a pixel can match just one of
// them. A new colour for the fixture has to keep that distance.
const QColor buttonColor(200, 200, 200);
const QColor darkColor(60, 60, 60);
const QColor lightColor(250, 250, 250);
const QColor groundColor(0, 160, 0);

// A tool button box of three actions with 16-pixel icons, on a green pane.
struct BoxFixture
{
    QWidget pane;
    FOLToolButtonBox *box;
    // Ordered as the segments from left to right: 0 is blue, 1 red and 2 yellow. The pane owns the
    // actions, so a test that deletes one early has to take it out of this list before using the
    // list again.
    QList<QAction *> actions;

    BoxFixture()
    {
        // The corner checks look for groundColor, which the pane paints only with this switched
        // on.
        pane.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, groundColor);
        palette.setColor(QPalette::Button, buttonColor);
        palette.setColor(QPalette::Dark, darkColor);
        palette.setColor(QPalette::Light, lightColor);
        pane.setPalette(palette);
        box = new FOLToolButtonBox(&pane);
        const QColor colors[] = {Qt::blue, Qt::red, Qt::yellow};
        for (int i = 0; i < 3; ++i) {
            auto *action = new QAction(solidIcon(16, colors[i]), QStringLiteral("Action %1").arg(i), &pane);
            action->setToolTip(QStringLiteral("Tip %1").arg(i));
            box->addAction(action);
            actions << action;
        }
        box->move(10, 10);
        // This has to follow the adding of the actions, because an empty box has the invalid size
        // hint (-1, -1). Three 16-pixel icons give 100 by 22, so the pane becomes 120 by 42 with a
        // 10-pixel margin all round.
        box->resize(box->sizeHint());
        pane.resize(box->width() + 20, box->height() + 20);
    }
    // The box's pixels as the pane shows them.
    QImage image() { return grabbed(&pane).copy(box->geometry()); }
};

} // namespace

// Each case builds its own widgets, so the application style set in initTestCase is what the cases
// share. A function ending in _data supplies rows, and Qt Test runs the function of the same name
// once for each row.
class tst_SharedWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void miniSplitterSetUp_data();
    void miniSplitterSetUp();
    void miniSplitterHandleDrawsOneBlackLine_data();
    void miniSplitterHandleDrawsOneBlackLine();
    void miniSplitterHandleTakesTheMouseBesideTheLine_data();
    void miniSplitterHandleTakesTheMouseBesideTheLine();

    void toolButtonBoxSize_data();
    void toolButtonBoxSize();
    void toolButtonBoxPaintsSegments();
    void toolButtonBoxShowsThePressedSegment();
    void toolButtonBoxClicks_data();
    void toolButtonBoxClicks();
    void toolButtonBoxForgetsARemovedPressedAction();
    void toolButtonBoxToolTipFollowsTheMouse();

    void selectorChoices();
    void selectorSignalsOnlyRealChanges();
    void selectorAnnouncesAChoiceAfterACheckFromCode();
    void selectorWithOneVisibleChoice_data();
    void selectorWithOneVisibleChoice();
    void selectorPaintsTextAndArrow_data();
    void selectorPaintsTextAndArrow();
    void selectorPopup();
    void selectorKeyboard_data();
    void selectorKeyboard();
    void selectorSizeFollowsItsFont();
};

// As start-up does: the application style wraps the platform's.
void tst_SharedWidgets::initTestCase()
{
    // setStyle takes ownership of the new style. Naming the wrapped style fixes it to Fusion, so
    // the pixel positions and colours expected below do not vary with the desktop the test runs
    // on.
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_SharedWidgets::miniSplitterSetUp_data()
{
    QTest::addColumn<bool>("withOrientation");
    QTest::newRow("parent only") << false;
    QTest::newRow("orientation and parent") << true;
}

void tst_SharedWidgets::miniSplitterSetUp()
{
    QFETCH(bool, withOrientation);
    QWidget parent;
    // The splitter belongs to the parent on the stack and goes with it. Both constructors have to
    // end in the same set-up; the one without an orientation falls back to horizontal.
    MiniSplitter *splitter =
        withOrientation ? new MiniSplitter(Qt::Vertical, &parent) : new MiniSplitter(&parent);
    QCOMPARE(splitter->parentWidget(), &parent);
    QCOMPARE(splitter->orientation(), withOrientation ? Qt::Vertical : Qt::Horizontal);
    QCOMPARE(splitter->handleWidth(), 1);
    QVERIFY(!splitter->childrenCollapsible());
    // The application style recognises such a splitter by this dynamic property: in tst_style.cpp
    // an ordinary QSplitter carrying it gets the one-pixel handle as well. Renaming the property
    // means changing the style too.
    QCOMPARE(splitter->property("minisplitter"), QVariant(true));

    splitter->addWidget(new QWidget);
    splitter->addWidget(new QWidget);
    // QSplitter makes a handle for each widget but keeps handle 0 hidden, so the first one that
    // separates two panes is handle 1. That is why two widgets are added first.
    QSplitterHandle *handle = splitter->handle(1);
    QVERIFY(dynamic_cast<MiniSplitterHandle *>(handle));
    QCOMPARE(handle->orientation(), splitter->orientation());
    QCOMPARE(handle->sizeHint(), QSize(1, 1));
}

void tst_SharedWidgets::miniSplitterHandleDrawsOneBlackLine_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::newRow("side by side") << Qt::Horizontal;
    QTest::newRow("one above the other") << Qt::Vertical;
}

// Only the middle of the handle is drawn: the panes show through either side of it.
void tst_SharedWidgets::miniSplitterHandleDrawsOneBlackLine()
{
    QFETCH(Qt::Orientation, orientation);
    const QColor first(250, 250, 250);
    const QColor second(200, 220, 240);
    // Both panes are created without a parent and pass to the splitter, which deletes them when it
    // leaves scope.
    MiniSplitter splitter(orientation);
    splitter.addWidget(filledPane(first));
    splitter.addWidget(filledPane(second));
    splitter.resize(200, 120);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));

    QSplitterHandle *handle = splitter.handle(1);
    // True when the panes sit side by side, so that the line is vertical and the handle is
    // measured by its width. With the other orientation x and y swap roles in the checks below.
    const bool across = orientation == Qt::Horizontal;
    const QRect area = handle->geometry();
    // The layout reserves one pixel for the handle, yet the widget is five wide: the line plus two
    // pixels of grip on each side, lying over the panes. The contents rectangle marks the line,
    // starting at 2.
    QCOMPARE(across ? area.width() : area.height(), 5);
    QCOMPARE(handle->contentsRect(), across ? QRect(2, 0, 1, area.height()) : QRect(0, 2, area.width(), 1));
    // The mask limits painting to the line, while WA_MouseNoMask makes mouse handling ignore that
    // mask. Without the mask the grip would cover the panes; without the attribute a press beside
    // the line would go to the pane underneath.
    QCOMPARE(handle->mask(), QRegion(handle->contentsRect()));
    QVERIFY(handle->testAttribute(Qt::WA_MouseNoMask));

    const QImage image = grabbed(&splitter);
    // Across the handle, at a place along it: pane, pane, line, pane, pane.
    const int along = across ? 60 : 100;
    for (int step = 0; step < 5; ++step) {
        // The handle's geometry is in splitter coordinates, which are also those of the grabbed
        // image, so no mapping is needed. Steps 0, 1, 3 and 4 fall on the grip and have to show a
        // pane's colour.
        const QPoint p = across ? QPoint(area.left() + step, along) : QPoint(along, area.top() + step);
        const QColor pixel = image.pixelColor(p);
        if (step == 2)
            QCOMPARE(pixel, QColor(Qt::black));
        else
            QVERIFY2(pixel == first || pixel == second, qPrintable(pixel.name()));
    }
    // The line runs the whole length of the handle.
    for (int i = 0; i < (across ? 120 : 200); ++i)
        QCOMPARE(image.pixelColor(across ? QPoint(area.left() + 2, i) : QPoint(i, area.top() + 2)),
                 QColor(Qt::black));
}

void tst_SharedWidgets::miniSplitterHandleTakesTheMouseBesideTheLine_data()
{
    QTest::addColumn<int>("offset"); // from the handle's first pixel
    // Offsets 0 and 4 are the outermost of the handle's five pixels and 2 is the line itself, so
    // the rows cover the middle and both ends of the grip.
    QTest::newRow("on the line") << 2;
    QTest::newRow("first pixel beside it") << 0;
    QTest::newRow("last pixel beside it") << 4;
}

// Pressed through the window, as a real click arrives, so that the window system's hit
// testing (and with it the mask) decides who gets the press.
void tst_SharedWidgets::miniSplitterHandleTakesTheMouseBesideTheLine()
{
    QFETCH(int, offset);
    MiniSplitter splitter;
    splitter.addWidget(filledPane(Qt::white));
    splitter.addWidget(filledPane(Qt::gray));
    splitter.setSizes({100, 100});
    splitter.resize(205, 100);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));

    // The position is read back instead of being worked out from setSizes: at a width of 205 the
    // handle takes one pixel and the splitter shares the other 204 between the panes itself.
    const QRect area = splitter.handle(1)->geometry();
    const int line = area.left() + 2;
    QWindow *window = splitter.windowHandle();
    const QPoint start(area.left() + offset, 50);
    // childAt respects a widget's mask unless WA_MouseNoMask is set, so for offsets 0 and 4 this
    // would find a pane if the attribute were lost. The cast is there because QCOMPARE wants both
    // sides to have the same type.
    QCOMPARE(splitter.childAt(start), static_cast<QWidget *>(splitter.handle(1)));
    // The events go to the QWindow, so their positions are window coordinates, the same as the
    // splitter's since it is the top-level widget. The drag comes to 30 pixels to the right in two
    // moves.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(window, start + QPoint(15, 0));
    QTest::mouseMove(window, start + QPoint(30, 0));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 0));
    // The line follows the mouse exactly, wherever on the grip it was taken.
    QCOMPARE(splitter.handle(1)->geometry().left() + 2, line + 30);
    // The first pane starts at x 0 and ends just before the line, so its width equals the line's
    // x. If the line starts at 102, the pane covers 0 to 101; after the drag the line is at 132
    // and the pane is 132 wide.
    QCOMPARE(splitter.widget(0)->width(), line + 30);
}

void tst_SharedWidgets::toolButtonBoxSize_data()
{
    QTest::addColumn<QList<int>>("iconSizes");
    QTest::addColumn<int>("toolBarIcons"); // 0: not in a tool bar
    QTest::addColumn<QSize>("expected");

    // A box without actions answers with an invalid size, which is what a default QSize holds, and
    // not with an empty frame.
    QTest::newRow("no actions yet") << QList<int>() << 0 << QSize(-1, -1);
    // The width is count * (widest icon + 17) + 1 and the height is the tallest icon + 6. Here 3 *
    // (16 + 17) + 1 = 100 and 16 + 6 = 22; in the tool bar row 3 * (24 + 17) + 1 = 124 and 24 + 6
    // = 30.
    QTest::newRow("three 16-pixel icons") << QList<int>{16, 16, 16} << 0 << QSize(100, 22);
    QTest::newRow("one icon") << QList<int>{16} << 0 << QSize(34, 22);
    QTest::newRow("smaller icons keep their size") << QList<int>{12, 10} << 0 << QSize(59, 18);
    QTest::newRow("larger icons are shown at 16 pixels") << QList<int>{32, 32} << 0 << QSize(67, 22);
    // The widest icon sets the width of all three segments, not just of its own: 3 * (14 + 17) + 1
    // = 94, and 14 + 6 = 20.
    QTest::newRow("the widest and tallest icon count") << QList<int>{8, 14, 11} << 0 << QSize(94, 20);
    QTest::newRow("in a tool bar of 24-pixel icons") << QList<int>{32, 32, 32} << 24 << QSize(124, 30);
}

void tst_SharedWidgets::toolButtonBoxSize()
{
    QFETCH(QList<int>, iconSizes);
    QFETCH(int, toolBarIcons);
    QFETCH(QSize, expected);

    QToolBar toolBar;
    toolBar.setIconSize(QSize(toolBarIcons, toolBarIcons));
    QWidget plain;
    // The box lives on the stack although it has a parent, so it must be declared after both
    // possible parents. It is then destroyed first and leaves its parent's child list; the other
    // way round, the parent would delete a stack object.
    FOLToolButtonBox box(toolBarIcons ? static_cast<QWidget *>(&toolBar) : &plain);
    QCOMPARE(box.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(box.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // QApplication delivers a move without held buttons only to a widget that tracks the mouse.
    // The tool tip test depends on that.
    QVERIFY(box.hasMouseTracking());

    QList<QAction *> added;
    for (int size : iconSizes) {
        added << new QAction(solidIcon(size, Qt::blue), QString(), &box);
        box.addAction(added.last());
    }
    QCOMPARE(box.sizeHint(), expected);

    // Taking the actions away shrinks the box again.
    if (!added.isEmpty()) {
        // Gets the segment width back from the expected width: (100 - 1) / 3 = 33, so two actions
        // are left with 33 * 2 + 1 = 67. This works because in no row is the last icon the only
        // one of the largest size; otherwise the remaining segments would shrink too.
        const int segment = (expected.width() - 1) / added.size();
        box.removeAction(added.takeLast());
        QCOMPARE(box.sizeHint().width(), segment * added.size() + 1);
    }
}

void tst_SharedWidgets::toolButtonBoxPaintsSegments()
{
    BoxFixture fixture;
    fixture.actions[1]->setCheckable(true);
    fixture.actions[1]->setChecked(true);
    fixture.actions[2]->setEnabled(false);
    // The image is taken after the states are set and is not updated by later changes to the
    // actions. The pane is never shown; grabbing it is enough to have the box painted.
    const QImage image = fixture.image();
    QCOMPARE(image.size(), QSize(100, 22));

    // Grounds: plain, checked (dark) and plain again, each segment 33 pixels wide.
    QVERIFY(near(image.pixelColor(4, 11), buttonColor));
    // Four pixels into a segment lies between its left line and the icon, and row 11 is the middle
    // of 22, so the sample hits bare ground in each of the three segments.
    QVERIFY(near(image.pixelColor(33 + 4, 11), darkColor));
    QVERIFY(near(image.pixelColor(66 + 4, 11), buttonColor));
    // Icons 9 pixels in from each segment's left edge and 3 from the top.
    QCOMPARE(image.pixelColor(9, 3), QColor(Qt::blue));
    // The icon fills columns 9 to 24 and rows 3 to 18, so this is its last pixel, and columns 8
    // and 25 are ground again. A segment of 33 is thus one line, 8 of ground, 16 of icon and 8 of
    // ground.
    QCOMPARE(image.pixelColor(9 + 15, 3 + 15), QColor(Qt::blue));
    QVERIFY(near(image.pixelColor(8, 11), buttonColor));
    QVERIFY(near(image.pixelColor(25, 11), buttonColor));
    QCOMPARE(image.pixelColor(33 + 9, 3), QColor(Qt::red));
    // A disabled action's icon is drawn greyed out.
    const QColor disabled = image.pixelColor(66 + 12, 10);
    // The exact grey is left to the style. The check asks just that the icon no longer has its own
    // colour and can still be told from the ground.
    QVERIFY2(disabled != QColor(Qt::yellow) && !near(disabled, buttonColor), qPrintable(disabled.name()));
    // Dark lines between the segments and around the box.
    for (int x : {33, 66})
        QVERIFY(near(image.pixelColor(x, 11), darkColor));
    QVERIFY(near(image.pixelColor(50, 0), darkColor));
    QVERIFY(near(image.pixelColor(50, 21), darkColor));
    // Rounded corners: the pane shows through outside them.
    for (const QPoint &corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 21), QPoint(99, 21)})
        QVERIFY2(near(image.pixelColor(corner), groundColor), qPrintable(image.pixelColor(corner).name()));
}

void tst_SharedWidgets::toolButtonBoxShowsThePressedSegment()
{
    BoxFixture fixture;
    FOLToolButtonBox *box = fixture.box;
    // Segments start at 0, 33 and 66, so x 40 is in the middle one. The press is left without a
    // release on purpose: the state in between is what gets painted.
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
    QVERIFY(near(fixture.image().pixelColor(33 + 4, 11), lightColor));
    QVERIFY(near(fixture.image().pixelColor(4, 11), buttonColor));

    // Dragged off the pressed segment it looks plain; back on it, pressed again.
    moveMouse(box, QPoint(80, 10), Qt::LeftButton);
    // Both segments have to look plain: the one that was pressed because the mouse has left it,
    // and the one now under the mouse because the press did not start there.
    QVERIFY(near(fixture.image().pixelColor(33 + 4, 11), buttonColor));
    QVERIFY(near(fixture.image().pixelColor(66 + 4, 11), buttonColor));
    moveMouse(box, QPoint(45, 10), Qt::LeftButton);
    QVERIFY(near(fixture.image().pixelColor(33 + 4, 11), lightColor));

    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(45, 10));
    // The action is not checkable, so after the click its ground goes back to the button colour
    // and not to the dark one of a checked segment.
    QVERIFY(near(fixture.image().pixelColor(33 + 4, 11), buttonColor));
}

void tst_SharedWidgets::toolButtonBoxClicks_data()
{
    QTest::addColumn<int>("button");
    // The first point is the press and the last the release; those between are sent as moves with
    // the button held.
    QTest::addColumn<QList<QPoint>>("path"); // press, moves, release
    QTest::addColumn<int>("disabled");       // the action switched off, -1: none
    QTest::addColumn<int>("triggered");      // -1: none

    const int left = Qt::LeftButton;
    QTest::newRow("click on the first segment") << left << QList<QPoint>{{5, 5}, {5, 5}} << -1 << 0;
    QTest::newRow("click on the last segment") << left << QList<QPoint>{{90, 15}, {90, 15}} << -1 << 2;
    // Each dividing line belongs to the segment on its right: 33 / 33 = 1.
    QTest::newRow("on the line between two segments") << left << QList<QPoint>{{33, 5}, {33, 5}} << -1 << 1;
    // A click counts only when press and release meet on the same segment; neither action fires
    // here.
    QTest::newRow("released on another segment") << left << QList<QPoint>{{5, 5}, {40, 5}} << -1 << -1;
    QTest::newRow("dragged away and back")
        << left << QList<QPoint>{{40, 5}, {80, 5}, {-30, 5}, {50, 5}} << -1 << 1;
    // Beyond the ends, the release counts for the nearest end segment, and its height does not
    // matter: (400, 30) is right of and below the 100 by 22 box, yet the last action fires because
    // the press was on it too.
    QTest::newRow("last segment released past the right edge")
        << left << QList<QPoint>{{90, 5}, {150, 5}, {400, 30}} << -1 << 2;
    QTest::newRow("first segment released past the left edge")
        << left << QList<QPoint>{{3, 5}, {-50, -20}} << -1 << 0;
    QTest::newRow("right button") << int(Qt::RightButton) << QList<QPoint>{{5, 5}, {5, 5}} << -1 << -1;
    QTest::newRow("a disabled action") << left << QList<QPoint>{{40, 5}, {40, 5}} << 1 << -1;
}

void tst_SharedWidgets::toolButtonBoxClicks()
{
    QFETCH(int, button);
    QFETCH(QList<QPoint>, path);
    QFETCH(int, triggered);
    QFETCH(int, disabled);

    BoxFixture fixture;
    if (disabled >= 0)
        fixture.actions[disabled]->setEnabled(false);
    QList<int> fired;
    // The index is captured by value, so each connection reports its own action. Collecting the
    // indices in a list shows the wrong action as well as a second firing.
    for (int i = 0; i < fixture.actions.size(); ++i)
        connect(fixture.actions[i], &QAction::triggered, [&fired, i] { fired << i; });

    QTest::mousePress(fixture.box, Qt::MouseButton(button), Qt::NoModifier, path.first());
    // Stops before the last point, which belongs to the release. Rows of two points therefore send
    // no move at all, and the box has to find the segment under the mouse from the release event
    // itself.
    for (int i = 1; i < path.size() - 1; ++i)
        moveMouse(fixture.box, path.at(i), Qt::MouseButton(button));
    QTest::mouseRelease(fixture.box, Qt::MouseButton(button), Qt::NoModifier, path.last());
    QCOMPARE(fired, triggered < 0 ? QList<int>() : QList<int>{triggered});
}

void tst_SharedWidgets::toolButtonBoxForgetsARemovedPressedAction()
{
    BoxFixture fixture;
    int fired = 0;
    for (QAction *action : fixture.actions)
        connect(action, &QAction::triggered, [&fired] { ++fired; });

    // The middle action goes away while the button is down on it: the last action now
    // lies under the mouse, but it was not the one pressed.
    QTest::mousePress(fixture.box, Qt::LeftButton, Qt::NoModifier, QPoint(40, 5));
    // A QAction that is deleted takes itself out of the widgets it was added to, so the box loses
    // it without a removeAction call. takeAt drops the pointer from the list first, which keeps
    // the qDeleteAll below from deleting it twice.
    delete fixture.actions.takeAt(1);
    // Two segments remain, 2 * 33 + 1 = 67. The last action now covers x 33 to 65, so the release
    // at 40 lands on it although the press belonged to the deleted one.
    QCOMPARE(fixture.box->sizeHint(), QSize(67, 22));
    QTest::mouseRelease(fixture.box, Qt::LeftButton, Qt::NoModifier, QPoint(40, 5));
    QCOMPARE(fired, 0);

    // Nothing left at all while the button is down.
    QTest::mousePress(fixture.box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The release that follows finds a box with no segments, so looking up the one at x 5 has to
    // cope with a count of zero. Nothing may fire, and the box must still be able to paint itself.
    qDeleteAll(fixture.actions);
    QTest::mouseRelease(fixture.box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(fired, 0);
    fixture.box->grab(); // paints without actions
}

void tst_SharedWidgets::toolButtonBoxToolTipFollowsTheMouse()
{
    BoxFixture fixture;
    // No button is held: the tip has to follow a mere hover, and it is already changed when the
    // call returns.
    moveMouse(fixture.box, QPoint(40, 5));
    QCOMPARE(fixture.box->toolTip(), QStringLiteral("Tip 1"));
    moveMouse(fixture.box, QPoint(70, 5));
    QCOMPARE(fixture.box->toolTip(), QStringLiteral("Tip 2"));
    // The last pixel column lies past the last segment: the tip stays.
    moveMouse(fixture.box, QPoint(99, 5));
    // At x 99 the division 99 / 33 gives 3, one past the last index, so no action lies there and
    // the box leaves its tip alone.
    QCOMPARE(fixture.box->toolTip(), QStringLiteral("Tip 2"));
    moveMouse(fixture.box, QPoint(2, 5));
    QCOMPARE(fixture.box->toolTip(), QStringLiteral("Tip 0"));
}

void tst_SharedWidgets::selectorChoices()
{
    FOLSelector selector;
    QCOMPARE(selector.count(), 0);
    // An empty selector has no current choice: the index is -1 and the action is null. Callers
    // have to expect both.
    QCOMPARE(selector.currentIndex(), -1);
    QCOMPARE(selector.currentAction(), static_cast<QAction *>(nullptr));
    QCOMPARE(selector.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(selector.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);

    QAction *first = addChoice(&selector, QStringLiteral("Words"));
    QAction *second = addChoice(&selector, QStringLiteral("Characters"));
    auto *hidden = new QAction(QStringLiteral("Pages"), &selector);
    hidden->setVisible(false);
    // A hidden choice is still a member: it counts in count(), takes an index and is made
    // checkable like the others. It just does not show.
    selector.addAction(hidden);

    QCOMPARE(selector.count(), 3);
    QVERIFY(first->isCheckable() && second->isCheckable() && hidden->isCheckable());
    QCOMPARE(selector.actionAt(1), second);
    // An index equal to the count is past the end and gives null.
    QCOMPARE(selector.actionAt(3), static_cast<QAction *>(nullptr));
    // The first choice was checked while it was the only one, and stays so.
    QCOMPARE(selector.currentIndex(), 0);
    QCOMPARE(selector.currentAction(), first);

    // Visibility does not limit what code may choose; the hidden entry at index 2 becomes current
    // like any other.
    selector.setCurrentIndex(2);
    QCOMPARE(selector.currentAction(), hidden);
    QCOMPARE(selector.currentIndex(), 2);
    // The group is exclusive: choosing one unchecks the other.
    selector.setCurrentAction(first);
    QVERIFY(first->isChecked());
    QVERIFY(!hidden->isChecked());
    QCOMPARE(selector.currentIndex(), 0);

    // The menu lists the choices in order.
    QMenu *menu = selector.findChild<QMenu *>();
    QVERIFY(menu);
    QCOMPARE(menu->actions(), (QList<QAction *>{first, second, hidden}));

    // A removed choice leaves the group and the menu.
    selector.removeAction(first);
    // The removed action was the current one. Of the two left just one is visible, and the
    // selector checks it by itself, so no gap without a current choice remains.
    QCOMPARE(selector.count(), 2);
    // Only one choice is left to see, and it is chosen.
    QCOMPARE(selector.currentAction(), second);
    QCOMPARE(menu->actions(), (QList<QAction *>{second, hidden}));
}

void tst_SharedWidgets::selectorSignalsOnlyRealChanges()
{
    FOLSelector selector;
    QAction *words = addChoice(&selector, QStringLiteral("Words"));
    QAction *characters = addChoice(&selector, QStringLiteral("Characters"));
    QStringList heard;
    connect(&selector, &FOLSelector::currentActionChanged,
            [&heard](QAction *action) { heard << QStringLiteral("action ") + action->text(); });
    connect(&selector, &FOLSelector::currentIndexChanged,
            [&heard](int index) { heard << QStringLiteral("index %1").arg(index); });

    selector.setCurrentIndex(1);
    // One change gives two signals, the action before the index. A listener on the first has to
    // allow for the second still being on its way.
    QCOMPARE(heard, (QStringList{"action Characters", "index 1"}));
    heard.clear();

    // The choice at index 1 is current already, so asking for it again stays silent, whether by
    // index or by action.
    selector.setCurrentIndex(1);
    selector.setCurrentAction(characters);
    QCOMPARE(heard, QStringList());

    // Not the selector's choices: nothing changes.
    QAction stranger(QStringLiteral("Stranger"), nullptr);
    selector.setCurrentAction(&stranger);
    selector.setCurrentAction(nullptr);
    // With two choices both 5 and -1 are out of range. They are ignored, so -1 does not clear the
    // choice.
    selector.setCurrentIndex(5);
    selector.setCurrentIndex(-1);
    QCOMPARE(heard, QStringList());
    QCOMPARE(selector.currentAction(), characters);

    selector.setCurrentAction(words);
    QCOMPARE(heard, (QStringList{"action Words", "index 0"}));
}

void tst_SharedWidgets::selectorAnnouncesAChoiceAfterACheckFromCode()
{
    // A pane checks a choice from code (without announcing it) when what it shows
    // changes; the user's next pick of the earlier choice must still be announced.
    FOLSelector selector;
    QAction *document = addChoice(&selector, QStringLiteral("Document"));
    QAction *project = addChoice(&selector, QStringLiteral("Project"));
    QList<int> heard;
    connect(&selector, &FOLSelector::currentIndexChanged, [&heard](int index) { heard << index; });

    project->trigger(); // what the menu does when the user picks it
    QCOMPARE(heard, QList<int>{1});
    // setChecked moves the current choice without a signal, whereas trigger() below announces it.
    // From here on the last index announced is 1 and the current one is 0.
    document->setChecked(true);
    QCOMPARE(selector.currentIndex(), 0);
    QCOMPARE(heard, QList<int>{1});

    // A selector that compared the pick with the last index it announced would see 1 again and
    // stay silent. It has to compare with what was current just before the pick, hence the second
    // 1.
    project->trigger();
    QCOMPARE(heard, (QList<int>{1, 1}));
    QCOMPARE(selector.currentIndex(), 1);
    // Picking the current choice again is still no change.
    project->trigger();
    QCOMPARE(heard, (QList<int>{1, 1}));

    // The same when the check moved because the other choice was hidden for a while.
    document->setVisible(false);
    // One visible choice is left, and it is the current one. The list still holds two entries
    // until the trigger below adds the third.
    QCOMPARE(selector.currentAction(), project);
    document->setVisible(true);
    document->setChecked(true);
    project->trigger();
    QCOMPARE(heard, (QList<int>{1, 1, 1}));
}

void tst_SharedWidgets::selectorWithOneVisibleChoice_data()
{
    QTest::addColumn<int>("hiddenChoices");
    QTest::newRow("a single choice") << 0;
    QTest::newRow("one of three shown") << 2;
}

void tst_SharedWidgets::selectorWithOneVisibleChoice()
{
    QFETCH(int, hiddenChoices);
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    // No parent is given here: the layout makes it a child of the window, which then owns it.
    auto *selector = new FOLSelector;
    layout->addWidget(selector);
    for (int i = 0; i < hiddenChoices; ++i) {
        auto *action = new QAction(QStringLiteral("Hidden %1").arg(i), selector);
        action->setVisible(false);
        selector->addAction(action);
    }
    // It comes after the hidden ones, so its index is 0 or 2 depending on the row. It has to be
    // checked in both, because what counts is that no other choice is visible.
    QAction *only = addChoice(selector, QStringLiteral("Only"));
    // Checked although nobody chose it.
    QVERIFY(only->isChecked());
    QCOMPARE(selector->currentAction(), only);

    window.resize(200, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Five pixels from the right end is where the 12-pixel arrow would be, the likeliest place for
    // the menu to open. The click is handled before the call returns, so the menu can be checked
    // at once.
    QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier, QPoint(selector->width() - 5, 5));
    QMenu *menu = selector->findChild<QMenu *>();
    QVERIFY(!menu->isVisible());

    // No arrow: the right end shows nothing but the window's ground.
    const QImage image = grabbed(&window).copy(selector->geometry());
    // The comparison is exact, so a single shaded pixel in the last 12 columns fails it. The word
    // "Only" is short enough to stay out of them at this width.
    const QColor ground = window.palette().color(QPalette::Window);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = image.width() - 12; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, y), ground);
    }

    // A second choice shown brings the arrow and the menu back.
    addChoice(selector, QStringLiteral("Another"));
    QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier, QPoint(selector->width() - 5, 5));
    // The menu opens without blocking; otherwise the click would not return until the menu had
    // closed, and this check would find it hidden.
    QVERIFY(menu->isVisible());
    menu->close();
}

void tst_SharedWidgets::selectorPaintsTextAndArrow_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void tst_SharedWidgets::selectorPaintsTextAndArrow()
{
    QFETCH(Qt::LayoutDirection, direction);
    const QColor ground(255, 255, 255);
    QWidget pane;
    pane.setLayoutDirection(direction);
    pane.setAutoFillBackground(true);
    QPalette palette = pane.palette();
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, Qt::black);
    pane.setPalette(palette);
    auto *selector = new FOLSelector(&pane);
    addChoice(selector, QStringLiteral("A choice whose title is far too long for the selector to show"));
    // The second choice is what makes the arrow appear, since a selector with one visible choice
    // draws none.
    addChoice(selector, QStringLiteral("Short"));
    selector->setCurrentIndex(0);
    // The pane has no layout and is never shown, so the size is set by hand. At 150 pixels the
    // long title does not fit and has to be elided.
    selector->setGeometry(0, 0, 150, 24);
    pane.resize(150, 24);
    const QImage image = grabbed(&pane);

    const QPixmap arrow = QIcon(QStringLiteral(":/Style/Selector")).pixmap(18);
    // This fails first if the resource is not built into the test, because an icon from a missing
    // file yields an empty pixmap. The positions below rely on the 12 by 18 size.
    QCOMPARE(arrow.size(), QSize(12, 18));
    const int arrowLeft = direction == Qt::LeftToRight ? 150 - 12 : 0;
    QImage expected(12, 24, QImage::Format_ARGB32);
    expected.fill(ground);
    // The arrow is centred in the height: (24 - 18) / 2 = 3. The temporary painter ends with the
    // statement, so the image is complete when it is compared.
    QPainter(&expected).drawPixmap(0, 3, arrow);
    QCOMPARE(image.copy(arrowLeft, 0, 12, 24), expected);

    // The text keeps two pixels from the edge and a pixel from the arrow. Elided to its
    // space, it starts at the near edge: the left in left-to-right text, the right in
    // right-to-left text (where it loses its beginning instead of its end).
    auto columnHasInk = [&image, &ground](int x) {
        // A pixel counts as ink when it differs from the ground at all, so the faint edges of
        // antialiased letters are found too.
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != ground)
                return true;
        }
        return false;
    };
    // Gives columns 2 to 137 from left to right and 14 to 149 from right to left. Both spans have
    // the same length, 135, so the last check asks for more than 135 * 3 / 4 = 101 columns between
    // the first and the last ink.
    const int textFirst = direction == Qt::LeftToRight ? 2 : 12 + 2;
    const int textLast = direction == Qt::LeftToRight ? 150 - 12 - 1 : 149;
    int firstInk = -1;
    int lastInk = -1;
    // The scan begins two columns before the text's range, so ink that strays into the gap is
    // found. If there is no ink at all, firstInk stays -1 and fails the same check.
    for (int x = textFirst - 2; x <= textLast; ++x) {
        if (columnHasInk(x)) {
            lastInk = x;
            if (firstInk < 0)
                firstInk = x;
        }
    }
    QVERIFY2(firstInk >= textFirst && lastInk <= textLast,
             qPrintable(QStringLiteral("%1 %2").arg(firstInk).arg(lastInk)));
    // Letters may have blank columns of their own at the side, so the near edge is checked with a
    // margin and not to the pixel.
    if (direction == Qt::LeftToRight)
        QVERIFY(firstInk <= textFirst + 2);
    else
        QVERIFY(lastInk >= textLast - 6);
    // Most of the space carries text.
    QVERIFY(lastInk - firstInk > (textLast - textFirst) * 3 / 4);
}

void tst_SharedWidgets::selectorPopup()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *selector = new FOLSelector;
    layout->addWidget(selector);
    addChoice(selector, QStringLiteral("Words"));
    QAction *characters = addChoice(selector, QStringLiteral("Characters"));
    addChoice(selector, QStringLiteral("Pages"));
    selector->setCurrentAction(characters);
    // The menu lines up its current entry with the selector, so the entry for "Words" goes above
    // the selector. The window stands away from the screen's edges to leave room; near an edge
    // QMenu would move and the corner check would fail.
    window.setGeometry(200, 300, 300, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QMenu *menu = selector->findChild<QMenu *>();
    // This click is on the text, not the arrow: the whole selector opens the menu.
    QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->minimumWidth(), selector->width());
    QVERIFY(menu->width() >= selector->width());
    // The highlight starts on the current choice, which is why the arrow keys move from there in
    // selectorKeyboard.
    QCOMPARE(menu->activeAction(), characters);
    // The current choice opens over the selector's top-left corner.
    const QPoint corner = selector->mapToGlobal(QPoint(0, 0));
    QCOMPARE(menu->mapToGlobal(menu->actionGeometry(characters).topLeft()), corner);

    // A mouse choice in the menu becomes current, and the menu closes.
    QSignalSpy changed(selector, &FOLSelector::currentIndexChanged);
    QAction *pages = selector->actionAt(2);
    // The menu is a window of its own, so the click goes to it in its own coordinates, as
    // actionGeometry gives them.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(pages).center());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 2);
    QCOMPARE(selector->currentAction(), pages);
    QVERIFY(!menu->isVisible());
}

void tst_SharedWidgets::selectorKeyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("signalCount");

    QTest::newRow("down and return") << QList<int>{Qt::Key_Down, Qt::Key_Return} << 2 << 1;
    QTest::newRow("up and enter") << QList<int>{Qt::Key_Up, Qt::Key_Enter} << 0 << 1;
    QTest::newRow("return keeps the choice") << QList<int>{Qt::Key_Return} << 1 << 0;
    // Moving the highlight is not choosing: without Return or Enter the current index stays and no
    // signal is sent.
    QTest::newRow("escape changes nothing") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << 1 << 0;
    QTest::newRow("hidden choices are skipped")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << 4 << 1;
}

void tst_SharedWidgets::selectorKeyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);
    QFETCH(int, signalCount);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *selector = new FOLSelector;
    layout->addWidget(selector);
    for (const char *title : {"Words", "Characters", "Pages"})
        addChoice(selector, QString::fromLatin1(title));
    auto *hidden = new QAction(QStringLiteral("Hidden"), selector);
    hidden->setVisible(false);
    selector->addAction(hidden);
    addChoice(selector, QStringLiteral("Lines"));
    selector->setCurrentIndex(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The spy starts after setCurrentIndex(1), so that change is not counted and signalCount
    // covers the keys alone.
    QSignalSpy changed(selector, &FOLSelector::currentIndexChanged);
    selector->showPopup();
    QMenu *menu = selector->findChild<QMenu *>();
    QVERIFY(menu->isVisible());
    for (int key : keys)
        QTest::keyClick(menu, Qt::Key(key));
    // Each row ends with a key that closes the menu: Return, Enter or Escape.
    QVERIFY(!menu->isVisible());
    QCOMPARE(selector->currentIndex(), expected);
    QCOMPARE(changed.count(), signalCount);
}

void tst_SharedWidgets::selectorSizeFollowsItsFont()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    // Without margins the layout's size hint follows the selector's directly.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *selector = new FOLSelector;
    layout->addWidget(selector);
    QFont font = selector->font();
    font.setPointSize(10);
    selector->setFont(font);
    // The hint is measured from a fixed sample text and not from the choices; this selector has
    // none.
    QCOMPARE(selector->sizeHint(),
             QFontMetrics(font).boundingRect(QStringLiteral("Sample Text Selection")).size());
    const int smallHeight = layout->sizeHint().height();

    font.setPointSize(30);
    // A layout keeps the hints it has read, so the selector has to report the change when its font
    // is set. Otherwise the last check would still see the smaller height.
    selector->setFont(font);
    QCOMPARE(selector->sizeHint(),
             QFontMetrics(font).boundingRect(QStringLiteral("Sample Text Selection")).size());
    // The layout hears of the change.
    QVERIFY(layout->sizeHint().height() > smallHeight);
}

// Supplies main() with a QApplication and runs the private slots. The moc file is included because
// the class with Q_OBJECT is defined in this source file; without it the meta-object code would be
// missing at link time.
QTEST_MAIN(tst_SharedWidgets)
#include "tst_sharedwidgets.moc"
