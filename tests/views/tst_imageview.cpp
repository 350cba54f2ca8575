// The image viewer: the scale curve, the item's scale, turn and fitting
// written through the model from the Image Tools popup and shown by every
// viewer of the item, sizing and panning, the popup's place, and pictures
// that cannot be shown.
#include "folimagelabel.h"
#include "folimageview.h"
#include "folimageviewbubblepopup.h"
#include "placebubblepopup.h"
#include "viewerproject.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardItemModel>
#include <QtEndian>
#include <QTest>

#include <cmath>

#include <sys/stat.h>

namespace {

// Returns the bytes of the test picture, which the tests below expect to be 60x40 with a red left
// and a blue right half. A file that cannot be opened gives an empty array and no failure here;
// the fault then shows in the tests that compare sizes and colours.
QByteArray picture()
{
    QFile file(QStringLiteral(FOLIANTER_TEST_DATA "/picture.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encodes an image in memory. The format has to be named because a buffer has no file name from
// which Qt could take it.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Sends a mouse event straight to the widget, and the handler has run by the time this returns. As
// with real events, a move names no button as its cause but still reports the left one as held,
// while a release reports none held.
void mouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Double-clicks near the viewport's top left corner and returns whatever popup the viewer then
// has, which is null as long as no item has been loaded. The event goes to the scroll area's
// viewport, so the position is in viewport coordinates.
FOLImageViewBubblePopup *openPopup(FOLImageView &view)
{
    mouse(view.scrollArea()->viewport(), QEvent::MouseButtonDblClick, QPoint(5, 5));
    return view.popup();
}

// Finds a button by its object name. The popup must not be null. When no such button exists,
// QVERIFY2 records the failure but leaves only this helper; the calling test runs on.
void click(FOLImageViewBubblePopup *popup, const char *name)
{
    auto *button = popup->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    button->click();
}

// The label's pixmap is already turned but not yet scaled: a 60x40 picture gives 60x40 or 40x60
// here whatever size the label has. Tests of the scale therefore measure the label instead. A null
// image means that no picture is shown.
QImage shownImage(const FOLImageView &view)
{
    return view.imageLabel()->pixmap(Qt::ReturnByValue).toImage();
}

// The colour in the middle of the shown picture's top, bottom, left or right edge.
QColor edge(const QImage &image, Qt::Edge side)
{
    // Samples lie two pixels inside the border: on a 60x40 picture the left one is (2, 20) and the
    // right one (57, 20). The middle of an edge is where red meets blue on two of the four sides,
    // so callers should ask only about sides that have one colour.
    switch (side) {
    case Qt::TopEdge:
        return image.pixelColor(image.width() / 2, 2);
    case Qt::BottomEdge:
        return image.pixelColor(image.width() / 2, image.height() - 3);
    case Qt::LeftEdge:
        return image.pixelColor(2, image.height() / 2);
    default:
        return image.pixelColor(image.width() - 3, image.height() / 2);
    }
}

// A widget with a known size hint, so that the place computed for a popup can be checked against
// fixed numbers.
class SizedWidget : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(251, 127); }
};

} // namespace

// Slots ending in _data supply the rows for the test they are named after, which runs once per
// row. Tests that need items build their own project and viewers, so none depends on what another
// left behind.
class tst_ImageView : public QObject
{
    Q_OBJECT
private slots:
    void scaleCurve_data();
    void scaleCurve();
    void toolsWriteTheItem_data();
    void toolsWriteTheItem();
    void quarterTurns();
    void sizing();
    void refitsAfterResizing();
    void panning();
    void popupPlace();
    void everyViewerOfTheItemFollows();
    void picturesThatCannotBeShown();
};

void tst_ImageView::scaleCurve_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("scale");

    // The rows fit 0.1 + 1.9 * (position / 100)^2: position 50 gives 0.1 + 1.9 * 0.25 = 0.575.
    // Positions outside 0 to 100 are clamped to the nearer end.
    QTest::newRow("0") << 0 << 0.1;
    QTest::newRow("50") << 50 << 0.575;
    QTest::newRow("68") << 68 << 0.97856;
    QTest::newRow("100") << 100 << 2.0;
    QTest::newRow("beyond 100") << 150 << 2.0;
    QTest::newRow("below 0") << -20 << 0.1;
}

void tst_ImageView::scaleCurve()
{
    QFETCH(int, position);
    QFETCH(double, scale);
    QVERIFY(qAbs(FOLImageView::scaleForPosition(position) - scale) < 1e-9);
    // Position 68 stands for the picture's natural size, although the curve itself gives 0.97856
    // there; the sizing test expects exactly 60x40 at a scale of 0.68.
    QCOMPARE(FOLImageView::normalScalePosition(), 68);
}

void tst_ImageView::toolsWriteTheItem_data()
{
    QTest::addColumn<double>("startScale");
    QTest::addColumn<bool>("startFits");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("fits");

    // The scale is written as position / 100, not as the curve's value. A written change also
    // turns fitting off, whereas a control that changes nothing leaves it on, as the rows that
    // stay show. The slider value is ignored in the rows that press a button.
    QTest::newRow("slider at 0 is bounded to 10") << 1.0 << true << "scaleSlider" << 0 << 0.1 << false;
    QTest::newRow("slider at 100") << 0.5 << true << "scaleSlider" << 100 << 1.0 << false;
    QTest::newRow("slider at the item's scale") << 0.5 << true << "scaleSlider" << 50 << 0.5 << true;
    // A zoom step is a tenth of the current percentage, rounded down: 68 * 1.1 = 74.8 gives 74,
    // and 68 * 0.9 = 61.2 gives 61. The result is held between 10 and 200, so 190 goes to 200
    // rather than 209.
    QTest::newRow("zoom in from 68") << 0.68 << false << "zoomInButton" << 0 << 0.74 << false;
    QTest::newRow("zoom out from 68") << 0.68 << false << "zoomOutButton" << 0 << 0.61 << false;
    QTest::newRow("zoom in from 190") << 1.9 << false << "zoomInButton" << 0 << 2.0 << false;
    QTest::newRow("zoom in at 200 stays") << 2.0 << true << "zoomInButton" << 0 << 2.0 << true;
    QTest::newRow("zoom out at 10 stays") << 0.1 << true << "zoomOutButton" << 0 << 0.1 << true;
    // In floating point 0.29 * 100 is just below 29. Rounded down carelessly it would become 28,
    // and the step would end at 30 instead of 31.
    QTest::newRow("zoom in from 29") << 0.29 << false << "zoomInButton" << 0 << 0.31 << false;
    QTest::newRow("fit to window keeps the scale") << 0.7 << false << "imageFitWindow" << 0 << 0.7 << true;
}

void tst_ImageView::toolsWriteTheItem()
{
    QFETCH(double, startScale);
    QFETCH(bool, startFits);
    QFETCH(QString, control);
    QFETCH(int, sliderValue);
    QFETCH(double, scale);
    QFETCH(bool, fits);

    // Declared before the viewer, so that the model outlives it: locals are destroyed in reverse
    // order.
    ViewerProject project;
    FOLProjectModel *model = project.model();
    const QModelIndex item = project.add(BinderItemType::Image, "png", picture());
    // The scale has to be written before the fitting, since writing a new scale turns fitting off
    // and would undo a start value of true.
    model->setImageScaleFactor(item, startScale);
    model->setImageScalesProportionally(item, startFits);
    FOLImageView view;
    view.resize(400, 300);
    view.show();
    view.loadIndex(item);

    FOLImageViewBubblePopup *popup = openPopup(view);
    QVERIFY(popup);
    // The small addend keeps 0.29 from being floored to 28. Scales above 1.0 all show as 100,
    // because the slider ends there while the zoom buttons reach 2.0.
    QCOMPARE(popup->slider()->value(), qMin(100, int(std::floor(startScale * 100 + 1e-9))));
    if (control == QLatin1String("scaleSlider"))
        popup->slider()->setValue(sliderValue);
    else
        click(popup, qPrintable(control));

    QVERIFY(qAbs(model->imageScaleFactor(item) - scale) < 1e-9);
    QCOMPARE(model->imageScalesProportionally(item), fits);
    // The slider shows the item's scale, at most 100.
    QCOMPARE(popup->slider()->value(), qMin(100, int(std::floor(scale * 100 + 1e-9))));
}

void tst_ImageView::quarterTurns()
{
    ViewerProject project;
    FOLProjectModel *model = project.model();
    const QModelIndex item = project.add(BinderItemType::Image, "png", picture());
    FOLImageView view;
    view.resize(400, 300);
    view.show();
    view.loadIndex(item);
    FOLImageViewBubblePopup *popup = openPopup(view);

    // The picture's left half is red, its right half blue.
    QImage shown = shownImage(view);
    QCOMPARE(shown.size(), QSize(60, 40));
    QCOMPARE(edge(shown, Qt::LeftEdge), QColor(Qt::red));

    click(popup, "imageRotateRight");
    // The model counts clockwise quarter turns from 0 to 3. One turn to the right brings the red
    // left edge to the top, and the fourth returns to 0.
    QCOMPARE(int(model->imageRotation(item)), 1);
    shown = shownImage(view);
    QCOMPARE(shown.size(), QSize(40, 60));
    QCOMPARE(edge(shown, Qt::TopEdge), QColor(Qt::red));
    QCOMPARE(edge(shown, Qt::BottomEdge), QColor(Qt::blue));

    click(popup, "imageRotateRight");
    QCOMPARE(edge(shownImage(view), Qt::RightEdge), QColor(Qt::red));
    click(popup, "imageRotateRight");
    QCOMPARE(edge(shownImage(view), Qt::BottomEdge), QColor(Qt::red));
    click(popup, "imageRotateRight");
    QCOMPARE(int(model->imageRotation(item)), 0);
    // Both images are brought to one format, so that the comparison depends on the pixels and not
    // on how the pixmap stores them. Four turns must give back the picture without loss.
    const QImage original = QImage::fromData(picture()).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shownImage(view).convertToFormat(original.format()), original);

    // Left from none wraps to a quarter turn counter-clockwise.
    click(popup, "imageRotateLeft");
    QCOMPARE(int(model->imageRotation(item)), 3);
    QCOMPARE(edge(shownImage(view), Qt::BottomEdge), QColor(Qt::red));
}

void tst_ImageView::sizing()
{
    ViewerProject project;
    FOLProjectModel *model = project.model();
    const QModelIndex item = project.add(BinderItemType::Image, "png", picture());
    FOLImageView view;
    view.resize(400, 300);
    view.show();
    view.loadIndex(item);
    // Taken from the viewport and not from the view, as the scroll area's frame may use some of
    // the room.
    const QSize viewport = view.scrollArea()->viewport()->size();

    // Fitting enlarges a small picture to the window, keeping its proportions.
    QCOMPARE(view.imageLabel()->size(), QSize(60, 40).scaled(viewport, Qt::KeepAspectRatio));

    // (The item's scale starts at 1.0: writing it again would change nothing.)
    const QList<QPair<double, QSize>> scales{{0.68, QSize(60, 40)},
                                             {1.0, QSize(120, 80)},
                                             {0.5, QSize(60, 40) * FOLImageView::scaleForPosition(50)},
                                             {0.1, QSize(60, 40) * FOLImageView::scaleForPosition(10)}};
    // Each write goes directly to the model, and the viewer must have resized its label by the
    // time the call returns. At 0.1 the factor is 0.1 + 1.9 * 0.01 = 0.119, so 60x40 becomes 7x5
    // after rounding.
    for (const auto &scale : scales) {
        model->setImageScaleFactor(item, scale.first);
        QCOMPARE(view.imageLabel()->size(), scale.second);
    }
    // Turned, the picture is measured as shown.
    model->setImageRotation(item, ImageRotation::Rotate90CW);
    QCOMPARE(view.imageLabel()->size(), QSize(40, 60) * FOLImageView::scaleForPosition(10));
}

void tst_ImageView::refitsAfterResizing()
{
    ViewerProject project;
    const QModelIndex item = project.add(BinderItemType::Image, "png", picture());
    FOLImageView view;
    view.resize(400, 300);
    view.show();
    view.loadIndex(item);
    view.resize(200, 500);
    // The new size may reach the scroll area only through the event loop, hence the retrying
    // comparison. In the tall window the width is the limit: 200 pixels across need only about 133
    // in height.
    QTRY_COMPARE(view.imageLabel()->size(),
                 QSize(60, 40).scaled(view.scrollArea()->viewport()->size(), Qt::KeepAspectRatio));
    QCOMPARE(view.imageLabel()->width(), view.scrollArea()->viewport()->width());
}

void tst_ImageView::panning()
{
    ViewerProject project;
    FOLProjectModel *model = project.model();
    QImage large(800, 600, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    const QModelIndex big = project.add(BinderItemType::Image, "png", pngOf(large));
    const QModelIndex small = project.add(BinderItemType::Image, "png", picture());
    // Writing 0.68 turns fitting off and shows both pictures at natural size. Fitted to the
    // window, the large one would leave nothing to pan.
    model->setImageScaleFactor(big, 0.68);
    model->setImageScaleFactor(small, 0.68);
    FOLImageView view;
    view.resize(300, 200);
    view.show();

    // A picture smaller than the window stands in its middle, and cannot be panned.
    view.loadIndex(small);
    QVERIFY(!view.canPan());
    QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
    QWidget *viewport = view.scrollArea()->viewport();
    QVERIFY(qAbs(view.imageLabel()->geometry().center().x() - viewport->rect().center().x()) <= 1);

    view.loadIndex(big);
    QVERIFY(view.canPan());
    QCOMPARE(view.cursor().shape(), Qt::OpenHandCursor);
    QScrollBar *horizontal = view.scrollArea()->horizontalScrollBar();
    QScrollBar *vertical = view.scrollArea()->verticalScrollBar();
    // Starting away from the ends of the range leaves room to scroll both ways without being
    // clamped.
    horizontal->setValue(100);
    vertical->setValue(100);
    // The picture follows the mouse.
    mouse(viewport, QEvent::MouseButtonPress, QPoint(150, 100));
    QCOMPARE(view.cursor().shape(), Qt::ClosedHandCursor);
    // Scroll bars move against the mouse: 30 pixels left and up raise both from 100 to 130. The
    // next move ends 20 right and 10 below the press, which gives 100 - 20 = 80 and 100 - 10 = 90.
    mouse(viewport, QEvent::MouseMove, QPoint(120, 70));
    QCOMPARE(horizontal->value(), 130);
    QCOMPARE(vertical->value(), 130);
    mouse(viewport, QEvent::MouseMove, QPoint(170, 110));
    QCOMPARE(horizontal->value(), 80);
    QCOMPARE(vertical->value(), 90);
    mouse(viewport, QEvent::MouseButtonRelease, QPoint(170, 110));
    QCOMPARE(view.cursor().shape(), Qt::OpenHandCursor);
}

void tst_ImageView::popupPlace()
{
    SizedWidget plain;
    placeBubblePopup(&plain, QRect(100, 100, 600, 400));
    // The popup sits in the lower right corner with 11 pixels left free: 100 + 600 - 251 - 11 =
    // 438 across and 100 + 400 - 127 - 11 = 362 down.
    QCOMPARE(plain.geometry(), QRect(438, 362, 251, 127));
    QVERIFY(plain.isVisible());

    ViewerProject project;
    const QModelIndex item = project.add(BinderItemType::Image, "png", picture());
    FOLImageView view;
    view.setGeometry(50, 60, 500, 400);
    view.show();
    // Without an item a double click opens nothing.
    QVERIFY(!openPopup(view));
    view.loadIndex(item);
    FOLImageViewBubblePopup *popup = openPopup(view);
    QVERIFY(popup);
    QCOMPARE(popup->windowTitle(), QStringLiteral("Image Tools"));
    QVERIFY(popup->windowFlags() & Qt::Tool);
    QCOMPARE(popup->minimumSize(), popup->maximumSize());
    // The popup is a window of its own with its geometry in screen coordinates, so the viewer's
    // rectangle has to be mapped there before the two are compared.
    const QRect viewer(view.mapToGlobal(QPoint(0, 0)), view.size());
    QCOMPARE(popup->geometry().right(), viewer.right() - 11);
    QCOMPARE(popup->geometry().bottom(), viewer.bottom() - 11);
    // It goes with the viewer and comes back at the next double click.
    view.hide();
    QVERIFY(!popup->isVisible());
    view.show();
    // The same popup object is reused, not a new one made.
    QCOMPARE(openPopup(view), popup);
    QVERIFY(popup->isVisible());
}

void tst_ImageView::everyViewerOfTheItemFollows()
{
    ViewerProject project;
    FOLProjectModel *model = project.model();
    const QModelIndex item = project.add(BinderItemType::Image, "png", picture());
    const QModelIndex other = project.add(BinderItemType::Image, "png", picture());
    FOLImageView first, second;
    for (FOLImageView *view : {&first, &second}) {
        view->resize(300, 200);
        view->show();
        view->loadIndex(item);
    }
    click(openPopup(first), "imageRotateRight");
    QCOMPARE(shownImage(second).size(), QSize(40, 60));
    // The second popup is opened before the first one's slider moves, so the check below proves
    // that an open popup follows the item, not merely that it reads the scale on opening.
    openPopup(second);
    // The item starts at 1.0, where the slider stands at 100, so 90 is a real change. It also ends
    // fitting in both viewers: the factor 1.639 turns 40x60 into 66x98.
    first.popup()->slider()->setValue(90);
    QCOMPARE(second.imageLabel()->size(), QSize(40, 60) * FOLImageView::scaleForPosition(90));
    QCOMPARE(second.popup()->slider()->value(), 90);

    // Another item's change leaves the viewer as it is.
    model->setImageRotation(other, ImageRotation::Rotate180);
    QCOMPARE(shownImage(second).size(), QSize(40, 60));

    // Items that are not pictures, and other models, leave it as it is too.
    second.loadIndex(project.add(BinderItemType::PDF, "pdf"));
    QStandardItemModel foreign;
    foreign.appendRow(new QStandardItem);
    // The index is valid but belongs to a model that is not a project, so the viewer has to look
    // at the model before it asks for an item's type. The invalid index after it does not clear
    // the viewer either.
    second.loadIndex(foreign.index(0, 0));
    second.loadIndex(QModelIndex());
    QCOMPARE(second.currentIndex(), QModelIndex(item));
    QCOMPARE(shownImage(second).size(), QSize(40, 60));
}

void tst_ImageView::picturesThatCannotBeShown()
{
    ViewerProject project;
    const QModelIndex good = project.add(BinderItemType::Image, "png", picture());
    // A bitmap of 54 bytes, 14 of file header and 40 of picture header, that claims 100000x100000
    // pixels at 32 bits. Decoding it would need about 40 GB, so the size has to be refused before
    // memory is set aside.
    QByteArray bomb("BM");
    bomb += QByteArray(12, '\0');
    QByteArray header(40, '\0');
    qToLittleEndian<quint32>(40, header.data());
    qToLittleEndian<qint32>(100000, header.data() + 4);
    qToLittleEndian<qint32>(100000, header.data() + 8);
    qToLittleEndian<quint16>(1, header.data() + 12);
    qToLittleEndian<quint16>(32, header.data() + 14);
    bomb += header;
    // The offset at which the pixels would begin is 54, the end of the data: no pixel follows.
    qToLittleEndian<quint32>(bomb.size(), bomb.data() + 10);

    // Cut to 40 bytes, the PNG keeps its 8-byte signature and 25-byte header chunk, so its size
    // can still be read but its pixels cannot. The last two items start as good pictures, because
    // their files are replaced below.
    const QList<QModelIndex> bad{project.add(BinderItemType::Image, "png", QByteArray("not a picture")),
                                 project.add(BinderItemType::Image, "png", picture().left(40)),
                                 project.add(BinderItemType::Image, "bmp", bomb),
                                 project.add(BinderItemType::Image, "png"),
                                 project.add(BinderItemType::Image, QString()),
                                 project.add(BinderItemType::Image, "png", picture()),
                                 project.add(BinderItemType::Image, "png", picture())};
    // A pipe in a picture's place would keep the reader waiting for ever, a
    // link to a device that never ends would fill the memory.
    const QString pipe = project.model()->fileUrl(bad.at(5)).toLocalFile();
    // The file has to go first: neither mkfifo nor QFile::link replaces an existing one.
    QVERIFY(QFile::remove(pipe));
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString endless = project.model()->fileUrl(bad.at(6)).toLocalFile();
    QVERIFY(QFile::remove(endless));
    QVERIFY(QFile::link("/dev/zero", endless));
    FOLImageView view;
    view.resize(300, 200);
    view.show();
    for (const QModelIndex &index : bad) {
        // A good picture is shown before each bad one, so that the null image afterwards proves
        // the old picture was cleared. Unlike an item of another type, a bad picture does become
        // the current item.
        view.loadIndex(good);
        QVERIFY(!shownImage(view).isNull());
        view.loadIndex(index);
        QCOMPARE(view.currentIndex(), index);
        QVERIFY(shownImage(view).isNull());
        // Nor does the binder's picture of the item read it.
        QVERIFY(project.model()->pixmap(index).isNull());
        // The tools still write the item, harmlessly.
        openPopup(view);
        // Each of these items still has its initial scale of 1.0, so moving the slider to 40 is a
        // change that must reach the model.
        view.popup()->slider()->setValue(40);
        QVERIFY(qAbs(project.model()->imageScaleFactor(index) - 0.4) < 1e-9);
    }
}

// Creates the QApplication that has to exist before any widget or pixmap. The moc output is
// included below it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_ImageView)
#include "tst_imageview.moc"
