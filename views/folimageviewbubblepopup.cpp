/*
 * Wires the tool window's buttons and slider straight to the viewer's slots and keeps no scale of
 * its own. The viewer passes the item's position back through setSliderPosition after each
 * refresh.
 */
#include "folimageviewbubblepopup.h"

#include "folimageview.h"
#include "ui_folimageviewbubblepopup.h"

#include <QEvent>
#include <QSignalBlocker>

FOLImageViewBubblePopup::FOLImageViewBubblePopup(FOLImageView *viewer)
    : QWidget(viewer, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_ui(new Ui::FOLImageViewBubblePopup)
{
    m_ui->setupUi(this);
    setFixedSize(sizeHint());

    connect(m_ui->imageFitWindow, &QAbstractButton::clicked, viewer, &FOLImageView::fitToWindow);
    connect(m_ui->imageRotateRight, &QAbstractButton::clicked, viewer, &FOLImageView::rotateRight);
    connect(m_ui->imageRotateLeft, &QAbstractButton::clicked, viewer, &FOLImageView::rotateLeft);
    // valueChanged also fires when code moves the slider, which is why setSliderPosition blocks
    // signals.
    connect(m_ui->scaleSlider, &QSlider::valueChanged, viewer, &FOLImageView::setScale);
    connect(m_ui->zoomOutButton, &QAbstractButton::clicked, viewer, &FOLImageView::zoomOut);
    connect(m_ui->zoomInButton, &QAbstractButton::clicked, viewer, &FOLImageView::zoomIn);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header just
// declares it.
FOLImageViewBubblePopup::~FOLImageViewBubblePopup() = default;

void FOLImageViewBubblePopup::setSliderPosition(int position)
{
    // The blocker lifts on return, so later moves by the user reach the viewer again.
    const QSignalBlocker blocker(m_ui->scaleSlider);
    if (m_ui->scaleSlider->value() != position)
        m_ui->scaleSlider->setValue(position);
}

QSlider *FOLImageViewBubblePopup::slider() const
{
    return m_ui->scaleSlider;
}

void FOLImageViewBubblePopup::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
