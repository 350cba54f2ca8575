// The PDF renderer: the page column laid out from page sizes, following the
// current page while scrolling, fitting to the width, the page cache, text
// selected with the mouse and copied as plain text and HTML, and PDFs from
// outside that must not crash, hang or flood memory.
#include "folpdfbackend.h"
#include "folpdfrenderer.h"
#include "pdfwriting.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

QString twelvePages()
{
    return QStringLiteral(FOLIANTER_TEST_DATA "/twelve-pages.pdf");
}

// Three pages of two widths, words at known places:
//   1: 612 x 792   "Alpha Beta Gamma" (baseline 100), "Delta Epsilon" (baseline 200)
//   2: 300 x 400   "Zeta Eta" (baseline 50)
//   3: 612 x 792   "Theta Iota" (baseline 100)
QList<PdfPage> wordPages()
{
    return {{QSizeF(612, 792), {{QPointF(72, 100), "Alpha Beta Gamma"}, {QPointF(72, 200), "Delta Epsilon"}}},
            {QSizeF(300, 400), {{QPointF(30, 50), "Zeta Eta"}}},
            {QSizeF(612, 792), {{QPointF(72, 100), "Theta Iota"}}}};
}

// A place on a page (from 1), given in points from the page's top-left
// corner, as a content position at the renderer's resolution.
QPointF onPage(const FOLPDFRenderer &renderer, int page, const QPointF &points)
{
    return QPointF(renderer.pageSlot(page).topLeft()) + points * (renderer.dpi() / 72.0);
}

QPoint inViewport(const FOLPDFRenderer &renderer, const QPointF &content)
{
    return (content - QPointF(renderer.horizontalScrollBar()->value(), renderer.verticalScrollBar()->value()))
        .toPoint();
}

void mouse(FOLPDFRenderer &renderer, QEvent::Type type, const QPointF &content)
{
    QWidget *viewport = renderer.viewport();
    const QPoint pos = inViewport(renderer, content);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void dragSelect(FOLPDFRenderer &renderer, const QPointF &from, const QPointF &to)
{
    mouse(renderer, QEvent::MouseButtonPress, from);
    mouse(renderer, QEvent::MouseMove, to);
    mouse(renderer, QEvent::MouseButtonRelease, to);
}

int expectedFitDpi(const FOLPDFRenderer &renderer, double widestPoints)
{
    const int available =
        renderer.width() - 1 - renderer.style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 39;
    return int(available * 72.0 / widestPoints);
}

} // namespace

class tst_PDFRenderer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void zeroPages();
    void currentPageFollowsScrolling();
    void fitToWidth();
    void pageCache();
    void selection_data();
    void selection();
    void selectionShowsInverted();
    void copyAndRelayoutKeepTheSelection();
    void pressOnTheSelectionDragsIt();
    void damagedAndHostileFiles_data();
    void damagedAndHostileFiles();

private:
    QTemporaryDir m_dir;
    QString m_words;
};

void tst_PDFRenderer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_words = m_dir.filePath("words.pdf");
    QVERIFY(writePdf(m_words, wordPages()));
}

void tst_PDFRenderer::layout_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSize>("narrowPage");

    QTest::newRow("72 dpi") << 72 << QSize(612, 792) << QSize(300, 400);
    QTest::newRow("144 dpi") << 144 << QSize(1224, 1584) << QSize(600, 800);
    QTest::newRow("50 dpi truncates") << 50 << QSize(425, 550) << QSize(208, 277);
}

void tst_PDFRenderer::layout()
{
    QFETCH(int, dpi);
    QFETCH(QSize, page);
    QFETCH(QSize, narrowPage);

    FOLPDFRenderer renderer;
    renderer.resize(400, 300);
    renderer.show();
    renderer.setDpi(dpi);
    QSignalSpy counts(&renderer, &FOLPDFRenderer::pageCountChanged);
    QSignalSpy pages(&renderer, &FOLPDFRenderer::currentPageChanged);
    QVERIFY(renderer.loadFile(m_words));
    QCOMPARE(counts.takeFirst().first().toInt(), 3);
    QCOMPARE(pages.takeFirst().first().toInt(), 1);

    // Every slot is as wide as the widest page, 20 pixels apart and from the
    // column's edges.
    QCOMPARE(renderer.pageSlot(1), QRect(QPoint(20, 20), page));
    QCOMPARE(renderer.pageSlot(2),
             QRect(QPoint(20, 20 + page.height() + 20), QSize(page.width(), narrowPage.height())));
    QCOMPARE(renderer.pageSlot(3).top(), renderer.pageSlot(2).bottom() + 1 + 20);
    QVERIFY(renderer.pageSlot(4).isEmpty());
    const QSize column(page.width() + 40, 2 * page.height() + narrowPage.height() + 2 * 20 + 40);
    QCOMPARE(renderer.verticalScrollBar()->maximum(), column.height() - renderer.viewport()->height());
    QCOMPARE(renderer.verticalScrollBar()->pageStep(), page.height() + 20);

    // Edges belong to their slot; the gaps and margins to none.
    QCOMPARE(renderer.pageAt(QPointF(20, 20)), 1);
    QCOMPARE(renderer.pageAt(renderer.pageSlot(1).bottomRight()), 1);
    QCOMPARE(renderer.pageAt(QPointF(10, 30)), 0);
    QCOMPARE(renderer.pageAt(QPointF(30, renderer.pageSlot(1).bottom() + 10)), 0);
    // The narrow page's slot reaches across the column.
    QCOMPARE(renderer.pageAt(QPointF(20 + page.width() - 5, renderer.pageSlot(2).center().y())), 2);

    // A page is drawn at its own size (the slot's right part stays background).
    const FOLPDFRenderer::PageEntry *narrow = renderer.renderPage(2);
    QVERIFY(narrow);
    QCOMPARE(narrow->image.size(), narrowPage);
    QVERIFY(!renderer.renderPage(0));
    QVERIFY(!renderer.renderPage(4));
}

void tst_PDFRenderer::zeroPages()
{
    const QString path = m_dir.filePath("zero.pdf");
    QVERIFY(writeFile(path, emptyPagesPdf({})));
    FOLPDFRenderer renderer;
    renderer.resize(300, 200);
    renderer.show();
    QVERIFY(renderer.loadFile(path));
    QCOMPARE(renderer.pageCount(), 0);
    QCOMPARE(renderer.currentPage(), 0);
    QCOMPARE(renderer.verticalScrollBar()->pageStep(), 1);
    renderer.nextPage();
    QCOMPARE(renderer.currentPage(), 0);
    // Only the gray background is painted.
    const QImage shown = renderer.viewport()->grab().toImage();
    QCOMPARE(shown.pixelColor(shown.rect().center()), QColor(Qt::gray));
}

void tst_PDFRenderer::currentPageFollowsScrolling()
{
    FOLPDFRenderer renderer;
    renderer.resize(700, 600);
    renderer.show();
    QVERIFY(renderer.loadFile(twelvePages()));
    QCOMPARE(renderer.pageCount(), 12);
    QSignalSpy pages(&renderer, &FOLPDFRenderer::currentPageChanged);
    QScrollBar *vertical = renderer.verticalScrollBar();

    // Pages not there, and the current one, change nothing.
    for (int page : {0, -3, 13, 1})
        renderer.setCurrentPage(page);
    renderer.previousPage();
    QCOMPARE(vertical->value(), 0);
    QCOMPARE(renderer.currentPage(), 1);

    // A page scrolls to 20 pixels below the view's top, and is not announced.
    renderer.setCurrentPage(5);
    QCOMPARE(renderer.currentPage(), 5);
    QCOMPARE(vertical->value(), renderer.pageSlot(5).top() - 20);
    QCOMPARE(pages.count(), 0);
    renderer.nextPage();
    QCOMPARE(renderer.currentPage(), 6);

    // Scrolling is followed, and announced.
    vertical->setValue(renderer.pageSlot(9).top() + 100);
    QCOMPARE(renderer.currentPage(), 9);
    QCOMPARE(pages.takeLast().first().toInt(), 9);
    // A probe in the gap between two pages changes nothing.
    vertical->setValue(renderer.pageSlot(9).bottom() - 20 + 5);
    QCOMPARE(renderer.currentPage(), 9);
    QVERIFY(pages.isEmpty());

    // The last page cannot scroll to the top when the view is taller than a
    // page: the view ends at the column's end and the page under the probe
    // becomes the current one.
    renderer.resize(700, 1000);
    renderer.setCurrentPage(12);
    QCOMPARE(vertical->value(), vertical->maximum());
    QCOMPARE(renderer.currentPage(), 11);
    QCOMPARE(pages.takeLast().first().toInt(), 11);
    renderer.setCurrentPage(12);
    renderer.nextPage();
    QVERIFY(renderer.currentPage() <= 12);
}

void tst_PDFRenderer::fitToWidth()
{
    FOLPDFRenderer renderer;
    renderer.resize(700, 500);
    renderer.show();
    QSignalSpy dpis(&renderer, &FOLPDFRenderer::dpiChanged);

    // Without a document fitting has nothing to fit; off again at 72 dpi says nothing.
    renderer.setFitToWidth(true);
    renderer.setFitToWidth(false);
    QVERIFY(dpis.isEmpty());

    QVERIFY(renderer.loadFile(m_words));
    renderer.setFitToWidth(true);
    const int fitted = expectedFitDpi(renderer, 612);
    QVERIFY(fitted != 72);
    QCOMPARE(renderer.dpi(), fitted);
    QCOMPARE(dpis.takeFirst().first().toInt(), fitted);
    QCOMPARE(renderer.pageSlot(1).width(), int(612 * fitted / 72.0));

    // A resize refits once the resizing has paused.
    renderer.resize(900, 500);
    renderer.resize(950, 500);
    QTRY_COMPARE(renderer.dpi(), expectedFitDpi(renderer, 612));
    QCOMPARE(dpis.count(), 1);
    dpis.clear();

    // A document loaded while fitting is on is fitted at once.
    const QString wide = m_dir.filePath("wide.pdf");
    QVERIFY(writePdf(wide, {{QSizeF(1000, 500), {{QPointF(10, 20), "Wide"}}}}));
    QVERIFY(renderer.loadFile(wide));
    QCOMPARE(renderer.dpi(), expectedFitDpi(renderer, 1000));
    QCOMPARE(dpis.count(), 1);

    // Off returns to 72 dpi.
    renderer.setFitToWidth(false);
    QCOMPARE(renderer.dpi(), 72);
    QCOMPARE(dpis.last().first().toInt(), 72);
    QCOMPARE(renderer.pageSlot(1).size(), QSize(1000, 500));
}

void tst_PDFRenderer::pageCache()
{
    const QString path = m_dir.filePath("many.pdf");
    QVERIFY(writeFile(path, emptyPagesPdf(QVector<QByteArray>(105, "0 0 40 40").toList())));
    FOLPDFRenderer renderer;
    QVERIFY(renderer.loadFile(path));
    QCOMPARE(renderer.pageCount(), 105);
    for (int page = 1; page <= 100; ++page)
        QVERIFY(renderer.renderPage(page));
    QCOMPARE(renderer.cachedPages().size(), 100);
    // Using page 1 again keeps it; the 101st page then evicts page 2, the
    // least recently used, which is drawn again when needed.
    renderer.renderPage(1);
    renderer.renderPage(101);
    QCOMPARE(renderer.cachedPages().size(), 100);
    QVERIFY(renderer.cachedPages().contains(1));
    QVERIFY(!renderer.cachedPages().contains(2));
    QCOMPARE(renderer.cachedPages().first(), 101);
    QVERIFY(renderer.renderPage(2));
    QCOMPARE(renderer.cachedPages().first(), 2);
    // A resolution change empties the cache.
    renderer.setDpi(100);
    QVERIFY(renderer.cachedPages().isEmpty());

    // Large pages are kept by bytes too: 3000-point pages take 36 MB each.
    const QString large = m_dir.filePath("large.pdf");
    QVERIFY(writeFile(large, emptyPagesPdf(QVector<QByteArray>(10, "0 0 3000 3000").toList())));
    renderer.setDpi(72);
    QVERIFY(renderer.loadFile(large));
    for (int page = 1; page <= 10; ++page)
        QVERIFY(renderer.renderPage(page));
    QCOMPARE(renderer.cachedPages().size(), int(FOLPDFRenderer::CacheBytes / (3000 * 3000 * 4)));
}

void tst_PDFRenderer::selection_data()
{
    QTest::addColumn<int>("fromPage");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<int>("toPage");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QString>("text");

    // Points on the pages of wordPages(); a line's words lie between y 89 and 103.
    const QPointF inBeta(120, 95), inGamma(160, 95), inDelta(80, 195), inEpsilon(130, 195);
    QTest::newRow("one word") << 1 << inBeta << 1 << QPointF(125, 96) << "Beta ";
    QTest::newRow("along a line") << 1 << inBeta << 1 << inGamma << "Beta Gamma\n";
    QTest::newRow("backwards along a line") << 1 << inGamma << 1 << inBeta << "Beta Gamma\n";
    QTest::newRow("over two lines") << 1 << inBeta << 1 << inDelta << "Beta Gamma\nDelta ";
    QTest::newRow("backwards over two lines") << 1 << inDelta << 1 << inBeta << "Beta Gamma\nDelta ";
    QTest::newRow("from above a line to below it")
        << 1 << QPointF(100, 50) << 1 << QPointF(100, 150) << "Alpha Beta Gamma\n";
    QTest::newRow("from below a line back above it")
        << 1 << QPointF(100, 150) << 1 << QPointF(100, 50) << "Alpha Beta Gamma\n";
    QTest::newRow("from the left margin") << 1 << QPointF(10, 95) << 1 << inBeta << "Alpha Beta ";
    QTest::newRow("into the next page") << 1 << inEpsilon << 2 << QPointF(35, 45) << "Epsilon\nZeta ";
    QTest::newRow("over a whole page")
        << 1 << inEpsilon << 3 << QPointF(80, 95) << "Epsilon\nZeta Eta\nTheta ";
    QTest::newRow("backwards over pages")
        << 3 << QPointF(80, 95) << 1 << inEpsilon << "Epsilon\nZeta Eta\nTheta ";
    QTest::newRow("between two lines") << 1 << QPointF(100, 140) << 1 << QPointF(300, 150) << "";
}

void tst_PDFRenderer::selection()
{
    QFETCH(int, fromPage);
    QFETCH(QPointF, from);
    QFETCH(int, toPage);
    QFETCH(QPointF, to);
    QFETCH(QString, text);

    for (int dpi : {72, 150}) {
        FOLPDFRenderer renderer;
        renderer.resize(700, 500);
        renderer.show();
        renderer.setDpi(dpi);
        QVERIFY(renderer.loadFile(m_words));
        // Keep both ends in view.
        renderer.verticalScrollBar()->setValue(int(onPage(renderer, qMin(fromPage, toPage), QPointF()).y()));
        dragSelect(renderer, onPage(renderer, fromPage, from), onPage(renderer, toPage, to));
        QCOMPARE(renderer.selectionText().first, text);
    }
}

void tst_PDFRenderer::selectionShowsInverted()
{
    FOLPDFRenderer renderer;
    renderer.resize(700, 500);
    renderer.show();
    QVERIFY(renderer.loadFile(m_words));
    // Between "Alpha" and "Beta": white before, and black once both are
    // selected, since the gap between the words of a line fills in.
    const QPoint gap = inViewport(renderer, onPage(renderer, 1, QPointF(108, 96)));
    const QPoint afterLine = inViewport(renderer, onPage(renderer, 1, QPointF(300, 96)));
    QImage shown = renderer.viewport()->grab().toImage();
    QCOMPARE(shown.pixelColor(gap), QColor(Qt::white));

    dragSelect(renderer, onPage(renderer, 1, QPointF(80, 95)), onPage(renderer, 1, QPointF(120, 95)));
    QCOMPARE(renderer.selectionText().first, QStringLiteral("Alpha Beta "));
    shown = renderer.viewport()->grab().toImage();
    QCOMPARE(shown.pixelColor(gap), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(afterLine), QColor(Qt::white));

    // A press outside the selection clears it.
    mouse(renderer, QEvent::MouseButtonPress, onPage(renderer, 1, QPointF(300, 400)));
    QVERIFY(!renderer.hasSelection());
    QCOMPARE(renderer.viewport()->grab().toImage().pixelColor(gap), QColor(Qt::white));
}

void tst_PDFRenderer::copyAndRelayoutKeepTheSelection()
{
    FOLPDFRenderer renderer;
    renderer.resize(700, 500);
    renderer.show();
    QVERIFY(renderer.loadFile(m_words));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Nothing selected: nothing copied.
    renderer.copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    dragSelect(renderer, onPage(renderer, 1, QPointF(80, 95)), onPage(renderer, 1, QPointF(80, 195)));
    renderer.copy();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    QCOMPARE(copied->text(), QStringLiteral("Alpha Beta Gamma\nDelta "));
    QVERIFY(copied->hasHtml());
    QVERIFY(copied->html().contains(QStringLiteral("Beta Gamma")));
    QVERIFY(copied->html().contains(QStringLiteral("Verdana")));

    // Another resolution keeps what is selected.
    renderer.setDpi(120);
    QCOMPARE(renderer.selectionText().first, QStringLiteral("Alpha Beta Gamma\nDelta "));
    // A new document drops it.
    QVERIFY(renderer.loadFile(twelvePages()));
    QVERIFY(!renderer.hasSelection());
    QCOMPARE(renderer.selectionText().first, QString());
}

void tst_PDFRenderer::pressOnTheSelectionDragsIt()
{
    FOLPDFRenderer renderer;
    renderer.resize(700, 500);
    renderer.show();
    QVERIFY(renderer.loadFile(m_words));
    dragSelect(renderer, onPage(renderer, 1, QPointF(80, 95)), onPage(renderer, 1, QPointF(120, 95)));

    // The drag runs until the button is let go: let go from inside its loop.
    const QPointF inBeta = onPage(renderer, 1, QPointF(120, 96));
    QTimer::singleShot(0, &renderer, [&renderer, inBeta] {
        const QPoint pos = inViewport(renderer, inBeta);
        QApplication::postEvent(renderer.viewport(),
                                new QMouseEvent(QEvent::MouseButtonRelease, pos,
                                                renderer.viewport()->mapToGlobal(pos), Qt::LeftButton,
                                                Qt::NoButton, Qt::NoModifier));
    });
    mouse(renderer, QEvent::MouseButtonPress, inBeta);
    // The gesture is over: moving on changes nothing, the selection stays.
    mouse(renderer, QEvent::MouseMove, onPage(renderer, 1, QPointF(80, 195)));
    QCOMPARE(renderer.selectionText().first, QStringLiteral("Alpha Beta "));
}

void tst_PDFRenderer::damagedAndHostileFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QSize>("firstSlot");

    QFile sample(twelvePages());
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray pdf = sample.readAll();
    QByteArray billion = emptyPagesPdf({"0 0 200 100"});
    billion.replace("/Count 1", "/Count 1000000000");

    QTest::newRow("empty file") << QByteArray() << false << QSize();
    QTest::newRow("not a pdf") << QByteArray("Just some text, no PDF at all.\n") << false << QSize();
    QTest::newRow("header alone") << QByteArray("%PDF-1.7\n") << false << QSize();
    QTest::newRow("truncated in the middle") << pdf.left(pdf.size() / 2) << true << QSize();
    QTest::newRow("cross references lost") << pdf.left(pdf.lastIndexOf("xref")) << true << QSize();
    QTest::newRow("page larger than any paper")
        << emptyPagesPdf({"0 0 30000 20000"}) << true << QSize(14400, 14400);
    QTest::newRow("turned page")
        << emptyPagesPdf({"0 0 200 100"}, QByteArray()).replace("/MediaBox", "/Rotate 90 /MediaBox") << true
        << QSize(100, 200);
    QTest::newRow("count claims a billion pages") << billion << true << QSize();
    QTest::newRow("pages in a circle")
        << handMadePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"})
        << true << QSize();
    // A pipe would keep the reader waiting for ever, a device never ends.
    QTest::newRow("a pipe") << QByteArray("<pipe>") << false << QSize();
    QTest::newRow("a link to an endless device") << QByteArray("<device>") << false << QSize();
}

void tst_PDFRenderer::damagedAndHostileFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    QFETCH(QSize, firstSlot);

    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
    if (bytes == "<pipe>")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (bytes == "<device>")
        QVERIFY(QFile::link("/dev/zero", path));
    else
        QVERIFY(writeFile(path, bytes));
    FOLPDFRenderer renderer;
    renderer.resize(500, 400);
    renderer.show();
    QVERIFY(renderer.loadFile(m_words));
    QSignalSpy counts(&renderer, &FOLPDFRenderer::pageCountChanged);

    const bool opened = renderer.loadFile(path);
    if (!opens) {
        // The document shown before stays.
        QVERIFY(!opened);
        QCOMPARE(renderer.pageCount(), 3);
        QVERIFY(counts.isEmpty());
        return;
    }
    // Damaged files may or may not open; whatever opens is laid out, drawn
    // (within the pixel limit) and selectable without harm.
    if (!opened)
        return;
    if (firstSlot.isValid())
        QCOMPARE(renderer.pageSlot(1).size(), firstSlot);
    QVERIFY(renderer.pageCount() <= 100000);
    for (int page = 1; page <= qMin(renderer.pageCount(), 3); ++page) {
        const FOLPDFRenderer::PageEntry *entry = renderer.renderPage(page);
        QVERIFY(entry);
        QVERIFY(qint64(entry->image.width()) * entry->image.height() <= FOLPDFBackend::MaximumPixels);
    }
    renderer.viewport()->grab();
    dragSelect(renderer, QPointF(25, 25), QPointF(300, 300));
    renderer.selectionText();
}

QTEST_MAIN(tst_PDFRenderer)
#include "tst_pdfrenderer.moc"
