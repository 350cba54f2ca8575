#ifndef RTFWINDOWS1252_H
#define RTFWINDOWS1252_H

#include <QtGlobal>

// The Windows-1252 code page of RTF's escaped bytes, in both directions, as
// the published table gives it. Our own table, not the toolkit's codec: the
// codec maps the five bytes that the code page leaves undefined to control
// characters.

// The character of a byte; the five undefined bytes give 0.
ushort cp1252ToUnicode(uchar byte);

// The byte of a UTF-16 code unit, or 63 ("?") when it has none; every
// character below 128 gives 63 too, since it needs no escaping.
int unicodeToCp1252(ushort unit);

#endif // RTFWINDOWS1252_H
