/*
 * Checks a stacked tab bar through its public calls, its signals, synthetic mouse events and the
 * pixels it paints. Most tests start from a small fixture holding two tabs, the second current,
 * and compare rows, current index and visible count after each change. Signal spies are attached
 * only once the starting state is set, so they record just the step under test. Tests that click,
 * grab pixels or ask whether a button is visible first show the bar and wait until it is exposed.
 */
#include "closebutton.h"
#include "foltabbar.h"

#include <QImage>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

// The binder's stacked tab bar: rows, hiding, closing, choosing with the mouse
// and what a writer sees of a tab.
class tst_TabBar : public QObject
{
    Q_OBJECT
private slots:
    void currentTabTakesTheBottomRow();
    void hidingTheCurrentTabChoosesTheLastVisible();
    void choosingAHiddenTabShowsIt();
    void closeButtonHidesItsTab();
    void closableFollowsTheStyleSide();
    void mouseChoosesWhereReleased_data();
    void mouseChoosesWhereReleased();
    void heightFollowsTheVisibleTabs();
    void heldTabIsShaded();
    void longTextStopsBeforeTheButton();
};

namespace {

// "Binder" and "Search Results", both shown, the second current.
struct TwoTabs
{
    FOLTabBar bar;
    TwoTabs()
    {
        // Tab rectangles depend on the width, so it is fixed here: the mouse and row tests then
        // work from a known layout.
        bar.resize(240, 60);
        bar.insertTab(0, QStringLiteral("Binder"));
        bar.insertTab(1, QStringLiteral("Search Results"));
        bar.setCurrentIndex(1);
    }
    // The rows start 4 pixels down, so with rows 21 high a tab whose top is 25 gives (25 - 4) / 21
    // = 1, the second row. It means something only for a visible tab, since a hidden one has an
    // empty rectangle.
    int rowOf(int index) const { return (bar.tabRect(index).top() - 4) / bar.rowHeight(); }
    QPoint centreOf(int index) const { return bar.tabRect(index).center(); }
};

} // namespace

void tst_TabBar::currentTabTakesTheBottomRow()
{
    TwoTabs tabs;
    // The current tab is the lower of the two rows; choosing the other swaps them, though the
    // indexes stay as inserted.
    QCOMPARE(tabs.rowOf(0), 0);
    QCOMPARE(tabs.rowOf(1), 1);
    tabs.bar.setCurrentIndex(0);
    QCOMPARE(tabs.rowOf(1), 0);
    QCOMPARE(tabs.rowOf(0), 1);

    // Every tab spans the bar between its slanted sides.
    const QRect rect = tabs.bar.tabRect(0);
    const int s = tabs.bar.slant();
    QCOMPARE(rect.left(), s + 5);
    // QRect::right() is the last pixel inside, hence the - 1. With a slant of 9 in the 240 wide
    // bar, the tab runs from x = 14 to x = 225.
    QCOMPARE(rect.right(), tabs.bar.width() - 1 - (s + 5));
    QCOMPARE(rect.height(), tabs.bar.rowHeight());
    QCOMPARE(tabs.bar.tabAt(tabs.centreOf(1)), 1);
    // This point is left of the tabs and above the first row, so it belongs to neither tab.
    QCOMPARE(tabs.bar.tabAt(QPoint(1, 1)), -1);
}

void tst_TabBar::hidingTheCurrentTabChoosesTheLastVisible()
{
    FOLTabBar bar;
    bar.resize(240, 80);
    for (int i = 0; i < 3; ++i)
        bar.insertTab(i, QStringLiteral("Tab %1").arg(i));
    bar.setCurrentIndex(1);
    QSignalSpy current(&bar, &FOLTabBar::currentChanged);
    QSignalSpy count(&bar, &FOLTabBar::visibleCountChanged);

    bar.setTabVisible(1, false);
    // Tabs 0 and 2 are both still visible; the later one wins.
    QCOMPARE(bar.currentIndex(), 2);
    // takeFirst() also removes the record, so what the spies hold further down comes from later
    // steps.
    QCOMPARE(current.takeFirst().at(0).toInt(), 2);
    QCOMPARE(count.takeFirst().at(0).toInt(), 2);
    QVERIFY(bar.tabRect(1).isEmpty());
    QCOMPARE(bar.tabAt(bar.tabRect(2).center()), 2);

    bar.setTabVisible(2, false);
    bar.setTabVisible(0, false);
    QCOMPARE(bar.currentIndex(), -1);
    // Tab 0 becomes current between the two calls, so the last record is the one that tells of no
    // tab being left.
    QCOMPARE(current.last().at(0).toInt(), -1);
    QCOMPARE(count.last().at(0).toInt(), 0);
    // Unchanged or out of range: nothing.
    count.clear();
    bar.setTabVisible(0, false);
    bar.setTabVisible(7, true);
    QCOMPARE(count.count(), 0);
}

void tst_TabBar::choosingAHiddenTabShowsIt()
{
    TwoTabs tabs;
    tabs.bar.setTabVisible(1, false);
    QCOMPARE(tabs.bar.currentIndex(), 0);
    QSignalSpy count(&tabs.bar, &FOLTabBar::visibleCountChanged);
    QSignalSpy current(&tabs.bar, &FOLTabBar::currentChanged);

    tabs.bar.setCurrentIndex(1);
    // Whoever shows the bar only for two visible tabs hears of the second.
    QCOMPARE(count.count(), 1);
    QCOMPARE(count.first().at(0).toInt(), 2);
    QCOMPARE(current.count(), 1);
    QVERIFY(tabs.bar.isTabVisible(1));
    // The tab shown again also takes the bottom row, as a current tab does.
    QCOMPARE(tabs.rowOf(1), 1);
}

void tst_TabBar::closeButtonHidesItsTab()
{
    TwoTabs tabs;
    tabs.bar.setTabClosable(1, true);
    // The style decides which side the close button stands on, so the test asks it instead of
    // assuming the right.
    const int side = tabs.bar.style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, &tabs.bar);
    auto *button = qobject_cast<CloseButton *>(tabs.bar.tabButton(1, side));
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), &tabs.bar);
    QCOMPARE(button->toolTip(), QStringLiteral("Close Tab"));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    tabs.bar.show();
    // A child widget reports itself visible only while its parent is shown, so without this the
    // isVisible() checks below would say nothing about the tab.
    QVERIFY(QTest::qWaitForWindowExposed(&tabs.bar));
    // Centred in the bottom row, at the tab's edge.
    const QRect rect = tabs.bar.tabRect(1);
    QVERIFY(rect.contains(button->geometry()));
    QCOMPARE(button->y(), rect.top() + (rect.height() - button->height()) / 2);

    QSignalSpy count(&tabs.bar, &FOLTabBar::visibleCountChanged);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!tabs.bar.isTabVisible(1));
    QCOMPARE(count.count(), 1);
    QCOMPARE(count.first().at(0).toInt(), 1);
    QCOMPARE(tabs.bar.currentIndex(), 0);
    QVERIFY(!button->isVisible());

    // Shown again, the tab keeps its button.
    tabs.bar.setCurrentIndex(1);
    // The same pointer is used as before the click, so the button must have been hidden with its
    // tab, not deleted.
    QVERIFY(button->isVisible());
}

void tst_TabBar::closableFollowsTheStyleSide()
{
    TwoTabs tabs;
    const int side = tabs.bar.style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, &tabs.bar);
    tabs.bar.setTabClosable(0, true);
    // QPointer turns null when the widget is destroyed, which lets the test watch for the deletion
    // without touching freed memory.
    QPointer<QWidget> button = tabs.bar.tabButton(0, side);
    QVERIFY(button);
    // The two sides are numbered 0 and 1, so 1 - side is the opposite one.
    QVERIFY(!tabs.bar.tabButton(0, 1 - side));
    QVERIFY(!tabs.bar.tabButton(5, side));

    tabs.bar.setTabClosable(0, false);
    QVERIFY(!tabs.bar.tabButton(0, side));
    QVERIFY(button); // deleted later, not in the middle of its own click
    // The deferred deletion needs the event loop, which QTRY_VERIFY keeps running while it waits.
    QTRY_VERIFY(!button);

    // A replaced button goes the same way.
    auto *first = new QWidget;
    tabs.bar.setTabButton(1, FOLTabBar::LeftSide, first);
    QCOMPARE(first->parentWidget(), &tabs.bar);
    QPointer<QWidget> watched = first;
    tabs.bar.setTabButton(1, FOLTabBar::LeftSide, new QWidget);
    QTRY_VERIFY(!watched);
}

// Tab 1 is current at the start of each row, so an expected 0 means the mouse chose a tab and an
// expected 1 means nothing changed.
void tst_TabBar::mouseChoosesWhereReleased_data()
{
    QTest::addColumn<int>("pressOn"); // -1: outside every tab
    QTest::addColumn<int>("releaseOn");
    QTest::addColumn<int>("current");

    QTest::newRow("click the other tab") << 0 << 0 << 0;
    QTest::newRow("press on one, release on the other") << 1 << 0 << 0;
    QTest::newRow("press outside, release on a tab") << -1 << 0 << 0;
    // The press alone must not choose: tab 0 is pressed, yet tab 1 stays current.
    QTest::newRow("press on a tab, release outside") << 0 << -1 << 1;
}

void tst_TabBar::mouseChoosesWhereReleased()
{
    QFETCH(int, pressOn);
    QFETCH(int, releaseOn);
    QFETCH(int, current);

    TwoTabs tabs;
    tabs.bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs.bar));
    const QPoint outside(2, 1);
    const QPoint press = pressOn < 0 ? outside : tabs.centreOf(pressOn);
    // Both points are taken before the press, because choosing a tab moves the rows.
    const QPoint release = releaseOn < 0 ? outside : tabs.centreOf(releaseOn);
    QTest::mousePress(&tabs.bar, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseRelease(&tabs.bar, Qt::LeftButton, Qt::NoModifier, release);
    QCOMPARE(tabs.bar.currentIndex(), current);
}

void tst_TabBar::heightFollowsTheVisibleTabs()
{
    TwoTabs tabs;
    const int h = tabs.bar.rowHeight();
    // Room for the taller of close icon and text line, plus 4. With 16 and 17 the row is 21, the
    // slant 42 / 5 + 1 = 9, and the bar 46 high for two tabs or 25 for one.
    QCOMPARE(h, qMax(tabs.bar.style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight),
                     tabs.bar.fontMetrics().lineSpacing()) +
                    4);
    QCOMPARE(tabs.bar.slant(), 2 * h / 5 + 1);
    QCOMPARE(tabs.bar.minimumSizeHint().height(), 2 * h + 4);
    QCOMPARE(tabs.bar.sizeHint(), tabs.bar.minimumSizeHint());
    tabs.bar.setTabVisible(0, false);
    QCOMPARE(tabs.bar.minimumSizeHint().height(), h + 4);
    // Fixed makes a layout hold the bar to its hint, so its height changes with the number of
    // visible tabs.
    QCOMPARE(tabs.bar.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void tst_TabBar::heldTabIsShaded()
{
    TwoTabs tabs;
    QPalette palette = tabs.bar.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    tabs.bar.setPalette(palette);
    tabs.bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs.bar));
    // A point inside the upper tab, clear of its text and outline.
    const QRect upper = tabs.bar.tabRect(0);
    const QPoint probe(upper.right() - 6, upper.center().y());

    // Compared as rgb(), since two QColors also differ by colour model and by their 16-bit
    // components, which a grabbed 8-bit pixel does not keep.
    QCOMPARE(tabs.bar.grab().toImage().pixelColor(probe).rgb(), QColor(Qt::white).rgb());
    QTest::mousePress(&tabs.bar, Qt::LeftButton, Qt::NoModifier, tabs.centreOf(0));
    QCOMPARE(tabs.bar.grab().toImage().pixelColor(probe).rgb(), QColor(Qt::white).darker(120).rgb());
    // Moved off the tab with the button held, it is plain again.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 1), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The event names no button as changed but the left one as held, which is what a drag looks
    // like. sendEvent() delivers it before returning, so the next grab shows its effect.
    QApplication::sendEvent(&tabs.bar, &move);
    QCOMPARE(tabs.bar.grab().toImage().pixelColor(probe).rgb(), QColor(Qt::white).rgb());
    QTest::mouseRelease(&tabs.bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 1));
    // Released outside, the press on tab 0 has chosen nothing.
    QCOMPARE(tabs.bar.currentIndex(), 1);
}

void tst_TabBar::longTextStopsBeforeTheButton()
{
    FOLTabBar bar;
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    bar.setPalette(palette);
    bar.resize(200, 40);
    bar.insertTab(0, QStringLiteral("A very long title that cannot fit in the tab at all"));
    // A button that paints nothing: whatever is dark beside it is text.
    auto *button = new QWidget;
    button->resize(40, 10);
    // The button's 40 pixels are set beforehand, as the text has to end short of that width.
    bar.setTabButton(0, FOLTabBar::RightSide, button);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    const QImage image = bar.grab().toImage();
    const QRect rect = bar.tabRect(0);
    int textRight = -1;
    // The scan stays 2 pixels inside the tab so that its outline is not taken for text. Only
    // pixels darker than mid grey count, which passes over the palest edges of the letters.
    for (int y = rect.top() + 2; y <= rect.bottom() - 2; ++y) {
        for (int x = rect.left() + 2; x < rect.right() - 1; ++x) {
            if (image.pixelColor(x, y).lightness() < 128)
                textRight = qMax(textRight, x);
        }
    }
    // Without this, a bar that drew no text would leave textRight at -1 and pass the check below.
    QVERIFY(textRight > rect.left() + 10); // some text was drawn
    // With a slant of 9 the tab's right edge is x = 185 in the 200 wide bar, so text may reach 185
    // - 2 - 40 = 143 at most.
    QVERIFY2(textRight <= rect.right() - 2 - button->width(),
             qPrintable(QStringLiteral("text reaches x=%1").arg(textRight)));
}

QTEST_MAIN(tst_TabBar)
#include "tst_tabbar.moc"
