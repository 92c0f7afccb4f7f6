// UTF-16 and UTF-32 to UTF-8: the encoding step and the length it will have.
// An unpaired surrogate in UTF-16, and a surrogate, a negative value or one
// above U+10FFFF in UTF-32, stands for U+FFFD (EF BF BD), as in ICU's
// conversions with U+FFFD as the substitution character.
#pragma once

#include "frame/SimdLevel.h"

#include <unicode/umachine.h>

#include <cstddef>

namespace qx {

struct Encoded {
    size_t read;     // code units taken
    size_t written;  // bytes written
};

// Encodes the `count` UTF-16 units at `units` into `dest` (room for `capacity`
// bytes) up to, not including, the first unpaired surrogate or the first
// character that does not fit, so that ICU's route can take over there.
// Writes no terminator. Every level gives the same result.
Encoded encodeUtf16AsUtf8(const UChar* units, size_t count, char* dest, size_t capacity,
                          SimdLevel level = bestSimdLevel());
Encoded encodeUtf16AsUtf8Reference(const UChar* units, size_t count, char* dest, size_t capacity);

// The same, except that it may also stop at a character boundary where a unit
// of U+0800 or above comes within eight units that no vector block takes, when
// 64 units or more are left: on text of CJK and other three-byte scripts ICU's
// own loop, to which the caller hands the rest, encodes faster than the
// characters one at a time here. What it takes
// is a prefix of what encodeUtf16AsUtf8 takes.
Encoded encodeUtf16AsUtf8MostlyAscii(const UChar* units, size_t count, char* dest, size_t capacity,
                                     SimdLevel level = bestSimdLevel());

// The same, one character at a time, into `dest`, which has room for three
// bytes a unit: no character's room is checked, and it stops only before the
// first unpaired surrogate. On text of other scripts this loop is faster than
// ICU's, which checks the room of every character.
Encoded encodeUtf16AsUtf8Roomy(const UChar* units, size_t count, char* dest);

// The UTF-8 length of the `count` UTF-16 units at `units`.
size_t utf8LengthOfUtf16(const UChar* units, size_t count, SimdLevel level = bestSimdLevel());
size_t utf8LengthOfUtf16Reference(const UChar* units, size_t count);

// Encodes all `count` code points at `points` into `dest`, which has room for
// their UTF-8 length (utf8LengthOfUtf32); returns the bytes written.
size_t encodeUtf32AsUtf8(const UChar32* points, size_t count, char* dest, SimdLevel level = bestSimdLevel());
size_t encodeUtf32AsUtf8Reference(const UChar32* points, size_t count, char* dest);

// The UTF-8 length of the `count` code points at `points`.
size_t utf8LengthOfUtf32(const UChar32* points, size_t count, SimdLevel level = bestSimdLevel());
size_t utf8LengthOfUtf32Reference(const UChar32* points, size_t count);

}  // namespace qx
