/*
 * Stretches a picture over the whole label at paint time by mapping just the exposed rectangle
 * back to the picture's own pixels.
 */
#include "folimagelabel.h"

#include <QPainter>
#include <QPaintEvent>

FOLImageLabel::FOLImageLabel(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
}

void FOLImageLabel::paintEvent(QPaintEvent *event)
{
    const QPixmap shown = pixmap(Qt::ReturnByValue);
    // The size checks also guard the divisions below against zero.
    if (shown.isNull() || width() <= 0 || height() <= 0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect target = event->rect().intersected(rect());
    // Picture pixels per label pixel: 4000 over 1000 gives 4, so exposed columns 100 to 150 read
    // 400 to 600.
    const double sx = double(shown.width()) / width();
    const double sy = double(shown.height()) / height();
    const QRectF source(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy);
    painter.drawPixmap(QRectF(target), shown, source);
}
