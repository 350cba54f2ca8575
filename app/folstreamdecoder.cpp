/*
 * Walks a byte array from front to back and rebuilds the text format or variant it encodes. Both
 * static entry points set up a short-lived decoder, let one reader consume the bytes, and hand the
 * result over only if that succeeds with nothing left over. The readers share one position, which
 * readRaw alone moves, so fields must be read in stream order. A false from a reader travels
 * straight up and ends the decoding; nothing rewinds. The stream version decides which type ids
 * and optional fields to expect.
 */
#include "folstreamdecoder.h"

#include <QBrush>
#include <QColor>
#include <QFloat16>
#include <QMap>
#include <QPen>
#include <QtEndian>
#include <QTextFormat>
#include <QTextOption>
#include <QTransform>

#include <cmath>
#include <cstring>

namespace {

// Tab stops are a list inside a format; nothing the stores keep nests deeper.
const int maximumListDepth = 8;

// The id QVariant writes before the name of a type registered at run time.
const quint32 userTypeId = QMetaType::User;

// Qt 4 numbered some types differently; streams of those versions keep its numbers.
quint32 currentTypeId(quint32 typeId, QDataStream::Version version)
{
    // From Qt 5.0 on the ids are already current. Below that, 128 becomes 31 and 78 becomes 77,
    // for example. The run-time type id is kept out of the subtraction, or readVariant would no
    // longer recognise it.
    if (version >= QDataStream::Qt_5_0)
        return typeId;
    if (typeId == 127)
        return userTypeId;
    if (typeId >= 128 && typeId != userTypeId)
        return typeId - 97;
    if (typeId == 75)
        return QMetaType::QSizePolicy;
    if (typeId > 75 && typeId <= 86)
        return typeId - 1;
    return typeId;
}

bool isFiniteHalf(quint16 bits, float *value)
{
    // The bits are copied in as they stand, since converting the integer would give its numeric
    // value instead. 0x3c00 becomes 1.0; 0x7c00 is infinity and fails.
    qfloat16 half;
    std::memcpy(static_cast<void *>(&half), &bits, sizeof(bits));
    *value = float(half);
    return std::isfinite(*value);
}

// A hue as QColor keeps it: hundredths of a degree, 36000 for 360 degrees, or USHRT_MAX for none.
bool isHue(quint16 hue)
{
    // Values from 36001 to 65534 are neither an angle nor the "none" mark.
    return hue <= 36000 || hue == USHRT_MAX;
}

// Maps a hue to the range that QColor's floating-point setters take, where -1 stands for a colour
// without hue: 18000 gives 0.5.
qreal hueFraction(quint16 hue)
{
    return hue == USHRT_MAX ? -1.0 : hue / 36000.0;
}

qreal fraction(quint16 value)
{
    // The divisor is a qreal because integer division would give 0 for every value below 65535.
    return value / qreal(USHRT_MAX);
}

} // namespace

// The member array shares or holds the data for the decoder's lifetime, so pointers handed out by
// readRaw stay valid while the readers run.
FOLStreamDecoder::FOLStreamDecoder(const QByteArray &bytes, QDataStream::Version version)
    : m_bytes(bytes), m_version(version)
{}

bool FOLStreamDecoder::decodeTextFormat(const QByteArray &bytes, QDataStream::Version version,
                                        QTextFormat *format)
{
    // The readers tell layouts apart at 4.2, 4.3 and 5.0 only; a stream older than 4.0 is refused.
    if (version < QDataStream::Qt_4_0)
        return false;
    FOLStreamDecoder decoder(bytes, version);
    // Decoding goes into a local, so the caller's format is unchanged when anything fails,
    // trailing bytes included.
    QTextFormat read;
    if (!decoder.readTextFormat(&read) || !decoder.atEnd())
        return false;
    *format = read;
    return true;
}

bool FOLStreamDecoder::decodeVariant(const QByteArray &bytes, QDataStream::Version version, QVariant *value)
{
    if (version < QDataStream::Qt_4_0)
        return false;
    FOLStreamDecoder decoder(bytes, version);
    QVariant read;
    // Depth 0 is the outermost value; each list around an item adds one.
    if (!decoder.readVariant(&read, 0) || !decoder.atEnd())
        return false;
    *value = read;
    return true;
}

// Runs one typed reader and wraps its result. T is what the reader yields, Stored what the variant
// shall hold; they differ where the stream's form is not the wanted type, as for a QChar read as a
// quint16.
template <typename T, typename Stored>
bool FOLStreamDecoder::readValue(bool (FOLStreamDecoder::*reader)(T *), QVariant *value)
{
    T read{};
    if (!(this->*reader)(&read))
        return false;
    *value = QVariant::fromValue(Stored(read));
    return true;
}

// Every read ends up here. The pointer leads into the decoder's own bytes without a copy, so
// callers convert or copy at once.
bool FOLStreamDecoder::readRaw(int size, const char **data)
{
    // Comparing with what is left, rather than adding size to the position, cannot overflow. On
    // failure the position stays where it was.
    if (size < 0 || size > bytesLeft())
        return false;
    *data = m_bytes.constData() + m_position;
    m_position += size;
    return true;
}

// The width of T decides how many bytes are taken, so the type argument must match the stream's
// field exactly. Values are big-endian, the data stream's default, and need no alignment.
template <typename T> bool FOLStreamDecoder::readInteger(T *value)
{
    const char *data = nullptr;
    if (!readRaw(int(sizeof(T)), &data))
        return false;
    *value = qFromBigEndian<T>(data);
    return true;
}

bool FOLStreamDecoder::readBool(bool *value)
{
    qint8 byte = 0;
    // Any byte other than 0 counts as true.
    if (!readInteger(&byte))
        return false;
    *value = byte != 0;
    return true;
}

bool FOLStreamDecoder::readDouble(double *value)
{
    // The eight bytes go through an integer so that their order is corrected before they are seen
    // as a double. Infinity and NaN fail here, which spares the callers that check.
    quint64 bits = 0;
    if (!readInteger(&bits))
        return false;
    std::memcpy(value, &bits, sizeof(bits));
    return std::isfinite(*value);
}

// Reads the length of a list whose items take at least minimumItemSize bytes each, which must be
// above zero. With 20 bytes left and a minimum of 5, a count of 4 passes and 5 fails. Dividing
// avoids the overflow that multiplying a huge count could cause.
bool FOLStreamDecoder::readCount(int minimumItemSize, int *count)
{
    quint32 announced = 0;
    if (!readInteger(&announced))
        return false;
    // The items must fit into what is left, whatever the count claims.
    if (announced > quint32(bytesLeft() / minimumItemSize))
        return false;
    *count = int(announced);
    return true;
}

bool FOLStreamDecoder::readBlock(const char **data, int *size, bool *isNull)
{
    quint32 announced = 0;
    if (!readInteger(&announced))
        return false;
    *isNull = announced == 0xffffffff;
    // The null mark has to be handled before the size check, which it would fail. The data pointer
    // is not set here, so callers must look at isNull first.
    if (*isNull) {
        *size = 0;
        return true;
    }
    // Checked while still unsigned: as an int, 0x80000000 would turn negative.
    if (announced > quint32(bytesLeft()))
        return false;
    *size = int(announced);
    return readRaw(*size, data);
}

bool FOLStreamDecoder::readString(QString *value)
{
    const char *data = nullptr;
    int size = 0;
    bool isNull = false;
    // The size counts bytes, and each UTF-16 unit takes two, so an odd size cannot be a string.
    if (!readBlock(&data, &size, &isNull) || size % 2 != 0)
        return false;
    if (isNull) {
        *value = QString();
        return true;
    }
    QString text(size / 2, Qt::Uninitialized);
    // Each unit is put together from two big-endian bytes: 0x00 0x41 gives "A".
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromBigEndian<quint16>(data + 2 * i));
    *value = size == 0 ? QStringLiteral("") : text;
    return true;
}

bool FOLStreamDecoder::readByteArray(QByteArray *value)
{
    const char *data = nullptr;
    int size = 0;
    bool isNull = false;
    // The bytes are copied below, so the array outlives the decoder.
    if (!readBlock(&data, &size, &isNull))
        return false;
    *value = isNull ? QByteArray() : QByteArray(data, size);
    return true;
}

int FOLStreamDecoder::minimumVariantSize() const
{
    // The type id, then (from Qt 4.2 on) the null flag.
    return m_version >= QDataStream::Qt_4_2 ? 5 : 4;
}

// Reads type id, null flag and payload in that order. The id is translated first, so the switch
// deals with current numbers only. A failing payload fails the variant.
bool FOLStreamDecoder::readVariant(QVariant *value, int depth)
{
    quint32 typeId = 0;
    if (!readInteger(&typeId))
        return false;
    typeId = currentTypeId(typeId, m_version);
    if (m_version >= QDataStream::Qt_4_2) {
        // The flag is read only to move past it: the payload follows either way, and skipping the
        // flag would shift every later field by one byte.
        qint8 isNull = 0;
        if (!readInteger(&isNull))
            return false;
    }

    switch (typeId) {
    case QMetaType::UnknownType:
        *value = QVariant();
        if (m_version < QDataStream::Qt_5_0) {
            // Qt 4 wrote an empty string after an invalid variant.
            QString ignored;
            return readString(&ignored);
        }
        return true;
    case QMetaType::Bool:
        return readValue(&FOLStreamDecoder::readBool, value);
    case QMetaType::Int:
        return readValue(&FOLStreamDecoder::readInteger<qint32>, value);
    case QMetaType::UInt:
        return readValue(&FOLStreamDecoder::readInteger<quint32>, value);
    case QMetaType::LongLong:
        return readValue(&FOLStreamDecoder::readInteger<qint64>, value);
    case QMetaType::ULongLong:
        return readValue(&FOLStreamDecoder::readInteger<quint64>, value);
    case QMetaType::Double:
        return readValue(&FOLStreamDecoder::readDouble, value);
    case QMetaType::QChar:
        // Named types are needed here: a plain quint16 would leave a number in the variant instead
        // of a character.
        return readValue<quint16, QChar>(&FOLStreamDecoder::readInteger<quint16>, value);
    case QMetaType::QString:
        return readValue(&FOLStreamDecoder::readString, value);
    case QMetaType::QByteArray:
        return readValue(&FOLStreamDecoder::readByteArray, value);
    case QMetaType::QStringList: {
        int count = 0;
        // Even a null string takes four bytes, for its size field.
        if (!readCount(4, &count))
            return false;
        QStringList list;
        list.reserve(count);
        for (int i = 0; i < count; ++i) {
            QString item;
            if (!readString(&item))
                return false;
            list.append(item);
        }
        *value = list;
        return true;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        // The outermost list is read at depth 1, so eight nested lists pass and a ninth fails.
        // That bounds the recursion between readVariant and readVariantList.
        if (!readVariantList(&list, depth + 1))
            return false;
        *value = list;
        return true;
    }
    case QMetaType::QColor:
        return readValue(&FOLStreamDecoder::readColor, value);
    case QMetaType::QBrush:
        return readValue(&FOLStreamDecoder::readBrush, value);
    case QMetaType::QPen:
        return readValue(&FOLStreamDecoder::readPen, value);
    case QMetaType::QTextLength:
        return readValue(&FOLStreamDecoder::readTextLength, value);
    case userTypeId:
        return readUserType(value);
    default:
        // Polygons, images, regions, maps and every other type: nothing a store keeps.
        return false;
    }
}

bool FOLStreamDecoder::readVariantList(QVariantList *list, int depth)
{
    if (depth > maximumListDepth)
        return false;
    int count = 0;
    if (!readCount(minimumVariantSize(), &count))
        return false;
    list->reserve(count);
    for (int i = 0; i < count; ++i) {
        QVariant item;
        // Items keep the list's own depth; only a list among them goes one deeper.
        if (!readVariant(&item, depth))
            return false;
        list->append(item);
    }
    return true;
}

bool FOLStreamDecoder::readUserType(QVariant *value)
{
    QByteArray name;
    if (!readByteArray(&name))
        return false;
    // The name is written with its terminating zero.
    const int end = name.indexOf('\0');
    // Cut at the first zero, the 17 stored bytes of "QTextOption::Tab" become the 16 characters
    // compared below.
    if (end >= 0)
        name.truncate(end);
    if (name != "QTextOption::Tab")
        return false;

    // As the tab-stop stream operators write it: type, position, delimiter.
    qint16 type = 0;
    double position = 0;
    quint16 delimiter = 0;
    if (!readInteger(&type) || !readDouble(&position) || !readInteger(&delimiter))
        return false;
    // Tested as a number before the cast, so no value outside the enumeration reaches the tab.
    if (type < QTextOption::LeftTab || type > QTextOption::DelimiterTab)
        return false;
    *value = QVariant::fromValue(QTextOption::Tab(position, QTextOption::TabType(type), QChar(delimiter)));
    return true;
}

// Reads the format's type, a property count, then pairs of id and variant.
bool FOLStreamDecoder::readTextFormat(QTextFormat *format)
{
    qint32 type = 0;
    if (!readInteger(&type))
        return false;
    if (type != QTextFormat::CharFormat && type != QTextFormat::BlockFormat)
        return false;

    int count = 0;
    // A property is at least a four-byte id and the smallest variant, 9 bytes from Qt 4.2 on. With
    // 90 bytes left, a count of 10 passes and 11 fails.
    if (!readCount(4 + minimumVariantSize(), &count))
        return false;
    // Qt writes the properties last first and sets them in the order of their
    // ids; of two under one id, the one written first counts.
    QMap<int, QVariant> properties;
    for (int i = 0; i < count; ++i) {
        qint32 id = 0;
        QVariant value;
        if (!readInteger(&id) || !readVariant(&value, 0))
            return false;
        // An invalid value also takes its id: a later one under the same id is still ignored, and
        // the loop below then leaves that property unset.
        if (!properties.contains(id))
            properties.insert(id, value);
    }

    QTextFormat read(type);
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        if (it.value().isValid())
            read.setProperty(it.key(), it.value());
    }
    *format = read;
    return true;
}

bool FOLStreamDecoder::readColor(QColor *color)
{
    qint8 spec = 0;
    quint16 alpha = 0, red = 0, green = 0, blue = 0, pad = 0;
    // All eleven bytes are consumed whatever the spec, so the next field starts in the right place
    // even after an invalid colour.
    if (!readInteger(&spec) || !readInteger(&alpha) || !readInteger(&red) || !readInteger(&green) ||
        !readInteger(&blue) || !readInteger(&pad))
        return false;

    // The five values mean what the spec says; QColor itself would take any
    // spec byte as it stands. Build the colour through its own setters instead.
    QColor read;
    switch (spec) {
    case QColor::Invalid:
        break;
    case QColor::Rgb:
        read = QColor::fromRgba64(red, green, blue, alpha);
        break;
    case QColor::Hsv:
        // The variable names fit RGB only; here red carries the hue. A hue of 40000 would give a
        // fraction above 1, so it is refused.
        if (!isHue(red))
            return false;
        read.setHsvF(hueFraction(red), fraction(green), fraction(blue), fraction(alpha));
        break;
    case QColor::Cmyk:
        // For CMYK the pad field, unused by the other specs, carries black.
        read.setCmykF(fraction(red), fraction(green), fraction(blue), fraction(pad), fraction(alpha));
        break;
    case QColor::Hsl:
        if (!isHue(red))
            return false;
        read.setHslF(hueFraction(red), fraction(green), fraction(blue), fraction(alpha));
        break;
    case QColor::ExtendedRgb: {
        float a = 0, r = 0, g = 0, b = 0;
        // Only alpha is held to 0 to 1; the colour channels may lie outside it, as extended
        // colours allow, but must be finite.
        if (!isFiniteHalf(alpha, &a) || !isFiniteHalf(red, &r) || !isFiniteHalf(green, &g) ||
            !isFiniteHalf(blue, &b) || a < 0 || a > 1)
            return false;
        // An extended colour stays extended through setRgbF, whatever its values.
        read = QColor(QColor::ExtendedRgb);
        read.setRgbF(r, g, b, a);
        break;
    }
    default:
        return false;
    }
    *color = read;
    return true;
}

bool FOLStreamDecoder::readBrush(QBrush *brush)
{
    quint8 style = 0;
    QColor color;
    if (!readInteger(&style) || !readColor(&color))
        return false;
    // Gradients and textures carry more data; no stored format has them.
    if (style > Qt::DiagCrossPattern)
        return false;
    QBrush read(color, Qt::BrushStyle(style));
    // Older streams hold no transform; reading one would swallow the fields after the brush.
    if (m_version >= QDataStream::Qt_4_3) {
        QTransform transform;
        if (!readTransform(&transform))
            return false;
        read.setTransform(transform);
    }
    *brush = read;
    return true;
}

bool FOLStreamDecoder::readPen(QPen *pen)
{
    quint16 styles = 0;
    bool cosmetic = false;
    // Before Qt 4.3 the packed styles take one byte and no cosmetic flag follows; later they take
    // two bytes and the flag.
    if (m_version < QDataStream::Qt_4_3) {
        quint8 styles8 = 0;
        if (!readInteger(&styles8))
            return false;
        styles = styles8;
    } else if (!readInteger(&styles) || !readBool(&cosmetic)) {
        return false;
    }
    // The enumeration values already sit at their bit positions, so masking is enough: 0x51 splits
    // into style 1, cap 0x10 and join 0x40.
    const int style = styles & Qt::MPenStyle;
    const int cap = styles & Qt::MPenCapStyle;
    const int join = styles & Qt::MPenJoinStyle;
    // Stray bits fail, and so do mixed ones: a cap of 0x30 has the bits of both SquareCap and
    // RoundCap and equals neither.
    if ((styles & ~(Qt::MPenStyle | Qt::MPenCapStyle | Qt::MPenJoinStyle)) != 0 ||
        style > Qt::CustomDashLine || (cap != Qt::FlatCap && cap != Qt::SquareCap && cap != Qt::RoundCap) ||
        (join != Qt::MiterJoin && join != Qt::BevelJoin && join != Qt::RoundJoin && join != Qt::SvgMiterJoin))
        return false;

    double width = 0;
    QBrush brush;
    double miterLimit = 2;
    if (!readDouble(&width) || width < 0 || !readBrush(&brush) || !readDouble(&miterLimit))
        return false;
    int dashCount = 0;
    // The dash list is in the stream for every style and must be consumed, though only a custom
    // dash line uses it.
    if (!readCount(8, &dashCount))
        return false;
    QVector<qreal> dashes;
    dashes.reserve(dashCount);
    for (int i = 0; i < dashCount; ++i) {
        double dash = 0;
        if (!readDouble(&dash))
            return false;
        dashes.append(dash);
    }
    double dashOffset = 0;
    if (m_version >= QDataStream::Qt_4_3 && !readDouble(&dashOffset))
        return false;
    bool defaultWidth = false;
    if (m_version >= QDataStream::Qt_5_0 && !readBool(&defaultWidth))
        return false;

    // A pen made from a style alone keeps its width "default" until one is set.
    QPen read{Qt::PenStyle(style)};
    read.setBrush(brush);
    read.setCapStyle(Qt::PenCapStyle(cap));
    read.setJoinStyle(Qt::PenJoinStyle(join));
    read.setCosmetic(cosmetic);
    read.setMiterLimit(miterLimit);
    // Setting a width ends the default state, so it is skipped when the stream says "default" and
    // the width already agrees. Streams before Qt 5.0 have no such flag, so their width is set
    // explicitly.
    if (!defaultWidth || width != read.widthF())
        read.setWidthF(width);
    // Setting dashes or an offset can turn a pen of another style into a custom dash line.
    if (style == Qt::CustomDashLine) {
        read.setDashPattern(dashes);
        read.setDashOffset(dashOffset);
    }
    *pen = read;
    return true;
}

bool FOLStreamDecoder::readTransform(QTransform *transform)
{
    // Nine doubles, row by row, in the order the constructor takes them.
    double m[9];
    for (double &value : m) {
        if (!readDouble(&value))
            return false;
    }
    *transform = QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    return true;
}

bool FOLStreamDecoder::readTextLength(QTextLength *length)
{
    qint32 type = 0;
    double value = 0;
    if (!readInteger(&type) || !readDouble(&value))
        return false;
    // Only the type has a range; the value may be any finite number.
    if (type < QTextLength::VariableLength || type > QTextLength::PercentageLength)
        return false;
    *length = QTextLength(QTextLength::Type(type), value);
    return true;
}
