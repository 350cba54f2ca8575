#include "placebubblepopup.h"

#include <QRect>
#include <QWidget>

void placeBubblePopup(QWidget *popup, const QRect &globalRect)
{
    if (!popup)
        return;
    const QSize size = popup->sizeHint();
    // right() and bottom() are the last pixel column and row inside.
    popup->setGeometry(globalRect.right() - size.width() - 10, globalRect.bottom() - size.height() - 10,
                       size.width(), size.height());
    popup->show();
}
