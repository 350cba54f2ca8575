/*
 * Keeps one colour and its swatch icon in step: the constructor and an accepted dialog both go
 * through setColor(). Only the dialog path then emits colorSelected(); an invalid result changes
 * nothing.
 */
#include "folcolorbutton.h"

#include "folcolordialog.h"
#include "folicon.h"

FOLColorButton::FOLColorButton(QWidget *parent) : QToolButton(parent)
{
    setColor(Qt::blue);
    connect(this, &QToolButton::clicked, this, &FOLColorButton::showSelector);
}

void FOLColorButton::setColor(const QColor &color)
{
    m_color = color;
    setIcon(colorSwatchIcon(color, true).icon);
}

void FOLColorButton::showSelector()
{
    const QColor chosen =
        FOLColorDialog::getColor(m_color, window(), tr("Select Color"), QColorDialog::ShowAlphaChannel);
    if (!chosen.isValid())
        return;
    setColor(chosen);
    emit colorSelected(chosen);
}
