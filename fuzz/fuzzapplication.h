#ifndef FUZZAPPLICATION_H
#define FUZZAPPLICATION_H

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// An offscreen QApplication for the whole run, made on the first call.
void ensureFuzzApplication();

// The bytes without a copy; empty for more than a QByteArray holds.
QByteArray fuzzBytes(const uint8_t *data, size_t size);

#endif // FUZZAPPLICATION_H
