#ifndef PLISTBYTES_H
#define PLISTBYTES_H

// Lays out binary property lists byte by byte for the viewer tests: the
// objects as given, then the offset table and the trailer, each field of
// which a test may set to anything, honest or not.

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <initializer_list>

struct PlistBytes
{
    QByteArray header = "bplist00";
    QList<QByteArray> objects;
    int offsetSize = 1;
    int referenceSize = 1;
    // -1: the honest value.
    qint64 objectCount = -1;
    qint64 topObject = 0;
    qint64 tableOffset = -1;
    // Offsets to write in place of the objects' own.
    QList<quint64> offsets;

    int add(const QByteArray &object)
    {
        objects.append(object);
        return objects.size() - 1;
    }

    static QByteArray bigEndian(quint64 value, int width)
    {
        QByteArray bytes(width, '\0');
        for (int i = width - 1; i >= 0; --i, value >>= 8)
            bytes[i] = char(value & 0xFF);
        return bytes;
    }

    // A marker with its count, the count following as an integer object when
    // it does not fit the marker's low nibble.
    static QByteArray marker(int high, qint64 count)
    {
        if (count < 15)
            return QByteArray(1, char((high << 4) | int(count)));
        QByteArray bytes(1, char((high << 4) | 0x0F));
        if (count < 0x100)
            return bytes + char(0x10) + bigEndian(quint64(count), 1);
        if (count < 0x10000)
            return bytes + char(0x11) + bigEndian(quint64(count), 2);
        return bytes + char(0x12) + bigEndian(quint64(count), 4);
    }

    static QByteArray raw(std::initializer_list<int> bytes)
    {
        QByteArray result;
        for (int b : bytes)
            result.append(char(b));
        return result;
    }

    static QByteArray ascii(const QByteArray &text) { return marker(0x5, text.size()) + text; }
    static QByteArray data(const QByteArray &bytes) { return marker(0x4, bytes.size()) + bytes; }
    static QByteArray integer(quint8 value) { return raw({0x10, value}); }

    QByteArray references(const QList<qint64> &indexes) const
    {
        QByteArray bytes;
        for (qint64 index : indexes)
            bytes += bigEndian(quint64(index), referenceSize);
        return bytes;
    }
    QByteArray array(const QList<qint64> &indexes) const
    {
        return marker(0xA, indexes.size()) + references(indexes);
    }
    QByteArray set(const QList<qint64> &indexes) const
    {
        return marker(0xC, indexes.size()) + references(indexes);
    }
    QByteArray dictionary(const QList<qint64> &keys, const QList<qint64> &values) const
    {
        return marker(0xD, keys.size()) + references(keys) + references(values);
    }

    QByteArray bytes() const
    {
        QByteArray result = header;
        QList<quint64> positions;
        for (const QByteArray &object : objects) {
            positions.append(quint64(result.size()));
            result += object;
        }
        if (!offsets.isEmpty())
            positions = offsets;
        const quint64 table = quint64(result.size());
        for (quint64 position : positions)
            result += bigEndian(position, offsetSize);
        result += QByteArray(6, '\0');
        result += char(offsetSize);
        result += char(referenceSize);
        result += bigEndian(quint64(objectCount == -1 ? positions.size() : objectCount), 8);
        result += bigEndian(quint64(topObject), 8);
        result += bigEndian(tableOffset == -1 ? table : quint64(tableOffset), 8);
        return result;
    }
};

#endif // PLISTBYTES_H
