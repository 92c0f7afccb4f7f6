// The number of bytes of UTF-8 text that are not continuation bytes (80..BF):
// in well-formed text, its number of code points.
#pragma once

#include "frame/SimdLevel.h"

#include <cstddef>

namespace qx {

size_t countLeadBytes(const char* text, size_t length, SimdLevel level = bestSimdLevel());
size_t countLeadBytesReference(const char* text, size_t length);

// The ASCII bytes at the start of zero-terminated text, and whether they run up
// to its terminator (else the byte after them is not ASCII). One pass finds
// both, so that ASCII text needs no separate strlen. Every level gives the same
// answer.
struct AsciiRun {
    size_t length;
    bool terminated;
};
AsciiRun asciiRunOfString(const char* text, SimdLevel level = bestSimdLevel());
AsciiRun asciiRunOfStringReference(const char* text);

}  // namespace qx
