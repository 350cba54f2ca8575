#ifndef FUZZENTRIES_H
#define FUZZENTRIES_H

#include <cstddef>
#include <cstdint>

// Entry points for fuzzing the readers of outside input, shaped like
// libFuzzer's LLVMFuzzerTestOneInput: each takes any bytes, must return
// without crashing, hanging or exhausting memory, and returns 0. A broken
// promise that is no crash (a save that reads back with other text) aborts,
// so that the fuzzer keeps the input. They need a QApplication and make an
// offscreen one when there is none.

// The bytes as an RTF file read from a buffer.
int fuzzRtfBuffer(const uint8_t *data, size_t size);

// The same read from a sequential device that hands out short reads: the
// first byte chooses how many bytes each read gives (1 to 256), the rest is
// the file. Whatever the pieces, the document must equal the one read from a
// buffer.
int fuzzRtfShortReads(const uint8_t *data, size_t size);

// Read, write and read again: a file that reads must read again once saved,
// with the same plain text.
int fuzzRtfRoundTrip(const uint8_t *data, size_t size);

// The bytes as a project file: read into a model, set up as opening does,
// and written again.
int fuzzProjectFile(const uint8_t *data, size_t size);

// The bytes as the ".links" file of an item with a text and notes, read
// with the item's documents.
int fuzzItemLinks(const uint8_t *data, size_t size);

// The first byte chooses the store (the preferences, a project's "ui.ini"
// or "compile.ini"), the rest is its file; every value of the store is read,
// and the store exported and imported again.
int fuzzSettingsValues(const uint8_t *data, size_t size);

// The bytes as an item's snapshot index, beside two snapshot files: listed,
// brought into canonical form, and every snapshot read.
int fuzzSnapshotIndex(const uint8_t *data, size_t size);

// The bytes as the project notes index, beside two note files: read, and
// written again.
int fuzzNotesIndex(const uint8_t *data, size_t size);

// The bytes as the record of a save that was cut short ("save.journal"), in
// a project whose files have newer versions staged beside them, as is a file
// outside it: the project is settled as an open does. Nothing outside the
// project may move, every file of it is one version or the other, and no
// record or staged file stays.
int fuzzSaveRecord(const uint8_t *data, size_t size);

// The bytes as a template file: its description read, and the template
// unpacked into a new project, which is then opened.
int fuzzTemplate(const uint8_t *data, size_t size);

// The bytes as a script format file: read, and what was read written and read
// again, which must give every element back.
int fuzzScriptFormat(const uint8_t *data, size_t size);

#endif // FUZZENTRIES_H
