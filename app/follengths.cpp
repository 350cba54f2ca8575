/*
 * One table of units serves both directions: parseLength finds a row by its suffix and scales the
 * number to points, while formatLength and lengthInUnit find a row by its unit id. Points are the
 * common measure through which one unit is converted to another.
 */
#include "follengths.h"

#include <QtNumeric>

namespace {

struct LengthUnit
{
    const char *suffix;
    const char *format;
    qreal pointsPerUnit;
    int unit;
};

// Searched in this order: "inch" must come before "in". The inch sign is read
// as an inch, so that every length formatLength writes reads back.
const LengthUnit lengthUnits[] = {
    {"pt", "%1pt", 1.0, PointUnit},
    {"px", "%1px", 1.0, PixelUnit},
    {"cm", "%1cm", 28.3465058, CentimetreUnit},
    {"mm", "%1mm", 2.83465058, MillimetreUnit},
    {"dm", "%1dm", 283.465058, DecimetreUnit},
    {"inch", "%1\"", 72.0, InchUnit},
    {"in", "%1\"", 72.0, InchUnit},
    {"\"", "%1\"", 72.0, InchUnit},
    {"pi", "%1pi", 12.0, PicaUnit},
    {"dd", "%1dd", 12.840103 / 12.0, DidotUnit},
    {"cc", "%1cc", 12.840103, DidotUnit},
};

// The first row with the id wins, so DidotUnit gives the "dd" row and never "cc": "1cc" asked for
// in DidotUnit comes out as 12.
const LengthUnit *unitRow(int unit)
{
    for (const LengthUnit &row : lengthUnits) {
        if (row.unit == unit)
            return &row;
    }
    return nullptr;
}

} // namespace

bool parseLength(const QString &text, QString *format, int *decimals, qreal *value, qreal *points, int *unit)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            compact.append(c);
    }

    for (const LengthUnit &row : lengthUnits) {
        const QLatin1String suffix(row.suffix);
        if (!compact.endsWith(suffix, Qt::CaseSensitive))
            continue;
        const QString number = compact.left(compact.size() - suffix.size());
        bool ok = false;
        const qreal parsed = number.toDouble(&ok);
        // "infpt" and "nanpt" convert, but no ruler or margin can use them.
        if (!ok || !qIsFinite(parsed))
            continue;

        // Outputs are written only from here on, once the whole text has been accepted.
        if (unit)
            *unit = row.unit;
        if (format)
            *format = QString::fromLatin1(row.format);
        if (value)
            *value = parsed;
        if (points)
            *points = parsed * row.pointsPerUnit;
        if (decimals) {
            // Counts the characters between the point and the suffix: "2.54cm" has 6 characters,
            // the point at 1 and a suffix of 2, so 6 - 1 - 2 - 1 = 2.
            const int dot = compact.lastIndexOf(QLatin1Char('.'));
            *decimals = dot < 0 ? 0 : compact.size() - dot - suffix.size() - 1;
        }
        return true;
    }
    return false;
}

QString formatLength(int unit, qreal value)
{
    const LengthUnit *row = unitRow(unit);
    if (!row)
        return QString();
    // Six significant digits, not six decimals: 28.3465058 points is written "28.3465pt".
    return QString::fromLatin1(row->format).arg(value, 0, 'g', 6);
}

qreal lengthInUnit(int unit, const QString &text)
{
    const LengthUnit *row = unitRow(unit);
    if (!row)
        return 0;
    qreal points = 0;
    if (!parseLength(text, nullptr, nullptr, nullptr, &points, nullptr))
        return 0;
    // Through points into the unit: "1in" is 72 points, which in PicaUnit is 72 / 12 = 6.
    return points / row->pointsPerUnit;
}
