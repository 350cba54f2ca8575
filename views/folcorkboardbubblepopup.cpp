/*
 * Shows the sliders and the small-font switch, and turns each movement into a signal with the new
 * value. The ratio, spacing and font values pass straight through, while the card-size slider
 * holds a position from 0 to 100 that cardWidthForPosition turns into a width. The setters move
 * the same widgets, so a value set from code that changes a widget is signalled just like one
 * chosen by hand.
 */
#include "folcorkboardbubblepopup.h"

#include "folcorkdelegate.h"
#include "ui_folcorkboardbubblepopup.h"

#include <QEasingCurve>
#include <QEvent>

#include <cstdlib>

FOLCorkboardBubblePopup::FOLCorkboardBubblePopup(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_ui(new Ui::FOLCorkboardBubblePopupForm), m_minimumCardWidth(FOLCorkDelegate::minimumCardWidth())
{
    m_ui->setupUi(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(size());
    m_ui->cardSizeSlider->setRange(0, 100);

    connect(m_ui->ratioSlider, &QSlider::valueChanged, this, &FOLCorkboardBubblePopup::ratioChanged);
    connect(m_ui->spacingSlider, &QSlider::valueChanged, this, &FOLCorkboardBubblePopup::spacingChanged);
    connect(m_ui->useSmallFontCheck, &QCheckBox::toggled, this, &FOLCorkboardBubblePopup::smallFontsChanged);
    connect(m_ui->cardSizeSlider, &QSlider::valueChanged, this, &FOLCorkboardBubblePopup::updateCardWidth);
    connect(m_ui->ratioSlider, &QSlider::valueChanged, this, &FOLCorkboardBubblePopup::updateRatioLabel);
}

FOLCorkboardBubblePopup::~FOLCorkboardBubblePopup() = default;

QSlider *FOLCorkboardBubblePopup::cardSizeSliderWidget() const
{
    return m_ui->cardSizeSlider;
}

QSlider *FOLCorkboardBubblePopup::ratioSliderWidget() const
{
    return m_ui->ratioSlider;
}

QSlider *FOLCorkboardBubblePopup::spacingSliderWidget() const
{
    return m_ui->spacingSlider;
}

QCheckBox *FOLCorkboardBubblePopup::smallFontCheckWidget() const
{
    return m_ui->useSmallFontCheck;
}

QLabel *FOLCorkboardBubblePopup::ratioLabelWidget() const
{
    return m_ui->ratioLabel;
}

int FOLCorkboardBubblePopup::cardWidthForPosition(int position) const
{
    const QEasingCurve curve(QEasingCurve::InQuad);
    // The eased progress is the square of position / 100. With a minimum of 80, position 50 gives
    // 80 + int(720 * 0.25) = 260 and position 100 gives 800.
    return m_minimumCardWidth + int(9 * m_minimumCardWidth * curve.valueForProgress(position / 100.0));
}

void FOLCorkboardBubblePopup::setCardWidth(int width)
{
    int best = 0;
    // Tries all 101 positions, since rounding leaves gaps between the widths. With a minimum of
    // 80, a width of 270 lies between 267 at position 51 and 274 at 52, so 51 wins and
    // cardWidthChanged reports 267, not 270.
    int bestDistance = std::abs(cardWidthForPosition(0) - width);
    for (int position = 1; position <= 100; ++position) {
        const int distance = std::abs(cardWidthForPosition(position) - width);
        if (distance < bestDistance) {
            best = position;
            bestDistance = distance;
        }
    }
    m_ui->cardSizeSlider->setValue(best);
}

void FOLCorkboardBubblePopup::setSpacing(int spacing)
{
    m_ui->spacingSlider->setValue(spacing);
}

void FOLCorkboardBubblePopup::setRatio(int ratio)
{
    m_ui->ratioSlider->setValue(ratio);
}

void FOLCorkboardBubblePopup::setSmallFonts(bool on)
{
    m_ui->useSmallFontCheck->setChecked(on);
}

void FOLCorkboardBubblePopup::updateRatioLabel(int ratio)
{
    //: ratio of _ by 5
    m_ui->ratioLabel->setText(tr("%1 x 5").arg(ratio));
}

void FOLCorkboardBubblePopup::updateCardWidth(int position)
{
    emit cardWidthChanged(cardWidthForPosition(position));
}

void FOLCorkboardBubblePopup::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        // The ratio text is built in code, so it has to be made again after the form's own texts.
        updateRatioLabel(m_ui->ratioSlider->value());
    }
    QWidget::changeEvent(event);
}
