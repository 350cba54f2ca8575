#include "rtfwindows1252.h"

#include <QHash>

namespace {

// Bytes 0x80 to 0x9F; 0 where the code page leaves a byte undefined. Bytes
// 0xA0 to 0xFF equal their code point.
const ushort High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

ushort cp1252ToUnicode(uchar byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return High[byte - 0x80];
    return byte;
}

int unicodeToCp1252(ushort unit)
{
    static const QHash<ushort, int> bytes = [] {
        QHash<ushort, int> map;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            if (const ushort character = cp1252ToUnicode(uchar(byte)))
                map.insert(character, byte);
        }
        return map;
    }();
    if (unit < 128)
        return 63;
    return bytes.value(unit, 63);
}
