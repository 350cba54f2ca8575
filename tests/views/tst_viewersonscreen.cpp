// The PDF and image viewers in real windows on an X screen, driven with real
// mouse events through the window system and photographed from outside the
// program. The screenshots stay in the build folder (tests/views/screenshots).
#include "folimagelabel.h"
#include "folimageview.h"
#include "folimageviewbubblepopup.h"
#include "folpdfrenderer.h"
#include "folpdfview.h"
#include "folscreen.h"
#include "folstyle.h"
#include "viewerproject.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTest>

namespace {

constexpr int tolerance = 8;
constexpr double allowedShare = 0.002;

// The screen shows what the window painted.
bool screenShowsWindow(QWidget *window, const QString &name, QImage *screen)
{
    if (!FOLScreen::parkMouse())
        return false;
    // Pending layouts first (a label grown for a longer page count).
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage expected = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    *screen = FOLScreen::grabWidgetWhen(window, [&expected](const QImage &image) {
        const FOLScreen::Difference difference = FOLScreen::compare(image, expected, tolerance);
        return !difference.sizesDiffer && difference.share <= allowedShare;
    });
    FOLScreen::save(*screen, name);
    return FOLScreen::matches(*screen, expected, tolerance, allowedShare, name);
}

// Where a word of a page lies on the screen, as the renderer shows it.
QRect wordOnScreen(FOLPDFRenderer *renderer, int page, const QString &word)
{
    const FOLPDFRenderer::PageEntry *entry = renderer->renderPage(page);
    if (!entry)
        return QRect();
    for (const FOLPDFRenderer::TextRun &run : entry->runs) {
        if (run.text.trimmed() != word)
            continue;
        const double scale = renderer->dpi() / 72.0;
        const QPointF content = QPointF(renderer->pageSlot(page).topLeft()) + run.rect.topLeft() * scale;
        const QPoint scroll(renderer->horizontalScrollBar()->value(), renderer->verticalScrollBar()->value());
        return QRect(renderer->viewport()->mapToGlobal(content.toPoint() - scroll),
                     (run.rect.size() * scale).toSize());
    }
    return QRect();
}

} // namespace

class tst_ViewersOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void pdfViewer();
    void imageViewer();
};

void tst_ViewersOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_ViewersOnScreen::cleanup()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->close();
}

void tst_ViewersOnScreen::pdfViewer()
{
    ViewerProject project;
    const QModelIndex pdf =
        project.addCopy(BinderItemType::PDF, "pdf", QStringLiteral(FOLIANTER_TEST_DATA "/twelve-pages.pdf"));
    FOLPDFView view;
    view.setWindowTitle(QStringLiteral("PDF viewer"));
    view.resize(640, 560);
    QVERIFY(FOLScreen::showWindow(&view));
    view.loadIndex(pdf);
    FOLPDFRenderer *renderer = view.renderer();
    // Fitted to the width: the page fills the column between its margins.
    QTRY_COMPARE(renderer->dpi(), renderer->fitWidthDpi());
    QCOMPARE(view.zoomBox()->currentText(), QStringLiteral("%1 %").arg(renderer->dpi() * 100 / 72));

    QImage screen;
    QVERIFY(screenShowsWindow(&view, QStringLiteral("pdfviewer"), &screen));
    // Gray around a white page, the page's text dark.
    const QPoint origin = view.mapToGlobal(QPoint());
    const QPoint column = renderer->viewport()->mapToGlobal(QPoint(5, 5)) - origin;
    QVERIFY(FOLScreen::near(screen.pixelColor(column), Qt::gray, tolerance));
    const QRect chapter = wordOnScreen(renderer, 1, QStringLiteral("Chapter"));
    QVERIFY(!chapter.isEmpty());
    const QRect pageOnScreen(renderer->viewport()->mapToGlobal(renderer->pageSlot(1).topLeft()), QSize(4, 4));
    QVERIFY(FOLScreen::near(screen.pixelColor(pageOnScreen.topLeft() - origin + QPoint(8, 8)), Qt::white,
                            tolerance));

    // Drag from before "Chapter" across the heading: the words are selected
    // and show inverted, the gap between them too.
    const QRect number = wordOnScreen(renderer, 1, QStringLiteral("1"));
    QVERIFY(!number.isEmpty());
    QVERIFY(FOLScreen::drag(chapter.topLeft() + QPoint(-6, chapter.height() / 2),
                            number.topRight() + QPoint(2, number.height() / 2)));
    QTRY_COMPARE(renderer->selectionText().first, QStringLiteral("Chapter 1\n"));
    QVERIFY(screenShowsWindow(&view, QStringLiteral("pdfviewer-selection"), &screen));
    const QPoint gap((chapter.right() + number.left()) / 2, chapter.center().y());
    QVERIFY(FOLScreen::near(screen.pixelColor(gap - origin), Qt::black, tolerance));

    // The page number follows scrolling.
    renderer->verticalScrollBar()->setValue(renderer->pageSlot(4).top());
    QCOMPARE(view.pageBox()->value(), 4);
    QVERIFY(screenShowsWindow(&view, QStringLiteral("pdfviewer-page4"), &screen));
}

void tst_ViewersOnScreen::imageViewer()
{
    ViewerProject project;
    const QModelIndex image =
        project.addCopy(BinderItemType::Image, "png", QStringLiteral(FOLIANTER_TEST_DATA "/picture.png"));
    FOLImageView view;
    view.setWindowTitle(QStringLiteral("Image viewer"));
    view.resize(480, 360);
    QVERIFY(FOLScreen::showWindow(&view));
    view.loadIndex(image);

    QImage screen;
    QVERIFY(screenShowsWindow(&view, QStringLiteral("imageviewer"), &screen));
    // Fitted: the left half red, the right half blue, across the window.
    const QPoint origin = view.mapToGlobal(QPoint());
    const QRect shown(view.imageLabel()->mapToGlobal(QPoint()) - origin, view.imageLabel()->size());
    QVERIFY(shown.width() > 400);
    QVERIFY(FOLScreen::near(screen.pixelColor(shown.left() + 20, shown.center().y()), Qt::red, tolerance));
    QVERIFY(FOLScreen::near(screen.pixelColor(shown.right() - 20, shown.center().y()), Qt::blue, tolerance));

    // A double click opens Image Tools in the viewer's bottom-right corner.
    QVERIFY(FOLScreen::click(view.mapToGlobal(QPoint(240, 180)), Qt::LeftButton, 2));
    QTRY_VERIFY(view.popup() && view.popup()->isVisible());
    const QRect tools = FOLScreen::findWindow(QStringLiteral("^Image Tools$"));
    QVERIFY(!tools.isEmpty());
    QCOMPARE(tools.bottomRight(), view.geometry().bottomRight() - QPoint(11, 11));

    // Its turn button turns the picture a quarter clockwise: red on top.
    auto *turn = view.popup()->findChild<QAbstractButton *>(QStringLiteral("imageRotateRight"));
    QVERIFY(turn);
    QVERIFY(FOLScreen::click(turn->mapToGlobal(turn->rect().center())));
    QTRY_COMPARE(int(project.model()->imageRotation(image)), 1);
    view.popup()->hide();
    QVERIFY(screenShowsWindow(&view, QStringLiteral("imageviewer-turned"), &screen));
    const QRect turned(view.imageLabel()->mapToGlobal(QPoint()) - origin, view.imageLabel()->size());
    QVERIFY(FOLScreen::near(screen.pixelColor(turned.center().x(), turned.top() + 20), Qt::red, tolerance));
    QVERIFY(
        FOLScreen::near(screen.pixelColor(turned.center().x(), turned.bottom() - 20), Qt::blue, tolerance));
}

QTEST_MAIN(tst_ViewersOnScreen)
#include "tst_viewersonscreen.moc"
