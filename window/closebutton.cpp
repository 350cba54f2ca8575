/*
 * Paints a tab's close button by turning the widget's state into style option flags and leaving
 * the drawing to the style. Entering and leaving only ask for a repaint; paintEvent then works out
 * the hover look from underMouse().
 */
#include "closebutton.h"

#include "foltabbar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

CloseButton::CloseButton(QWidget *parent) : QAbstractButton(parent)
{
    // A click on the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // Without a cursor of its own the button would take its parent's.
    setCursor(Qt::ArrowCursor);
    setToolTip(tr("Close Tab"));
    resize(sizeHint());
}

QSize CloseButton::sizeHint() const
{
    return QSize(style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, nullptr, this),
                 style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, nullptr, this));
}

QSize CloseButton::minimumSizeHint() const
{
    return sizeHint();
}

void CloseButton::enterEvent(QEvent *event)
{
    if (isEnabled())
        update();
    QAbstractButton::enterEvent(event);
}

void CloseButton::leaveEvent(QEvent *event)
{
    if (isEnabled())
        update();
    QAbstractButton::leaveEvent(event);
}

void CloseButton::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_AutoRaise;
    // The raised look is for hovering alone; a checked or pressed button gets its own flag below
    // instead.
    if (isEnabled() && underMouse() && !isChecked() && !isDown())
        option.state |= QStyle::State_Raised;
    if (isChecked())
        option.state |= QStyle::State_On;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    // The style says on which side close buttons sit, and the button found there on the current
    // tab is marked selected. Under any other parent the flag stays off.
    if (auto *bar = qobject_cast<FOLTabBar *>(parent())) {
        const int side = style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar);
        if (bar->tabButton(bar->currentIndex(), side) == this)
            option.state |= QStyle::State_Selected;
    }
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_IndicatorTabClose, &option, &painter, this);
}
