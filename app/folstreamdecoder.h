#ifndef FOLSTREAMDECODER_H
#define FOLSTREAMDECODER_H

#include <QByteArray>
#include <QDataStream>
#include <QVariant>

class QBrush;
class QColor;
class QPen;
class QTextFormat;
class QTextLength;
class QTransform;

// Reads values that Qt's data stream wrote, without Qt's own variant decoding.
// Settings files and the formats stored in them come from outside, and Qt
// trusts what it reads: a list that announces two billion entries is reserved
// before one entry is read, and a colour takes any byte as its spec. This
// reader knows only the value types that the settings stores keep, checks every
// count against the bytes that are left before it allocates, caps nesting, and
// fails the whole value on anything else.
class FOLStreamDecoder
{
public:
    // A text format as QDataStream << QTextFormat writes it: a character or
    // block format and nothing else, taking exactly all of the bytes.
    static bool decodeTextFormat(const QByteArray &bytes, QDataStream::Version version, QTextFormat *format);
    // One variant as QDataStream << QVariant writes it, taking exactly all of the bytes.
    static bool decodeVariant(const QByteArray &bytes, QDataStream::Version version, QVariant *value);

private:
    FOLStreamDecoder(const QByteArray &bytes, QDataStream::Version version);

    bool atEnd() const { return m_position == m_bytes.size(); }
    int bytesLeft() const { return m_bytes.size() - m_position; }

    bool readRaw(int size, const char **data);
    template <typename T> bool readInteger(T *value);
    bool readBool(bool *value);
    bool readDouble(double *value);
    bool readCount(int minimumItemSize, int *count);
    // A size, then as many bytes; a null value (size 0xffffffff) has none.
    bool readBlock(const char **data, int *size, bool *isNull);
    bool readString(QString *value);
    bool readByteArray(QByteArray *value);

    template <typename T, typename Stored = T>
    bool readValue(bool (FOLStreamDecoder::*reader)(T *), QVariant *value);
    bool readVariant(QVariant *value, int depth);
    bool readVariantList(QVariantList *list, int depth);
    bool readUserType(QVariant *value);
    bool readTextFormat(QTextFormat *format);
    bool readColor(QColor *color);
    bool readBrush(QBrush *brush);
    bool readPen(QPen *pen);
    bool readTransform(QTransform *transform);
    bool readTextLength(QTextLength *length);

    int minimumVariantSize() const;

    const QByteArray m_bytes;
    const QDataStream::Version m_version;
    int m_position = 0;
};

#endif // FOLSTREAMDECODER_H
