#include "minisplitterhandle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

MiniSplitterHandle::MiniSplitterHandle(Qt::Orientation orientation, QSplitter *parent)
    : QSplitterHandle(orientation, parent)
{
    setMask(QRegion(contentsRect()));
    setAttribute(Qt::WA_MouseNoMask, true);
}

void MiniSplitterHandle::resizeEvent(QResizeEvent *event)
{
    if (orientation() == Qt::Horizontal)
        setContentsMargins(2, 0, 2, 0);
    else
        setContentsMargins(0, 2, 0, 2);
    setMask(QRegion(contentsRect()));
    QSplitterHandle::resizeEvent(event);
}

void MiniSplitterHandle::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
}

void MiniSplitterHandle::mousePressEvent(QMouseEvent *event)
{
    // The splitter places a handle by its line, while the press lands on the wider grip:
    // measured from the line, the grab point keeps the line under the mouse instead of
    // letting it jump aside by the grip's margin as soon as the drag starts.
    const QMargins margins = contentsMargins();
    QMouseEvent fromLine(event->type(), event->localPos() - QPointF(margins.left(), margins.top()),
                         event->windowPos(), event->screenPos(), event->button(), event->buttons(),
                         event->modifiers(), event->source());
    QSplitterHandle::mousePressEvent(&fromLine);
    event->setAccepted(fromLine.isAccepted());
}
