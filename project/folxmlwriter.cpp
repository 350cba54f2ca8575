/*
 * Filters text on its way into the XML: the three write methods pass their text through xmlSafe
 * and then call Qt's. Qt's methods are not virtual, so a call through a QXmlStreamWriter reference
 * goes past the filter.
 */
#include "folxmlwriter.h"

namespace {

// Expects a whole code point; a surrogate value here is a lone half and is refused.
bool isXmlCharacter(uint ucs4)
{
    if (ucs4 < 0x20)
        return ucs4 == 0x9 || ucs4 == 0xA || ucs4 == 0xD;
    if (ucs4 >= 0xD800 && ucs4 <= 0xDFFF)
        return false;
    return ucs4 != 0xFFFE && ucs4 != 0xFFFF && ucs4 <= 0x10FFFF;
}

} // namespace

FOLXmlWriter::FOLXmlWriter(QIODevice *device) : QXmlStreamWriter(device)
{
    setAutoFormatting(true);
}

QString FOLXmlWriter::xmlSafe(const QString &text)
{
    const int length = text.size();
    int i = 0;
    // Nearly every text is clean: return it without copying.
    for (; i < length; ++i) {
        // A coarse test: tabs, line breaks and proper surrogate pairs stop it too, and the loop
        // below then keeps them.
        const ushort c = text.at(i).unicode();
        if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE)
            break;
    }
    if (i == length)
        return text;

    QString safe = text.left(i);
    safe.reserve(length);
    while (i < length) {
        const QChar c = text.at(i);
        // A pair is judged as one code point and passed over as two units. A lone half falls
        // through to the single test and is dropped.
        if (c.isHighSurrogate() && i + 1 < length && text.at(i + 1).isLowSurrogate()) {
            const uint ucs4 = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (isXmlCharacter(ucs4)) {
                safe.append(c);
                safe.append(text.at(i + 1));
            }
            i += 2;
            continue;
        }
        if (isXmlCharacter(c.unicode()))
            safe.append(c);
        ++i;
    }
    return safe;
}

void FOLXmlWriter::writeAttribute(const QString &qualifiedName, const QString &value)
{
    QXmlStreamWriter::writeAttribute(qualifiedName, xmlSafe(value));
}

void FOLXmlWriter::writeCharacters(const QString &text)
{
    QXmlStreamWriter::writeCharacters(xmlSafe(text));
}

void FOLXmlWriter::writeTextElement(const QString &qualifiedName, const QString &text)
{
    QXmlStreamWriter::writeTextElement(qualifiedName, xmlSafe(text));
}
