// The on-screen tests' click on a widget of their own, on a real X screen: it
// reaches the widget meant, also when the window has just been moved or sized
// on the X server and the program has yet to hear of it (as a box does that
// is shown at one size and fitted to another at once), or when another
// window stood over the widget at first; a click that reached another widget
// is never taken for one that reached it.
#include "folscreen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A window over the button that goes at the first click it takes.
class Cover : public QWidget
{
public:
    Cover() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint) {}

protected:
    void mouseReleaseEvent(QMouseEvent *) override { hide(); }
};

} // namespace

class tst_ScreenClicks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aClickReachesTheButtonMeant_data();
    void aClickReachesTheButtonMeant();
};

void tst_ScreenClicks::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
}

void tst_ScreenClicks::aClickReachesTheButtonMeant_data()
{
    QTest::addColumn<QString>("before");
    // Nothing: the window stands as the program placed it.
    QTest::newRow("standing") << QString();
    // Moved on the X server by more than the button's width, the place the
    // program still holds lies beside the button, within the window.
    QTest::newRow("just moved") << QStringLiteral("windowmove");
    // Grown there, its layout puts the button further down and right.
    QTest::newRow("just sized") << QStringLiteral("windowsize");
    QTest::newRow("covered at first") << QStringLiteral("cover");
}

void tst_ScreenClicks::aClickReachesTheButtonMeant()
{
    QFETCH(QString, before);

    // The button in the bottom right corner of a window that is otherwise
    // empty, as OK stands in a box.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Clicks"));
    auto *rows = new QVBoxLayout(&window);
    rows->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *button = new QPushButton(QStringLiteral("OK"));
    button->setFixedSize(60, 30);
    bottom->addWidget(button);
    rows->addLayout(bottom);
    window.resize(320, 200);
    QVERIFY(FOLScreen::showWindow(&window, QPoint(100, 100)));
    QTRY_COMPARE(window.geometry(), QRect(100, 100, 320, 200));
    QSignalSpy clicked(button, &QPushButton::clicked);

    Cover cover;
    const QString id = QString::number(window.winId());
    if (before == QLatin1String("windowmove")) {
        QVERIFY(FOLScreen::xdotool(
            {before, QStringLiteral("--sync"), id, QStringLiteral("220"), QStringLiteral("100")}));
    } else if (before == QLatin1String("windowsize")) {
        QVERIFY(FOLScreen::xdotool(
            {before, QStringLiteral("--sync"), id, QStringLiteral("480"), QStringLiteral("320")}));
    } else if (before == QLatin1String("cover")) {
        cover.setGeometry(QRect(button->mapToGlobal(QPoint(-20, -20)), button->size() + QSize(40, 40)));
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover, 60000));
    }
    QVERIFY(FOLScreen::clickHandled(button));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!cover.isVisible());
}

QTEST_MAIN(tst_ScreenClicks)
#include "tst_screenclicks.moc"
