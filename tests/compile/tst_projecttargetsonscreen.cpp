// The Project Targets window on an X screen, used as a writer uses it: type
// a draft target and a session target, watch the bars, reset the session.
// The screenshots stay in the build folder (tests/compile/screenshots).
#include "compileproject.h"
#include "folprojecttargets.h"
#include "folscreen.h"
#include "folstyle.h"
#include "formchild.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTest>

namespace {

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// How much of the bar's groove is painted in the highlight colour, 0 to 1.
double filledShare(const QImage &screen, const QWidget *window, const QProgressBar *bar)
{
    const QRect area(bar->mapTo(window, QPoint(0, 0)), bar->size());
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    // Above the percentage text, which is drawn across the middle.
    const int y = area.top() + area.height() / 4;
    int filled = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        if (FOLScreen::near(screen.pixelColor(x, y), highlight, 40))
            ++filled;
    }
    return double(filled) / area.width();
}

} // namespace

class tst_ProjectTargetsOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aWriterSetsTargetsAndResetsTheSession();
};

void tst_ProjectTargetsOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_ProjectTargetsOnScreen::aWriterSetsTargetsAndResetsTheSession()
{
    CompileProject project;
    project.text(10, "Storm", "It was a dark and stormy night; the rain fell in torrents.");
    project.text(11, "Calm", "The sea was calm.");
    project.open();
    FOLProjectModel *model = project.model.get();

    FOLProjectTargets window;
    window.setProjectModel(model);
    QVERIFY(FOLScreen::showWindow(&window));
    QCOMPARE(window.draftWords(), 16);

    // The draft target, typed over the spin box's 0.
    auto *draftCount = formChild<QSpinBox>(&window, "draftCount");
    QVERIFY(FOLScreen::click(centreOf(draftCount)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "64"}));
    QTRY_COMPARE(draftCount->value(), 64);
    auto *draftBar = formChild<QProgressBar>(&window, "draftProgress");
    QCOMPARE(draftBar->value(), 16);
    QCOMPARE(draftBar->maximum(), 64);

    // A session target, then some writing.
    auto *sessionCount = formChild<QSpinBox>(&window, "sessionCount");
    QVERIFY(FOLScreen::click(centreOf(sessionCount)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "10"}));
    QTRY_COMPARE(sessionCount->value(), 10);
    FOLTextDocument *document = model->textDocument(project.at(11));
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Gulls circled over the empty harbour."));
    model->releaseDocument(document);
    auto *sessionBar = formChild<QProgressBar>(&window, "sessionProgress");
    QTRY_COMPARE(sessionBar->value(), 6);

    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&window, QStringLiteral("targets-writing"), &screen));
    // A quarter of the draft and three fifths of the session are filled in.
    QVERIFY(qAbs(filledShare(screen, &window, draftBar) - 22.0 / 64) < 0.08);
    QVERIFY(qAbs(filledShare(screen, &window, sessionBar) - 0.6) < 0.08);

    QVERIFY(FOLScreen::click(centreOf(formChild<QPushButton>(&window, "resetButton"))));
    QTRY_COMPARE(sessionBar->value(), 0);
    QVERIFY(FOLScreen::showsWindow(&window, QStringLiteral("targets-reset"), &screen));
    QVERIFY(filledShare(screen, &window, sessionBar) < 0.02);

    // What was typed is in the project while the window stays open, for the
    // next save to write.
    QCOMPARE(model->draftTarget().count, 64);
    QCOMPARE(model->sessionTarget().count, 10);
    window.close();
    QCOMPARE(model->draftTarget().count, 64);
}

QTEST_MAIN(tst_ProjectTargetsOnScreen)
#include "tst_projecttargetsonscreen.moc"
