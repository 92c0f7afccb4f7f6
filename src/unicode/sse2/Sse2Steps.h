// The SSE2 blocks, for the SSE2 level and for what the AVX2 level leaves to
// 16-byte vectors (the file that includes this compiles them with its own
// level's flags; the unnamed namespace keeps the copies apart).
#pragma once

#include "unicode/generic/AlignedScan.h"
#include "unicode/generic/Encoding.h"
#include "unicode/generic/Validation.h"
#include "unicode/generic/Widening.h"

#include <emmintrin.h>

namespace qx {
namespace {  // NOLINT(cert-dcl59-cpp): one copy per level file (unicode/AsciiWords.h)

// Zero bytes and bytes of 0x80 and above, for the ASCII run.
struct Sse2AsciiStops {
    static constexpr uintptr_t kWidth = 16;
    static constexpr unsigned kBits = 1;

    // `block` must be 16-byte aligned, since the aligned load faults otherwise. Bit n of the
    // result stands for byte n.
    QX_UNWATCHED static uint64_t of(const char* block)
    {
        const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
        // Movemask reads only the top bit of each byte. Bytes from 0x80 up already have it set,
        // and the comparison turns a zero byte into 0xFF, so one OR covers both: 0x41 gives 0,
        // 0x00 and 0xC3 give 1.
        const __m128i stop = _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
        return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stop)));
    }
};

// Lead bytes counted a vector at a time: a byte is a continuation byte exactly
// when, read as a signed byte, it is below -64. The per-lane counters are
// summed before they can wrap.
inline size_t sse2CountLeadBytes(const char* text, size_t length)
{
    // The comparison is strict, so the limit is -65: 0xC3 reads as -61 and counts, 0xBF reads as
    // -65 and does not.
    const __m128i limit = _mm_set1_epi8(-65);
    size_t count = 0;
    size_t i = 0;
    while (length - i >= 16) {
        __m128i lanes = _mm_setzero_si128();
        // A lane grows by at most 1 per block, so 255 blocks (4080 bytes) just fit in its 8 bits;
        // a 256th could wrap it to 0.
        for (int blocks = 0; blocks < 255 && length - i >= 16; ++blocks, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            // A true comparison is 0xFF, that is -1, so subtracting it adds 1 to the lane.
            lanes = _mm_sub_epi8(lanes, _mm_cmpgt_epi8(block, limit));
        }
        // Summing against zero leaves one total per 8 lanes, in 16-bit words 0 and 4. Each is at
        // most 8 * 255 = 2040, so reading a single word loses nothing.
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
    for (; i < length; ++i) {
        count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Returns an index at or after `i` with only ASCII bytes skipped; an unchanged `i` means no
// progress, not an error. Needs i <= length, as the subtraction is unsigned.
inline size_t vectorSkip(const char* text, size_t i, size_t length)
{
    // Too little is left for a vector: skip 8 ASCII bytes at once if possible, otherwise leave the
    // rest to the caller.
    if (length - i < 16) {
        return length - i >= sizeof(uint64_t) && isAsciiWord(text + i) ? i + sizeof(uint64_t) : i;
    }
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(block));
    // With i = 32 and a first non-ASCII byte at offset 5, the lowest set bit is 5 and the result
    // is 37.
    return i + (mask == 0 ? 16 : static_cast<size_t>(__builtin_ctz(mask)));
}

inline size_t sse2ValidUtf8Prefix(const char* text, size_t length)
{
    return validFrom(text, 0, length, vectorSkip);
}

// A zero mask is handled apart because __builtin_ctz(0) is undefined.
inline size_t asciiCount(unsigned mask, size_t width)
{
    return mask == 0 ? width : static_cast<size_t>(__builtin_ctz(mask));
}

// Reads 16 bytes and writes 16 units whatever they hold, but only the returned number of leading
// units is valid; the caller must overwrite the rest.
inline size_t sse2WidenBlock(const char* text, UChar* dest)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 8), _mm_unpackhi_epi8(bytes, zero));
    return asciiCount(static_cast<unsigned>(_mm_movemask_epi8(bytes)), 16);
}

// Interleaving with zero twice takes each byte to 16 and then 32 bits. All 16 points (64 bytes)
// are written, even when the count returned is smaller.
inline size_t sse2WidenBlock(const char* text, UChar32* dest)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    __m128i* out = reinterpret_cast<__m128i*>(dest);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, zero));
    return asciiCount(static_cast<unsigned>(_mm_movemask_epi8(bytes)), 16);
}

template <class Unit>
inline WidenStep sse2WidenStep(const char* text, Unit* dest, size_t room)
{
    // Only `room` is tested, while the block reads 16 bytes and writes 16 units, so `room` has to
    // hold for both sides.
    return room >= 16 ? WidenStep{sse2WidenBlock(text, dest), 16} : wordWidenStep(text, dest, room);
}

// Zero units; with `Ascii`, units of U+0080 and above too.
template <bool Ascii>
struct Sse2UnitStops {
    static constexpr uintptr_t kWidth = 16;
    // The mask has one bit per byte, so a stopping unit sets two adjacent bits.
    static constexpr unsigned kBits = 1;

    QX_UNWATCHED static uint64_t of(const char* at)
    {
        const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(at));
        __m128i stops = _mm_cmpeq_epi16(block, _mm_setzero_si128());
        if (Ascii) {
            // Clearing the low seven bits leaves zero exactly for ASCII: 0x0041 gives 0, 0x00E9
            // gives 0x0080. SSE2 has no "not equal", hence the inversion by XOR below.
            const __m128i high = _mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xFF80)));
            stops = _mm_or_si128(stops, _mm_xor_si128(_mm_cmpeq_epi16(high, _mm_setzero_si128()), _mm_set1_epi8(-1)));
        }
        return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stops)));
    }
};

// If unit 3 is the first non-ASCII one, bits 6 and 7 are set, and 6 / 2 gives 3 units before it.
inline size_t asciiUnits(unsigned nonAsciiMask, size_t width)
{
    // Two mask bits per 16-bit unit.
    return nonAsciiMask == 0 ? width : static_cast<size_t>(__builtin_ctz(nonAsciiMask)) / 2;
}

// Always stores 8 bytes; those from the first non-ASCII unit on are meaningless, and the returned
// count excludes them.
inline size_t sse2EncodeBlock(const UChar* units, char* dest)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                          _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(block, block));
    // Movemask fills 16 bits, so the ones that the inversion sets above them are cleared, and an
    // all-ASCII block gives a zero mask.
    return asciiUnits(~static_cast<unsigned>(_mm_movemask_epi8(ascii)) & 0xFFFF, 8);
}

inline EncodeStep sse2EncodeStep(const UChar* units, char* dest, size_t left, size_t room)
{
    // Both limits matter: the block loads 8 units and stores 8 bytes regardless of content.
    return left >= 8 && room >= 8 ? asciiStep(sse2EncodeBlock(units, dest), 8)
                                  : scalarEncodeStep(units, dest, left, room);
}

// Relies on the caller for all-ASCII input. Others differ by position: 0x0141 saturates to 0xFF in
// a block but is cut to 0x41 in the tail. No terminator is written.
inline void sse2NarrowAscii(const UChar* units, size_t count, char* dest)
{
    size_t i = 0;
    for (; count - i >= 16; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_packus_epi16(first, second));
    }
    for (; i < count; ++i) {
        dest[i] = static_cast<char>(units[i]);
    }
}

inline bool sse2AsciiPoints(const UChar32* points)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points));
    // All four lanes must compare equal to give 0xFFFF. Negative values have high bits set, so
    // they fail too.
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(block, _mm_set1_epi32(~0x7F)), _mm_setzero_si128())) ==
           0xFFFF;
}

// All or nothing: on false `dest` is untouched, on true exactly 4 bytes are written.
inline bool sse2EncodeAsciiPoints(const UChar32* points, char* dest)
{
    if (!sse2AsciiPoints(points)) {
        return false;
    }
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points));
    // Neither pack can saturate, as the test above has limited the values to 0x7F.
    const __m128i words = _mm_packs_epi32(block, block);
    const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    // The first point is in the lowest byte, so the little-endian copy keeps the order, and memcpy
    // allows an unaligned `dest`.
    memcpy(dest, &bytes, sizeof bytes);
    return true;
}

}  // namespace
}  // namespace qx
