#include "foltextfiledecoder.h"

#include <QTextCodec>

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of more than one byte that
// starts at i, or 0 when none does (overlong forms, surrogates and code
// points beyond U+10FFFF are not well-formed).
int sequenceLength(const QByteArray &bytes, int i)
{
    const auto at = [&bytes](int j) { return static_cast<unsigned char>(bytes.at(j)); };
    const unsigned char lead = at(i);
    const int left = bytes.size() - i;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && isContinuation(at(i + 1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(at(i + 1)) || !isContinuation(at(i + 2)))
            return 0;
        if ((lead == 0xE0 && at(i + 1) < 0xA0) || (lead == 0xED && at(i + 1) > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(at(i + 1)) || !isContinuation(at(i + 2)) ||
            !isContinuation(at(i + 3)))
            return 0;
        if ((lead == 0xF0 && at(i + 1) < 0x90) || (lead == 0xF4 && at(i + 1) > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

// Whether the bytes from i to the end are the start of a well-formed
// sequence of more than one byte that the end cut short.
bool startsCutSequence(const QByteArray &bytes, int i)
{
    const auto at = [&bytes](int j) { return static_cast<unsigned char>(bytes.at(j)); };
    const unsigned char lead = at(i);
    const int left = bytes.size() - i;
    const int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
    if (length == 0 || left >= length)
        return false;
    if (left >= 2) {
        // The second byte's range depends on the first.
        const unsigned char second = at(i + 1);
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high)
            return false;
    }
    for (int j = i + 2; j < bytes.size(); ++j) {
        if (!isContinuation(at(j)))
            return false;
    }
    return true;
}

} // namespace

FOLTextFileDecoder::Result FOLTextFileDecoder::decode(const QByteArray &bytes)
{
    Result result;
    int start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const int begin = start;
    int sequences = 0;
    QString text;
    text.reserve(bytes.size() - begin);
    for (int i = begin; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes.at(i)) < 0x80) {
            ++i;
            continue;
        }
        if (const int length = sequenceLength(bytes, i)) {
            ++sequences;
            i += length;
            continue;
        }
        text += QString::fromUtf8(bytes.constData() + start, i - start);
        text += QChar(QChar::ReplacementCharacter);
        ++result.badBytes;
        if (result.cutBytes == 0 && startsCutSequence(bytes, i))
            result.cutBytes = bytes.size() - i;
        start = ++i;
    }
    if (result.badBytes > 0 && sequences == 0 && begin == 0) {
        // Not UTF-8 at all: an older program's code page.
        result.badBytes = 0;
        result.cutBytes = 0;
        result.codePage = true;
        if (QTextCodec *windows = QTextCodec::codecForName("Windows-1252"))
            result.text = windows->toUnicode(bytes);
        else
            result.text = QString::fromLatin1(bytes);
        return result;
    }
    text += QString::fromUtf8(bytes.constData() + start, bytes.size() - start);
    result.text = text;
    return result;
}
