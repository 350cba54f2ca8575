#ifndef RTFESCAPING_H
#define RTFESCAPING_H

#include "rtfwindows1252.h"

#include <QByteArray>
#include <QString>

// How the writer spells bytes and characters that RTF cannot hold as they are.

inline void appendHexByte(QByteArray &out, int byte)
{
    out.append("0123456789abcdef"[(byte >> 4) & 0xF]);
    out.append("0123456789abcdef"[byte & 0xF]);
}

// "\'xx" with the byte in lowercase hex.
inline void appendEscapedByte(QByteArray &out, int byte)
{
    out.append("\\'");
    appendHexByte(out, byte);
}

// "\uN\'xx": the code unit, then its Windows-1252 byte as the substitute
// that readers without Unicode support show.
inline void appendUnicode(QByteArray &out, ushort unit)
{
    out.append("\\u");
    out.append(QByteArray::number(uint(unit)));
    appendEscapedByte(out, unicodeToCp1252(unit));
}

// The reader takes an escaped backslash followed by one of these as the
// start of an inline marker and swallows the text after it.
inline bool startsLikeMarker(const QString &text, int from)
{
    static const char *const prefixes[] = {"Foli_", "end_F", "color", "text="};
    for (const char *prefix : prefixes) {
        if (text.midRef(from, 5) == QLatin1String(prefix))
            return true;
    }
    return false;
}

// Text of a header table entry or of a list item's number: braces and
// backslashes escaped, a semicolon as a byte (it would end a table entry),
// other characters as the writer spells them in text.
inline QByteArray escapedTableText(const QString &family)
{
    QByteArray out;
    for (int i = 0; i < family.size(); ++i) {
        const ushort unit = family.at(i).unicode();
        if (unit == '\\' && startsLikeMarker(family, i + 1)) {
            // Not "\\" before text the reader would take for a marker.
            appendEscapedByte(out, '\\');
        } else if (unit == '\\' || unit == '{' || unit == '}') {
            out.append('\\');
            out.append(char(unit));
        } else if (unit == ';') {
            // A raw semicolon would end the entry.
            appendEscapedByte(out, ';');
        } else if (unit >= 32 && unit < 128) {
            out.append(char(unit));
        } else if (unicodeToCp1252(unit) != 63 || unit == '?') {
            appendEscapedByte(out, unicodeToCp1252(unit));
        } else {
            appendUnicode(out, unit);
        }
    }
    return out;
}

#endif // RTFESCAPING_H
