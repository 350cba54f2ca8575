// The ruler above a text editor, driven with the mouse as a writer drives it:
// markers dragged, tabs added and dragged away, the scale drawn in the chosen
// unit, and every edit landing in the editor's paragraph format as an undo step.
// Mouse events go through the window system layer, so that held buttons,
// double-clicks, grabs and context menus behave as on a desktop.
#define QTEST_QPA_MOUSE_HANDLING

#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folruler.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "rtfreopen.h"

#include <QApplication>
#include <QDataStream>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using Tabs = QList<QTextOption::Tab>;

// A ruler above an editor, in a shown window, as the document view has
// them. The first paragraph has indents and a tab; the others none.
struct RulerWindow
{
    FOLTextDocument document;
    QWidget window;
    FOLRuler *ruler = nullptr;
    FOLTextEdit *edit = nullptr;
    int H = 16;

    RulerWindow()
    {
        document.setPlainText(QStringLiteral("First paragraph\nSecond paragraph\nThird paragraph"));
        QTextBlockFormat format;
        // The first line at 10, the others at 30.
        format.setTextIndent(-20);
        format.setProperty(LeftIndentProperty, 30.0);
        format.setProperty(RightIndentProperty, 15.0);
        format.setTabPositions({QTextOption::Tab(100, QTextOption::LeftTab)});
        QTextCursor(&document).setBlockFormat(format);
        document.clearUndoRedoStacks();

        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        ruler = new FOLRuler(&window);
        edit = new FOLTextEdit(&window);
        layout->addWidget(ruler);
        layout->addWidget(edit);
        edit->setTextDocument(&document);
        ruler->setTextEdit(edit);
        window.resize(640, 300);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the ruler's window was not exposed");
        H = ruler->sizeHint().height() - ruler->fontMetrics().height() - ruler->fontMetrics().descent() - 1;
    }
    QTextBlockFormat firstFormat() const { return document.firstBlock().blockFormat(); }
    // A point in the marker strip, x points from the text's left edge.
    QPoint at(qreal fromText, int y) const { return QPoint(int(ruler->documentMargin() + fromText), y); }
};

class tst_Ruler : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void doubleClickAddsSnappedLeftTab_data();
    void doubleClickAddsSnappedLeftTab();
    void draggingMarkers_data();
    void draggingMarkers();
    void tabDraggedOffTheRuler_data();
    void tabDraggedOffTheRuler();
    void contextMenuAddsTabs_data();
    void contextMenuAddsTabs();
    void followsTheEditor();
    void followsThePreferences();
    void scaleInTheChosenUnit_data();
    void scaleInTheChosenUnit();
    void markersWithoutAnEditor();
    void droppedMarkerData_data();
    void droppedMarkerData();
    void editsSurviveRtf();
    void nestedListSurvivesReopening();
};

void tst_Ruler::init()
{
    FOLOptions *options = applicationOptions();
    options->setString(FOLSettings::RulerSnap, QStringLiteral("0in"));
    options->setString(FOLSettings::RulerMeasure, QStringLiteral("1in"));
    options->setReal(FOLSettings::TextMargin, 20.0);
    QCoreApplication::processEvents();
}

void tst_Ruler::doubleClickAddsSnappedLeftTab_data()
{
    QTest::addColumn<QString>("snap");
    QTest::addColumn<int>("x");        // widget x of the pointer
    QTest::addColumn<qreal>("tab");    // the new tab's position; -1 for none
    QTest::addColumn<bool>("inScale"); // below the marker strip

    // The text's left edge is at 20; the ruler is 640 wide.
    QTest::newRow("53 from the edge snaps down to 36") << "36pt" << 73 << 36.0 << false;
    QTest::newRow("55 from the edge snaps up to 72") << "36pt" << 75 << 72.0 << false;
    QTest::newRow("an exact half goes down") << "36pt" << 74 << 36.0 << false;
    QTest::newRow("left of the text's edge gives 0") << "36pt" << 5 << 0.0 << false;
    QTest::newRow("beyond the last whole step gives that step") << "36pt" << 635 << 612.0 << false;
    QTest::newRow("half an inch") << "0.5in" << 20 + 60 << 72.0 << false;
    QTest::newRow("no snapping keeps the point") << "0in" << 73 << 53.0 << false;
    QTest::newRow("a snap that does not parse means none") << "3 furlongs" << 73 << 53.0 << false;
    QTest::newRow("no snapping stops at the ruler's end") << "0in" << 639 << 619.0 << false;
    QTest::newRow("in the scale below the markers nothing") << "0in" << 73 << -1.0 << true;
}

void tst_Ruler::doubleClickAddsSnappedLeftTab()
{
    QFETCH(QString, snap);
    QFETCH(int, x);
    QFETCH(qreal, tab);
    QFETCH(bool, inScale);

    applicationOptions()->setString(FOLSettings::RulerSnap, snap);
    RulerWindow w;
    QCOMPARE(w.ruler->width(), 640);
    QSignalSpy edited(w.ruler, &FOLRuler::tabPositionsEdited);

    const int y = inScale ? w.H : 4;
    QTest::mouseDClick(w.ruler, Qt::LeftButton, {}, QPoint(x, y));

    const Tabs tabs = w.firstFormat().tabPositions();
    if (tab < 0) {
        QCOMPARE(edited.count(), 0);
        QCOMPARE(tabs.size(), 1);
        return;
    }
    QCOMPARE(edited.count(), 1);
    QCOMPARE(tabs.size(), 2);
    const QTextOption::Tab added = tabs.at(tab < 100 ? 0 : 1);
    QCOMPARE(added.position, tab);
    QCOMPARE(added.type, QTextOption::LeftTab);
    QCOMPARE(added.delimiter, QChar());
    QCOMPARE(w.ruler->tabPositions(), tabs);
    // Only the paragraph at the cursor.
    QVERIFY(w.document.lastBlock().blockFormat().tabPositions().isEmpty());
}

using PressPoint = std::function<QPoint(const RulerWindow &)>;
using Check = std::function<QVariant(const QTextBlockFormat &)>;
Q_DECLARE_METATYPE(PressPoint)
Q_DECLARE_METATYPE(Check)

void tst_Ruler::draggingMarkers_data()
{
    QTest::addColumn<PressPoint>("press");
    QTest::addColumn<int>("to"); // widget x of the release
    QTest::addColumn<Check>("value");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<QByteArray>("changed"); // the ruler's signals, Changed and Edited
    QTest::addColumn<QByteArray>("edited");

    // Where the first line starts: the text indent counts from the left indent.
    const Check textIndent = [](const QTextBlockFormat &f) {
        return QVariant(f.doubleProperty(LeftIndentProperty) + f.textIndent());
    };
    const Check left = [](const QTextBlockFormat &f) {
        return QVariant(f.doubleProperty(LeftIndentProperty));
    };
    const Check right = [](const QTextBlockFormat &f) {
        return QVariant(f.doubleProperty(RightIndentProperty));
    };
    const Check tabs = [](const QTextBlockFormat &f) {
        QVariantList positions;
        for (const QTextOption::Tab &tab : f.tabPositions())
            positions << tab.position;
        return QVariant(positions);
    };

    QTest::newRow("first-line indent")
        << PressPoint([](const RulerWindow &w) { return w.at(10, 3); }) << 140 << textIndent << QVariant(10.0)
        << QVariant(120.0) << QByteArray(SIGNAL(firstIndentPositionChanged(qreal)))
        << QByteArray(SIGNAL(firstIndentPositionEdited(qreal)));
    QTest::newRow("left indent") << PressPoint([](const RulerWindow &w) { return w.at(30, w.H - 2); }) << 100
                                 << left << QVariant(30.0) << QVariant(80.0)
                                 << QByteArray(SIGNAL(leftIndentPositionChanged(qreal)))
                                 << QByteArray(SIGNAL(leftIndentPositionEdited(qreal)));
    // The right indent counts from the text's right edge: page width minus
    // both margins minus where the marker lands.
    QTest::newRow("right indent") << PressPoint([](const RulerWindow &w) {
        return QPoint(int(w.ruler->pageWidth() - w.ruler->documentMargin() - 15), w.H - 2);
    }) << 400 << right << QVariant(15.0)
                                  << QVariant() << QByteArray(SIGNAL(rightIndentPositionChanged(qreal)))
                                  << QByteArray(SIGNAL(rightIndentPositionEdited(qreal)));
    QTest::newRow("tab") << PressPoint([](const RulerWindow &w) { return w.at(100, w.H - 2); }) << 250 << tabs
                         << QVariant(QVariantList{100.0}) << QVariant(QVariantList{230.0})
                         << QByteArray(SIGNAL(tabPositionsChanged(QList<QTextOption::Tab>)))
                         << QByteArray(SIGNAL(tabPositionsEdited(QList<QTextOption::Tab>)));
    QTest::newRow("tab released where it was")
        << PressPoint([](const RulerWindow &w) { return w.at(100, w.H - 2); }) << 120 << tabs
        << QVariant(QVariantList{100.0}) << QVariant(QVariantList{100.0})
        << QByteArray(SIGNAL(tabPositionsChanged(QList<QTextOption::Tab>)))
        << QByteArray(SIGNAL(tabPositionsEdited(QList<QTextOption::Tab>)));
}

void tst_Ruler::draggingMarkers()
{
    QFETCH(PressPoint, press);
    QFETCH(int, to);
    QFETCH(Check, value);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    QFETCH(QByteArray, changed);
    QFETCH(QByteArray, edited);

    RulerWindow w;
    QVERIFY(w.ruler->pageWidth() > 400);
    if (!after.isValid()) // the right indent
        after = w.ruler->pageWidth() - 2 * w.ruler->documentMargin() - (to - w.ruler->documentMargin());
    QCOMPARE(value(w.firstFormat()), before);

    QSignalSpy changedSpy(w.ruler, changed.constData());
    QSignalSpy editedSpy(w.ruler, edited.constData());
    QSignalSpy indicator(w.ruler, &FOLRuler::rulerIndicatorChanged);
    QSignalSpy cleared(w.ruler, &FOLRuler::rulerIndicatorCleared);

    const QPoint from = press(w);
    QTest::mousePress(w.ruler, Qt::LeftButton, {}, from);
    QCOMPARE(w.ruler->indicatorPosition(), from.x() - w.ruler->documentMargin());
    QCOMPARE(editedSpy.count(), 0);
    if (to != from.x()) {
        QTest::mouseMove(w.ruler, QPoint((from.x() + to) / 2, from.y()));
        QTest::mouseMove(w.ruler, QPoint(to, from.y() + 3));
        QCOMPARE(indicator.count(), 2);
        QCOMPARE(indicator.last().at(0).toReal(), to - w.ruler->documentMargin());
    }
    QTest::mouseRelease(w.ruler, Qt::LeftButton, {}, QPoint(to, from.y() + 3));

    QCOMPARE(changedSpy.count(), 1);
    QCOMPARE(editedSpy.count(), 1);
    QCOMPARE(cleared.count(), 0);
    QCOMPARE(w.ruler->indicatorPosition(), -1.0);
    QCOMPARE(value(w.firstFormat()), after);
    QCOMPARE(value(w.document.findBlockByNumber(1).blockFormat()), value(QTextBlockFormat()));

    // One undo step brings the paragraph back, and the ruler follows it.
    w.edit->undo();
    QCOMPARE(value(w.firstFormat()), before);
    QVERIFY(!w.document.isUndoAvailable());
    w.edit->moveCursor(QTextCursor::Start);
    QCOMPARE(w.ruler->firstIndentPosition(), 10.0);
    QCOMPARE(w.ruler->leftIndentPosition(), 30.0);
    QCOMPARE(w.ruler->rightIndentPosition(), 15.0);
    QCOMPARE(w.ruler->tabPositions().size(), 1);
    QCOMPARE(w.ruler->tabPositions().at(0).position, 100.0);
}

void tst_Ruler::tabDraggedOffTheRuler_data()
{
    QTest::addColumn<bool>("backIn");
    QTest::newRow("released below the ruler: deleted") << false;
    QTest::newRow("brought back before the release: moved") << true;
}

void tst_Ruler::tabDraggedOffTheRuler()
{
    QFETCH(bool, backIn);
    RulerWindow w;
    QTextBlockFormat format = w.firstFormat();
    format.setTabPositions(
        {QTextOption::Tab(100, QTextOption::LeftTab), QTextOption::Tab(200, QTextOption::RightTab)});
    w.edit->textCursor().setBlockFormat(format);
    w.document.clearUndoRedoStacks();
    QCOMPARE(w.ruler->tabPositions().size(), 2);

    QSignalSpy indicator(w.ruler, &FOLRuler::rulerIndicatorChanged);
    QSignalSpy cleared(w.ruler, &FOLRuler::rulerIndicatorCleared);
    QTest::mousePress(w.ruler, Qt::LeftButton, {}, w.at(200, w.H - 2));
    // Down into the editor: the tab leaves the ruler.
    QTest::mouseMove(w.ruler, w.at(200, w.ruler->height() + 40));
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(w.ruler->indicatorPosition(), -1.0);
    QTest::mouseMove(w.ruler, w.at(150, w.ruler->height() + 60));
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(indicator.count(), 0);
    if (backIn) {
        QTest::mouseMove(w.ruler, w.at(150, w.H - 2));
        QCOMPARE(indicator.count(), 1);
        QCOMPARE(w.ruler->indicatorPosition(), 150.0);
        QTest::mouseRelease(w.ruler, Qt::LeftButton, {}, w.at(150, w.H - 2));
    } else {
        QTest::mouseRelease(w.ruler, Qt::LeftButton, {}, w.at(150, w.ruler->height() + 60));
    }
    QCOMPARE(cleared.count(), 1); // a release clears nothing further

    const Tabs tabs = w.firstFormat().tabPositions();
    if (backIn) {
        QCOMPARE(tabs.size(), 2);
        QCOMPARE(tabs.at(0).position, 100.0);
        QCOMPARE(tabs.at(1).position, 150.0);
        QCOMPARE(tabs.at(1).type, QTextOption::RightTab);
    } else {
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs.at(0).position, 100.0);
    }
    w.edit->undo();
    QCOMPARE(w.firstFormat().tabPositions().size(), 2);
    QCOMPARE(w.firstFormat().tabPositions().at(1).position, 200.0);
}

void tst_Ruler::contextMenuAddsTabs_data()
{
    QTest::addColumn<int>("entry"); // -1: the menu is closed
    QTest::addColumn<int>("type");
    QTest::newRow("Add Left Tab") << 0 << int(QTextOption::LeftTab);
    QTest::newRow("Add Center Tab") << 1 << int(QTextOption::CenterTab);
    QTest::newRow("Add Right Tab") << 2 << int(QTextOption::RightTab);
    QTest::newRow("Add Decimal Tab") << 3 << int(QTextOption::DelimiterTab);
    QTest::newRow("closed without a choice") << -1 << -1;
}

void tst_Ruler::contextMenuAddsTabs()
{
    QFETCH(int, entry);
    QFETCH(int, type);
    applicationOptions()->setString(FOLSettings::RulerSnap, QStringLiteral("10pt"));
    RulerWindow w;
    QTRY_COMPARE(w.ruler->snap(), 10.0);

    auto *menu = w.ruler->findChild<QMenu *>();
    QVERIFY(menu);
    // Asked for in the scale, away from every marker: 233 from the edge, 230 snapped.
    QTest::mouseClick(w.ruler, Qt::RightButton, {}, w.at(233, w.ruler->height() - 3));
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Add Left Tab"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("Add Center Tab"));
    QCOMPARE(actions.at(2)->text(), QStringLiteral("Add Right Tab"));
    QCOMPARE(actions.at(3)->text(), QStringLiteral("Add Decimal Tab"));
    if (entry < 0)
        QTest::keyClick(menu, Qt::Key_Escape);
    else
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions.at(entry)).center());
    QTRY_VERIFY(!menu->isVisible());

    const Tabs tabs = w.firstFormat().tabPositions();
    if (entry < 0) {
        QCOMPARE(tabs.size(), 1);
        return;
    }
    QCOMPARE(tabs.size(), 2);
    QCOMPARE(tabs.at(1).position, 230.0);
    QCOMPARE(int(tabs.at(1).type), type);
    QCOMPARE(tabs.at(1).delimiter, QLatin1Char('.'));
}

void tst_Ruler::followsTheEditor()
{
    RulerWindow w;
    QTextBlockFormat second;
    second.setTextIndent(-12);
    second.setProperty(LeftIndentProperty, 36.0);
    second.setTabPositions(
        {QTextOption::Tab(300, QTextOption::CenterTab), QTextOption::Tab(50, QTextOption::RightTab)});
    QTextCursor(w.document.findBlockByNumber(1)).setBlockFormat(second);

    QSignalSpy first(w.ruler, &FOLRuler::firstIndentPositionChanged);
    QSignalSpy left(w.ruler, &FOLRuler::leftIndentPositionChanged);
    QSignalSpy right(w.ruler, &FOLRuler::rightIndentPositionChanged);
    QSignalSpy tabs(w.ruler, &FOLRuler::tabPositionsChanged);
    QSignalSpy edited(w.ruler, &FOLRuler::tabPositionsEdited);

    QTest::keyClick(w.edit, Qt::Key_Down);
    QCOMPARE(w.ruler->firstIndentPosition(), 24.0);
    QCOMPARE(w.ruler->leftIndentPosition(), 36.0);
    QCOMPARE(w.ruler->rightIndentPosition(), 0.0);
    QCOMPARE(w.ruler->tabPositions().size(), 2);
    QCOMPARE(w.ruler->tabPositions().at(0).position, 50.0); // sorted
    QCOMPARE(first.count(), 1);
    QCOMPARE(left.count(), 1);
    QCOMPARE(right.count(), 1);
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(edited.count(), 0); // following the editor edits nothing

    // The same format again: nothing to tell.
    w.ruler->reflectFormat(w.document.findBlockByNumber(1).blockFormat());
    QCOMPARE(first.count() + left.count() + right.count() + tabs.count(), 4);

    // The page width follows the editor's wrap width, the offset its scrolling.
    QCOMPARE(w.ruler->pageWidth(), w.document.pageSize().width());
    w.edit->setLineWrapColumnOrWidth(420);
    QTRY_COMPARE(w.ruler->pageWidth(), 420.0);
    w.edit->setLineWrapMode(QTextEdit::NoWrap);
    QTextCursor(w.document.lastBlock()).insertText(QString(400, QLatin1Char('x')));
    QTRY_VERIFY(w.edit->horizontalScrollBar()->maximum() > 100);
    w.edit->horizontalScrollBar()->setValue(80);
    QCOMPARE(w.ruler->horizontalOffset(), 80);
    // Scrolled, the pointer lands 80 points further into the text.
    QCOMPARE(w.ruler->snappedPosition(100), 160.0);

    // Another editor: the first one no longer reaches the ruler, nor the
    // ruler it.
    FOLTextDocument otherText;
    otherText.setPlainText(QStringLiteral("Other"));
    FOLTextEdit other;
    other.setTextDocument(&otherText);
    w.ruler->setTextEdit(&other);
    QCOMPARE(w.ruler->horizontalOffset(), 0);
    QCOMPARE(w.ruler->leftIndentPosition(), 0.0);
    w.edit->moveCursor(QTextCursor::Start);
    QCOMPARE(w.ruler->leftIndentPosition(), 0.0);
    QTest::mouseDClick(w.ruler, Qt::LeftButton, {}, w.at(250, 4));
    QCOMPARE(otherText.firstBlock().blockFormat().tabPositions().size(), 1);
    QCOMPARE(w.firstFormat().tabPositions().size(), 1);

    // An editor that goes while attached leaves a ruler that still works.
    {
        FOLTextEdit brief;
        brief.setTextDocument(&otherText);
        w.ruler->setTextEdit(&brief);
    }
    QVERIFY(!w.ruler->textEdit());
    QTest::mouseDClick(w.ruler, Qt::LeftButton, {}, w.at(300, 4));
    QCOMPARE(w.ruler->tabPositions().size(), 2);
    w.ruler->setTextEdit(nullptr);
}

void tst_Ruler::followsThePreferences()
{
    FOLRuler ruler;
    QCOMPARE(ruler.measure(), QStringLiteral("1in"));
    QCOMPARE(ruler.snap(), 0.0);
    QCOMPARE(ruler.documentMargin(), 20.0);

    FOLOptions *options = applicationOptions();
    options->setString(FOLSettings::RulerMeasure, QStringLiteral("2cm"));
    options->setString(FOLSettings::RulerSnap, QStringLiteral("0.25in"));
    options->setReal(FOLSettings::TextMargin, 33.0);
    // One notification names both groups.
    QTRY_COMPARE(ruler.documentMargin(), 33.0);
    QCOMPARE(ruler.measure(), QStringLiteral("2cm"));
    QCOMPARE(ruler.snap(), 18.0);

    options->setString(FOLSettings::RulerSnap, QStringLiteral("-1in"));
    QTRY_COMPARE(ruler.snap(), 0.0);

    // Only the named groups are read again.
    options->setString(FOLSettings::RulerMeasure, QStringLiteral("5mm"));
    ruler.reflectSettings({QStringLiteral("ruler"), QStringLiteral("TextEditing")});
    QCOMPARE(ruler.measure(), QStringLiteral("2cm"));
}

void tst_Ruler::scaleInTheChosenUnit_data()
{
    QTest::addColumn<QString>("measure");
    QTest::addColumn<QString>("read"); // the measure the ruler takes from the preferences
    QTest::addColumn<qreal>("step");   // points between labels
    QTest::newRow("inches") << "1in" << "1in" << 72.0;
    QTest::newRow("two centimetres") << "2cm" << "2cm" << 2 * 72 / 2.54;
    QTest::newRow("points") << "100pt" << "100pt" << 100.0;
    // A preference file may hold anything; the ruler draws its default scale
    // rather than nothing, or painting for ever.
    QTest::newRow("a measure that does not parse") << "wide" << "1in" << 72.0;
    QTest::newRow("a measure of nothing") << "0in" << "1in" << 72.0;
    QTest::newRow("a billionth of a point") << "1e-9pt" << "1in" << 72.0;
    QTest::newRow("a hundredth of a point") << "0.01pt" << "1in" << 72.0;
}

void tst_Ruler::scaleInTheChosenUnit()
{
    QFETCH(QString, measure);
    QFETCH(QString, read);
    QFETCH(qreal, step);

    applicationOptions()->setString(FOLSettings::RulerMeasure, measure);
    QCoreApplication::processEvents();
    FOLRuler ruler;
    QCOMPARE(ruler.measure(), read);
    ruler.resize(400, ruler.sizeHint().height());
    QImage image(ruler.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    ruler.render(&image);

    const int H =
        ruler.sizeHint().height() - ruler.fontMetrics().height() - ruler.fontMetrics().descent() - 1;
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // The base line is always there, from end to end.
    QVERIFY(dark(0, H));
    QVERIFY(dark(399, H));
    int below = 0;
    for (int y = H + 1; y < image.height(); ++y) {
        for (int x = 40; x < image.width(); ++x) // right of the indent markers
            below += dark(x, y);
    }
    QVERIFY(below > 0);
    // Labelled ticks reach down towards the labels, the mid ticks four
    // pixels, the minor ones two.
    QVERIFY(dark(int(20 + step), H + 8));
    const int mid = int(20 + step / 2);
    QVERIFY(dark(mid, H + 4));
    QVERIFY(!dark(mid, H + 8));
    const int minor = int(20 + step / 6);
    QVERIFY(dark(minor, H + 2));
    QVERIFY(!dark(minor, H + 3));
}

void tst_Ruler::markersWithoutAnEditor()
{
    // The ruler alone: no page, so no right indent marker to draw or hit.
    QWidget window;
    auto *ruler = new FOLRuler(&window);
    ruler->resize(300, ruler->sizeHint().height());
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(ruler->pageWidth(), 0.0);
    ruler->setRightIndentPosition(-20); // would stand at the left edge
    QSignalSpy right(ruler, &FOLRuler::rightIndentPositionEdited);
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(2, 12));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(200, 12));
    QCOMPARE(right.count(), 0);

    // An indent beyond the ruler's end is drawn, and caught, at its end.
    ruler->setFirstIndentPosition(10000);
    QSignalSpy first(ruler, &FOLRuler::firstIndentPositionEdited);
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(298, 3));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(120, 3));
    QCOMPARE(first.count(), 1);
    QCOMPARE(ruler->firstIndentPosition(), 100.0);

    // Two tabs at one place keep their order.
    ruler->setTabPositions({QTextOption::Tab(50, QTextOption::RightTab),
                            QTextOption::Tab(50, QTextOption::CenterTab),
                            QTextOption::Tab(20, QTextOption::LeftTab)});
    QCOMPARE(ruler->tabPositions().at(1).type, QTextOption::RightTab);
    QCOMPARE(ruler->tabPositions().at(2).type, QTextOption::CenterTab);
}

void tst_Ruler::droppedMarkerData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("tabs");         // tabs of the paragraph afterwards
    QTest::addColumn<qreal>("leftIndent"); // of the paragraph afterwards

    auto stream = [](std::function<void(QDataStream &)> write) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        write(out);
        return bytes;
    };
    const QString type = FOLRuler::tabStopMimeType();
    QTest::newRow("a right tab") << stream([](QDataStream &s) { s << qint32(4) << qint32(1) << QChar(); })
                                 << type << true << 2 << 30.0;
    QTest::newRow("a decimal tab with its delimiter")
        << stream([](QDataStream &s) { s << qint32(4) << qint32(3) << QChar(','); }) << type << true << 2
        << 30.0;
    QTest::newRow("the left indent") << stream([](QDataStream &s) { s << qint32(2); }) << type << true << 1
                                     << 130.0;
    QTest::newRow("an unknown kind") << stream([](QDataStream &s) { s << qint32(9); }) << type << false << 1
                                     << 30.0;
    QTest::newRow("no kind at all") << stream([](QDataStream &s) { s << qint32(0); }) << type << false << 1
                                    << 30.0;
    QTest::newRow("an unknown tab type")
        << stream([](QDataStream &s) { s << qint32(4) << qint32(7) << QChar(); }) << type << false << 1
        << 30.0;
    QTest::newRow("a negative tab type")
        << stream([](QDataStream &s) { s << qint32(4) << qint32(-1) << QChar(); }) << type << false << 1
        << 30.0;
    QTest::newRow("a tab cut short") << stream([](QDataStream &s) { s << qint32(4) << qint32(1); }) << type
                                     << false << 1 << 30.0;
    QTest::newRow("bytes after the record")
        << stream([](QDataStream &s) { s << qint32(2) << qint32(0); }) << type << false << 1 << 30.0;
    QTest::newRow("nothing") << QByteArray() << type << false << 1 << 30.0;
    QTest::newRow("another type") << stream([](QDataStream &s) { s << qint32(2); }) << "text/plain" << false
                                  << 1 << 30.0;
}

void tst_Ruler::droppedMarkerData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QFETCH(bool, accepted);
    QFETCH(int, tabs);
    QFETCH(qreal, leftIndent);

    RulerWindow w;
    QMimeData data;
    data.setData(format, bytes);
    const QPoint point = w.at(130, 5);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QSignalSpy cleared(w.ruler, &FOLRuler::rulerIndicatorCleared);

    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.ruler, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.ruler, &move);
    if (accepted)
        QCOMPARE(w.ruler->indicatorPosition(), 130.0);
    // Sent even where the toolkit would not, to show that bad data does nothing.
    QDropEvent drop(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.ruler, &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    QCOMPARE(w.ruler->indicatorPosition(), -1.0);

    const QTextBlockFormat after = w.firstFormat();
    QCOMPARE(after.tabPositions().size(), tabs);
    QCOMPARE(after.doubleProperty(LeftIndentProperty), leftIndent);
    if (tabs == 2) {
        // From elsewhere: added, the tab that was there kept.
        QCOMPARE(after.tabPositions().at(0).position, 100.0);
        QCOMPARE(after.tabPositions().at(1).position, 130.0);
        QDataStream in(bytes);
        qint32 kind, type;
        QChar delimiter;
        in >> kind >> type >> delimiter;
        QCOMPARE(int(after.tabPositions().at(1).type), type);
        QCOMPARE(after.tabPositions().at(1).delimiter, delimiter);
    }
}

void tst_Ruler::editsSurviveRtf()
{
    RulerWindow w;
    // The left indent to 60, a right tab at 200 from the menu, a left tab at 300.
    QTest::mousePress(w.ruler, Qt::LeftButton, {}, w.at(30, w.H - 2));
    QTest::mouseMove(w.ruler, w.at(60, w.H - 2));
    QTest::mouseRelease(w.ruler, Qt::LeftButton, {}, w.at(60, w.H - 2));
    auto *menu = w.ruler->findChild<QMenu *>();
    QTest::mouseClick(w.ruler, Qt::RightButton, {}, w.at(200, w.ruler->height() - 3));
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(2)).center());
    QTRY_VERIFY(!menu->isVisible());
    QTest::mouseDClick(w.ruler, Qt::LeftButton, {}, w.at(300, 4));

    const auto copy = reopenedAsRtf(&w.document);
    QVERIFY(copy);
    const QTextBlockFormat read = copy->firstBlock().blockFormat();
    QCOMPARE(read.doubleProperty(LeftIndentProperty), 60.0);
    // The first line moved with the left indent.
    QCOMPARE(read.textIndent(), -20.0);
    QCOMPARE(read.doubleProperty(RightIndentProperty), 15.0);
    const Tabs tabs = read.tabPositions();
    QCOMPARE(tabs.size(), 3);
    QCOMPARE(tabs.at(0).position, 100.0);
    QCOMPARE(tabs.at(1).position, 200.0);
    QCOMPARE(tabs.at(1).type, QTextOption::RightTab);
    QCOMPARE(tabs.at(2).position, 300.0);
    QCOMPARE(tabs.at(2).type, QTextOption::LeftTab);
    QVERIFY(copy->findBlockByNumber(1).blockFormat().tabPositions().isEmpty());
}

namespace {

// Where the editor draws the first character of each paragraph.
QList<int> drawnAt(FOLTextEdit *edit)
{
    QList<int> xs;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        xs << edit->cursorRect(cursor).left();
    }
    return xs;
}

// Drags the left indent marker of the paragraph number block to the point
// where it stands plus step points, as a writer nests an item.
void dragLeftIndent(RulerWindow &w, int block, qreal step)
{
    w.edit->setTextCursor(QTextCursor(w.edit->document()->findBlockByNumber(block)));
    const qreal from = w.ruler->leftIndentPosition();
    QTest::mousePress(w.ruler, Qt::LeftButton, {}, w.at(from, w.H - 2));
    QTest::mouseMove(w.ruler, w.at(from + step / 2, w.H - 2));
    QTest::mouseMove(w.ruler, w.at(from + step, w.H - 2));
    QTest::mouseRelease(w.ruler, Qt::LeftButton, {}, w.at(from + step, w.H - 2));
}

} // namespace

// A list nested with the ruler, each item's left indent dragged a step
// further in, is drawn at the same places once saved and opened again, and
// nesting an item again takes it one step further, where the next level is.
void tst_Ruler::nestedListSurvivesReopening()
{
    RulerWindow w;
    QTextCursor cursor(&w.document);
    cursor.select(QTextCursor::Document);
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Plain words\nOuter item\nMiddle item\nInner item"));
    QTextCursor items(w.document.findBlockByNumber(1));
    items.setPosition(w.document.lastBlock().position(), QTextCursor::KeepAnchor);
    items.createList(QTextListFormat::ListDisc);
    dragLeftIndent(w, 2, 36);
    dragLeftIndent(w, 3, 72);
    const QList<int> made = drawnAt(w.edit);
    QVERIFY2(made.at(2) > made.at(1) + 30 && made.at(3) > made.at(2) + 30, qPrintable(QTest::toString(made)));

    std::unique_ptr<FOLTextDocument> copy = reopenedAsRtf(&w.document);
    QVERIFY(copy);
    w.edit->setTextDocument(copy.get());
    QCOMPARE(drawnAt(w.edit), made);
    w.edit->setTextCursor(QTextCursor(copy->findBlockByNumber(2)));
    QCOMPARE(w.ruler->leftIndentPosition(), 36.0);

    // Once more, and the middle item stands where the inner one does.
    dragLeftIndent(w, 2, 36);
    const QList<int> nested = drawnAt(w.edit);
    QCOMPARE(nested.at(2), made.at(3));
    const std::unique_ptr<FOLTextDocument> again = reopenedAsRtf(copy.get());
    QVERIFY(again);
    w.edit->setTextDocument(again.get());
    QCOMPARE(drawnAt(w.edit), nested);
    w.edit->setTextDocument(nullptr);
}

QTEST_MAIN(tst_Ruler)
#include "tst_ruler.moc"
