// The length of zero-terminated UTF-16 text, and of its ASCII start.
#pragma once

#include "frame/SimdLevel.h"

#include <unicode/umachine.h>

#include <cstddef>

namespace qx {

// Code units before the first zero unit. Every level gives the same answer.
size_t utf16Length(const UChar* units);
size_t utf16Length(const UChar* units, SimdLevel level);
size_t utf16LengthReference(const UChar* units);

// The ASCII units at the start of zero-terminated UTF-16 text, and whether they
// run up to its terminator (else the unit after them is U+0080 or above). One
// pass finds both, so that ASCII text needs no separate length search.
struct Utf16AsciiRun {
    size_t length;
    bool terminated;
};
Utf16AsciiRun utf16AsciiRun(const UChar* units);
Utf16AsciiRun utf16AsciiRun(const UChar* units, SimdLevel level);
Utf16AsciiRun utf16AsciiRunReference(const UChar* units);

}  // namespace qx
