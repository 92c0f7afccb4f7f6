// The AVX2 level: 32-byte vectors, where the processor and the operating
// system offer them. This file alone is compiled with -mavx2; nothing in it
// is called unless the level was chosen (unicode/KernelChoice.cpp).
//
// Validation checks 32 bytes at once with the nibble-table method: three
// table look-ups classify every pair of neighbouring bytes, and the bytes two
// and three places back tell where a continuation byte must follow. UTF-16 to
// UTF-8 takes blocks of one- and two-byte characters too.
#if defined(__x86_64__)

#include "unicode/generic/EncodeShuffles.h"
#include "unicode/scalar/ScalarKernels.h"
#include "unicode/sse2/Sse2Steps.h"

#include <immintrin.h>

namespace qx {

namespace avx2 {
namespace {

// Two vectors a step: after the first block, the run is mostly long.
struct Avx2AsciiStops {
    static constexpr uintptr_t kWidth = 64;
    static constexpr unsigned kBits = 1;

    QX_UNWATCHED static uint64_t of(const char* block)
    {
        const __m256i first = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i second = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + 32));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i firstStop = _mm256_or_si256(first, _mm256_cmpeq_epi8(first, zero));
        const __m256i secondStop = _mm256_or_si256(second, _mm256_cmpeq_epi8(second, zero));
        return static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(firstStop))) |
               static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(secondStop))) << 32;
    }
};

QX_KERNEL QX_UNWATCHED AsciiRun asciiRunOfString(const char* text)
{
    return alignedAsciiRun<Avx2AsciiStops>(text);
}

QX_KERNEL size_t countLeadBytes(const char* text, size_t length)
{
    const __m256i limit = _mm256_set1_epi8(-65);
    size_t count = 0;
    size_t i = 0;
    while (length - i >= 32) {
        __m256i lanes = _mm256_setzero_si256();
        for (int blocks = 0; blocks < 255 && length - i >= 32; ++blocks, i += 32) {
            const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
            if (_mm256_movemask_epi8(block) == 0) {
                // ASCII: every byte leads.
                count += 32;
                continue;
            }
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpgt_epi8(block, limit));
        }
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        count += static_cast<size_t>(_mm_cvtsi128_si64(_mm_add_epi64(half, _mm_unpackhi_epi64(half, half))));
    }
    return count + sse2CountLeadBytes(text + i, length - i);
}

// Error bits of a pair (previous byte, byte), set by all three look-ups.
constexpr uint8_t kTooShort = 1 << 0;   // lead byte, then no continuation byte
constexpr uint8_t kTooLong = 1 << 1;    // ASCII, then a continuation byte
constexpr uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
constexpr uint8_t kTooLarge = 1 << 3;   // F4 90..BF, F5..FF 90..BF
constexpr uint8_t kSurrogate = 1 << 4;  // ED A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;  // C0 or C1, then a continuation byte
constexpr uint8_t kFour1000 = 1 << 6;   // F0 80..8F, F5..FF 80..8F
constexpr uint8_t kTwoConts = 1 << 7;   // a continuation byte after a continuation byte
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

#define QX_TABLE(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p)                                             \
    _mm256_setr_epi8(static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d), \
                     static_cast<char>(e), static_cast<char>(f), static_cast<char>(g), static_cast<char>(h), \
                     static_cast<char>(i), static_cast<char>(j), static_cast<char>(k), static_cast<char>(l), \
                     static_cast<char>(m), static_cast<char>(n), static_cast<char>(o), static_cast<char>(p), \
                     static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d), \
                     static_cast<char>(e), static_cast<char>(f), static_cast<char>(g), static_cast<char>(h), \
                     static_cast<char>(i), static_cast<char>(j), static_cast<char>(k), static_cast<char>(l), \
                     static_cast<char>(m), static_cast<char>(n), static_cast<char>(o), static_cast<char>(p))

// The bytes of `block` moved N places towards its end, with the last N bytes
// of `previous` in front.
template <int N>
inline __m256i shiftIn(__m256i block, __m256i previous)
{
    return _mm256_alignr_epi8(block, _mm256_permute2x128_si256(previous, block, 0x21), 16 - N);
}

inline __m256i highNibbles(__m256i bytes)
{
    return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// Non-zero bytes where `block`, read after `previous`, breaks a sequence.
inline __m256i blockErrors(__m256i block, __m256i previous)
{
    const __m256i before1 = shiftIn<1>(block, previous);
    const __m256i firstHigh = _mm256_shuffle_epi8(
        QX_TABLE(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts, kTwoConts,
                 kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
                 kTooShort | kTooLarge | kFour1000),
        highNibbles(before1));
    const __m256i firstLow = _mm256_shuffle_epi8(
        QX_TABLE(kCarry | kOverlong3 | kOverlong2 | kFour1000, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge,
                 kCarry | kTooLarge | kFour1000, kCarry | kTooLarge | kFour1000, kCarry | kTooLarge | kFour1000,
                 kCarry | kTooLarge | kFour1000, kCarry | kTooLarge | kFour1000, kCarry | kTooLarge | kFour1000,
                 kCarry | kTooLarge | kFour1000, kCarry | kTooLarge | kFour1000,
                 kCarry | kTooLarge | kFour1000 | kSurrogate, kCarry | kTooLarge | kFour1000,
                 kCarry | kTooLarge | kFour1000),
        _mm256_and_si256(before1, _mm256_set1_epi8(0x0F)));
    const __m256i secondHigh = _mm256_shuffle_epi8(
        QX_TABLE(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                 kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kFour1000,
                 kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
                 kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
                 kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort,
                 kTooShort),
        highNibbles(block));
    const __m256i pairs = _mm256_and_si256(_mm256_and_si256(firstHigh, firstLow), secondHigh);
    // A continuation byte after a continuation byte is right exactly where the
    // byte two back leads three or more bytes, or the byte three back four.
    const __m256i third = _mm256_subs_epu8(shiftIn<2>(block, previous), _mm256_set1_epi8(static_cast<char>(0xE0 - 1)));
    const __m256i fourth = _mm256_subs_epu8(shiftIn<3>(block, previous), _mm256_set1_epi8(static_cast<char>(0xF0 - 1)));
    const __m256i mustContinue = _mm256_and_si256(
        _mm256_cmpgt_epi8(_mm256_or_si256(third, fourth), _mm256_setzero_si256()),
        _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(mustContinue, pairs);
}

#undef QX_TABLE

// Non-zero when the block ends inside a sequence that needs more bytes.
inline __m256i endsIncomplete(__m256i block)
{
    const __m256i limits = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                                            static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
    return _mm256_subs_epu8(block, limits);
}

QX_KERNEL size_t validUtf8Prefix(const char* text, size_t length)
{
    if (length < 32) {
        return sse2ValidUtf8Prefix(text, length);
    }
    __m256i previous = _mm256_setzero_si256();
    __m256i incomplete = _mm256_setzero_si256();
    size_t i = 0;
    for (; length - i >= 32; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        __m256i errors = incomplete;
        if (_mm256_movemask_epi8(block) != 0) {
            errors = blockErrors(block, previous);
            incomplete = endsIncomplete(block);
        } else {
            incomplete = _mm256_setzero_si256();
        }
        if (!_mm256_testz_si256(errors, errors)) {
            return validFrom(text, boundaryBefore(text, i), length, noSkip);
        }
        previous = block;
        if (_mm256_movemask_epi8(block) == 0) {
            // After an ASCII block, ASCII runs are skipped four vectors at a time.
            while (length - i >= 32 + 128) {
                const __m256i* at = reinterpret_cast<const __m256i*>(text + i + 32);
                const __m256i last = _mm256_loadu_si256(at + 3);
                const __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1)),
                                                    _mm256_or_si256(_mm256_loadu_si256(at + 2), last));
                if (_mm256_movemask_epi8(any) != 0) {
                    break;
                }
                previous = last;
                i += 128;
            }
        }
    }
    // The rest, padded with zero bytes: they also end any sequence left open.
    alignas(32) char tail[32] = {};
    memcpy(tail, text + i, length - i);
    const __m256i block = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail));
    const __m256i errors = _mm256_or_si256(blockErrors(block, previous), incomplete);
    if (!_mm256_testz_si256(errors, errors)) {
        return validFrom(text, boundaryBefore(text, i), length, noSkip);
    }
    return length;
}

inline size_t avx2WidenBlock(const char* text, UChar* dest)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    __m256i* out = reinterpret_cast<__m256i*>(dest);
    _mm256_storeu_si256(out, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
    _mm256_storeu_si256(out + 1, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
    return asciiCount(static_cast<unsigned>(_mm256_movemask_epi8(bytes)), 32);
}

inline size_t avx2WidenBlock(const char* text, UChar32* dest)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    const __m128i low = _mm256_castsi256_si128(bytes);
    const __m128i high = _mm256_extracti128_si256(bytes, 1);
    __m256i* out = reinterpret_cast<__m256i*>(dest);
    _mm256_storeu_si256(out, _mm256_cvtepu8_epi32(low));
    _mm256_storeu_si256(out + 1, _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8)));
    _mm256_storeu_si256(out + 2, _mm256_cvtepu8_epi32(high));
    _mm256_storeu_si256(out + 3, _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8)));
    return asciiCount(static_cast<unsigned>(_mm256_movemask_epi8(bytes)), 32);
}

template <bool HandOver, class Unit>
QX_KERNEL Converted widen(const char* text, size_t length, Unit* dest, size_t capacity)
{
    return widenWith<HandOver>(text, length, dest, capacity, [](const char* from, Unit* to, size_t room) {
        return room >= 32 ? WidenStep{avx2WidenBlock(from, to), 32} : sse2WidenStep(from, to, room);
    });
}

// Zero units; with `Ascii`, units of U+0080 and above too: those whose value
// less one (zero wrapping to FFFF) is 7F or more.
template <bool Ascii>
struct Avx2UnitStops {
    static constexpr uintptr_t kWidth = 32;
    static constexpr unsigned kBits = 1;

    static __m256i stopsOf(__m256i block)
    {
        if (Ascii) {
            const __m256i less = _mm256_sub_epi16(block, _mm256_set1_epi16(1));
            return _mm256_cmpeq_epi16(_mm256_max_epu16(less, _mm256_set1_epi16(0x7F)), less);
        }
        return _mm256_cmpeq_epi16(block, _mm256_setzero_si256());
    }

    QX_UNWATCHED static uint64_t of(const char* at)
    {
        const __m256i block = _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
        return static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(stopsOf(block))));
    }

    // Whether a unit of the four blocks at `at` stops: one test for all four.
    QX_UNWATCHED static bool anyOf4(const char* at)
    {
        const __m256i* blocks = reinterpret_cast<const __m256i*>(at);
        const __m256i a = _mm256_load_si256(blocks);
        const __m256i b = _mm256_load_si256(blocks + 1);
        const __m256i c = _mm256_load_si256(blocks + 2);
        const __m256i d = _mm256_load_si256(blocks + 3);
        if (Ascii) {
            const __m256i one = _mm256_set1_epi16(1);
            const __m256i most = _mm256_max_epu16(_mm256_max_epu16(_mm256_sub_epi16(a, one), _mm256_sub_epi16(b, one)),
                                                  _mm256_max_epu16(_mm256_sub_epi16(c, one), _mm256_sub_epi16(d, one)));
            return _mm256_movemask_epi8(stopsOf(_mm256_add_epi16(most, one))) != 0;
        }
        const __m256i least = _mm256_min_epu16(_mm256_min_epu16(a, b), _mm256_min_epu16(c, d));
        return _mm256_movemask_epi8(_mm256_cmpeq_epi16(least, _mm256_setzero_si256())) != 0;
    }
};

// The offset in bytes of the first unit `Stops` marks from `units` (an even
// address): single aligned blocks up to a 128-byte boundary, then four blocks
// a test (128 aligned bytes never cross a page), then the block that stops.
template <class Stops>
QX_UNWATCHED inline size_t unrolledUnitScan(const UChar* units)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(units);
    const char* block = reinterpret_cast<const char*>(address & ~uintptr_t{31});
    const unsigned skipped = static_cast<unsigned>(address & 31);
    uint64_t mask = Stops::of(block) >> skipped;
    if (mask != 0) {
        return static_cast<size_t>(__builtin_ctzll(mask));
    }
    size_t offset = 32 - skipped;
    for (block += 32; (reinterpret_cast<uintptr_t>(block) & 127) != 0; block += 32, offset += 32) {
        if ((mask = Stops::of(block)) != 0) {
            return offset + static_cast<size_t>(__builtin_ctzll(mask));
        }
    }
    while (!Stops::anyOf4(block)) {
        block += 128;
        offset += 128;
    }
    while ((mask = Stops::of(block)) == 0) {
        block += 32;
        offset += 32;
    }
    return offset + static_cast<size_t>(__builtin_ctzll(mask));
}

QX_KERNEL QX_UNWATCHED size_t utf16Length(const UChar* units)
{
    if ((reinterpret_cast<uintptr_t>(units) & 1) != 0) {
        return unitsBeforeZero(units);
    }
    return unrolledUnitScan<Avx2UnitStops<false>>(units) / 2;
}

// The ASCII start, then the terminator from the unit that ended it. Where the
// ASCII start ends in the first block, as in most short text, the zero is
// looked for in that block first, as it is loaded.
QX_KERNEL QX_UNWATCHED Utf16Extent utf16Extent(const UChar* units)
{
    using AsciiStops = Avx2UnitStops<true>;
    using ZeroStops = Avx2UnitStops<false>;
    const uintptr_t address = reinterpret_cast<uintptr_t>(units);
    if ((address & 1) != 0) {
        return {unitsBeforeZero(units), asciiUnitsBeforeZero(units)};
    }
    const char* block = reinterpret_cast<const char*>(address & ~uintptr_t{31});
    const unsigned skipped = static_cast<unsigned>(address & 31);
    const uint64_t stops = AsciiStops::of(block) >> skipped;
    if (stops != 0) {
        const unsigned ascii = static_cast<unsigned>(__builtin_ctzll(stops));
        const uint64_t zeros = (ZeroStops::of(block) >> skipped) >> ascii;
        if (zeros != 0) {
            return {(ascii + static_cast<size_t>(__builtin_ctzll(zeros))) / 2, ascii / 2u};
        }
        const UChar* next = reinterpret_cast<const UChar*>(block + 32);
        return {(32 - skipped + unrolledUnitScan<ZeroStops>(next)) / 2, ascii / 2u};
    }
    const size_t ascii = unrolledUnitScan<AsciiStops>(units) / 2;
    if (units[ascii] == 0) {
        return {ascii, ascii};
    }
    return {ascii + 1 + unrolledUnitScan<ZeroStops>(units + ascii + 1) / 2, ascii};
}

inline size_t avx2EncodeBlock(const UChar* units, char* dest)
{
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units));
    const __m256i ascii = _mm256_cmpeq_epi16(_mm256_and_si256(block, _mm256_set1_epi16(static_cast<short>(0xFF80))),
                                             _mm256_setzero_si256());
    const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(block), _mm256_extracti128_si256(block, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), bytes);
    return asciiUnits(~static_cast<unsigned>(_mm256_movemask_epi8(ascii)), 16);
}

// Two vectors of ASCII at once: one test, one pack, one store of 32 bytes.
inline bool avx2EncodeAsciiPair(const UChar* units, char* dest)
{
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + 16));
    if (!_mm256_testz_si256(_mm256_or_si256(first, second), _mm256_set1_epi16(static_cast<short>(0xFF80)))) {
        return false;
    }
    // The pack interleaves the two vectors' halves; the permutation puts them back in order.
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), bytes);
    return true;
}

// Eight units all below U+0800 (ASCII and two-byte characters: Latin,
// Greek, Cyrillic, Hebrew, Arabic): each unit is made into its one or two
// bytes in a 16-bit lane, and one shuffle packs them. Returns the bytes
// written (16 stored), or 0 when a unit is U+0800 or above.
inline size_t avx2EncodeTwoByteBlock(const UChar* units, char* dest)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    if (!_mm_testz_si128(block, _mm_set1_epi16(static_cast<short>(0xF800)))) {
        return 0;
    }
    const __m128i twoBytes = _mm_cmpgt_epi16(block, _mm_set1_epi16(0x7F));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(twoBytes, _mm_setzero_si128())));
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(block, 6), _mm_set1_epi16(0xC0));
    // The lanes of `twoBytes` are all ones or all zeros, so and/andnot/or
    // selects exactly; _mm_blendv_epi8 is not used because GCC folds it to a
    // test of its mask as plain char lanes, which -funsigned-char turns into
    // "never below zero".
    const __m128i first = _mm_or_si128(_mm_and_si128(twoBytes, lead), _mm_andnot_si128(twoBytes, block));
    const __m128i second = _mm_or_si128(_mm_and_si128(block, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
    const __m128i pairs = _mm_or_si128(first, _mm_slli_epi16(second, 8));
    const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kTwoByteShuffles.order[mask]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_shuffle_epi8(pairs, order));
    return 8 + static_cast<size_t>(__builtin_popcount(mask));
}

// Eight units of the BMP, none a surrogate (any script's letters, CJK
// included): each made into its one to three bytes in a 32-bit lane, and two
// shuffles pack the lanes of each half. Stores 16 bytes at `dest` and at
// `dest` plus the first half's bytes (28 bytes of room at most); false, with
// nothing stored, when a unit is a surrogate.
inline bool avx2EncodeBmpBlock(const UChar* units, char* dest, size_t& written)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i surrogates = _mm_cmpeq_epi16(_mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xF800))),
                                               _mm_set1_epi16(static_cast<short>(0xD800)));
    if (!_mm_testz_si128(surrogates, surrogates)) {
        return false;
    }
    const __m256i u = _mm256_cvtepu16_epi32(block);
    const __m256i low = _mm256_or_si256(_mm256_and_si256(u, _mm256_set1_epi32(0x3F)), _mm256_set1_epi32(0x80));
    const __m256i middle = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(u, 6), _mm256_set1_epi32(0x3F)),
                                           _mm256_set1_epi32(0x80));
    const __m256i three = _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(u, 12), _mm256_set1_epi32(0xE0)),
                                          _mm256_or_si256(_mm256_slli_epi32(middle, 8), _mm256_slli_epi32(low, 16)));
    const __m256i two = _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(u, 6), _mm256_set1_epi32(0xC0)),
                                        _mm256_slli_epi32(low, 8));
    // The lanes of the compares are all ones or all zeros: and/andnot/or
    // selects exactly (see avx2EncodeTwoByteBlock).
    const __m256i twoOrMore = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7F));
    const __m256i threeBytes = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7FF));
    const __m256i upToTwo = _mm256_or_si256(_mm256_and_si256(twoOrMore, two), _mm256_andnot_si256(twoOrMore, u));
    const __m256i lanes = _mm256_or_si256(_mm256_and_si256(threeBytes, three),
                                          _mm256_andnot_si256(threeBytes, upToTwo));
    const unsigned many = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(twoOrMore)));
    const unsigned most = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(threeBytes)));
    const unsigned first = (many & 0xF) | (most & 0xF) << 4;
    const unsigned second = many >> 4 | (most >> 4) << 4;
    const __m128i firstBytes = _mm_shuffle_epi8(
        _mm256_castsi256_si128(lanes), _mm_load_si128(reinterpret_cast<const __m128i*>(kBmpShuffles.order[first])));
    const __m128i secondBytes = _mm_shuffle_epi8(
        _mm256_extracti128_si256(lanes, 1),
        _mm_load_si128(reinterpret_cast<const __m128i*>(kBmpShuffles.order[second])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), firstBytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + kBmpShuffles.length[first]), secondBytes);
    written = static_cast<size_t>(kBmpShuffles.length[first]) + kBmpShuffles.length[second];
    return true;
}

// A step starts with the block that fits its first unit: ASCII vectors for
// ASCII, the two-byte block otherwise, so that no block waits for another's
// result to know where it starts.
inline EncodeStep avx2EncodeStep(const UChar* units, char* dest, size_t left, size_t room)
{
    if (units[0] >= 0x80) {
        if (left >= 8 && room >= 28) {
            if (const size_t written = avx2EncodeTwoByteBlock(units, dest)) {
                return {8, written, 8};
            }
            size_t written = 0;
            if (avx2EncodeBmpBlock(units, dest, written)) {
                return {8, written, 8};
            }
        } else if (left >= 8 && room >= 16) {
            if (const size_t written = avx2EncodeTwoByteBlock(units, dest)) {
                return {8, written, 8};
            }
        }
        // Surrogates: a stretch of characters one at a time.
        return {0, 0, 32};
    }
    if (left >= 32 && room >= 32 && avx2EncodeAsciiPair(units, dest)) {
        return {32, 32, 32};
    }
    if (left >= 16 && room >= 16) {
        const size_t ascii = avx2EncodeBlock(units, dest);
        return {ascii, ascii, ascii};
    }
    return sse2EncodeStep(units, dest, left, room);
}

template <bool HandOver>
QX_KERNEL Converted encodeUtf16(const UChar* units, size_t count, char* dest, size_t capacity)
{
    return encodeUtf16With<HandOver>(units, count, dest, capacity, avx2EncodeStep);
}

QX_KERNEL Converted encodeUtf16Unchecked(const UChar* units, size_t count, char* dest)
{
    return encodeUncheckedWith(units, count, dest, avx2EncodeBmpBlock);
}

typedef short Avx2Lanes __attribute__((vector_size(32)));

QX_KERNEL size_t utf8LengthOfUtf16(const UChar* units, size_t count)
{
    return pairedLength(units, count, 16,
                        [](const UChar* at, size_t blocks) { return savingsOf<Avx2Lanes>(at, blocks); });
}

// Four vectors a step: two packs, two stores of 32 bytes.
QX_KERNEL void narrowAscii(const UChar* units, size_t count, char* dest)
{
    size_t i = 0;
    for (; count - i >= 64; i += 64) {
        const __m256i* at = reinterpret_cast<const __m256i*>(units + i);
        const __m256i low = _mm256_packus_epi16(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1));
        const __m256i high = _mm256_packus_epi16(_mm256_loadu_si256(at + 2), _mm256_loadu_si256(at + 3));
        // The packs interleave the vectors' halves; the permutations put them back in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_permute4x64_epi64(low, 0xD8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i + 32), _mm256_permute4x64_epi64(high, 0xD8));
    }
    sse2NarrowAscii(units + i, count - i, dest + i);
}

QX_KERNEL size_t encodeUtf32(const UChar32* points, size_t count, char* dest)
{
    return encodeUtf32With(points, count, dest, 4, sse2EncodeAsciiPoints);
}

QX_KERNEL size_t utf8LengthOfUtf32(const UChar32* points, size_t count)
{
    return lengthOfUtf32With(points, count, 4, sse2AsciiPoints);
}

}  // namespace
}  // namespace avx2

extern const Kernels kAvx2Kernels;
const Kernels kAvx2Kernels = {
    SimdLevel::Avx2,
    "avx2",
    avx2::asciiRunOfString,
    avx2::countLeadBytes,
    avx2::validUtf8Prefix,
    avx2::widen<false, UChar>,
    avx2::widen<false, UChar32>,
    avx2::widen<true, UChar>,
    scalarWidenUtf8Unchecked,
    avx2::utf16Length,
    avx2::utf16Extent,
    avx2::encodeUtf16<false>,
    avx2::encodeUtf16<true>,
    avx2::encodeUtf16Unchecked,
    avx2::utf8LengthOfUtf16,
    avx2::narrowAscii,
    avx2::encodeUtf32,
    avx2::utf8LengthOfUtf32,
};

}  // namespace qx

#endif
