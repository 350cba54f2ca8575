// The ruler above a text editor in a real window on an X screen: double-clicked,
// dragged through the window system and photographed from outside the program.
// The screenshots stay in the build folder (tests/editor/screenshots).
#include "folruler.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

class tst_RulerOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void markersAndTabsOnScreen();
};

void tst_RulerOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
}

void tst_RulerOnScreen::markersAndTabsOnScreen()
{
    FOLTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    document.setPlainText(
        QStringLiteral("Name\tPlace\tSum\tRate\nAnna\tVienna\t12.50\t3.5\nBen\tGraz\t7.25\t10.75"));
    QTextBlockFormat format;
    format.setTextIndent(-18);
    format.setProperty(LeftIndentProperty, 36.0);
    format.setProperty(RightIndentProperty, 24.0);
    format.setTabPositions({QTextOption::Tab(120, QTextOption::LeftTab),
                            QTextOption::Tab(260, QTextOption::CenterTab),
                            QTextOption::Tab(380, QTextOption::RightTab),
                            QTextOption::Tab(470, QTextOption::DelimiterTab, QLatin1Char('.'))});
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    all.setBlockFormat(format);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Ruler"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *ruler = new FOLRuler(&window);
    auto *edit = new FOLTextEdit(&window);
    layout->addWidget(ruler);
    layout->addWidget(edit);
    edit->setTextDocument(&document);
    ruler->setTextEdit(edit);
    window.resize(640, 200);
    QVERIFY(FOLScreen::showWindow(&window));
    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&window, QStringLiteral("ruler-markers"), &screen));

    // A tab marker stands where its tab is.
    const int H = 16;
    auto globalAt = [&](qreal fromText, int y) {
        return ruler->mapToGlobal(QPoint(int(ruler->documentMargin() + fromText), y));
    };
    const QPoint rulerOrigin = ruler->mapTo(&window, QPoint());
    auto darkAt = [&](qreal fromText, int y) {
        const QPoint p = rulerOrigin + QPoint(int(ruler->documentMargin() + fromText), y);
        return qGray(screen.pixel(p)) < 128;
    };
    QVERIFY(darkAt(120, H - 2));
    QVERIFY(!darkAt(200, H - 2));

    // A double-click in the marker strip adds a left tab at 200.
    QVERIFY(FOLScreen::click(globalAt(200, 4), Qt::LeftButton, 2));
    QTRY_COMPARE(document.firstBlock().blockFormat().tabPositions().size(), 5);
    QCOMPARE(document.firstBlock().blockFormat().tabPositions().at(1).position, 200.0);

    // The centre tab dragged down into the text goes.
    QVERIFY(FOLScreen::drag(globalAt(260, H - 2), globalAt(260, ruler->height() + 60)));
    QTRY_COMPARE(document.firstBlock().blockFormat().tabPositions().size(), 4);
    for (const QTextOption::Tab &tab : document.firstBlock().blockFormat().tabPositions())
        QVERIFY(tab.type != QTextOption::CenterTab);

    // The left indent dragged right by half an inch.
    QVERIFY(FOLScreen::drag(globalAt(36, H - 2), globalAt(72, H - 2)));
    QTRY_COMPARE(document.firstBlock().blockFormat().doubleProperty(LeftIndentProperty), 72.0);
    QVERIFY(FOLScreen::showsWindow(&window, QStringLiteral("ruler-after-edits"), &screen));
    QVERIFY(darkAt(200, H - 2));
    QVERIFY(!darkAt(260, H - 4));
}

QTEST_MAIN(tst_RulerOnScreen)
#include "tst_ruleronscreen.moc"
