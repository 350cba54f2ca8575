/*
 * Turns the bytes of a search index into a flat list of ID, slot and UTF-8 text. A byte scanner
 * tries first: it moves a pointer through the data, accepts one exact layout and gives up at the
 * first departure from it. Then a streaming XML reader starts again from the first byte and
 * decides whether the data is valid at all. Both give one value for each stored element, then null
 * ones for the slots a Document lacks. Texts from the scanner may point into the input, so the
 * input has to outlive them. The storable functions clean decoded text of unpaired surrogates.
 */
#include "folsearchindexfile.h"

#include "folxmlreader.h"

#include <QBuffer>

#include <cstring>

namespace {

// The elements of a Document, by slot; titles come from the project file and
// are read past.
const char *const SlotElements[FOLSearchIndexFile::SlotCount] = {"Synopsis", "Text", "Comments", "Notes"};
const char *const TitleElement = "Title";

// The length of the UTF-8 sequence at p when it is one that every XML reader
// reads alike: well-formed, and neither a C1 control nor a noncharacter,
// whose treatment differs between readers. 0 for any other.
int plainSequenceLength(const uchar *p, const uchar *end)
{
    // The caller makes sure that p is before end; only the bytes after the lead are checked here.
    const uchar lead = p[0];
    int length = 0;
    uint code = 0;
    // C0 and C1 could only start overlong forms, and F5 upwards only codes above U+10FFFF, so none
    // of them is accepted as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    // Indexed by length: the smallest code that needs that many bytes. E0 80 80 decodes to 0,
    // below 0x800, and is refused as overlong.
    const uint shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < shortest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    // The mask finds the last two codes of every plane: 0x1FFFE & 0xFFFE is 0xFFFE, and so is
    // 0x1FFFF & 0xFFFE.
    if (code <= 0x9F || (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE)
        return 0;
    return length;
}

// The bytes the program's XML writer makes, read without decoding them.
// Every method is false for anything else, and the caller then leaves the
// file to the full reader.
class WrittenForm
{
public:
    // Keeps pointers only, so data must stay alive and unmodified while the form is in use.
    explicit WrittenForm(const QByteArray &data)
        : m_p(reinterpret_cast<const uchar *>(data.constData())), m_end(m_p + data.size())
    {}

    bool atEnd() const { return m_p == m_end; }

    // Line ends and indentation between elements.
    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\t'))
            ++m_p;
    }

    bool take(const char *literal)
    {
        // The remaining size is compared first so that memcmp can't run past the end. On a
        // mismatch the position stays put, which lets a caller try another literal.
        const size_t length = std::strlen(literal);
        if (size_t(m_end - m_p) < length || std::memcmp(m_p, literal, length) != 0)
            return false;
        m_p += length;
        return true;
    }

    // "<name>" for a name of the list; its index, or -1.
    int takeStartTag(const char *const *names, int count)
    {
        if (m_p == m_end || *m_p != '<')
            return -1;
        for (int i = 0; i < count; ++i) {
            const size_t length = std::strlen(names[i]);
            // The '>' has to follow directly, so "<Text>" matches Text but a longer name that
            // begins with it, or a tag with attributes, doesn't.
            if (size_t(m_end - m_p) >= length + 2 && std::memcmp(m_p + 1, names[i], length) == 0 &&
                m_p[length + 1] == '>') {
                m_p += length + 2;
                return i;
            }
        }
        return -1;
    }

    bool takeEndTag(const char *name)
    {
        const size_t length = std::strlen(name);
        // The three extra bytes are "</" and ">". Checking the last one keeps "</Documents>" from
        // passing as the end of a Document.
        if (size_t(m_end - m_p) < length + 3 || m_p[0] != '<' || m_p[1] != '/' ||
            std::memcmp(m_p + 2, name, length) != 0 || m_p[length + 2] != '>')
            return false;
        m_p += length + 3;
        return true;
    }

    // A decimal ID of at most nine digits, as the writer writes an int.
    bool takeNumber(int *number)
    {
        int value = 0;
        int digits = 0;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            // Nine digits reach 999999999 at most, which fits an int, so the sum below can't
            // overflow. The digits already passed are not given back on failure; the caller
            // abandons the whole scan then.
            if (++digits > 9)
                return false;
            value = value * 10 + (*m_p++ - '0');
        }
        *number = value;
        return digits > 0;
    }

    // Character data up to the next tag, entities resolved.
    bool takeText(QByteArray *text)
    {
        const uchar *start = m_p;
        bool escaped = false;
        while (m_p < m_end && *m_p != '<') {
            const uchar c = *m_p;
            if (c >= 0x80) {
                const int length = plainSequenceLength(m_p, m_end);
                if (length == 0)
                    return false;
                m_p += length;
            } else if (c == '&') {
                if (!entity(m_p))
                    return false;
                escaped = true;
                // Only the '&' is stepped over. The rest of the entity, such as "lt;", passes as
                // ordinary characters in the next rounds.
                ++m_p;
            } else if ((c < 0x20 && c != '\n' && c != '\t') || c == '>' || c == 0x7F) {
                // Carriage returns are read as line feeds; the writer escapes '>'.
                return false;
            } else {
                ++m_p;
            }
        }
        // Text has to be ended by a tag; running out of bytes means the file was cut short.
        if (m_p == m_end)
            return false;
        const char *begin = reinterpret_cast<const char *>(start);
        const int length = int(m_p - start);
        if (length == 0)
            *text = QByteArray();
        else if (!escaped)
            *text = QByteArray::fromRawData(begin, length);
        else
            *text = unescaped(begin, length);
        return true;
    }

private:
    struct Entity
    {
        const char *name; // from '&' to ';'
        char character;
    };
    static constexpr Entity Entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''},
    };

    // The entity at p, or nullptr; character references are left to the full reader.
    const Entity *entity(const uchar *p) const
    {
        for (const Entity &entity : Entities) {
            const size_t length = std::strlen(entity.name);
            if (size_t(m_end - p) >= length && std::memcmp(p, entity.name, length) == 0)
                return &entity;
        }
        return nullptr;
    }

    QByteArray unescaped(const char *begin, int length) const
    {
        QByteArray text;
        // Enough for the result, as each entity shrinks to one character.
        text.reserve(length);
        const char *end = begin + length;
        for (const char *p = begin; p < end;) {
            const char *ampersand = static_cast<const char *>(std::memchr(p, '&', size_t(end - p)));
            if (!ampersand) {
                text.append(p, int(end - p));
                break;
            }
            text.append(p, int(ampersand - p));
            // Never null here: takeText() has already matched an entity at every ampersand in this
            // range.
            const Entity *found = entity(reinterpret_cast<const uchar *>(ampersand));
            text.append(found->character);
            p = ampersand + std::strlen(found->name);
        }
        return text;
    }

    const uchar *m_p;
    const uchar *m_end;
};

// Before C++17 a static constexpr array needs this definition outside the class, because the loop
// in entity() refers to it.
constexpr WrittenForm::Entity WrittenForm::Entities[];

} // namespace

bool FOLSearchIndexFile::read(const QByteArray &data, QVector<Value> *values)
{
    // A damaged file is scanned by both; the second result is the one that counts.
    return readWritten(data, values) || readAnyForm(data, values);
}

bool FOLSearchIndexFile::readWritten(const QByteArray &data, QVector<Value> *values)
{
    WrittenForm form(data);
    if (!form.take("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
        return false;
    form.skipSpace();
    if (!form.take("<SearchIndexes Version=\"1.0\">"))
        return false;
    form.skipSpace();
    if (!form.take("<Documents>"))
        return false;
    const char *const elements[] = {SlotElements[0], SlotElements[1], SlotElements[2], SlotElements[3],
                                    TitleElement};
    // Collected apart and moved out only at the very end, so a failure halfway leaves the caller's
    // list untouched.
    QVector<Value> read;
    while (true) {
        form.skipSpace();
        if (form.takeEndTag("Documents"))
            break;
        int ID = 0;
        if (!form.take("<Document ID=\"") || !form.takeNumber(&ID) || !form.take("\""))
            return false;
        bool seen[SlotCount] = {false, false, false, false};
        if (!form.take("/>")) {
            if (!form.take(">"))
                return false;
            while (true) {
                form.skipSpace();
                if (form.takeEndTag("Document"))
                    break;
                // Index 4 is the title: its text is checked like the others, but it isn't below
                // SlotCount and so isn't stored.
                const int element = form.takeStartTag(elements, 5);
                QByteArray text;
                if (element < 0 || !form.takeText(&text) || !form.takeEndTag(elements[element]))
                    return false;
                if (element < SlotCount) {
                    read.append({ID, element, text});
                    seen[element] = true;
                }
            }
        }
        // A Document with only a Text gives Text first, then null values for Synopsis, Comments
        // and Notes. One written as "/>" gives four nulls.
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (!seen[slot])
                read.append({ID, slot, QByteArray()});
        }
    }
    form.skipSpace();
    if (!form.takeEndTag("SearchIndexes"))
        return false;
    form.skipSpace();
    if (!form.atEnd())
        return false;
    *values = std::move(read);
    return true;
}

bool FOLSearchIndexFile::readAnyForm(const QByteArray &data, QVector<Value> *values)
{
    values->clear();
    // From a device rather than from the bytes: the reader would decode a
    // whole file in memory at once, as large again as the file twice over.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    FOLXmlReader reader(&buffer);
    // Values are appended while reading, so an error found late has to take back those already
    // there.
    const auto fail = [values] {
        values->clear();
        return false;
    };
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("SearchIndexes"))
        return fail();
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Documents"))
        return fail();
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Document")) {
            reader.skipCurrentElement();
            continue;
        }
        bool ok = false;
        // A missing or non-numeric ID leaves ok false: the Document's elements are then skipped
        // and it adds no values, but the file still counts as readable.
        const int ID = reader.attributes().value(QLatin1String("ID")).toInt(&ok);
        bool seen[SlotCount] = {false, false, false, false};
        while (reader.readNextStartElement()) {
            int slot = -1;
            for (int i = 0; i < SlotCount; ++i) {
                if (reader.name() == QLatin1String(SlotElements[i]))
                    slot = i;
            }
            if (ok && slot >= 0) {
                const QString text = reader.readElementText();
                // On an error the text may be partial, so it isn't kept; the loops then end and
                // the last line fails the whole read.
                if (!reader.hasError())
                    values->append({ID, slot, storableUtf8(text)});
                seen[slot] = true;
            } else {
                reader.skipCurrentElement();
            }
        }
        for (int slot = 0; ok && !reader.hasError() && slot < SlotCount; ++slot) {
            if (!seen[slot])
                values->append({ID, slot, QByteArray()});
        }
    }
    // Whatever follows Documents must still be a well-formed end.
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    return reader.hasError() ? fail() : true;
}

QString FOLSearchIndexFile::storable(const QString &text)
{
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        // A proper pair is stepped over as one, so its low half isn't taken for a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // The copy is made only at the first lone surrogate; clean text is returned as it came.
        // One unit replaces one unit, so i fits both strings: "a", D800, "b" becomes "a", FFFD,
        // "b".
        if (result.isNull())
            result = text;
        result[i] = QChar::ReplacementCharacter;
    }
    return result.isNull() ? text : result;
}

QByteArray FOLSearchIndexFile::storableUtf8(const QString &text)
{
    // Null for empty matches what takeText() gives for an empty element, so both readers agree.
    return text.isEmpty() ? QByteArray() : storable(text).toUtf8();
}
