// UTF-8 to UTF-16 and to UTF-32 for the well-formed part of a text. A caller
// converts what this takes and hands the rest, from the first ill-formed
// sequence on, to ICU's own route, which decides substitutions and lengths.
#pragma once

#include "frame/SimdLevel.h"

#include <unicode/umachine.h>

#include <cstddef>

namespace qx {

struct Widened {
    size_t read;     // bytes of the input taken, always a character boundary
    size_t written;  // code units or code points written
};

// Converts the `length` bytes at `text` into `dest` (room for `capacity`
// elements) up to, not including, the first ill-formed sequence (as U8_NEXT
// sees it) or the first character that does not fit. Writes no terminator.
// Every level gives the same result.
Widened widenUtf8(const char* text, size_t length, UChar* dest, size_t capacity, SimdLevel level = bestSimdLevel());
Widened widenUtf8(const char* text, size_t length, UChar32* dest, size_t capacity, SimdLevel level = bestSimdLevel());

// The same into UTF-16, except that it may also stop before a block of the
// vector width in which fewer than half the bytes are ASCII, when 64 bytes or
// more are left: on text that is mostly of other scripts ICU's own loop, to
// which the caller hands the rest, decodes faster than the characters one at
// a time here. What it takes is a
// prefix of what widenUtf8 takes, ending at a character boundary.
Widened widenUtf8MostlyAscii(const char* text, size_t length, UChar* dest, size_t capacity,
                             SimdLevel level = bestSimdLevel());

// The same, one character at a time, into `dest`, which has room for one unit
// a byte: no character's room is checked, and it stops only before the first
// ill-formed sequence. On text of other scripts this loop is faster than ICU's.
Widened widenUtf8Roomy(const char* text, size_t length, UChar* dest);

// The same, one U8_NEXT step at a time.
Widened widenUtf8Reference(const char* text, size_t length, UChar* dest, size_t capacity);
Widened widenUtf8Reference(const char* text, size_t length, UChar32* dest, size_t capacity);

}  // namespace qx
