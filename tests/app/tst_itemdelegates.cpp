// The single-item view, the progress-bar delegate and the colour-swatch delegate:
// their geometry and pixels, and what real clicks and double-clicks do to them.
#include "folcolordialog.h"
#include "folcoloritemdelegate.h"
#include "folicon.h"
#include "folsingleitemview.h"
#include "folstyle.h"
#include "folstyleditemdelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTest>

namespace {

// Marks pixels that nothing has painted. paintValue fills its image with it and the single-item
// test uses it as the ground colour, so it must differ from the colours that the delegates paint.
const QColor sentinel(255, 0, 255);

// Paints each item as a solid block of its decoration colour, and keeps what it was
// asked to paint.
class BlockDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Mutable because paint is const in the base class. The view test clears it before each grab,
    // and so can tell how many items one painting asked for and with which rectangle.
    mutable QList<QPair<QModelIndex, QRect>> painted;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The call is recorded before the colour is looked up, so an item without a colour is
        // counted as well. The colour comes from Qt::BackgroundRole, where blockModel stores it.
        painted << qMakePair(index, option.rect);
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
    }
};

// selectedIndexes is protected in the view classes. The using declaration makes it callable from
// the tests without changing what it does.
class OpenSingleItemView : public FOLSingleItemView
{
public:
    using FOLSingleItemView::selectedIndexes;
};

// Whether the list shows a title editor.
bool editorOpen(const QAbstractItemView &view)
{
    const QList<QLineEdit *> editors = view.findChildren<QLineEdit *>();
    for (const QLineEdit *editor : editors) {
        // A closed editor is deleted later, from the event loop, and can still be found as a child
        // of the view for a while. Only a visible one counts as open.
        if (editor->isVisible())
            return true;
    }
    return false;
}

// A double-click as the window system delivers it: press, release, and a second press
// that the application turns into a double-click.
void doubleClick(QAbstractItemView &view, Qt::MouseButton button, const QPoint &inViewport)
{
    // The events go to the native window and not straight to the widget, so the application finds
    // the target and forms the double-click itself. The point is therefore given in window
    // coordinates, and the view must have been shown, since it has no window handle before that.
    QTest::mouseDClick(view.window()->windowHandle(), button, Qt::NoModifier,
                       view.viewport()->mapTo(view.window(), inViewport));
}

// Makes the protected initStyleOption callable, so that the text can be checked without painting.
class ShareDelegate : public FOLStyledItemDelegate
{
public:
    using FOLStyledItemDelegate::initStyleOption;
};

// Builds three rows: 0 is red, 1 is green and 2 is blue. The model belongs to the parent passed
// in, so callers that pass their view do not delete it.
QStandardItemModel *blockModel(QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    for (const QColor &color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        auto *item = new QStandardItem(color.name());
        item->setData(color, Qt::BackgroundRole);
        model->appendRow(item);
    }
    return model;
}

// The delegate's painting of one value into a picture of the given size.
QImage paintValue(const QVariant &value, const QSize &size, const QPalette &palette)
{
    QStandardItemModel model;
    auto *item = new QStandardItem;
    // QStandardItem keeps the edit and the display value as one, so the delegate finds the value
    // under either role. The variant's type is kept as well, which matters because a double
    // becomes a bar and an int stays text.
    item->setData(value, Qt::EditRole);
    model.appendRow(item);

    QImage image(size, QImage::Format_ARGB32);
    image.fill(sentinel);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.palette = palette;
    // Enabled but not selected: a selected item could bring in a background in the Highlight
    // colour, from which the bar's fill is derived. No widget is set, so the painting relies on
    // the application style from initTestCase.
    option.state = QStyle::State_Enabled;
    FOLStyledItemDelegate delegate;
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

// Gives each part of the bar its own colour: Text is the outline, Base the empty part, and the
// fill is a lighter or darker shade of Highlight.
QPalette barPalette(const QColor &highlight)
{
    QPalette palette;
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, highlight);
    return palette;
}

} // namespace

// The tests compare exact pixels and positions, and so depend on the style set once in
// initTestCase. The answer that stands in for the colour dialog is shared by the whole program,
// and cleanup takes it away after each test and each data row.
class tst_ItemDelegates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void singleItemViewGeometry();
    void singleItemViewPaintsOnlyTheCurrentItem();
    void singleItemViewClicksYieldTheCurrentIndex_data();
    void singleItemViewClicksYieldTheCurrentIndex();

    void shareHidesItsNumber_data();
    void shareHidesItsNumber();
    void shareBar_data();
    void shareBar();
    void shareBarFill_data();
    void shareBarFill();
    void shareBarInAView();

    void colorDoubleClick_data();
    void colorDoubleClick();
    void colorDialogCancelled();

private:
    QStandardItemModel *labelModel(QObject *parent);
};

void tst_ItemDelegates::initTestCase()
{
    // A fixed base style keeps metrics and painting from following the desktop on which the tests
    // run. QApplication takes ownership of the style.
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_ItemDelegates::cleanup()
{
    // The answers are lambdas that refer to local variables of a test. They must be gone once it
    // returns, and cleanup runs even when a failed check has ended the test early.
    FOLColorDialog::setAnswer(nullptr);
}

void tst_ItemDelegates::singleItemViewGeometry()
{
    OpenSingleItemView view;
    QStandardItemModel *model = blockModel(&view);
    view.setModel(model);
    view.resize(160, 90);
    const QModelIndex first = model->index(0, 0);
    const QModelIndex second = model->index(1, 0);
    // The middle row is made current so that both Up and Down would have a row to move to in an
    // ordinary list. Only then does the key test below say something.
    view.setCurrentIndex(second);

    QCOMPARE(view.visualRect(second), QRect(0, 0, 160, 90));
    // An item that is not current has no place in the view, which is expressed by an empty
    // rectangle and not by one outside the visible area.
    QCOMPARE(view.visualRect(first), QRect());
    // It never scrolls.
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
    view.scrollTo(first);
    QCOMPARE(view.currentIndex(), second);

    // The current index is kept out of the selected ones, so nothing is ever dragged.
    view.selectionModel()->select(second, QItemSelectionModel::Select);
    // The selection model still holds the current index as selected. It is the view's own
    // selectedIndexes that leaves it out, while the other selected index passes through two lines
    // further down.
    QVERIFY(view.selectionModel()->isSelected(second));
    QCOMPARE(view.selectedIndexes(), QModelIndexList());
    view.selectionModel()->select(first, QItemSelectionModel::Select);
    QCOMPARE(view.selectedIndexes(), QModelIndexList{first});

    // The keys that move elsewhere leave the current item where it is.
    view.show();
    // Waits until the window is really on the screen before keys are sent to the view.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown})
        QTest::keyClick(&view, key);
    QCOMPARE(view.currentIndex(), second);
}

void tst_ItemDelegates::singleItemViewPaintsOnlyTheCurrentItem()
{
    FOLSingleItemView view;
    view.setFrameShape(QFrame::NoFrame);
    auto *delegate = new BlockDelegate(&view);
    view.setItemDelegate(delegate);
    QPalette palette = view.palette();
    // The view fills its empty area with the Base colour, so giving that role the marker colour
    // makes unpainted ground recognisable in the grabbed image.
    palette.setColor(QPalette::Base, sentinel);
    view.setPalette(palette);
    view.resize(120, 80);

    // No model, and then no current index: nothing is painted over the ground.
    auto onlyGround = [&view] {
        const QImage image = view.grab().toImage();
        // Every seventh pixel is enough here, because any item painted would be a solid block over
        // the view. At 120 by 80 this reads 18 columns and 12 rows, 216 pixels in all.
        for (int y = 0; y < image.height(); y += 7) {
            for (int x = 0; x < image.width(); x += 7) {
                if (image.pixelColor(x, y) != sentinel)
                    return false;
            }
        }
        return true;
    };
    QVERIFY(onlyGround());
    QStandardItemModel *model = blockModel(&view);
    view.setModel(model);
    // Setting a model must leave the current index invalid. If the view chose a row by itself, the
    // next check would not cover the state it is meant for.
    QVERIFY(!view.currentIndex().isValid());
    QVERIFY(onlyGround());
    QVERIFY(delegate->painted.isEmpty());

    // The current item fills the whole view.
    for (int row : {2, 0}) {
        // Emptied for each row, so that the checks on size and first entry below describe this
        // row's painting alone.
        delegate->painted.clear();
        view.setCurrentIndex(model->index(row, 0));
        const QImage image = view.grab().toImage();
        const QColor expected = model->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
        for (const QPoint &p : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 79), QPoint(119, 79), QPoint(60, 40)})
            QCOMPARE(image.pixelColor(p), expected);
        // Exactly one call means that the other two rows were not painted first and then covered,
        // which the pixels alone could not show.
        QCOMPARE(delegate->painted.size(), 1);
        QCOMPARE(delegate->painted.first().first, model->index(row, 0));
        QCOMPARE(delegate->painted.first().second, QRect(0, 0, 120, 80));
    }
}

void tst_ItemDelegates::singleItemViewClicksYieldTheCurrentIndex_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::newRow("top left corner") << QPoint(0, 0);
    QTest::newRow("middle") << QPoint(100, 60);
    // The view is 200 by 120 and has no frame, so this is the last pixel that still belongs to it.
    QTest::newRow("bottom right corner") << QPoint(199, 119);
}

void tst_ItemDelegates::singleItemViewClicksYieldTheCurrentIndex()
{
    QFETCH(QPoint, point);
    FOLSingleItemView view;
    view.setFrameShape(QFrame::NoFrame);
    QStandardItemModel *model = blockModel(&view);
    view.setModel(model);
    view.resize(200, 120);
    view.setCurrentIndex(model->index(2, 0));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QCOMPARE(view.indexAt(point), model->index(2, 0));
    // A point far outside the view still gives the current item: indexAt answers without regard to
    // position, even though -40 and 500 lie beyond the edges.
    QCOMPARE(view.indexAt(QPoint(-40, 500)), model->index(2, 0));
    QSignalSpy clicked(&view, &QAbstractItemView::clicked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(clicked.count(), 1);
    // The click must report row 2, the current one. A view that worked out rows from positions
    // could name row 0 for a click at the top.
    QCOMPARE(clicked.at(0).at(0).value<QModelIndex>(), model->index(2, 0));
    QCOMPARE(view.currentIndex(), model->index(2, 0));
}

void tst_ItemDelegates::shareHidesItsNumber_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("a share of one half") << QVariant(0.5) << QString();
    // The type decides, not the number: an int of 1 keeps its text, while a double is taken as a
    // share and loses it.
    QTest::newRow("a whole number") << QVariant(1) << QStringLiteral("1");
    QTest::newRow("text") << QVariant(QStringLiteral("Draft")) << QStringLiteral("Draft");
}

void tst_ItemDelegates::shareHidesItsNumber()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setData(value, Qt::EditRole);
    model.appendRow(item);

    ShareDelegate delegate;
    QStyleOptionViewItem option;
    // initStyleOption is where the delegate turns the value into the text to be drawn. An empty
    // text here is what keeps the number from being painted along with the bar.
    delegate.initStyleOption(&option, model.index(0, 0));
    QCOMPARE(option.text, text);
}

void tst_ItemDelegates::shareBar_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("share");
    QTest::addColumn<int>("barTop");
    QTest::addColumn<int>("barHeight");
    QTest::addColumn<int>("fillWidth");

    // A 100-pixel wide item: the bar runs from 5 to 94, 90 pixels, outlined one pixel
    // further right and down.
    QTest::newRow("half, 25 pixels high") << 25 << 0.5 << 8 << 10 << 45;
    // 90 times 0.254 is 22.86, so 22 tells cutting from rounding, which would give 23.
    QTest::newRow("a quarter cut to whole pixels") << 25 << 0.254 << 8 << 10 << 22;
    QTest::newRow("full") << 25 << 1.0 << 8 << 10 << 90;
    QTest::newRow("beyond full") << 25 << 2.0 << 8 << 10 << 90;
    QTest::newRow("nothing yet") << 25 << 0.0 << 8 << 10 << 0;
    QTest::newRow("below nothing") << 25 << -0.5 << 8 << 10 << 0;
    // NaN compares false with every number, so limiting a share to 0 and 1 does not by itself
    // settle what happens to it. The bar must stay empty.
    QTest::newRow("not a number") << 25 << qQNaN() << 8 << 10 << 0;
    QTest::newRow("11 pixels high") << 11 << 0.5 << 5 << 2 << 45;
    QTest::newRow("tall rows keep a slim bar") << 60 << 0.5 << 25 << 10 << 45;
    QTest::newRow("low rows keep two pixels") << 6 << 0.5 << 2 << 2 << 45;
}

void tst_ItemDelegates::shareBar()
{
    QFETCH(int, height);
    QFETCH(double, share);
    QFETCH(int, barTop);
    QFETCH(int, barHeight);
    QFETCH(int, fillWidth);

    const QColor highlight(20, 40, 120);
    // 20, 40, 120 is a dark colour, and a dark highlight is lightened for the fill. shareBarFill
    // covers the other case.
    const QColor fill = highlight.lighter(150);
    const QImage image = paintValue(share, QSize(100, height), barPalette(highlight));

    // The fill, from the bar's left edge.
    const int middle = barTop + barHeight / 2;
    int filled = 0;
    // Counts the unbroken run of fill colour from column 5. Reading along the middle row keeps
    // clear of the outline above and below, and the run ends at the first pixel of another colour.
    while (filled < 100 && image.pixel(5 + filled, middle) == fill.rgb())
        ++filled;
    QCOMPARE(filled, fillWidth);
    // Where the fill ends, the bar shows its ground, up to its outline.
    if (fillWidth == 0)
        QCOMPARE(image.pixelColor(5, middle), QColor(Qt::black));
    if (fillWidth < 90) {
        // With no fill, column 5 shows the outline and the ground starts at column 6, hence the
        // qMax. With a fill of 45, columns 5 to 49 are filled and column 50 is the first one of
        // the ground.
        QCOMPARE(image.pixelColor(qMax(6, 5 + fillWidth), middle), QColor(Qt::white));
        QCOMPARE(image.pixelColor(94, middle), QColor(Qt::white));
    }
    // The right outline lies at column 95, one beyond the bar's last column, and stays visible
    // even when the bar is full. Columns 4 and 96 must be untouched, so nothing is painted outside
    // it.
    QCOMPARE(image.pixelColor(95, middle), QColor(Qt::black));
    QCOMPARE(image.pixelColor(4, middle), sentinel);
    QCOMPARE(image.pixelColor(96, middle), sentinel);

    // Height: the outline's top, the bar's rows, and its bottom outline below them.
    const int x = fillWidth > 0 ? 6 : 50;
    QCOMPARE(image.pixelColor(x, barTop - 1), sentinel);
    // Only tested for being painted, because the first row can show either the fill or the
    // outline.
    QVERIFY(image.pixelColor(x, barTop) != sentinel);
    // For a top of 8 and a height of 10 the bar takes rows 8 to 17, its lower outline is row 18,
    // and row 19 must be untouched.
    QCOMPARE(image.pixelColor(x, barTop + barHeight), QColor(Qt::black));
    QCOMPARE(image.pixelColor(x, barTop + barHeight + 1), sentinel);
}

void tst_ItemDelegates::shareBarFill_data()
{
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<bool>("lighter");
    QTest::newRow("dark highlight") << QColor(30, 60, 140) << true;
    QTest::newRow("light highlight") << QColor(170, 200, 250) << false;
}

void tst_ItemDelegates::shareBarFill()
{
    QFETCH(QColor, highlight);
    QFETCH(bool, lighter);
    const QImage image = paintValue(0.5, QSize(100, 25), barPalette(highlight));
    // Column 20 and row 12 lie inside the fill, which at one half covers columns 5 to 49 and rows
    // 8 to 17.
    const QColor fill = image.pixelColor(20, 12);
    // lighter(150) raises the brightness by half, taking 30, 60, 140 to about 45, 90, 210.
    // darker(200) halves it, taking 170, 200, 250 to about 85, 100, 125. In both cases the fill
    // moves away from the highlight towards the middle, and so stays apart from it.
    QCOMPARE(fill.rgb(), (lighter ? highlight.lighter(150) : highlight.darker(200)).rgb());
    QCOMPARE(fill.lightness() > highlight.lightness(), lighter);
}

// In a real list: the bar takes the number's place; a whole number stays a number.
void tst_ItemDelegates::shareBarInAView()
{
    QStandardItemModel model;
    auto *share = new QStandardItem;
    share->setData(0.75, Qt::EditRole);
    auto *number = new QStandardItem;
    number->setData(7, Qt::EditRole);
    model.appendRow(share);
    model.appendRow(number);

    QListView view;
    // A view does not own its delegate, so the delegate gets the view as its parent. The model
    // lives on the stack above the view and is destroyed after it.
    view.setItemDelegate(new FOLStyledItemDelegate(&view));
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(30, 60, 140));
    view.setPalette(palette);
    view.setModel(&model);
    view.resize(200, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The viewport is grabbed and not the whole view, so that the rectangles from visualRect fit
    // the image without an offset for the frame.
    const QImage image = view.viewport()->grab().toImage();
    const QColor fill = QColor(30, 60, 140).lighter(150);
    auto count = [&image](const QRect &rect, const QColor &color) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                n += image.pixel(x, y) == color.rgb();
        }
        return n;
    };
    const QRect shareRow = view.visualRect(model.index(0, 0));
    const QRect numberRow = view.visualRect(model.index(1, 0));
    const int barWidth = shareRow.width() - 10;
    const int barHeight = qBound(2, shareRow.height() - 10, 10);
    // Every filled pixel is counted, so a gap or a stray pixel in the fill colour fails the test.
    // A row 190 wide and 20 high would have a bar of 180 by 10, of which 135 columns are filled,
    // giving 1350 pixels.
    QCOMPARE(count(shareRow, fill), int(barWidth * 0.75) * barHeight);
    QCOMPARE(count(numberRow, fill), 0);
    QVERIFY(count(numberRow, Qt::black) > 0); // the "7"
}

// Builds a list with an id in Qt::UserRole, the colour in the role after it, and the swatch as
// decoration. Row 0 has neither colour nor swatch. Row 2 holds its colour inside a FOLIcon and not
// as a QColor, so both forms that the delegate must read are present.
QStandardItemModel *tst_ItemDelegates::labelModel(QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    auto add = [model](int id, const QString &title, const QVariant &color, const QColor &swatch) {
        auto *item = new QStandardItem(title);
        item->setData(id, Qt::UserRole);
        item->setData(color, Qt::UserRole + 1);
        if (swatch.isValid())
            item->setData(colorSwatchIcon(swatch, false).icon, Qt::DecorationRole);
        model->appendRow(item);
    };
    add(-1, QStringLiteral("No Label"), QVariant(), QColor());
    add(1, QStringLiteral("Concept of a chapter to come"), QColor(Qt::red), Qt::red);
    add(2, QStringLiteral("First draft of the story so far"),
        QVariant::fromValue(colorSwatchIcon(Qt::blue, false)), Qt::blue);
    add(3, QStringLiteral("Unlabelled colour"), QColor(Qt::darkGreen), Qt::darkGreen);
    return model;
}

void tst_ItemDelegates::colorDoubleClick_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("onSwatch");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("squareSwatches");
    QTest::addColumn<QColor>("asked"); // invalid: the dialog must not open

    // The button travels through the table as an int and is turned back into a Qt::MouseButton
    // just before the click.
    const int left = Qt::LeftButton;
    QTest::newRow("swatch of a colour row") << 1 << true << left << false << QColor(Qt::red);
    QTest::newRow("swatch of a row holding an icon record") << 2 << true << left << false << QColor(Qt::blue);
    QTest::newRow("square swatches") << 3 << true << left << true << QColor(Qt::darkGreen);
    QTest::newRow("text of a row") << 1 << false << left << false << QColor();
    QTest::newRow("swatch of the row without label") << 0 << true << left << false << QColor();
    QTest::newRow("right button") << 1 << true << int(Qt::RightButton) << false << QColor();
}

void tst_ItemDelegates::colorDoubleClick()
{
    QFETCH(int, row);
    QFETCH(bool, onSwatch);
    QFETCH(int, button);
    QFETCH(bool, squareSwatches);
    QFETCH(QColor, asked);

    QListView view;
    QStandardItemModel *model = labelModel(&view);
    auto *delegate = new FOLColorItemDelegate(&view);
    delegate->setSquareSwatches(squareSwatches);
    QCOMPARE(delegate->squareSwatches(), squareSwatches);
    view.setItemDelegate(delegate);
    view.setModel(model);
    // With this trigger, a double-click that the delegate does not take opens the title editor.
    // That makes an absent editor a sign that the click was consumed.
    view.setEditTriggers(QAbstractItemView::DoubleClicked);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));

    QList<QColor> questions;
    QList<QWidget *> parents;
    const QColor chosen(200, 150, 20);
    // Stands in for the colour dialog, which would otherwise wait for a user. It records the
    // starting colour and the parent it was given, and answers with a colour that no row of the
    // model has.
    FOLColorDialog::setAnswer([&](const QColor &initial, QWidget *parent, const QString &, auto) {
        questions << initial;
        parents << parent;
        return chosen;
    });

    // The swatch lies at the row's left; the title takes the rest of it.
    const QModelIndex index = model->index(row, 0);
    const QRect rowRect = view.visualRect(index);
    const int iconSize = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    // The swatch is hit in its centre: 4 pixels of margin and half the icon, which is 12 from the
    // left for an icon of 16. The other point, 120 from the left, lies well past the swatch.
    const QPoint point = onSwatch ? QPoint(rowRect.left() + 4 + iconSize / 2, rowRect.center().y())
                                  : QPoint(rowRect.left() + 120, rowRect.center().y());
    const QVariant colorBefore = index.data(Qt::UserRole + 1);
    doubleClick(view, Qt::MouseButton(button), point);

    if (!asked.isValid()) {
        QCOMPARE(questions.size(), 0);
        // Besides the missing question, the stored colour must be unchanged, which rules out a
        // delegate that wrote a colour without asking.
        QCOMPARE(index.data(Qt::UserRole + 1), colorBefore);
        // A double-click on a row's text edits its title, as in any list.
        if (button == Qt::LeftButton)
            QVERIFY(editorOpen(view));
        return;
    }
    QCOMPARE(questions, QList<QColor>{asked});
    QCOMPARE(parents, QList<QWidget *>{&view});
    // The colour is read back as a QColor in each case, also for the row that held a FOLIcon
    // before the click.
    QCOMPARE(index.data(Qt::UserRole + 1).value<QColor>(), chosen);
    const QIcon swatch = index.data(Qt::DecorationRole).value<QIcon>();
    // Equal cache keys show that the decoration is the shared swatch for this colour and shape. A
    // round swatch would have another key when square ones are asked for.
    QCOMPARE(swatch.cacheKey(), colorSwatchIcon(chosen, squareSwatches).icon.cacheKey());
    // The double-click went to the colour, not to the title.
    QVERIFY(!editorOpen(view));

    // The new swatch shows in the list.
    view.selectionModel()->clear();
    const QImage image = view.viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(point).rgb(), chosen.rgb());
}

void tst_ItemDelegates::colorDialogCancelled()
{
    QListView view;
    QStandardItemModel *model = labelModel(&view);
    view.setItemDelegate(new FOLColorItemDelegate(&view));
    view.setModel(model);
    view.setEditTriggers(QAbstractItemView::DoubleClicked);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    int asked = 0;
    // An invalid colour is what the delegate receives when the user cancels. The counter shows
    // that the question was asked at all, so that an unchanged row is not simply the result of a
    // click that missed.
    FOLColorDialog::setAnswer([&asked](const QColor &, QWidget *, const QString &, auto) {
        ++asked;
        return QColor();
    });
    // Listening for dataChanged is stricter than comparing values: writing the old colour back
    // over itself would be noticed too.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    const QModelIndex index = model->index(1, 0);
    const QRect rowRect = view.visualRect(index);
    // 12 is the 4 pixels of margin plus half of an icon 16 wide, the same point that
    // colorDoubleClick works out from the style.
    const QPoint swatch(rowRect.left() + 12, rowRect.center().y());
    const qint64 iconBefore = index.data(Qt::DecorationRole).value<QIcon>().cacheKey();
    doubleClick(view, Qt::LeftButton, swatch);

    QCOMPARE(asked, 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(index.data(Qt::UserRole + 1).value<QColor>(), QColor(Qt::red));
    QCOMPARE(index.data(Qt::DecorationRole).value<QIcon>().cacheKey(), iconBefore);
    // Consumed all the same: the title editor did not open either.
    QVERIFY(!editorOpen(view));
}

QTEST_MAIN(tst_ItemDelegates)
#include "tst_itemdelegates.moc"
