/*
 * Reads and writes settings files in the INI syntax of Qt, as a format registered with QSettings.
 * On reading, readDevice() collects the bytes and parse() cuts them into lines with readLine(),
 * then decodes keys and values. On writing, writeDevice() takes the text from compose(), which
 * goes the opposite way through variantToText() and the escaping helpers, so a change on one side
 * needs its match on the other. writeDevice() also leaves its outcome in a record kept per thread:
 * sync() clears it, lets QSettings write, and then reads it.
 */
#include "foliniformat.h"

#include "folsavefile.h"
#include "folstreamdecoder.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

namespace {

// Character classes of the INI syntax, as Qt's reader has them.
enum { Space = 0x1, Special = 0x2 };

// A line end is in both classes: readLine() skips it before a line and stops at it within one.
int charTraits(char ch)
{
    switch (ch) {
    case '\t':
    case ' ':
        return Space;
    case '\n':
    case '\r':
        return Space | Special;
    case '"':
    case ';':
    case '=':
    case '\\':
        return Special;
    default:
        return 0;
    }
}

// Keys are written with these capitals, numbers in values with the small letters of
// QByteArray::number(); hexValue() takes both.
const char hexDigits[] = "0123456789ABCDEF";

// Gives -1 for a character that is no hexadecimal digit, which tells the callers that an escape is
// over or broken.
int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// A digit of an octal (base 8) or hexadecimal escape; -1 for any other character.
int digitValue(char ch, uint base)
{
    // In "\18" the octal code is therefore 1, and the 8 after it is ordinary text.
    if (base == 8)
        return ch >= '0' && ch <= '7' ? ch - '0' : -1;
    return hexValue(ch);
}

// --- Keys ---------------------------------------------------------------

void appendEscapedKey(const QString &key, QByteArray &result)
{
    result.reserve(result.size() + key.size() * 3 / 2);
    for (const QChar c : key) {
        uint ch = c.unicode();
        // The slash between groups is written as a backslash. A real backslash falls through to
        // the percent form, %5C, so the reader can tell the two apart.
        if (ch == '/') {
            result += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                   ch == '_' || ch == '-' || ch == '.') {
            result += char(ch);
        } else if (ch <= 0xFF) {
            // Two digits hold every code up to 0xFF: a space gives %20.
            result += '%';
            result += hexDigits[ch / 16];
            result += hexDigits[ch % 16];
        } else {
            result += "%U";
            char code[4];
            // Filled from the last digit to the first and always four wide, as the reader expects:
            // U+0142 gives %U0142.
            for (int i = 3; i >= 0; --i) {
                code[i] = hexDigits[ch % 16];
                ch >>= 4;
            }
            result.append(code, 4);
        }
    }
}

// Appends the key written in data[from, to) to result.
void appendUnescapedKey(const QByteArray &data, int from, int to, QString &result)
{
    result.reserve(result.size() + (to - from));
    int i = from;
    while (i < to) {
        const char ch = data.at(i);
        if (ch == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        // A percent sign at the very end has no digits to follow and stands for itself.
        if (ch != '%' || i == to - 1) {
            result += QLatin1Char(ch);
            ++i;
            continue;
        }
        int numDigits = 2;
        int firstDigitPos = i + 1;
        if (data.at(i + 1) == 'U') {
            ++firstDigitPos;
            numDigits = 4;
        }
        // The escape has to end within the key, or its digits would be taken from the text after
        // it.
        bool ok = firstDigitPos + numDigits <= to;
        uint code = 0;
        for (int k = 0; ok && k < numDigits; ++k) {
            const int digit = hexValue(data.at(firstDigitPos + k));
            ok = digit >= 0;
            code = code * 16 + uint(qMax(digit, 0));
        }
        // A broken escape keeps its percent sign and the scan goes on right after it, so "%4G"
        // reads as those same three characters.
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(ushort(code));
        i = firstDigitPos + numDigits;
    }
}

// --- Values as text --------------------------------------------------------

void appendEscapedString(const QString &str, QByteArray &result)
{
    // Outside quotes a comma would split the value into a list, and a semicolon would end the line
    // in readLine().
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    const int startPos = result.size();
    result.reserve(startPos + str.size() * 3 / 2);
    for (const QChar c : str) {
        const uint ch = c.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // A digit after an escaped code would read as part of it.
        if (escapeNextIfDigit && ch < 0x80 && hexValue(char(ch)) >= 0) {
            // The flag stays set, because this character is now a numeric escape too: "é" followed
            // by "a1" gives \xe9\x61\x31.
            result += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case '\0':
            result += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            result += "\\a";
            break;
        case '\b':
            result += "\\b";
            break;
        case '\f':
            result += "\\f";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\v':
            result += "\\v";
            break;
        case '"':
        case '\\':
            result += '\\';
            result += char(ch);
            break;
        default:
            if (ch <= 0x1F || ch >= 0x7F) {
                // The number is not padded, as the reader takes digits until they stop. Each
                // UTF-16 unit is written by itself, so a character beyond 0xFFFF becomes two
                // escapes. The output thus holds ASCII only.
                result += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else {
                result += char(ch);
            }
        }
    }
    // A space at either end needs quotes as well, because the reader drops unquoted spaces there.
    // Only the part from startPos on is looked at: result already holds the key and any earlier
    // items.
    if (needsQuotes ||
        (startPos < result.size() && (result.at(startPos) == ' ' || result.at(result.size() - 1) == ' '))) {
        result.insert(startPos, '"');
        result += '"';
    }
}

void appendEscapedStringList(const QStringList &strings, QByteArray &result)
{
    // An empty list reads back as an invalid value, which converts to an empty list.
    if (strings.isEmpty()) {
        result += "@Invalid()";
        return;
    }
    for (int i = 0; i < strings.size(); ++i) {
        // The reader skips the space after the comma before it starts the next item.
        if (i != 0)
            result += ", ";
        appendEscapedString(strings.at(i), result);
    }
}

void chopTrailingSpaces(QString &str, int limit)
{
    // Text before limit is kept even if it ends in a space or tab, since it may have come from an
    // escape.
    int n = str.size() - 1;
    while (n >= limit && (str.at(n) == QLatin1Char(' ') || str.at(n) == QLatin1Char('\t')))
        str.truncate(n--);
}

// Reads the value written in text[from, to): one string, or a list when an
// unquoted comma separates items (then true). Raw bytes are Latin-1, or
// UTF-8 in a file that starts with a byte order mark.
bool unescapedStringList(const QByteArray &text, int from, int to, bool utf8, QString &stringResult,
                         QStringList &stringListResult)
{
    static const char escapeCodes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                          {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                          {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};

    // SkipSpaces passes over blanks before an item or after a closing quote, Normal takes text,
    // quotes, commas and escapes, and NumberEscape gathers the digits of one code. Every path
    // moves i forward or changes the state, so the loop comes to an end.
    enum State { SkipSpaces, Normal, NumberEscape, End };
    bool isStringList = false;
    bool inQuotedString = false;
    bool currentValueIsQuoted = false;
    uint escapeValue = 0;
    uint escapeBase = 16;
    int chopLimit = 0;
    int i = from;
    State state = SkipSpaces;

    const auto enterNormal = [&] {
        // What has been read so far is put out of reach of chopTrailingSpaces(). For a value
        // written as a, \t and two spaces, the tab stays and the two spaces go.
        chopLimit = stringResult.size();
        state = Normal;
    };

    while (state != End) {
        switch (state) {
        case SkipSpaces:
            while (i < to && (text.at(i) == ' ' || text.at(i) == '\t'))
                ++i;
            enterNormal();
            break;

        case Normal: {
            if (i >= to) {
                // An item with quotes anywhere in it keeps its trailing spaces.
                if (!currentValueIsQuoted)
                    chopTrailingSpaces(stringResult, chopLimit);
                state = End;
                break;
            }
            const char ch = text.at(i);
            if (ch == '\\') {
                ++i;
                if (i >= to) {
                    state = End;
                    break;
                }
                const char code = text.at(i++);
                bool known = false;
                for (const auto &escape : escapeCodes) {
                    if (code == escape[0]) {
                        stringResult += QLatin1Char(escape[1]);
                        known = true;
                        break;
                    }
                }
                if (known) {
                    enterNormal();
                    break;
                }
                // The digits start at i here. When none follows, the "\x" is dropped and reading
                // goes on as normal text.
                if (code == 'x') {
                    escapeValue = 0;
                    if (i >= to) {
                        state = End;
                        break;
                    }
                    if (hexValue(text.at(i)) >= 0) {
                        escapeBase = 16;
                        state = NumberEscape;
                        break;
                    }
                } else if (code >= '0' && code <= '7') {
                    // The character just read is itself the first octal digit, so the value starts
                    // with it and not with 0.
                    escapeValue = uint(code - '0');
                    escapeBase = 8;
                    state = NumberEscape;
                    break;
                } else if (code == '\n' || code == '\r') {
                    // A line continued on the next one.
                    if (i < to) {
                        const char next = text.at(i);
                        if ((next == '\n' || next == '\r') && next != code)
                            ++i;
                    }
                }
                // Any other escaped character is dropped.
                chopLimit = stringResult.size();
                break;
            }
            if (ch == '"') {
                ++i;
                // Set for the rest of the item, not only up to the closing quote; the comma that
                // ends the item clears it.
                currentValueIsQuoted = true;
                inQuotedString = !inQuotedString;
                if (!inQuotedString)
                    state = SkipSpaces;
                break;
            }
            // For a , "b, c" the first comma ends the item "a", its space chopped. The second lies
            // in quotes and is taken as text, which gives the two items "a" and "b, c".
            if (ch == ',' && !inQuotedString) {
                if (!currentValueIsQuoted)
                    chopTrailingSpaces(stringResult, chopLimit);
                if (!isStringList) {
                    isStringList = true;
                    // The caller uses one list for all lines, so the items of an earlier line have
                    // to go. Without a comma the list is left untouched and means nothing.
                    stringListResult.clear();
                }
                stringListResult.append(stringResult);
                stringResult.clear();
                currentValueIsQuoted = false;
                ++i;
                state = SkipSpaces;
                break;
            }
            // Starting one further on takes the character at i whatever it is; that is how a comma
            // within quotes gets into the text.
            int j = i + 1;
            while (j < to) {
                const char next = text.at(j);
                if (next == '\\' || next == '"' || next == ',')
                    break;
                ++j;
            }
            if (utf8)
                stringResult += QString::fromUtf8(text.constData() + i, j - i);
            else
                stringResult += QLatin1String(text.constData() + i, j - i);
            i = j;
            break;
        }

        case NumberEscape: {
            // Digits go on as long as they come; the code is cut to 16 bits, as Qt does.
            const int digit = i < to ? digitValue(text.at(i), escapeBase) : -1;
            if (digit < 0) {
                // The character that ended the number has not been consumed and is read next as
                // normal text.
                stringResult += QChar(ushort(escapeValue));
                if (i >= to)
                    state = End;
                else
                    enterNormal();
                break;
            }
            // For "\xe9" the value goes from 14 to 14 * 16 + 9 = 233.
            escapeValue = escapeValue * escapeBase + uint(digit);
            ++i;
            break;
        }

        case End:
            break;
        }
    }
    // The last item has no comma after it and is still waiting in stringResult.
    if (isStringList)
        stringListResult.append(stringResult);
    return isStringList;
}

// Finds the next line of data from dataPos on: its start and length, and
// where its first "=" outside quotes is (-1: none). Comment lines are
// skipped; a quoted value may run over several lines. False at the end.
bool readLine(const QByteArray &data, int &dataPos, int &lineStart, int &lineLen, int &equalsPos)
{
    const int dataLen = data.size();
    bool inQuotes = false;
    equalsPos = -1;
    lineStart = dataPos;
    // Takes line ends too, and so passes blank lines and the end of the line read before.
    while (lineStart < dataLen && (charTraits(data.at(lineStart)) & Space))
        ++lineStart;

    int i = lineStart;
    bool lineEnded = false;
    while (i < dataLen && !lineEnded) {
        char ch = data.at(i);
        while (!(charTraits(ch) & Special)) {
            if (++i == dataLen)
                break;
            ch = data.at(i);
        }
        if (i == dataLen)
            break;
        // From here on i is one past the special character, so i == lineStart + 1 means that it
        // was the first one of the line.
        ++i;
        if (ch == '=') {
            // Only the first one counts; a later "=" belongs to the value.
            if (!inQuotes && equalsPos == -1)
                equalsPos = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                // Nothing stood before this line end, so the line starts after it.
                ++lineStart;
            } else if (!inQuotes) {
                // The line end stays out of the length and is skipped by the next call.
                --i;
                lineEnded = true;
            }
        } else if (ch == '\\') {
            if (i < dataLen) {
                // The character after a backslash is passed over unseen: an escaped quote does not
                // close the quotes, and an escaped line end does not end the line.
                const char escaped = data.at(i++);
                if (i < dataLen) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            // A semicolon at the start makes the whole line a comment. The search goes on at the
            // next line with text, within the same call.
            if (i == lineStart + 1) {
                while (i < dataLen && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < dataLen && (charTraits(data.at(i)) & Space))
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                // A semicolon after a value ends the line before it. The next call starts at that
                // semicolon and skips the rest as a comment.
                --i;
                lineEnded = true;
            }
        }
    }
    dataPos = i;
    lineLen = i - lineStart;
    return lineLen > 0;
}

// --- Values -----------------------------------------------------------------

// The text Qt's INI format writes for a value.
QString variantToText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        // Each byte becomes the character of the same code, and the size is passed along so that a
        // zero byte does not cut the text short.
        const QByteArray bytes = value.toByteArray();
        return QLatin1String("@ByteArray(") + QLatin1String(bytes.constData(), bytes.size()) +
               QLatin1Char(')');
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence: {
        // Numbers and booleans are written as bare text and come back as strings, which QVariant
        // converts when asked.
        QString text = value.toString();
        // A leading "@" marks an encoded value, so a string of its own that starts with one gets a
        // second: "@home" is written as "@@home".
        if (text.contains(QChar::Null))
            text = QLatin1String("@String(") + text + QLatin1Char(')');
        else if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default: {
        const bool dateTime = value.userType() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            // textToVariant() decodes "@Variant" with the same Qt_4_0; the two versions have to
            // change together.
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") +
               QLatin1String(bytes.constData(), bytes.size()) + QLatin1Char(')');
    }
    }
}

// The Latin-1 bytes of text, which an encoded value must be; false for any other character.
bool latin1Bytes(const QStringRef &text, QByteArray *bytes)
{
    // Checked first, because toLatin1() cannot keep a character above 0xFF and the bytes would no
    // longer be those that were written.
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    *bytes = text.toLatin1();
    return true;
}

// The whole numbers of "@Size(1 2)" and its like, count of them exactly.
bool integerArguments(const QString &text, int open, int count, QVector<int> *numbers)
{
    // open is the index of the bracket. "@Size(1 2)" has 10 characters and open 5, so mid(6, 3)
    // gives "1 2". A doubled space makes an empty part, and the value is refused.
    const QStringList parts = text.mid(open + 1, text.size() - open - 2).split(QLatin1Char(' '));
    if (parts.size() != count)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        numbers->append(part.toInt(&ok));
        if (!ok)
            return false;
    }
    return true;
}

// Reads the text of one value as Qt's INI format wrote it; false for a value
// this program does not read.
bool textToVariant(const QString &text, QVariant *value)
{
    if (!text.startsWith(QLatin1Char('@'))) {
        *value = text;
        return true;
    }
    // Has to come before the test for a closing bracket, which a plain string need not have.
    if (text.startsWith(QLatin1String("@@"))) {
        *value = text.mid(1);
        return true;
    }
    if (!text.endsWith(QLatin1Char(')')))
        return false;

    if (text.startsWith(QLatin1String("@ByteArray("))) {
        QByteArray bytes;
        // The prefix has 11 characters and the bracket is one more: "@ByteArray(abc)" has 15,
        // which leaves 3 from position 11. The other encoded forms are cut in the same way.
        if (!latin1Bytes(text.midRef(11, text.size() - 12), &bytes))
            return false;
        *value = bytes;
        return true;
    }
    if (text.startsWith(QLatin1String("@String("))) {
        *value = text.mid(8, text.size() - 9);
        return true;
    }
    if (text.startsWith(QLatin1String("@Variant("))) {
        QByteArray bytes;
        return latin1Bytes(text.midRef(9, text.size() - 10), &bytes) &&
               FOLStreamDecoder::decodeVariant(bytes, QDataStream::Qt_4_0, value);
    }
    QVector<int> n;
    if (text.startsWith(QLatin1String("@Rect("))) {
        if (!integerArguments(text, 5, 4, &n))
            return false;
        *value = QRect(n[0], n[1], n[2], n[3]);
        return true;
    }
    if (text.startsWith(QLatin1String("@Size("))) {
        if (!integerArguments(text, 5, 2, &n))
            return false;
        *value = QSize(n[0], n[1]);
        return true;
    }
    if (text.startsWith(QLatin1String("@Point("))) {
        if (!integerArguments(text, 6, 2, &n))
            return false;
        *value = QPoint(n[0], n[1]);
        return true;
    }
    // An empty list was written in this form too.
    if (text == QLatin1String("@Invalid()")) {
        *value = QVariant();
        return true;
    }
    // "@DateTime" and any other encoded type.
    return false;
}

// A list of items: plain strings, or values of their own when one is encoded.
bool textListToVariant(const QStringList &items, QVariant *value)
{
    QStringList strings = items;
    for (QString &item : strings) {
        // The first encoded item settles the kind of the whole list: from then on all items become
        // variants. With plain items only, the result is a string list.
        if (!item.startsWith(QLatin1Char('@')))
            continue;
        if (item.startsWith(QLatin1String("@@"))) {
            item.remove(0, 1);
            continue;
        }
        QVariantList variants;
        variants.reserve(items.size());
        // Goes back to items and not to strings, where an earlier "@@" may already have lost one
        // "@" and would now be taken for an encoded value. One item that cannot be read fails the
        // whole list.
        for (const QString &text : items) {
            QVariant read;
            if (!textToVariant(text, &read))
                return false;
            variants.append(read);
        }
        *value = variants;
        return true;
    }
    *value = strings;
    return true;
}

// The text of a value, with a warning for one that this reader would not take back.
QString writtenText(const QString &key, const QVariant &value)
{
    const QString text = variantToText(value);
    QVariant check;
    // Reads the text back at once, so the warning comes when the value is saved and not at some
    // later start. The text is written in either case.
    if (!textToVariant(text, &check)) {
        qWarning("Settings: the value of \"%s\" (a %s) is written but will not be read back", qPrintable(key),
                 value.typeName());
    }
    return text;
}

// What the last write of a settings file on this thread gave, for sync() to
// report: QSettings keeps only a status that, once an error, stays one.
struct LastWrite
{
    // Empty as long as nothing was written; sync() compares it with its own path.
    QString path;
    bool ok = false;
    qint64 size = 0;
    QString error;
};

LastWrite &lastWrite()
{
    // One record for each thread, so a write on another thread cannot overwrite the result before
    // sync() reads it.
    thread_local LastWrite write;
    return write;
}

QString deviceName(const QIODevice &device)
{
    if (const auto *file = qobject_cast<const QFile *>(&device))
        return file->fileName();
    return QStringLiteral("(settings data)");
}

} // namespace

QSettings::Format FOLIniFormat::format()
{
    // registerFormat() is called once only, on first use, so all settings share the one format
    // value.
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("conf"), readDevice, writeDevice, Qt::CaseSensitive);
    return registered;
}

QSettings::SettingsMap FOLIniFormat::parse(const QByteArray &text, Problems *problems)
{
    QSettings::SettingsMap map;
    Problems found;
    int dataPos = 0;
    bool utf8 = false;
    if (text.startsWith("\xef\xbb\xbf")) {
        // The mark changes how raw bytes in values are read, while those in keys are still taken
        // as Latin-1. compose() writes no mark and needs none.
        utf8 = true;
        dataPos = 3;
    }

    QString section;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    QStringList listValue;
    while (readLine(text, dataPos, lineStart, lineLen, equalsPos)) {
        const int lineEnd = lineStart + lineLen;
        if (text.at(lineStart) == '[') {
            // Look for the end of the name on this line only.
            int close = lineStart + 1;
            while (close < lineEnd && text.at(close) != ']')
                ++close;
            // An unclosed name is counted but still starts a section, made of the rest of the
            // line, so the keys below it do not fall into the section before.
            if (close == lineEnd)
                ++found.linesWithoutValue;
            const QByteArray name = text.mid(lineStart + 1, close - lineStart - 1).trimmed();
            section.clear();
            // Keys under [General] belong to the top level and get no prefix.
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                continue;
            // [%General] stands for a group really called General. The percent sign is dropped and
            // the rest kept as written; compose() puts it back.
            if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QLatin1String(name.constData() + 1, name.size() - 1);
            else
                appendUnescapedKey(name, 0, name.size(), section);
            section += QLatin1Char('/');
            continue;
        }
        if (equalsPos == -1) {
            ++found.linesWithoutValue;
            continue;
        }

        // Spaces and tabs before the "=" are not part of the key.
        int keyEnd = equalsPos;
        while (keyEnd > lineStart && (text.at(keyEnd - 1) == ' ' || text.at(keyEnd - 1) == '\t'))
            --keyEnd;
        // Under [View], the line Font\Size=3 gives the key "View/Font/Size".
        QString key = section;
        appendUnescapedKey(text, lineStart, keyEnd, key);

        QString stringValue;
        const bool isList = unescapedStringList(text, equalsPos + 1, lineEnd, utf8, stringValue, listValue);
        QVariant value;
        const bool ok = isList ? textListToVariant(listValue, &value) : textToVariant(stringValue, &value);
        // A line that starts with "=" has a value but no name, and is counted with those that hold
        // no setting.
        if (key.isEmpty() || key.endsWith(QLatin1Char('/'))) {
            ++found.linesWithoutValue;
        } else if (!ok) {
            // Last one wins, as in Qt: a bad repetition hides a good value before it.
            map.remove(key);
            found.droppedKeys.append(key);
        } else {
            map.insert(key, value);
        }
    }
    if (problems)
        *problems = found;
    return map;
}

QByteArray FOLIniFormat::compose(const QSettings::SettingsMap &values)
{
    // Keys of one section lie together; the top level, "[General]", comes first.
    QMap<QString, QVector<QPair<QString, QVariant>>> sections;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // Only the first slash makes a section; later ones stay in the key and are written as
        // backslashes. "View/Font/Size" goes under [View] as Font\Size.
        const int slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            sections[QString()].append({it.key(), it.value()});
        else
            sections[it.key().left(slash)].append({it.key().mid(slash + 1), it.value()});
    }

    QByteArray text;
    for (auto section = sections.constBegin(); section != sections.constEnd(); ++section) {
        QByteArray name;
        appendEscapedKey(section.key(), name);
        // Only top-level keys have an empty section name, and as the empty string sorts first,
        // they open the file.
        if (name.isEmpty())
            name = "General";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name.prepend('%'); // a section that is really called "General"
        if (!text.isEmpty())
            text += '\n';
        text += '[' + name + "]\n";

        for (const auto &entry : section.value()) {
            appendEscapedKey(entry.first, text);
            text += '=';
            const QVariant &value = entry.second;
            // The full key, put together again for the warning in writtenText().
            const QString key =
                section.key().isEmpty() ? entry.first : section.key() + QLatin1Char('/') + entry.first;
            // A variant list of one item is written whole in encoded form, because a single item
            // on the line would read back as a plain value. A string list of one is written as
            // that string, which QVariant turns into a list again.
            if (value.userType() == QMetaType::QStringList ||
                (value.userType() == QMetaType::QVariantList && value.toList().size() != 1)) {
                QStringList items;
                const QVariantList list = value.toList();
                items.reserve(list.size());
                for (const QVariant &item : list)
                    items.append(writtenText(key, item));
                appendEscapedStringList(items, text);
            } else {
                appendEscapedString(writtenText(key, value), text);
            }
            text += '\n';
        }
    }
    return text;
}

bool FOLIniFormat::holds(const QSettings &settings, const QString &key, const QVariant &value)
{
    // A key that is not stored holds nothing, not even an invalid value.
    if (key.isEmpty() || !settings.contains(key))
        return false;
    // The same text in the file: "2" read back from it and the number 2, or
    // a font's text and the font, are one value.
    QSettings::SettingsMap stored;
    // Both maps get the same key, so the two texts can differ only in the value.
    stored.insert(key, settings.value(key));
    QSettings::SettingsMap written;
    written.insert(key, value);
    return compose(stored) == compose(written);
}

bool FOLIniFormat::readDevice(QIODevice &device, QSettings::SettingsMap &map)
{
    const QString name = deviceName(device);
    // Turns a file that is too large away before any of it is read. A sequential device has no
    // size to ask for, so the loop below checks again.
    if (!device.isSequential() && device.size() > maximumFileSize) {
        qWarning("Settings file %s is larger than %lld bytes and is not read", qPrintable(name),
                 maximumFileSize);
        return false;
    }
    QByteArray text;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = device.read(buffer, sizeof(buffer));
        if (read < 0) {
            qWarning("Settings file %s cannot be read: %s", qPrintable(name),
                     qPrintable(device.errorString()));
            return false;
        }
        if (read == 0)
            break;
        // Tested before the bytes are added, which also covers a file that grows while it is read.
        if (text.size() + read > maximumFileSize) {
            qWarning("Settings file %s is larger than %lld bytes and is not read", qPrintable(name),
                     maximumFileSize);
            return false;
        }
        text.append(buffer, int(read));
    }

    Problems problems;
    // Lines that hold no setting and values that cannot be read do not fail the file: the rest is
    // used and the warning tells what was left out. What is not in the map is also not there for a
    // later compose() of it.
    map = parse(text, &problems);
    if (!problems.isEmpty()) {
        QStringList parts;
        if (!problems.droppedKeys.isEmpty()) {
            const int shown = 5;
            QString keys = problems.droppedKeys.mid(0, shown).join(QLatin1String(", "));
            if (problems.droppedKeys.size() > shown)
                keys += QLatin1String(", ...");
            parts.append(QStringLiteral("%1 values cannot be read and take their defaults (%2)")
                             .arg(problems.droppedKeys.size())
                             .arg(keys));
        }
        if (problems.linesWithoutValue > 0)
            parts.append(QStringLiteral("%1 lines hold no setting").arg(problems.linesWithoutValue));
        qWarning("Settings file %s: %s", qPrintable(name), qPrintable(parts.join(QLatin1String("; "))));
    }
    return true;
}

bool FOLIniFormat::writeDevice(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray text = compose(map);
    // Asks for QFileDevice, as a QSaveFile is one without being a QFile. Any other device is only
    // checked for the number of bytes taken, and leaves no record for sync().
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (!file)
        return device.write(text) == text.size();
    // QSettings commits the file after this returns true, and its commit takes
    // a write the disk cut short for a whole one: check it here.
    LastWrite &write = lastWrite();
    // Starts afresh, so that no error of an earlier write stays beside this result.
    write = LastWrite();
    write.path = QFileInfo(file->fileName()).absoluteFilePath();
    write.size = text.size();
    write.ok = FOLSaveFile::writeWhole(*file, text, &write.error);
    if (!write.ok)
        qWarning("Settings file %s", qPrintable(write.error));
    return write.ok;
}

bool FOLIniFormat::sync(QSettings &settings, QString *error, FOLSaveFile::LinkHandling links)
{
    // Made absolute in the same way as in writeDevice(), since the two paths are compared as text
    // below.
    const QString path = QFileInfo(settings.fileName()).absoluteFilePath();
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // By default a link is written through; only ReplaceLink on an actual link takes this way.
    const bool replacesLink = links == FOLSaveFile::ReplaceLink && QFileInfo(path).isSymLink();
    if (replacesLink) {
        // The store read its keys through the link: a file of its own takes
        // the link's place with them, and only then are the changes written.
        QFile target(path);
        QByteArray keys;
        if (QFileInfo(path).isFile() && target.size() <= maximumFileSize && target.open(QIODevice::ReadOnly))
            keys = target.readAll();
        target.close();
        QString reason;
        if (!FOLSaveFile::writeFile(path, keys, &reason))
            return fail(reason);
    }

    // Cleared just before the write, so a path found in it afterwards can only come from this
    // sync.
    lastWrite() = LastWrite();
    settings.sync();
    const LastWrite write = lastWrite();
    // The write reported success before QSettings put the file in place, so the file now at the
    // path is checked as well, by its size.
    if (write.path == path) {
        if (!write.ok)
            return fail(write.error);
        // Through a link, the size is that of the file it points at.
        const QFileInfo written(path);
        if ((links == FOLSaveFile::ReplaceLink && written.isSymLink()) || written.size() != write.size)
            return fail(path + QStringLiteral(": ") +
                        FOLSaveFile::tr("The new file could not take the old one's place"));
        return true;
    }
    // Nothing was written: either nothing had changed, or the file could not
    // even be begun. The status cannot tell, as it keeps an earlier error, so
    // try to begin it the way every save does.
    if (settings.status() == QSettings::NoError)
        return true;
    FOLSaveFile probe(path, links);
    if (!probe.open(QIODevice::WriteOnly))
        return fail(probe.failure());
    // The probe only had to show that a save can begin; it is given up and nothing is written
    // through it.
    probe.cancelWriting();
    return true;
}
