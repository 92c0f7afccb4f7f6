// The length of zero-terminated UTF-16 text, and of its ASCII start.
#pragma once

#include "frame/SimdLevel.h"

#include <unicode/umachine.h>

#include <cstddef>

namespace qx {

// Code units before the first zero unit. Every level gives the same answer.
size_t utf16Length(const UChar* units, SimdLevel level = bestSimdLevel());
size_t utf16LengthReference(const UChar* units);

// The code units before the first zero unit and, of them, the ASCII ones at
// the start (all of them, or up to the first unit of U+0080 and above), found
// in one pass: the UTF-8 length of the ASCII start is its length.
struct Utf16Extent {
    size_t length;
    size_t ascii;
};
Utf16Extent utf16Extent(const UChar* units, SimdLevel level = bestSimdLevel());
Utf16Extent utf16ExtentReference(const UChar* units);

}  // namespace qx
