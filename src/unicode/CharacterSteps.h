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
namespace {  // NOLINT(cert-dcl59-cpp): one copy per level file (unicode/AsciiWords.h)

constexpr UChar32 kReplacement = 0xFFFD;  // NOLINT(misc-definitions-in-headers)

// Where a decoded character goes: nowhere, for the validator.
struct NoUnits {};

inline void putDecoded(NoUnits*, size_t&, UChar32) {}

inline void putSupplementary(NoUnits*, size_t&, UChar32) {}

inline void putDecoded(UChar* dest, size_t& j, UChar32 c)
{
    dest[j++] = static_cast<UChar>(c);
}

// UTF-16: a pair of surrogates.
inline void putSupplementary(UChar* dest, size_t& j, UChar32 c)
{
    dest[j] = U16_LEAD(c);
    dest[j + 1] = U16_TRAIL(c);
    j += 2;
}

inline void putDecoded(UChar32* dest, size_t& j, UChar32 c)
{
    dest[j++] = c;
}

inline void putSupplementary(UChar32* dest, size_t& j, UChar32 c)
{
    dest[j++] = c;
}

// The character of two, three or four bytes that starts at `bytes + i` with
// a lead byte of that length (C0..DF, E0..EF, F0..FF), in text of `length`
// bytes: false where ill-formed; else it is put at `dest + j`, and `i` and
// `j` move behind it. The checks are those of U8_NEXT: a trail byte is
// 0x80..0xBF, and the first trail of a three- and four-byte lead has the
// narrower ranges that keep out overlong forms, surrogates and values above
// U+10FFFF; a sequence cut off by the end is ill-formed.
template <class Unit>
inline bool decodeTwo(const unsigned char* bytes, size_t& i, size_t length, Unit* dest, size_t& j)
{
    const uint32_t lead = bytes[i];
    uint32_t t1;
    if (lead < 0xC2 || length - i < 2 || (t1 = bytes[i + 1] ^ 0x80u) > 0x3F) {
        return false;
    }
    putDecoded(dest, j, static_cast<UChar32>((lead & 0x1F) << 6 | t1));
    i += 2;
    return true;
}

template <class Unit>
inline bool decodeThree(const unsigned char* bytes, size_t& i, size_t length, Unit* dest, size_t& j)
{
    const uint32_t lead = bytes[i];
    uint32_t t2;
    if (length - i < 3 || !U8_IS_VALID_LEAD3_AND_T1(lead, bytes[i + 1]) || (t2 = bytes[i + 2] ^ 0x80u) > 0x3F) {
        return false;
    }
    putDecoded(dest, j, static_cast<UChar32>((lead & 0x0F) << 12 | (bytes[i + 1] & 0x3Fu) << 6 | t2));
    i += 3;
    return true;
}

template <class Unit>
inline bool decodeFour(const unsigned char* bytes, size_t& i, size_t length, Unit* dest, size_t& j)
{
    const uint32_t lead = bytes[i];
    uint32_t t2;
    uint32_t t3;
    if (lead > 0xF4 || length - i < 4 || !U8_IS_VALID_LEAD4_AND_T1(lead, bytes[i + 1]) ||
        (t2 = bytes[i + 2] ^ 0x80u) > 0x3F || (t3 = bytes[i + 3] ^ 0x80u) > 0x3F) {
        return false;
    }
    putSupplementary(dest, j, static_cast<UChar32>((lead & 0x07) << 18 | (bytes[i + 1] & 0x3Fu) << 12 | t2 << 6 | t3));
    i += 4;
    return true;
}

// Any lead byte of 0x80 and above (a continuation byte, C0, C1 and F5..FF
// are ill-formed leads).
template <class Unit>
inline bool decodeUtf8(const unsigned char* bytes, size_t& i, size_t length, Unit* dest, size_t& j)
{
    const uint32_t lead = bytes[i];
    if (lead < 0xE0) {
        return decodeTwo(bytes, i, length, dest, j);
    }
    if (lead < 0xF0) {
        return decodeThree(bytes, i, length, dest, j);
    }
    return decodeFour(bytes, i, length, dest, j);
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

// The UTF-8 form of the UTF-16 unit `u` at `dest + j` (`j` moves behind it),
// unless it is a surrogate: then nothing is written and the result is false.
// The tests go in the order of the encoded lengths, which keeps the loops
// over text of other scripts quick.
inline bool appendBmpUnit(char* dest, size_t& j, UChar u)
{
    if (u < 0x80) {
        dest[j++] = static_cast<char>(u);
        return true;
    }
    if (u < 0x800) {
        dest[j] = static_cast<char>((u >> 6) | 0xC0);
        dest[j + 1] = static_cast<char>((u & 0x3F) | 0x80);
        j += 2;
        return true;
    }
    if (U16_IS_SURROGATE(u)) {
        return false;
    }
    dest[j] = static_cast<char>((u >> 12) | 0xE0);
    dest[j + 1] = static_cast<char>(((u >> 6) & 0x3F) | 0x80);
    dest[j + 2] = static_cast<char>((u & 0x3F) | 0x80);
    j += 3;
    return true;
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
    if (c > 0xFFFF) {
        appendSupplementary(dest, j, c);
    } else {
        appendBmpUnit(dest, j, static_cast<UChar>(c));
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
