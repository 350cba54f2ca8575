#ifndef PLACEBUBBLEPOPUP_H
#define PLACEBUBBLEPOPUP_H

class QRect;
class QWidget;

// Shows a tools popup at its size hint in the bottom-right corner of a
// rectangle given in global coordinates, 10 pixels in from its right and
// bottom edges. The image viewer and the corkboard place their tools with it.
void placeBubblePopup(QWidget *popup, const QRect &globalRect);

#endif // PLACEBUBBLEPOPUP_H
