#ifndef FOLSTYLEOPTIONSHADOW_H
#define FOLSTYLEOPTIONSHADOW_H

#include <QStyleOption>

// What FOLStyle::drawShadow needs to shade around a rectangle: the rectangle, how far
// the shadow reaches out of it and how round the shadowed shape's corners are. The
// shadow's colour is the palette's Base colour, alpha included.
class FOLStyleOptionShadow : public QStyleOption
{
public:
    enum StyleOptionType { Type = SO_CustomBase + 1 };
    enum StyleOptionVersion { Version = 1 };

    FOLStyleOptionShadow() : QStyleOption(Version, Type) {}

    // Takes the state, direction, rectangle, font metrics and palette of another
    // option; the type and version stay those of a shadow option.
    explicit FOLStyleOptionShadow(const QStyleOption &other) : QStyleOption(Version, Type)
    {
        state = other.state;
        direction = other.direction;
        rect = other.rect;
        fontMetrics = other.fontMetrics;
        palette = other.palette;
    }

    // How far the shadow reaches outside the rectangle, in pixels.
    int shadowWidth = 8;
    // The shape's corner radius; the shadow also reaches this far inside the rectangle.
    int cornerRadius = 0;
};

#endif // FOLSTYLEOPTIONSHADOW_H
