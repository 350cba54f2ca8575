#ifndef FOLIMAGEVIEWBUBBLEPOPUP_H
#define FOLIMAGEVIEWBUBBLEPOPUP_H

#include <QWidget>

#include <memory>

class FOLImageView;
class QSlider;

namespace Ui {
class FOLImageViewBubblePopup;
}

// "Image Tools": a small tool window of the image viewer with the scale
// slider, zoom buttons, the two turns and fit to window. Every control acts
// on the viewer, which writes the item's settings.
class FOLImageViewBubblePopup : public QWidget
{
    Q_OBJECT
public:
    explicit FOLImageViewBubblePopup(FOLImageView *viewer);
    ~FOLImageViewBubblePopup() override;

    // Shows the position without acting on it, so that showing an item's
    // scale never writes it back.
    void setSliderPosition(int position);
    QSlider *slider() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::FOLImageViewBubblePopup> m_ui;
};

#endif // FOLIMAGEVIEWBUBBLEPOPUP_H
