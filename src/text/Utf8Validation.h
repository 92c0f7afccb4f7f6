// Well-formedness of UTF-8 by the rules of ICU's U8_NEXT and of PCRE2's UTF
// check (shortest forms only, no surrogates, nothing above U+10FFFF).
#pragma once

#include "frame/SimdLevel.h"

#include <cstddef>

namespace qx {

// The length of the longest well-formed prefix of the `length` bytes at `text`:
// the offset where the first ill-formed sequence (one that U8_NEXT reports as
// -1) begins, or `length` when there is none. A sequence cut off by the end is
// ill-formed. Every level gives the same answer.
size_t validUtf8Prefix(const char* text, size_t length, SimdLevel level = bestSimdLevel());

inline bool isValidUtf8(const char* text, size_t length)
{
    return validUtf8Prefix(text, length) == length;
}

// The same answer, one U8_NEXT step at a time.
size_t validUtf8PrefixReference(const char* text, size_t length);

}  // namespace qx
