#ifndef FOLLENGTHS_H
#define FOLLENGTHS_H

#include <QString>

// Lengths written as a number and a unit suffix ("1in", "20pt", "2.5cm"), as
// the ruler shows them and the settings keep them. All lengths are measured in
// points; pixels count as points.

// Unit ids. The Didot point ("dd") and the cicero ("cc", 12 Didot points)
// share one id, formatted in Didot points.
enum FOLLengthUnit {
    DidotUnit = 0,
    InchUnit = 1,
    DecimetreUnit = 2,
    CentimetreUnit = 3,
    MillimetreUnit = 4,
    PixelUnit = 5,
    PicaUnit = 6,
    PointUnit = 7
};

// Splits text (whitespace anywhere is ignored) into its parts. Returns false,
// leaving every output untouched, when the text is not a number followed by a
// known suffix (case-sensitive: pt px cm mm dm inch in " pi dd cc). Any output
// may be null.
bool parseLength(const QString &text, QString *format, int *decimals, qreal *value, qreal *points, int *unit);

// value placed into the display format of unit; empty for an unknown unit.
QString formatLength(int unit, qreal value);

// The length text converted into unit; 0 when the text does not parse or the unit is unknown.
qreal lengthInUnit(int unit, const QString &text);

#endif // FOLLENGTHS_H
