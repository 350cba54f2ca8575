/*
 * Shows an image item's picture and turns popup, mouse and resize input into changes of how it is
 * shown. loadIndex takes the item and refresh does the rest: it reads the file if needed, turns
 * the picture and sizes the label. The zoom, fit and turn slots do not touch the label; they write
 * to the project model, whose dataChanged signal leads through checkIfChanged back to refresh.
 * Panning moves just the scroll bars, and a resize refits the picture after a short timer.
 */
#include "folimageview.h"

#include "folimagelabel.h"
#include "folimageviewbubblepopup.h"
#include "folpicturefile.h"
#include "folprojectmodel.h"
#include "placebubblepopup.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A scale times 100 as a whole position; the small allowance keeps 0.29 at 29
// where binary fractions would give 28.999...
int truncatedTimes(double value, int factor)
{
    return int(std::floor(value * factor + 1e-9));
}

} // namespace

FOLImageView::FOLImageView(QWidget *parent)
    : QWidget(parent), m_scrollArea(new QScrollArea(this)), m_label(new FOLImageLabel(m_scrollArea))
{
    m_scrollArea->setAlignment(Qt::AlignCenter);
    m_scrollArea->setWidget(m_label);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scrollArea);

    // Resizes reach the scroll area; mouse events its viewport.
    m_scrollArea->installEventFilter(this);
    m_scrollArea->viewport()->installEventFilter(this);
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            &FOLImageView::updatePanning);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, &FOLImageView::updatePanning);
    // Works out the static result once here; later calls just return it.
    normalScalePosition();
}

FOLImageView::~FOLImageView() = default;

double FOLImageView::scaleForPosition(int position)
{
    // InQuad squares its input: position 50 gives 0.1 + 0.25 * 1.9 = 0.575. Positions outside 0 to
    // 100 are held to the ends.
    static const QEasingCurve curve(QEasingCurve::InQuad);
    const double t = qBound(0.0, position / 100.0, 1.0);
    return MinimumScale + curve.valueForProgress(t) * (MaximumScale - MinimumScale);
}

int FOLImageView::normalScalePosition()
{
    // Position 68 gives about 0.979 and 69 about 1.005, so the search stops at 68.
    static const int position = [] {
        int p = 1;
        while (p < 99 && scaleForPosition(p + 1) <= 1.0)
            ++p;
        return p;
    }();
    return position;
}

bool FOLImageView::canDisplay(const QModelIndex &index) const
{
    // An index without a model, or of another model class, makes the cast null and is refused.
    const auto *model = qobject_cast<const FOLProjectModel *>(index.model());
    return model && model->type(index) == BinderItemType::Image;
}

void FOLImageView::loadIndex(const QModelIndex &index)
{
    if (!canDisplay(index))
        return;
    // canDisplay has proved the model's class, so the static cast holds. The const is dropped
    // because the slots write settings through this pointer.
    auto *model = const_cast<FOLProjectModel *>(static_cast<const FOLProjectModel *>(index.model()));
    // Connecting just when the model differs keeps one connection per model; a second would
    // refresh twice for each change.
    if (model != m_model) {
        if (m_model)
            disconnect(m_model, &FOLProjectModel::dataChanged, this, &FOLImageView::checkIfChanged);
        m_model = model;
        connect(m_model, &FOLProjectModel::dataChanged, this, &FOLImageView::checkIfChanged);
    }
    // Makes refresh read the file even if the new item has the same path as the last.
    m_loaded = false;
    m_index = index;
    refresh();
}

QPixmap FOLImageView::readPicture(const QString &path)
{
    return QPixmap::fromImage(FOLPictureFile::read(path));
}

void FOLImageView::refresh()
{
    if (!m_model || !m_index.isValid())
        return;
    const QUrl url = m_model->fileUrl(m_index);
    const QString path = url.isValid() ? url.toLocalFile() : QString();
    const int rotation = int(m_model->imageRotation(m_index));
    // Read again for another item even when both have no file: the label
    // must never go on showing the previous item's picture.
    if (!m_loaded || path != m_path) {
        m_loaded = true;
        m_path = path;
        m_image = url.isValid() ? readPicture(path) : QPixmap();
        // m_image stays unturned and m_rotation restarts at 0, so a turned item falls through to
        // the next block, which sets the label. An unturned one must set it here.
        m_rotation = 0;
        if (rotation == 0)
            m_label->setPixmap(m_image);
    }
    if (rotation != m_rotation) {
        m_rotation = rotation;
        // Turning starts from the unturned picture each time, so turns do not add up: going from 1
        // to 2 rotates m_image by 180 degrees, not the label's picture by 90.
        m_label->setPixmap(m_image.transformed(QTransform().rotate(90.0 * rotation), Qt::FastTransformation));
    }
    if (m_popup)
        m_popup->setSliderPosition(scalePosition());

    const QPixmap shown = m_label->pixmap(Qt::ReturnByValue);
    if (shown.isNull()) {
        m_label->resize(0, 0);
        return;
    }
    QSize size = shown.size();
    if (m_model->imageScalesProportionally(m_index)) {
        // Fitting can enlarge as well as shrink: an 800 by 600 picture in a 400 by 400 viewport
        // becomes 400 by 300.
        size.scale(m_scrollArea->viewport()->size(), Qt::KeepAspectRatio);
    } else {
        const int position = scalePosition();
        // The normal position's computed scale is slightly below 1.0, so it is skipped to keep the
        // picture at exactly its own size.
        if (position != normalScalePosition())
            size = size * scaleForPosition(position);
    }
    m_label->resize(size);
}

int FOLImageView::scalePosition() const
{
    // The model's factor is the slider position over 100, not the shown scale: a stored 0.5 is
    // position 50, which scaleForPosition shows at 0.575.
    return m_model ? truncatedTimes(m_model->imageScaleFactor(m_index), 100) : 100;
}

bool FOLImageView::canWrite() const
{
    return m_model && m_index.isValid();
}

void FOLImageView::zoomIn()
{
    // Times 110 is a tenth more, already as a position: 0.5 becomes 55. From 10 upwards a tenth is
    // at least one whole step, so truncating cannot stall the zoom.
    if (canWrite())
        setScale(truncatedTimes(m_model->imageScaleFactor(m_index), 110));
}

void FOLImageView::zoomOut()
{
    if (canWrite())
        setScale(truncatedTimes(m_model->imageScaleFactor(m_index), 90));
}

void FOLImageView::setScale(int position)
{
    // The bounds apply to slider and buttons alike; zooming out from 10 asks for 9 and stays at
    // 10.
    if (canWrite())
        m_model->setImageScaleFactor(m_index, qBound(10, position, 200) / 100.0);
}

void FOLImageView::fitToWindow()
{
    if (canWrite())
        m_model->setImageScalesProportionally(m_index, true);
}

void FOLImageView::rotateLeft()
{
    // Three quarter turns right equal one left, and adding 3 keeps the remainder from going
    // negative: 0 becomes 3.
    if (canWrite())
        m_model->setImageRotation(m_index, ImageRotation((int(m_model->imageRotation(m_index)) + 3) % 4));
}

void FOLImageView::rotateRight()
{
    if (canWrite())
        m_model->setImageRotation(m_index, ImageRotation((int(m_model->imageRotation(m_index)) + 1) % 4));
}

void FOLImageView::updatePanning()
{
    const QScrollBar *horizontal = m_scrollArea->horizontalScrollBar();
    const QScrollBar *vertical = m_scrollArea->verticalScrollBar();
    // A scroll bar whose minimum equals its maximum has nowhere to go; one movable direction is
    // enough to pan.
    m_canPan = horizontal->minimum() != horizontal->maximum() || vertical->minimum() != vertical->maximum();
    setCursor(m_canPan ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void FOLImageView::checkIfChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // Rows count only within one parent, so the parents must match before the row range means
    // anything. Columns are not compared.
    if (m_index.isValid() && m_index.parent() == topLeft.parent() && m_index.row() >= topLeft.row() &&
        m_index.row() <= bottomRight.row())
        refresh();
}

bool FOLImageView::eventFilter(QObject *watched, QEvent *event)
{
    // Past this check m_model is not null, which the cases below rely on.
    if (!canWrite() || (watched != m_scrollArea && watched != m_scrollArea->viewport()))
        return QWidget::eventFilter(watched, event);
    QScrollBar *horizontal = m_scrollArea->horizontalScrollBar();
    QScrollBar *vertical = m_scrollArea->verticalScrollBar();
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (!m_popup)
            m_popup = new FOLImageViewBubblePopup(this);
        m_popup->setSliderPosition(scalePosition());
        placeBubblePopup(m_popup, QRect(mapToGlobal(QPoint(0, 0)), size()));
        break;
    case QEvent::Resize:
        if (watched == m_scrollArea && m_model->imageScalesProportionally(m_index)) {
            // Each resize restarts the wait, so a run of quick resizes ends in one refit instead
            // of rescaling at each step.
            if (m_refitTimer != -1)
                killTimer(m_refitTimer);
            m_refitTimer = startTimer(RefitDelay);
        }
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_canPan && mouse->button() == Qt::LeftButton) {
            // The anchor is the point of the content under the mouse. Pressed at x 100 with the
            // bar at 40 it is 140; moving to x 70 then sets the bar to 70, keeping that point
            // under the mouse.
            m_panAnchor = mouse->pos() + QPoint(horizontal->value(), vertical->value());
            setCursor(Qt::ClosedHandCursor);
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A move event reports no single button, so the held buttons are tested instead.
        if (m_canPan && (mouse->buttons() & Qt::LeftButton)) {
            horizontal->setValue(m_panAnchor.x() - mouse->pos().x());
            vertical->setValue(m_panAnchor.y() - mouse->pos().y());
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_canPan && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            setCursor(Qt::OpenHandCursor);
        break;
    default:
        break;
    }
    // Handled events are passed on too, so the scroll area still sees its own resizes.
    return QWidget::eventFilter(watched, event);
}

void FOLImageView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_refitTimer) {
        QWidget::timerEvent(event);
        return;
    }
    // A started timer repeats until it is killed. Clearing the id keeps the next resize from
    // killing a timer that is gone.
    killTimer(m_refitTimer);
    m_refitTimer = -1;
    refresh();
}

void FOLImageView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The popup is a window of its own, so it is hidden along with the viewer.
    if (m_popup)
        m_popup->hide();
}
