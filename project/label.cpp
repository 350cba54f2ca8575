/*
 * Builds and compares labels, drawing a random colour where no valid one was given.
 */
#include "label.h"

#include <cstdlib>

Label::Label() : color(randomColor()) {}

Label::Label(int id, const QString &text, const QColor &colour)
    : ID(id), title(text), color(colour.isValid() || id == -1 ? colour : randomColor())
{}

bool Label::operator==(const Label &other) const
{
    return ID == other.ID && title == other.title && color == other.color;
}

QColor Label::randomColor()
{
    // The remainder runs from 0 to 0xFFFFFE, so pure white never comes out.
    return QColor::fromRgb(QRgb(std::rand() % 0xFFFFFF)); // QRgb's alpha is ignored: opaque
}
