#ifndef FOLCORKBOARDBUBBLEPOPUP_H
#define FOLCORKBOARDBUBBLEPOPUP_H

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QSlider;

namespace Ui {
class FOLCorkboardBubblePopupForm;
}

// "Corkboard Tools": the small tool window of a corkboard with the card
// size, ratio and spacing sliders and the small-font switch. It reports each
// change; the corkboard stores it and passes it on to its cards.
class FOLCorkboardBubblePopup : public QWidget
{
    Q_OBJECT
public:
    explicit FOLCorkboardBubblePopup(QWidget *parent = nullptr);
    ~FOLCorkboardBubblePopup() override;

    // The card-size slider's position whose width is nearest (the lower
    // position on a tie).
    void setCardWidth(int width);
    void setSpacing(int spacing);
    void setRatio(int ratio);
    void setSmallFonts(bool on);

    // From the narrowest card at 0 to ten times as wide at 100, slowly at
    // first and faster towards the end.
    int cardWidthForPosition(int position) const;
    int minimumCardWidth() const { return m_minimumCardWidth; }

    QSlider *cardSizeSliderWidget() const;
    QSlider *ratioSliderWidget() const;
    QSlider *spacingSliderWidget() const;
    QCheckBox *smallFontCheckWidget() const;
    QLabel *ratioLabelWidget() const;

signals:
    void spacingChanged(int spacing);
    void ratioChanged(int ratio);
    void cardWidthChanged(int width);
    void smallFontsChanged(bool on);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void updateRatioLabel(int ratio);
    void updateCardWidth(int position);

private:
    std::unique_ptr<Ui::FOLCorkboardBubblePopupForm> m_ui;
    int m_minimumCardWidth = 0;
};

#endif // FOLCORKBOARDBUBBLEPOPUP_H
