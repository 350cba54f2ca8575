#ifndef BINARYPLISTFUZZING_H
#define BINARYPLISTFUZZING_H

#include <cstddef>
#include <cstdint>

// The reader's entry for a fuzzing target (LLVMFuzzerTestOneInput can call it
// as it stands): reads the bytes as a binary property list and, when they
// hold a dictionary, builds the web archive the viewer would show from it.
// Always returns 0.
int fuzzBinaryPlist(const uint8_t *data, size_t size);

#endif // BINARYPLISTFUZZING_H
