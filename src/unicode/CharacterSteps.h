// One character at a time, the steps every level shares: the UTF-8 decoding
// that decides well-formedness (the validator's, the widening loops'), and
// the UTF-16 decoding and UTF-8 encoding of the encoding loops. (The shared
// pieces keep an unnamed namespace, as unicode/AsciiWords.h says why.)
#pragma once

#include "frame/ScalarValue.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>

namespace qx {
namespace {

constexpr UChar32 kReplacement = 0xFFFD;

// The character of two to four bytes that starts at `bytes` with a lead byte
// of 0x80 or above, `left` bytes from the end: its length, its value in `c`;
// 0 where ill-formed. The checks are those of U8_NEXT: a trail byte is
// 0x80..0xBF, and the first trail of a three- and four-byte lead has the
// narrower ranges that keep out overlong forms, surrogates and values above
// U+10FFFF; a sequence cut off by the end is ill-formed.
inline size_t decodeUtf8(const unsigned char* bytes, size_t left, UChar32& c)
{
    const uint32_t lead = bytes[0];
    if (lead < 0xE0) {
        uint32_t t1;
        if (lead < 0xC2 || left < 2 || (t1 = bytes[1] ^ 0x80u) > 0x3F) {
            return 0;
        }
        c = static_cast<UChar32>((lead & 0x1F) << 6 | t1);
        return 2;
    }
    if (lead < 0xF0) {
        uint32_t t2;
        if (left < 3 || !U8_IS_VALID_LEAD3_AND_T1(lead, bytes[1]) || (t2 = bytes[2] ^ 0x80u) > 0x3F) {
            return 0;
        }
        c = static_cast<UChar32>((lead & 0x0F) << 12 | (bytes[1] & 0x3Fu) << 6 | t2);
        return 3;
    }
    uint32_t t2;
    uint32_t t3;
    if (lead > 0xF4 || left < 4 || !U8_IS_VALID_LEAD4_AND_T1(lead, bytes[1]) || (t2 = bytes[2] ^ 0x80u) > 0x3F ||
        (t3 = bytes[3] ^ 0x80u) > 0x3F) {
        return 0;
    }
    c = static_cast<UChar32>((lead & 0x07) << 18 | (bytes[1] & 0x3Fu) << 12 | t2 << 6 | t3);
    return 4;
}

// The character at `i` of UTF-16 text: -1 for an unpaired surrogate; `i` moves
// behind it.
inline UChar32 nextUtf16(const UChar* units, size_t& i, size_t count)
{
    UChar32 c = units[i++];
    if (U16_IS_SURROGATE(c)) {
        if (U16_IS_SURROGATE_LEAD(c) && i < count && U16_IS_TRAIL(units[i])) {
            c = U16_GET_SUPPLEMENTARY(c, units[i]);
            ++i;
        } else {
            c = -1;
        }
    }
    return c;
}

// The UTF-8 form of `u`, a unit of the BMP that is not a surrogate, at
// `dest + j`; `j` moves behind it.
inline void appendBmpUnit(char* dest, size_t& j, UChar u)
{
    if (u < 0x80) {
        dest[j++] = static_cast<char>(u);
    } else if (u < 0x800) {
        dest[j] = static_cast<char>((u >> 6) | 0xC0);
        dest[j + 1] = static_cast<char>((u & 0x3F) | 0x80);
        j += 2;
    } else {
        dest[j] = static_cast<char>((u >> 12) | 0xE0);
        dest[j + 1] = static_cast<char>(((u >> 6) & 0x3F) | 0x80);
        dest[j + 2] = static_cast<char>((u & 0x3F) | 0x80);
        j += 3;
    }
}

// The UTF-8 form of a supplementary character (U+10000..U+10FFFF).
inline void appendSupplementary(char* dest, size_t& j, UChar32 c)
{
    dest[j] = static_cast<char>((c >> 18) | 0xF0);
    dest[j + 1] = static_cast<char>(((c >> 12) & 0x3F) | 0x80);
    dest[j + 2] = static_cast<char>(((c >> 6) & 0x3F) | 0x80);
    dest[j + 3] = static_cast<char>((c & 0x3F) | 0x80);
    j += 4;
}

// The UTF-8 form of a scalar value.
inline void appendScalar(char* dest, size_t& j, UChar32 c)
{
    if (c <= 0xFFFF) {
        appendBmpUnit(dest, j, static_cast<UChar>(c));
    } else {
        appendSupplementary(dest, j, c);
    }
}

// The UTF-8 length of a scalar value.
inline size_t utf8LengthOfScalar(UChar32 c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c <= 0xFFFF ? 3 : 4;
}

inline UChar32 scalarOrReplacement(UChar32 c)
{
    return isScalarValue(c) ? c : kReplacement;
}

// The UTF-8 length of the character at `i` (U+FFFD's for an unpaired
// surrogate); `i` moves behind it.
inline size_t utf8LengthOfNext(const UChar* units, size_t& i, size_t count)
{
    const UChar32 c = nextUtf16(units, i, count);
    return c < 0 ? 3 : utf8LengthOfScalar(c);
}

}  // namespace
}  // namespace qx
