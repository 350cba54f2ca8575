// The application style: what it changes for splitters, status bars, check boxes,
// list views and the full-screen window, and what it leaves to the style it wraps.
#include "folstatusbar.h"
#include "folstyle.h"
#include "folstyleoptionshadow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSplitter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// The style knows the full-screen window by class name only; this stands in for it as
// the window library builds it. It stays local to this test so that it never clashes
// with the real class in a library.
namespace {

// Q_OBJECT is what gives the class its own name in the meta-object. Without it the style would see
// a plain QWidget here, and the tool button test would compare the wrong drawing.
class FOLFullScreen : public QWidget
{
    Q_OBJECT
};

} // namespace

namespace {

// A new QImage holds undefined memory, so the fill is required. Starting from full transparency
// lets a test read alpha 0 as "nothing was drawn here".
QImage blankImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Qt keeps the separator's class private, so it has to be found by name through the meta-object.
// Returns the first one found, or null when the bar has none.
QWidget *separatorOf(QToolBar *bar)
{
    const QList<QWidget *> children = bar->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->inherits("QToolBarSeparator"))
            return child;
    }
    return nullptr;
}

bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace

// The cases share the two styles that initTestCase sets up. What the application style changes is
// compared with fixed values or drawings; what it should leave alone is compared with the wrapped
// style, asked directly with the same arguments.
class tst_Style : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void pixelMetric_data();
    void pixelMetric();
    void miniSplitterHandles();
    void statusBarLayout();
    void statusBarBackgroundIsGradient();
    void statusBarSeparatorIsOneDarkLine();

    void checkBoxIndicator_data();
    void checkBoxIndicator();
    void grabbedToggleShowsArrow();
    void statusBarCheckBoxTakesClicksOnItsLabel();

    void shadowBand_data();
    void shadowBand();
    void shadowUsesBaseColourAndRestoresPainter();
    void dropIndicatorInWrappingList();
    void fullScreenToolButtonShowsOnlyItsLabel();
    void menuTextsAreDrawnWhole_data();
    void menuTextsAreDrawnWhole();

private:
    // MiniSplitter is just a name in this enum, and make() builds a plain QSplitter for it. The
    // values travel through the data rows as int and are cast back in pixelMetric().
    enum Kind { NoWidget, PlainWidget, MiniSplitter, PlainSplitter, StatusBar, PlainToolBar };
    QWidget *make(Kind kind);

    QStyle *m_base = nullptr;    // the wrapped style, owned by the application style
    FOLStyle *m_style = nullptr; // the application style
    // Widgets from make() that wait to be deleted. The QPointers turn null if a widget goes away
    // earlier, so deleting the list's contents stays harmless then.
    QList<QPointer<QWidget>> m_made;
};

// Allows the enum to be stored in a QVariant, which a test data column needs. It has to stand at
// global scope, ahead of the first addColumn that uses the type.
Q_DECLARE_METATYPE(QStyle::PixelMetric)

// As start-up does: the style that runs wraps the application's current style.
void tst_Style::initTestCase()
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QPointer<QStyle> platform = QApplication::style();
    m_base = platform;
    m_style = new FOLStyle(platform);
    // The wrapping above has to come first. setStyle deletes the style it replaces if the
    // application still owns it, and wrapping has handed that ownership to m_style. The guarded
    // pointer would be null if this had gone wrong.
    QApplication::setStyle(m_style);
    QCOMPARE(QApplication::style(), static_cast<QStyle *>(m_style));
    // Replacing the application style must not delete the style that is now wrapped.
    QVERIFY(platform);
    QCOMPARE(m_style->baseStyle(), m_base);
}

QWidget *tst_Style::make(Kind kind)
{
    QWidget *widget = nullptr;
    switch (kind) {
    case NoWidget:
        // Nothing is added to m_made here, so the clean-up after such a row has nothing to delete.
        return nullptr;
    case PlainWidget:
        widget = new QWidget;
        break;
    case MiniSplitter:
        widget = new QSplitter;
        // The property is the sole difference from PlainSplitter below, so the two rows show that
        // the style goes by the property and not by the class.
        widget->setProperty("minisplitter", true);
        break;
    case PlainSplitter:
        widget = new QSplitter;
        break;
    case StatusBar:
        widget = new FOLStatusBar;
        break;
    case PlainToolBar:
        widget = new QToolBar;
        break;
    }
    m_made << widget;
    return widget;
}

void tst_Style::pixelMetric_data()
{
    QTest::addColumn<QStyle::PixelMetric>("metric");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("expected"); // -1: the wrapped style's value

    // The splitter rows come in a pair: with the property the width is 1, without it the wrapped
    // style decides.
    QTest::newRow("mini splitter handle") << QStyle::PM_SplitterWidth << int(MiniSplitter) << 1;
    QTest::newRow("plain splitter handle") << QStyle::PM_SplitterWidth << int(PlainSplitter) << -1;
    QTest::newRow("status bar item spacing") << QStyle::PM_ToolBarItemSpacing << int(StatusBar) << 0;
    QTest::newRow("tool bar item spacing") << QStyle::PM_ToolBarItemSpacing << int(PlainToolBar) << -1;
    QTest::newRow("status bar item margin") << QStyle::PM_ToolBarItemMargin << int(StatusBar) << 0;
    QTest::newRow("tool bar item margin") << QStyle::PM_ToolBarItemMargin << int(PlainToolBar) << -1;
    QTest::newRow("status bar separator") << QStyle::PM_ToolBarSeparatorExtent << int(StatusBar) << 1;
    QTest::newRow("tool bar separator") << QStyle::PM_ToolBarSeparatorExtent << int(PlainToolBar) << -1;
    QTest::newRow("status bar icons") << QStyle::PM_ToolBarIconSize << int(StatusBar) << 18;
    // The icon size of 32 holds for tool bars in general, and even when no widget is passed. The
    // status bar is the exception with 18, so the style has to tell a missing widget from a status
    // bar.
    QTest::newRow("tool bar icons") << QStyle::PM_ToolBarIconSize << int(PlainToolBar) << 32;
    QTest::newRow("tool bar icons without a widget") << QStyle::PM_ToolBarIconSize << int(NoWidget) << 32;
    QTest::newRow("small icons") << QStyle::PM_SmallIconSize << int(PlainWidget) << 18;
    QTest::newRow("large icons") << QStyle::PM_LargeIconSize << int(NoWidget) << 32;
    QTest::newRow("other metrics") << QStyle::PM_ButtonMargin << int(StatusBar) << -1;
}

void tst_Style::pixelMetric()
{
    QFETCH(QStyle::PixelMetric, metric);
    QFETCH(int, kind);
    QFETCH(int, expected);
    QWidget *widget = make(Kind(kind));
    if (kind != NoWidget)
        QVERIFY(widget);
    // The wrapped style gets the same widget, because a style may answer differently depending on
    // it.
    const int base = m_base->pixelMetric(metric, nullptr, widget);
    QCOMPARE(m_style->pixelMetric(metric, nullptr, widget), expected < 0 ? base : expected);
    // A failing QCOMPARE returns before this point. Its widget then stays in the list and is
    // deleted together with the next row's.
    qDeleteAll(m_made);
    m_made.clear();
}

void tst_Style::miniSplitterHandles()
{
    QSplitter mini;
    mini.setProperty("minisplitter", true);
    mini.addWidget(new QWidget);
    mini.addWidget(new QWidget);
    // No handle width was set, so QSplitter asks the style for it; this checks the metric through
    // the real widget.
    QCOMPARE(mini.handleWidth(), 1);
    QCOMPARE(mini.handle(1)->sizeHint(), QSize(1, 1));

    QSplitter plain;
    plain.addWidget(new QWidget);
    plain.addWidget(new QWidget);
    // The splitter itself is passed along, as QSplitter does when it asks the style.
    QCOMPARE(plain.handleWidth(), m_base->pixelMetric(QStyle::PM_SplitterWidth, nullptr, &plain));
    QVERIFY(plain.handle(1)->sizeHint() != QSize(1, 1));
}

void tst_Style::statusBarLayout()
{
    FOLStatusBar bar;
    QCOMPARE(bar.iconSize(), QSize(18, 18));
    QToolBar toolBar;
    QCOMPARE(toolBar.iconSize(), QSize(32, 32));

    // Items sit side by side without spacing; a separator takes one pixel.
    bar.setMovable(false);
    // The order of the calls is the order on the bar: first button, separator, second button. The
    // bar is not movable, so no drag handle takes up space in the row.
    QAction *first = bar.addAction("first");
    bar.addSeparator();
    QAction *second = bar.addAction("second");
    bar.resize(bar.sizeHint());
    // The bar is never shown, so the layout has to be run by hand before the positions mean
    // anything.
    bar.layout()->activate();
    QWidget *separator = separatorOf(&bar);
    QVERIFY(separator);
    QCOMPARE(separator->width(), 1);
    const QRect a = bar.widgetForAction(first)->geometry();
    const QRect b = bar.widgetForAction(second)->geometry();
    // QRect::right() is the last pixel inside the rectangle, so adding 1 gives the next free one.
    // The separator stands there, and the second button starts one pixel further on, which leaves
    // no room for spacing.
    QCOMPARE(separator->x(), a.right() + 1);
    QCOMPARE(b.left(), separator->x() + 1);
}

void tst_Style::statusBarBackgroundIsGradient()
{
    // Inside a window, as panes hold it: a bar that is a window of its own gets a frame.
    QWidget pane;
    FOLStatusBar bar(&pane);
    bar.setMovable(false);
    QPalette palette = bar.palette();
    const QColor window(120, 140, 160);
    palette.setColor(QPalette::Window, window);
    bar.setPalette(palette);
    bar.resize(120, 24);
    const QImage image = bar.grab().toImage();
    QCOMPARE(image.size(), QSize(120, 24));

    const QColor top = image.pixelColor(60, 0);
    const QColor bottom = image.pixelColor(60, 23);
    // lighter(120) raises the brightness by a fifth, here to about (144, 168, 192). The first row
    // already lies slightly inside the gradient, hence the tolerance of 4. The loop below then
    // asks that no row is lighter than the one above it.
    QVERIFY2(near(top, window.lighter(120), 4), qPrintable(top.name()));
    QVERIFY2(near(bottom, window, 4), qPrintable(bottom.name()));
    // Lighter all the way from top to bottom, with no frame line.
    for (int y = 1; y < 24; ++y)
        QVERIFY(image.pixelColor(60, y).lightness() <= image.pixelColor(60, y - 1).lightness());
}

void tst_Style::statusBarSeparatorIsOneDarkLine()
{
    FOLStatusBar bar;
    bar.addAction("a");
    bar.addSeparator();
    QWidget *separator = separatorOf(&bar);
    QVERIFY(separator);

    // Separators draw themselves through the bar they sit in.
    QStyleOption option;
    option.initFrom(separator);
    // With the odd width of 9 there is one middle column, x 4, and four clear columns on each side
    // of it.
    option.rect = QRect(0, 0, 9, 20);
    // An unusual colour, set in the option alone, shows that the style takes the line's colour
    // from the option's palette and not from the widget's.
    option.palette.setColor(QPalette::Dark, QColor(10, 200, 30));
    QImage image = blankImage(QSize(9, 20));
    QPainter painter(&image);
    // The widget passed is the bar and not the separator, since the bar is what marks this as a
    // status bar separator.
    m_style->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter,
                           separator->parentWidget());
    painter.end();

    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 9; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (x == 4)
                QCOMPARE(pixel, QColor(10, 200, 30));
            else
                QCOMPARE(pixel.alpha(), 0);
        }
    }
}

void tst_Style::checkBoxIndicator_data()
{
    QTest::addColumn<bool>("inStatusBar");
    QTest::addColumn<bool>("visibilityToggle");
    QTest::addColumn<bool>("checked");
    // The primitive that the wrapped style would have to be asked for to get the same picture.
    // Checked gives the arrow down and unchecked the arrow right, both for a status bar and for
    // the property; with neither, the box stays.
    QTest::addColumn<int>("drawnAs"); // the wrapped style's primitive

    QTest::newRow("checked in a status bar") << true << false << true << int(QStyle::PE_IndicatorArrowDown);
    QTest::newRow("unchecked in a status bar")
        << true << false << false << int(QStyle::PE_IndicatorArrowRight);
    QTest::newRow("checked visibility toggle") << false << true << true << int(QStyle::PE_IndicatorArrowDown);
    QTest::newRow("unchecked visibility toggle")
        << false << true << false << int(QStyle::PE_IndicatorArrowRight);
    QTest::newRow("plain check box") << false << false << true << int(QStyle::PE_IndicatorCheckBox);
}

void tst_Style::checkBoxIndicator()
{
    QFETCH(bool, inStatusBar);
    QFETCH(bool, visibilityToggle);
    QFETCH(bool, checked);
    QFETCH(int, drawnAs);

    FOLStatusBar bar;
    QWidget plainParent;
    // The parent alone decides whether the box counts as sitting in a status bar. It also owns the
    // box, so nothing has to be deleted here.
    auto *box = new QCheckBox("Synopsis", inStatusBar ? static_cast<QWidget *>(&bar) : &plainParent);
    if (visibilityToggle)
        box->setProperty("visibilityToggle", true);
    box->setChecked(checked);

    QStyleOptionButton option;
    option.initFrom(box);
    option.rect = QRect(0, 0, 16, 16);
    // initFrom copies general widget states such as enabled and focus but not the check mark, so
    // that has to be added by hand.
    option.state |= checked ? QStyle::State_On : QStyle::State_Off;

    QImage drawn = blankImage(QSize(16, 16));
    QPainter painter(&drawn);
    m_style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, box);
    painter.end();

    QImage expected = blankImage(QSize(16, 16));
    painter.begin(&expected);
    // Same option, same widget, different primitive: the two pictures match only if the
    // application style did no more than swap one primitive for the other.
    m_base->drawPrimitive(QStyle::PrimitiveElement(drawnAs), &option, &painter, box);
    painter.end();

    QCOMPARE(drawn, expected);
    // The arrows really differ from the box they replace.
    QImage box16 = blankImage(QSize(16, 16));
    painter.begin(&box16);
    m_base->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, box);
    painter.end();
    // For the plain box both sides are true, for the arrow rows both are false. Without this
    // check, two primitives that happened to look alike could pass as swapped.
    QCOMPARE(drawn == box16, drawnAs == int(QStyle::PE_IndicatorCheckBox));
}

// The platform style draws a check box through the application style, so the arrow
// shows on the real widget.
void tst_Style::grabbedToggleShowsArrow()
{
    QWidget parent;
    auto *toggle = new QCheckBox("Notes", &parent);
    toggle->setProperty("visibilityToggle", true);
    toggle->resize(toggle->sizeHint());
    auto *plain = new QCheckBox("Notes", &parent);
    // The same size as the toggle, so that the indicator rectangle computed for the toggle fits
    // this box as well.
    plain->resize(toggle->size());

    for (bool checked : {true, false}) {
        toggle->setChecked(checked);
        plain->setChecked(checked);

        QStyleOptionButton option;
        option.initFrom(toggle);
        option.state |= checked ? QStyle::State_On : QStyle::State_Off;
        // Asks the style where the indicator lies in the widget, so the test compares that part
        // and leaves the label out.
        const QRect indicator = m_style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toggle);
        QVERIFY(!indicator.isEmpty());

        // What the wrapped style draws as an arrow, on the widget's ground.
        QImage expected(indicator.size(), QImage::Format_ARGB32_Premultiplied);
        // The grab shows the arrow on the window's ground and not on transparency, so the expected
        // image has to start from the same colour.
        expected.fill(toggle->palette().color(QPalette::Window));
        QPainter painter(&expected);
        // The option keeps the indicator's place in widget coordinates, while the image is just as
        // large as the indicator. Shifting the painter brings the two together.
        painter.translate(-indicator.topLeft());
        option.rect = indicator;
        m_base->drawPrimitive(checked ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight,
                              &option, &painter, toggle);
        painter.end();

        const QImage grabbed = toggle->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(grabbed.copy(indicator), expected);
        const QImage plainGrab = plain->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The ordinary box at the same place has to look different, which shows that the arrow
        // comes from the property.
        QVERIFY(plainGrab.copy(indicator) != expected);
    }
}

void tst_Style::statusBarCheckBoxTakesClicksOnItsLabel()
{
    // The box is stretched to 300 pixels and clicked at x 290, far to the right of its text. It
    // starts unchecked, so a true result means that the click was taken. The wrapped style alone
    // limits clicks to the indicator and the text, as the second box shows.
    auto clickFarRight = [](QCheckBox *box) {
        box->resize(300, box->sizeHint().height());
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(290, box->height() / 2));
        return box->isChecked();
    };

    FOLStatusBar bar;
    auto *inBar = new QCheckBox("Synopsis", &bar);
    QVERIFY(clickFarRight(inBar));

    QWidget parent;
    auto *plain = new QCheckBox("Synopsis", &parent);
    QVERIFY(!clickFarRight(plain));
}

void tst_Style::shadowBand_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("radius");

    QTest::newRow("width 8, square corners") << 8 << 0;
    QTest::newRow("width 8, radius 10") << 8 << 10;
    QTest::newRow("width 4, square corners") << 4 << 0;
}

// A 100 by 50 rectangle at (20, 20) on a 140 by 90 picture.
void tst_Style::shadowBand()
{
    QFETCH(int, width);
    QFETCH(int, radius);
    const QRect rect(20, 20, 100, 50);

    FOLStyleOptionShadow option;
    // The rectangle covers 20 to 119 across and 20 to 69 down. The picture leaves 20 pixels around
    // it, enough for the widest shadow of 8 and for a clear strip beyond.
    option.rect = rect;
    option.shadowWidth = width;
    option.cornerRadius = radius;
    option.palette.setColor(QPalette::Base, QColor(200, 0, 0));

    QImage image = blankImage(QSize(140, 90));
    QPainter painter(&image);
    FOLStyle::drawShadow(&painter, option);
    painter.end();
    // The alpha value stands for the strength of the shadow: 0 is untouched and 255 solid. The
    // image is captured by reference, so the lambda reads what was painted above.
    auto alpha = [&image](int x, int y) { return image.pixelColor(x, y).alpha(); };

    const int midY = rect.center().y();
    const int midX = rect.center().x();
    // The inner rectangle, the rectangle shrunk by the radius, stays untouched.
    const QRect inner = rect.adjusted(radius, radius, -radius, -radius);
    // Steps of 7 sample the area without visiting each pixel. They can miss the last row and
    // column, so the two corners are checked separately below.
    for (int y = inner.top(); y <= inner.bottom(); y += 7) {
        for (int x = inner.left(); x <= inner.right(); x += 7)
            QCOMPARE(alpha(x, y), 0);
    }
    QCOMPARE(alpha(inner.left(), inner.top()), 0);
    QCOMPARE(alpha(inner.right(), inner.bottom()), 0);

    // Along each edge: solid next to the inner rectangle, fading over the shadow width,
    // nothing beyond it.
    const QList<QPair<QPoint, QPoint>> edges = {
        {QPoint(inner.left() - 1, midY), QPoint(-1, 0)},
        {QPoint(inner.right() + 1, midY), QPoint(1, 0)},
        {QPoint(midX, inner.top() - 1), QPoint(0, -1)},
        {QPoint(midX, inner.bottom() + 1), QPoint(0, 1)},
    };
    // Each entry holds the first shaded pixel beside the inner rectangle and the step that leads
    // outward from it. With radius 10 and width 8, the left edge starts at x 29.
    for (const auto &edge : edges) {
        const QPoint start = edge.first;
        const QPoint step = edge.second;
        QVERIFY2(alpha(start.x(), start.y()) >= 250, "solid next to the inner rectangle");
        // Solid through the radius band, up to the rectangle's own edge.
        if (radius > 0) {
            // With radius 10 this is 29 - 9 = 20, the rectangle's own left column, so the shadow
            // stays solid up to there and fades only outside.
            const QPoint atEdge = start + step * (radius - 1);
            QVERIFY(alpha(atEdge.x(), atEdge.y()) >= 250);
        }
        int previous = 255;
        // Alpha has to stay above 0 and may not rise on the way out. With radius 10 and width 8,
        // that covers x 29 down to 12.
        for (int i = 0; i < radius + width; ++i) {
            const QPoint p = start + step * i;
            QVERIFY2(alpha(p.x(), p.y()) > 0, qPrintable(QString("covered at %1,%2").arg(p.x()).arg(p.y())));
            QVERIFY(alpha(p.x(), p.y()) <= previous);
            previous = alpha(p.x(), p.y());
        }
        // One pixel past the end: 29 - 18 = 11, while the grown rectangle starts at 12.
        const QPoint beyond = start + step * (radius + width);
        QCOMPARE(alpha(beyond.x(), beyond.y()), 0);
    }

    // Rounded outer corners: the far corner of the grown rectangle stays clear, while
    // the point next to the rectangle's corner is shaded.
    const QRect outer = rect.adjusted(-width, -width, width, width);
    for (const QPoint &corner : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()})
        QCOMPARE(alpha(corner.x(), corner.y()), 0);
    // One pixel diagonally outside the corner still lies within the shadow, even with a radius of
    // 10, so rounding must not cut the shade back this far.
    QVERIFY(alpha(rect.left() - 1, rect.top() - 1) > 0);
    QVERIFY(alpha(rect.right() + 1, rect.bottom() + 1) > 0);
    if (radius > 0) {
        // The shape's own corners are rounded too: its corner point is lighter than the
        // middle of its edge.
        QVERIFY(alpha(rect.left(), rect.top()) < alpha(rect.left(), midY));
    }
}

void tst_Style::shadowUsesBaseColourAndRestoresPainter()
{
    FOLStyleOptionShadow option;
    option.rect = QRect(10, 10, 20, 20);
    // The half-transparent colour shows that the solid part of the shadow keeps the colour's own
    // alpha of 128 instead of becoming opaque.
    option.palette.setColor(QPalette::Base, QColor(0, 0, 255, 128));

    QImage image = blankImage(QSize(50, 50));
    QPainter painter(&image);
    // Hint, pen and brush are set to values that a fresh painter does not have, so the checks
    // after the call notice if drawShadow leaves its own behind.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::green, 3));
    painter.setBrush(Qt::yellow);
    FOLStyle::drawShadow(&painter, option);
    QVERIFY(painter.testRenderHint(QPainter::Antialiasing));
    QCOMPARE(painter.pen(), QPen(Qt::green, 3));
    QCOMPARE(painter.brush(), QBrush(Qt::yellow));
    painter.end();

    // The rectangle starts at x 10, so column 9 is the first one of the shadow, where it is at its
    // strongest.
    const QColor solid = image.pixelColor(9, 20);
    QVERIFY2(near(solid, QColor(0, 0, 255, 128), 2), qPrintable(QString::number(solid.alpha())));

    // A shadow of width 0 draws nothing.
    option.shadowWidth = 0;
    // The radius is set as well, because the band between the inner rectangle and the edge would
    // otherwise still be filled; a width of 0 has to suppress that too.
    option.cornerRadius = 5;
    QImage untouched = blankImage(QSize(50, 50));
    painter.begin(&untouched);
    FOLStyle::drawShadow(&painter, option);
    painter.end();
    QCOMPARE(untouched, blankImage(QSize(50, 50)));

    // A radius larger than the shape keeps the shadow within the grown rectangle.
    option.rect = QRect(15, 20, 20, 10);
    option.shadowWidth = 4;
    // Shrinking a 20 by 10 rectangle by 30 on each side would turn it inside out, to a width of 20
    // - 60 = -40. The drawing has to cope with that and stay within columns 11 to 38 and rows 16
    // to 33.
    option.cornerRadius = 30;
    QImage oversized = blankImage(QSize(50, 50));
    painter.begin(&oversized);
    FOLStyle::drawShadow(&painter, option);
    painter.end();
    const QRect grown = option.rect.adjusted(-4, -4, 4, 4);
    // Counting the shaded pixels keeps the test from passing on an empty picture, in which no
    // stray shade could be found either.
    int painted = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            if (oversized.pixelColor(x, y).alpha() == 0)
                continue;
            ++painted;
            QVERIFY2(grown.contains(x, y), qPrintable(QString("stray shade at %1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(painted > 0);

    // Made from another option, it takes that option's rectangle and palette.
    QStyleOption other;
    other.rect = QRect(1, 2, 3, 4);
    other.palette.setColor(QPalette::Base, Qt::magenta);
    const FOLStyleOptionShadow copied(other);
    QCOMPARE(copied.rect, other.rect);
    QCOMPARE(copied.palette.color(QPalette::Base), QColor(Qt::magenta));
    // Type and version are what qstyleoption_cast goes by to recognise an option, so building from
    // a plain QStyleOption must not take over that option's values. Width and radius start at
    // their defaults of 8 and 0.
    QCOMPARE(copied.type, 0xF01);
    QCOMPARE(copied.version, 1);
    QCOMPARE(copied.shadowWidth, 8);
    QCOMPARE(copied.cornerRadius, 0);
}

void tst_Style::dropIndicatorInWrappingList()
{
    QListView wrapping;
    wrapping.setViewMode(QListView::ListMode);
    wrapping.setWrapping(true);
    // Spacing is one of the conditions for the special indicator: at the end of the test the same
    // list with a spacing of 0 gives a different picture.
    wrapping.setSpacing(6);
    QListView plain;

    QStyleOption option;
    option.initFrom(&wrapping);
    // Highlight is green and Base red, so the box and its glow can be told apart by colour.
    option.palette.setColor(QPalette::Highlight, QColor(0, 120, 0));
    option.palette.setColor(QPalette::Base, QColor(255, 0, 0));
    option.rect = QRect(20, 20, 30, 20);

    auto paint = [&](const QWidget *view, const QRect &rect) {
        // Works on a copy, so changing the rectangle for one picture does not affect the option
        // used for the others.
        QStyleOption copy = option;
        copy.rect = rect;
        QImage image = blankImage(QSize(80, 70));
        QPainter painter(&image);
        m_style->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &copy, &painter, view);
        painter.end();
        return image;
    };

    // A box around the target in the highlight colour, glowing outward.
    const QImage box = paint(&wrapping, option.rect);
    QVERIFY(near(box.pixelColor(35, 20), QColor(0, 120, 0), 10));
    QVERIFY(near(box.pixelColor(20, 30), QColor(0, 120, 0), 10));
    // Three pixels above the box's top edge at y 20. More red than green means that the glow is
    // drawn in the Base colour, not in the highlight.
    const QColor glow = box.pixelColor(35, 17);
    QVERIFY2(glow.alpha() > 0 && glow.red() > glow.green(), qPrintable(glow.name(QColor::HexArgb)));
    // The middle stays clear, so the item under the indicator remains visible.
    QCOMPARE(box.pixelColor(35, 30).alpha(), 0);

    // Between two items: a line along the right edge.
    const QImage between = paint(&wrapping, QRect(40, 20, 0, 20));
    // A rectangle of width 0 at x 40 has its right() at 39, because QRect counts the last pixel
    // inside. The line may therefore fall on column 39 or 40, and either is accepted.
    QVERIFY(near(between.pixelColor(39, 30), QColor(0, 120, 0), 10) ||
            near(between.pixelColor(40, 30), QColor(0, 120, 0), 10));

    // Other list views keep the wrapped style's indicator.
    QImage expected = blankImage(QSize(80, 70));
    QPainter painter(&expected);
    m_base->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, &plain);
    painter.end();
    QCOMPARE(paint(&plain, option.rect), expected);
    // From here on the list no longer qualifies for the box, though nothing else about it has
    // changed.
    wrapping.setSpacing(0);
    QVERIFY(paint(&wrapping, option.rect) != box);
}

void tst_Style::fullScreenToolButtonShowsOnlyItsLabel()
{
    FOLFullScreen fullScreen;
    auto *inFullScreen = new QToolButton(&fullScreen);
    QWidget window;
    auto *elsewhere = new QToolButton(&window);

    QPixmap iconPixmap(16, 16);
    iconPixmap.fill(Qt::darkCyan);
    QStyleOptionToolButton option;
    // One option, taken from the full-screen button, serves both buttons. Any difference between
    // the two pictures therefore comes from the widget that the style is given.
    option.initFrom(inFullScreen);
    option.rect = QRect(0, 0, 40, 40);
    option.subControls = QStyle::SC_ToolButton;
    option.activeSubControls = QStyle::SC_ToolButton;
    option.features = QStyleOptionToolButton::None;
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    option.icon = QIcon(iconPixmap);
    option.iconSize = QSize(16, 16);
    // Pressed and raised is the state in which a tool button normally shows its panel most
    // clearly, so a panel left behind in full screen would be noticed.
    option.state |= QStyle::State_Sunken | QStyle::State_Raised | QStyle::State_Enabled;

    auto paint = [&](const QToolButton *button) {
        QImage image = blankImage(QSize(40, 40));
        QPainter painter(&image);
        m_style->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, button);
        painter.end();
        return image;
    };

    // The label alone, drawn as checked rather than pressed, inside the frame width.
    QStyleOptionToolButton label = option;
    // The expected label swaps the pressed state for the checked one. Leaving Sunken set would let
    // the wrapped style draw it as pressed, for instance with a shifted icon.
    label.state &= ~QStyle::State_Sunken;
    label.state |= QStyle::State_On;
    // The label has to keep clear of the frame although none is drawn, so its rectangle is reduced
    // by the frame width on each side.
    const int frame = m_style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, inFullScreen);
    label.rect = m_style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, inFullScreen)
                     .adjusted(frame, frame, -frame, -frame);
    QImage expected = blankImage(QSize(40, 40));
    QPainter painter(&expected);
    m_style->drawControl(QStyle::CE_ToolButtonLabel, &label, &painter, inFullScreen);
    painter.end();

    const QImage bare = paint(inFullScreen);
    QCOMPARE(bare, expected);
    QCOMPARE(bare.pixelColor(1, 1).alpha(), 0); // no panel, no bevel

    // Elsewhere a pressed tool button keeps its panel.
    const QImage normal = paint(elsewhere);
    QVERIFY(normal != bare);
    // Column 1 at half height is far from the 16-pixel icon in the middle of 40, so ink there
    // belongs to the panel.
    QVERIFY(normal.pixelColor(1, 20).alpha() > 0);
}

void tst_Style::menuTextsAreDrawnWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");

    // In a menu text a single & marks the next letter as the mnemonic and && stands for one
    // visible ampersand. The rows mix both, since measuring the text wrongly would make its entry
    // too narrow.
    QTest::newRow("ampersand after the mnemonic") << "&Comments && Annotations" << QString();
    QTest::newRow("mnemonic after the ampersand") << "Comments && &Annotations" << QString();
    QTest::newRow("ampersand, no mnemonic") << "Comments && Annotations" << QString();
    QTest::newRow("several ampersands") << "&A && B && C && D && E && F" << QString();
    QTest::newRow("ampersand and a shortcut") << "&Replace && Find"
                                              << "Ctrl+Shift+R";
    QTest::newRow("mnemonic only") << "&Files..." << QString();
}

// The text as the widest entry of its menu: drawn there, it shows as it does
// with room to spare.
void tst_Style::menuTextsAreDrawnWhole()
{
    QFETCH(QString, text);
    QFETCH(QString, shortcut);

    QMenu menu;
    // A much shorter entry, so that the text under test decides the menu's width.
    menu.addAction(QStringLiteral("&Up"));
    QAction *action = menu.addAction(text);
    action->setShortcut(QKeySequence(shortcut));
    // Gives the menu the size it asks for itself, which leaves the widest entry no spare room.
    menu.adjustSize();
    // Taken before the menu is widened. The extra width does not move the rows up or down, so the
    // same rectangle serves both pictures.
    const QRect row = menu.actionGeometry(action);
    QImage fitted(menu.size(), QImage::Format_RGB32);
    menu.render(&fitted);

    // The same menu with 120 pixels to spare, in which the text has no reason to be cut or
    // shortened.
    menu.setFixedWidth(menu.width() + 120);
    QImage roomy(menu.size(), QImage::Format_RGB32);
    menu.render(&roomy);

    // The text's part of the row, from the row's start (left of where a
    // shortcut stands).
    const int textWidth = menu.fontMetrics().boundingRect(QRect(), Qt::TextShowMnemonic, text).width();
    // The end of the row is left out when it lies beyond the text, because a shortcut there moves
    // along with the menu's width. qMin keeps the rectangle within the narrower row, so both
    // copies have the same size and lie inside their pictures.
    const QRect textPart(row.left(), row.top(), qMin(row.width(), textWidth + 40), row.height());
    QCOMPARE(fitted.copy(textPart), roomy.copy(textPart));
}

QTEST_MAIN(tst_Style)
#include "tst_style.moc"
