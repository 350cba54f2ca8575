/*
 * Turns the bytes of a binary property list into a PlistNode tree in two passes. The first pass
 * decodes the objects named by the offset table into a flat vector, where containers keep just the
 * position of their references. The second starts at the top object and follows those references
 * recursively, making a new node at each visit. Damage confined to one object mostly yields an
 * invalid value, while a failed flag shared by both passes makes the whole result null. The byte
 * budget bounds the first pass; the node count, the depth and the path marks bound the second.
 */
#include "binaryplistreader.h"
#include "folregularfile.h"

#include <QFile>
#include <QMap>
#include <QSet>

#include <cstring>
#include <vector>

using namespace BinaryPlistLimits;

namespace {

constexpr qint64 HeaderSize = 8;
constexpr qint64 TrailerSize = 32;
// Fits an int, so readCount can narrow an accepted count without loss.
constexpr qint64 MaximumCount = 0x7FFFFFFE;
constexpr quint64 MaximumObjectCount = 0x7FFFFFFF;

// One object of the object table. A container keeps where its references lie
// and reads them when the tree is built, so that it costs a few bytes here
// whatever count it claims.
struct PlistObject
{
    // Plain is also what an object that could not be decoded stays: its value is then an invalid
    // QVariant.
    enum Type { Plain, Array, Set, Dictionary };
    Type type = Plain;
    QVariant value;
    // Position in the data of the first reference; for a dictionary the keys' references come
    // first, then the values'.
    qint64 references = 0;
    int count = 0;
};

class BinaryPlistParser
{
public:
    explicit BinaryPlistParser(const QByteArray &data)
        : m_data(reinterpret_cast<const uchar *>(data.constData())), m_size(data.size())
    {}

    std::unique_ptr<PlistNode> parse();

private:
    // Bytes past the end read as zeros.
    quint64 readUnsigned(qint64 position, int width) const;
    bool fits(qint64 position, qint64 length) const;
    // Counts the bytes an object takes from the data: every byte of an honest
    // file belongs to one object, so the total never passes the file's size.
    bool charge(qint64 length);
    bool readCount(qint64 *position, int nibble, int *count) const;
    qint64 reference(qint64 position) const;
    PlistObject decode(qint64 offset);
    QString keyText(qint64 index) const;
    std::unique_ptr<PlistNode> resolve(qint64 index, int depth);
    std::unique_ptr<PlistNode> fail();

    // Borrowed from the caller's QByteArray, which must outlive the parser. Decoded strings and
    // byte arrays are copies, so the finished tree does not depend on it.
    const uchar *m_data;
    qint64 m_size;
    int m_referenceSize = 0;
    // Bytes that decoded objects may still claim; parse sets it to the file's size before the
    // first decode.
    qint64 m_budget = 0;
    // Shared by the whole recursion of resolve and never given back, so it limits the tree's total
    // size and not one branch.
    int m_nodesLeft = MaximumNodes;
    bool m_failed = false;
    std::vector<PlistObject> m_objects;
    // One flag per object: set while resolve is inside that container, so meeting a set flag means
    // a circle.
    std::vector<bool> m_onPath;
};

// Big-endian: each byte shifts the earlier ones up, so 01 2C read with width 2 gives 1 * 256 + 44
// = 300.
quint64 BinaryPlistParser::readUnsigned(qint64 position, int width) const
{
    quint64 value = 0;
    for (int i = 0; i < width; ++i) {
        const qint64 at = position + i;
        value = (value << 8) | ((at >= 0 && at < m_size) ? m_data[at] : 0u);
    }
    return value;
}

bool BinaryPlistParser::fits(qint64 position, qint64 length) const
{
    // Subtracts instead of adding position and length, which could overflow. An empty range right
    // at the end of the data still fits.
    return length >= 0 && position >= 0 && position <= m_size && length <= m_size - position;
}

// Stops many table entries from sharing one large object: in a 1000-byte file, a 600-byte string
// leaves 400, and a second entry pointing to the same string fails the parse. Without this, a
// small file could ask for a huge number of copies.
bool BinaryPlistParser::charge(qint64 length)
{
    if (length > m_budget) {
        m_failed = true;
        return false;
    }
    m_budget -= length;
    return true;
}

// Takes the count from the marker's low four bits, or from the integer after it when they are 15.
// For 5F 10 14, position enters at the 10, whose low bits 0 mean one byte; the count is 0x14 = 20
// and position ends just past it, where the content starts. On false the caller leaves its object
// an invalid value.
bool BinaryPlistParser::readCount(qint64 *position, int nibble, int *count) const
{
    if (nibble < 15) {
        *count = nibble;
        return true;
    }
    // The count follows as an integer object of its own.
    const int widthCode = int(readUnsigned(*position, 1) & 0x0F);
    *position += 1;
    qint64 value;
    switch (widthCode) {
    case 0:
        value = qint64(readUnsigned(*position, 1));
        *position += 1;
        break;
    case 1:
        value = qint64(readUnsigned(*position, 2));
        *position += 2;
        break;
    case 2:
        value = qint64(readUnsigned(*position, 4));
        *position += 4;
        break;
    default:
        value = qint64(readUnsigned(*position, 8));
        *position += 8;
        break;
    }
    // An 8-byte count with its top bit set has become negative by the cast and is refused here
    // too.
    if (value < 0 || value > MaximumCount)
        return false;
    *count = int(value);
    return true;
}

qint64 BinaryPlistParser::reference(qint64 position) const
{
    const quint64 raw = readUnsigned(position, m_referenceSize);
    // Four-byte references are signed: FFFFFFFF becomes -1, which resolve and keyText treat as
    // outside the table.
    if (m_referenceSize == 4)
        return qint32(quint32(raw));
    return qint64(raw);
}

// Decodes a single object without following references. An offset outside the data, an unknown
// marker or content that does not fit returns the default object with its invalid value; only an
// exhausted budget sets m_failed and ends the parse.
PlistObject BinaryPlistParser::decode(qint64 offset)
{
    PlistObject object;
    if (offset < 0 || offset >= m_size)
        return object;
    const uchar marker = m_data[offset];
    const int low = marker & 0x0F;
    qint64 position = offset + 1;
    int count = 0;
    switch (marker >> 4) {
    case 0x0:
        if (marker == 0x08)
            object.value = false;
        else if (marker == 0x09)
            object.value = true;
        break;
    case 0x1:
        switch (low) {
        case 0:
            // One- and two-byte integers are unsigned, the wider ones signed: FF gives 255, but
            // FFFFFFFF gives -1.
            object.value = int(readUnsigned(position, 1));
            break;
        case 1:
            object.value = int(readUnsigned(position, 2));
            break;
        case 2:
            object.value = int(qint32(quint32(readUnsigned(position, 4))));
            break;
        case 3:
            object.value = qint64(readUnsigned(position, 8));
            break;
        default:
            break;
        }
        break;
    case 0x2:
        if (low == 2) {
            const quint32 bits = quint32(readUnsigned(position, 4));
            float number;
            // Copies the bit pattern; reading it through a cast pointer would break the aliasing
            // rules.
            std::memcpy(&number, &bits, sizeof number);
            object.value = number;
        } else if (low == 3) {
            const quint64 bits = readUnsigned(position, 8);
            double number;
            std::memcpy(&number, &bits, sizeof number);
            object.value = number;
        }
        break;
    case 0x4:
        // The order matters: readCount moves position to the content, fits checks that the content
        // is there, and charge takes from the budget only after both have passed.
        if (readCount(&position, low, &count) && fits(position, count) && charge(count))
            object.value = QByteArray(reinterpret_cast<const char *>(m_data + position), count);
        break;
    case 0x5:
        if (readCount(&position, low, &count) && fits(position, count) && charge(count))
            object.value = QString::fromLatin1(reinterpret_cast<const char *>(m_data + position), count);
        break;
    case 0x6:
        // The count is in UTF-16 units of two bytes. It is widened before doubling, since a large
        // count times two would overflow an int.
        if (readCount(&position, low, &count) && fits(position, 2 * qint64(count)) &&
            charge(2 * qint64(count))) {
            QString text(count, Qt::Uninitialized);
            QChar *units = text.data();
            const uchar *bytes = m_data + position;
            for (int i = 0; i < count; ++i)
                units[i] = QChar(ushort((bytes[2 * i] << 8) | bytes[2 * i + 1]));
            object.value = text;
        }
        break;
    case 0xA:
    case 0xC:
    case 0xD: {
        // Bytes per entry: a dictionary entry has a key and a value reference, so 3 entries with
        // 2-byte references take 12 bytes.
        const qint64 width = (marker >> 4) == 0xD ? 2 * m_referenceSize : m_referenceSize;
        if (readCount(&position, low, &count) && fits(position, width * count) && charge(width * count)) {
            object.type = (marker >> 4) == 0xA   ? PlistObject::Array
                          : (marker >> 4) == 0xC ? PlistObject::Set
                                                 : PlistObject::Dictionary;
            object.references = position;
            object.count = count;
        }
        break;
    }
    default:
        // Dates and UIDs are not converted; the other markers are undefined.
        break;
    }
    return object;
}

// A key that lies outside the table or is a container gives an empty string, so its entry is kept
// under the empty key.
QString BinaryPlistParser::keyText(qint64 index) const
{
    if (index < 0 || index >= qint64(m_objects.size()))
        return QString();
    const PlistObject &object = m_objects[size_t(index)];
    return object.type == PlistObject::Plain ? object.value.toString() : QString();
}

std::unique_ptr<PlistNode> BinaryPlistParser::fail()
{
    m_failed = true;
    return nullptr;
}

// Builds the subtree for one object, calling itself for children. Null always means that the whole
// parse has failed, as a value that cannot be given comes back as a PlistValue instead; callers
// therefore pass null straight up. Path marks stay set on that way out, which does no harm because
// the parser is not used again.
std::unique_ptr<PlistNode> BinaryPlistParser::resolve(qint64 index, int depth)
{
    if (m_failed || --m_nodesLeft < 0)
        return fail();
    // A reference outside the table stands for a value the reader cannot give.
    if (index < 0 || index >= qint64(m_objects.size()))
        return std::make_unique<PlistValue>();
    // This reference stays valid through the recursion because m_objects no longer grows once
    // parse calls resolve.
    const PlistObject &object = m_objects[size_t(index)];
    if (object.type == PlistObject::Plain)
        return std::make_unique<PlistValue>(object.value);
    // A container inside itself, a nesting too deep for any honest file, or
    // more children than nodes are left: the file as a whole is refused.
    if (depth >= MaximumDepth || m_onPath[size_t(index)] || object.count > m_nodesLeft)
        return fail();
    m_onPath[size_t(index)] = true;

    std::unique_ptr<PlistNode> result;
    if (object.type == PlistObject::Dictionary) {
        // By ascending key reference; a key reference given twice keeps its
        // later value, and two keys of the same text keep the later key.
        QMap<qint64, qint64> entries;
        // With references at 100, a count of 3 and 2-byte references, the keys lie at 100, 102 and
        // 104 and the values start at 106.
        const qint64 values = object.references + qint64(object.count) * m_referenceSize;
        for (int i = 0; i < object.count; ++i)
            entries.insert(reference(object.references + qint64(i) * m_referenceSize),
                           reference(values + qint64(i) * m_referenceSize));
        auto dictionary = std::make_unique<PlistDictionary>();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            std::unique_ptr<PlistNode> child = resolve(it.value(), depth + 1);
            if (!child)
                return nullptr;
            dictionary->insert(keyText(it.key()), std::move(child));
        }
        result = std::move(dictionary);
    } else {
        auto array = std::make_unique<PlistArray>();
        // Duplicates are judged by reference, not by content: two separate objects with equal text
        // both stay in the set.
        QSet<qint64> seen;
        for (int i = 0; i < object.count; ++i) {
            const qint64 child = reference(object.references + qint64(i) * m_referenceSize);
            if (object.type == PlistObject::Set) {
                if (seen.contains(child))
                    continue;
                seen.insert(child);
            }
            std::unique_ptr<PlistNode> node = resolve(child, depth + 1);
            if (!node)
                return nullptr;
            array->append(std::move(node));
        }
        result = std::move(array);
    }
    // Cleared on leaving, so that the same container may appear again beside this one; only a
    // container within itself is a circle.
    m_onPath[size_t(index)] = false;
    return result;
}

std::unique_ptr<PlistNode> BinaryPlistParser::parse()
{
    // The size test comes first so that memcmp never reads past short data. The eighth byte, the
    // last of the header, is not compared.
    if (m_size < HeaderSize || std::memcmp(m_data, "bplist0", 7) != 0 || m_size < TrailerSize)
        return nullptr;
    const qint64 trailer = m_size - TrailerSize;
    const int offsetSize = m_data[trailer + 6];
    m_referenceSize = m_data[trailer + 7];
    const quint64 objectCount = readUnsigned(trailer + 8, 8);
    const quint64 topObject = readUnsigned(trailer + 16, 8);
    const quint64 tableOffset = readUnsigned(trailer + 24, 8);
    // The table cannot start before byte 9, after the header and at least one byte of objects.
    // Keeping it at or before the trailer also keeps the unsigned subtraction below from wrapping
    // round.
    if (objectCount < 1 || objectCount > MaximumObjectCount || topObject >= objectCount || tableOffset < 9 ||
        tableOffset > quint64(trailer))
        return nullptr;
    if (offsetSize != 1 && offsetSize != 2 && offsetSize != 4 && offsetSize != 8)
        return nullptr;
    if (m_referenceSize != 1 && m_referenceSize != 2 && m_referenceSize != 4)
        return nullptr;
    // The offset table must lie whole between its offset and the trailer: a
    // count larger than the file could hold is no property list.
    if (objectCount > quint64(MaximumObjects) ||
        objectCount * quint64(offsetSize) > quint64(trailer) - tableOffset)
        return nullptr;

    m_budget = m_size;
    m_objects.reserve(size_t(objectCount));
    for (quint64 i = 0; i < objectCount; ++i) {
        const quint64 offset = readUnsigned(qint64(tableOffset + i * quint64(offsetSize)), offsetSize);
        // Entries of 8 bytes are signed; a negative one lies outside the file.
        m_objects.push_back(decode(offset > quint64(m_size) ? -1 : qint64(offset)));
        if (m_failed)
            return nullptr;
    }
    // Sized to match m_objects, since resolve indexes both with the same number.
    m_onPath.assign(m_objects.size(), false);
    return resolve(qint64(topObject), 0);
}

} // namespace

std::unique_ptr<PlistNode> readBinaryPlistData(const QByteArray &data)
{
    return BinaryPlistParser(data).parse();
}

std::unique_ptr<PlistNode> readBinaryPlist(const QString &path)
{
    FOLRegularFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumFileSize)
        return nullptr;
    // Asks for one byte more than allowed, so a file that grew after the size check is noticed
    // below instead of being cut short.
    const QByteArray data = file.read(MaximumFileSize + 1);
    file.close();
    if (data.size() > MaximumFileSize)
        return nullptr;
    return readBinaryPlistData(data);
}
