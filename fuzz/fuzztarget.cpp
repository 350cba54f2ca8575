// The program of one fuzzing target: libFuzzer's entry handing every input
// to the entry point the build names in FUZZ_ENTRY.

#include "fuzzentries.h"

#include "binaryplistfuzzing.h"
#include "folsearchindexfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FUZZ_ENTRY(data, size);
}
