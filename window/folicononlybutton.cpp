/*
 * Opens its menu through its own clicked signal and paints the icon itself, at the icon size it
 * also gives as its hint.
 */
#include "folicononlybutton.h"

#include <QMenu>
#include <QPainter>

FOLIconOnlyButton::FOLIconOnlyButton(QWidget *parent) : QAbstractButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, &FOLIconOnlyButton::showMenu);
}

QSize FOLIconOnlyButton::sizeHint() const
{
    return iconSize();
}

void FOLIconOnlyButton::showMenu()
{
    // Without a menu a click does nothing.
    if (m_popupMenu)
        m_popupMenu->popup(mapToGlobal(QPoint(0, height())));
}

void FOLIconOnlyButton::paintEvent(QPaintEvent *)
{
    if (!isEnabled())
        return;
    QPainter painter(this);
    const QIcon::Mode mode = isDown() ? QIcon::Active : QIcon::Normal;
    painter.drawPixmap(QPoint(0, 0), icon().pixmap(iconSize(), mode, QIcon::Off));
}
