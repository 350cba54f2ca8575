// The PDF viewer page: its tool bar follows the renderer (page number, page
// count, zoom) and drives it (page, zoom, fit to width); any item that is not
// a PDF it can open empties it.
#include "folpdfrenderer.h"
#include "folpdfview.h"
#include "pdfwriting.h"
#include "viewerproject.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>

namespace {

QString twelvePages()
{
    return QStringLiteral(FOLIANTER_TEST_DATA "/twelve-pages.pdf");
}

void chooseZoom(FOLPDFView &view, const QString &text)
{
    QComboBox *box = view.zoomBox();
    const int index = box->findText(text);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    emit box->textActivated(text);
}

bool isEmptied(const FOLPDFView &view)
{
    return view.renderer()->pageCount() == 0 && view.pageBox()->minimum() == 0 &&
           view.pageBox()->maximum() == 0 && view.pageCountLabel()->text() == QLatin1String("/ 0");
}

} // namespace

class tst_PDFView : public QObject
{
    Q_OBJECT
private slots:
    void startsEmptyFittingAtOneHundredPercent();
    void showsAPdfItem();
    void zoom();
    void emptiedByOtherItems();
};

void tst_PDFView::startsEmptyFittingAtOneHundredPercent()
{
    FOLPDFView view;
    QVERIFY(view.fitToWidthAction()->isChecked());
    QVERIFY(view.renderer()->fitToWidth());
    QCOMPARE(view.zoomBox()->count(), 6);
    QCOMPARE(view.zoomBox()->currentText(), QStringLiteral("100 %"));
    QVERIFY(view.zoomBox()->isEditable());
    QVERIFY(isEmptied(view));
}

void tst_PDFView::showsAPdfItem()
{
    ViewerProject project;
    const QModelIndex pdf = project.addCopy(BinderItemType::PDF, "pdf", twelvePages());
    FOLPDFView view;
    view.resize(700, 600);
    view.show();
    QVERIFY(view.canDisplay(pdf));
    view.loadIndex(pdf);

    QCOMPARE(view.renderer()->pageCount(), 12);
    QCOMPARE(view.pageBox()->minimum(), 1);
    QCOMPARE(view.pageBox()->maximum(), 12);
    QCOMPARE(view.pageBox()->value(), 1);
    QCOMPARE(view.pageCountLabel()->text(), QStringLiteral("/ 12"));
    // Fitted to the width at once, and the zoom says by how much.
    const int dpi = view.renderer()->dpi();
    QCOMPARE(dpi, view.renderer()->fitWidthDpi());
    QCOMPARE(view.zoomBox()->currentText(), QStringLiteral("%1 %").arg(dpi * 100 / 72));

    // Scrolling to the fifth page shows 5; choosing 8 goes there.
    FOLPDFRenderer *renderer = view.renderer();
    renderer->verticalScrollBar()->setValue(renderer->pageSlot(5).top() + 50);
    QCOMPARE(view.pageBox()->value(), 5);
    view.pageBox()->setValue(8);
    QCOMPARE(renderer->currentPage(), 8);
    QCOMPARE(renderer->verticalScrollBar()->value(), renderer->pageSlot(8).top() - 20);
    QCOMPARE(view.pageBox()->value(), 8);

    // Going back to the item starts again at page 1.
    view.loadIndex(pdf);
    QCOMPARE(view.pageBox()->value(), 1);
    QCOMPARE(renderer->verticalScrollBar()->value(), 0);
}

void tst_PDFView::zoom()
{
    ViewerProject project;
    const QModelIndex pdf = project.addCopy(BinderItemType::PDF, "pdf", twelvePages());
    FOLPDFView view;
    view.resize(500, 400);
    view.show();
    view.loadIndex(pdf);
    FOLPDFRenderer *renderer = view.renderer();
    QSignalSpy dpis(renderer, &FOLPDFRenderer::dpiChanged);

    // A zoom from the list leaves fitting: first back to 72 dpi, then the zoom.
    chooseZoom(view, "150 %");
    QVERIFY(!view.fitToWidthAction()->isChecked());
    QVERIFY(!renderer->fitToWidth());
    QCOMPARE(dpis.count(), 2);
    QCOMPARE(dpis.at(0).first().toInt(), 72);
    QCOMPARE(dpis.at(1).first().toInt(), 108);
    QCOMPARE(view.zoomBox()->currentText(), QStringLiteral("150 %"));

    const QList<QPair<QString, int>> zooms{
        {"25 %", 18}, {"50 %", 36}, {"75 %", 54}, {"200 %", 144}, {"100 %", 72}};
    for (const auto &zoom : zooms) {
        chooseZoom(view, zoom.first);
        QCOMPARE(renderer->dpi(), zoom.second);
        QCOMPARE(view.zoomBox()->currentText(), zoom.first);
    }
    // 100 % at 72 dpi, fitting off: nothing happens.
    dpis.clear();
    chooseZoom(view, "100 %");
    QVERIFY(dpis.isEmpty());

    // A resolution out of the list shows as its zoom in the edit field.
    renderer->setDpi(99);
    QCOMPARE(view.zoomBox()->currentText(), QStringLiteral("137 %"));
    QCOMPARE(view.zoomBox()->count(), 6);

    // A text without digits only leaves fitting.
    view.fitToWidthAction()->setChecked(true);
    QVERIFY(renderer->fitToWidth());
    QVERIFY(QMetaObject::invokeMethod(&view, "setZoom", Q_ARG(QString, QStringLiteral("fit"))));
    QVERIFY(!renderer->fitToWidth());
    QCOMPARE(renderer->dpi(), 72);
    // Zooms beyond the range are bounded to 25 .. 800 %.
    QVERIFY(QMetaObject::invokeMethod(&view, "setZoom", Q_ARG(QString, QStringLiteral("99999999999 %"))));
    QCOMPARE(renderer->dpi(), 576);
    QVERIFY(QMetaObject::invokeMethod(&view, "setZoom", Q_ARG(QString, QStringLiteral("5 %"))));
    QCOMPARE(renderer->dpi(), 18);
}

void tst_PDFView::emptiedByOtherItems()
{
    ViewerProject project;
    const QModelIndex pdf = project.addCopy(BinderItemType::PDF, "pdf", twelvePages());
    const QModelIndex image = project.add(BinderItemType::Image, "png", QByteArray("png"));
    const QModelIndex missing = project.add(BinderItemType::PDF, "pdf");
    const QModelIndex broken = project.add(BinderItemType::PDF, "pdf", QByteArray("%PDF-1.4 nothing else"));
    const QModelIndex noExtension = project.add(BinderItemType::PDF, QString());
    QStandardItemModel other;
    other.appendRow(new QStandardItem(QStringLiteral("elsewhere.pdf")));

    FOLPDFView view;
    QVERIFY(!view.canDisplay(image));
    QVERIFY(!view.canDisplay(other.index(0, 0)));
    QVERIFY(!view.canDisplay(QModelIndex()));
    QVERIFY(view.canDisplay(missing));

    for (const QModelIndex &index : {image, missing, broken, noExtension, other.index(0, 0), QModelIndex()}) {
        view.loadIndex(pdf);
        QCOMPARE(view.renderer()->pageCount(), 12);
        view.loadIndex(index);
        QVERIFY(isEmptied(view));
    }
}

QTEST_MAIN(tst_PDFView)
#include "tst_pdfview.moc"
