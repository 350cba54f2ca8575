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

#endif // RTFESCAPING_H
