#ifndef RTFUNITS_H
#define RTFUNITS_H

#include <QtGlobal>

#include <cmath>

// RTF lengths are twips, twentieths of a point; the program's lengths are
// points. Reading rounds to whole points, halves towards positive infinity;
// writing takes the whole points, towards zero.

// Lengths beyond this many twips (about 3.5 m) are damage, not layout.
constexpr qint64 RtfMaxTwips = 200000;

inline double twipsToPoints(qint64 twips)
{
    return std::floor(qBound(-RtfMaxTwips, twips, RtfMaxTwips) / 20.0 + 0.5);
}

inline qint64 pointsToTwips(qreal points)
{
    return qint64(points) * 20;
}

#endif // RTFUNITS_H
