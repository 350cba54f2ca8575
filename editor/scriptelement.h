#ifndef SCRIPTELEMENT_H
#define SCRIPTELEMENT_H

#include <QString>

// One script element: a kind of screenplay paragraph (scene heading, action,
// dialogue...) with the paragraph format that marks it.
struct ScriptElement
{
    QString name;
    // Space after and before the paragraph, as multiples of the font size.
    double spacing = 0;
    double spaceBefore = 0;
    // Indents in layout units.
    double firstLineIndent = 0;
    double indent = 0;
};

#endif // SCRIPTELEMENT_H
