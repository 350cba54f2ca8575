#ifndef FOLSEARCHINDEXFUZZING_H
#define FOLSEARCHINDEXFUZZING_H

#include <cstddef>
#include <cstdint>

// Entry points for fuzzing the search index with outside input, shaped like
// libFuzzer's LLVMFuzzerTestOneInput: each takes any bytes, must return
// without crashing, hanging or exhausting memory, and returns 0. Each works on
// a small project of its own in a temporary folder. They need a
// QApplication and make an offscreen one when there is none.

// The first byte chooses the file (even: Files/search.indexes, odd:
// Files/Docs/docs.checksum); the rest is its content. The index is then
// loaded, refreshed and searched.
int fuzzSearchIndexFiles(const uint8_t *data, size_t size);

// The first byte chooses the operator (bits 0-1), the searched type (bits
// 2-5, out-of-range types included) and case (bit 6); the rest, as UTF-8, is
// the search text. The same bytes also go to the matcher with the first byte
// as its flags.
int fuzzSearchText(const uint8_t *data, size_t size);

// The bytes as Files/search.indexes, read both straight and with Qt's XML
// reader: whenever the straight reading takes them, the two must give the
// same values, or the entry aborts.
int fuzzSearchIndexForms(const uint8_t *data, size_t size);

#endif // FOLSEARCHINDEXFUZZING_H
