// UTF-16 and UTF-32 to UTF-8. Blocks of ASCII are narrowed a vector at a time,
// and with AVX2 blocks of one- and two-byte characters too; what no block
// takes is encoded one character at a time with ICU's U8_APPEND_UNSAFE before
// the next block is tried. The UTF-16 length counts whole vectors as
// well: 1 byte per unit, one more from U+0080 and one more from U+0800, with
// blocks that hold a surrogate counted one character at a time.
#include "conversion/Utf8Encoding.h"

#include "frame/ScalarValue.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qx {

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

UChar32 scalarOrReplacement(UChar32 c)
{
    return isScalarValue(c) ? c : kReplacement;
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

// What a block step did: the units it took and the bytes it wrote, and the
// stretch of units it looked at (0 when no block fitted). A step that took
// less than its stretch leaves the rest of it to be encoded one character at
// a time.
struct Step {
    size_t read;
    size_t written;
    size_t width;
};

// A step that narrowed `ascii` units of ASCII at the front of a block of
// `width`. Text with little ASCII runs four blocks one character at a time
// before the next block test.
inline Step asciiStep(size_t ascii, size_t width)
{
    return {ascii, ascii, ascii == width ? width : 4 * width};
}

// With `HandOver`, a step that leaves a unit of U+0800 or above among the next
// eight untaken ends the encoding there when at least this many units are left.
constexpr size_t kHandOverLeast = 64;

inline bool threeBytesAhead(const UChar* units)
{
    bool found = false;
    for (size_t k = 0; k < 8; ++k) {
        found |= units[k] >= 0x800;
    }
    return found;
}

// `block(from, to, units, room)` encodes from the front of what is left
// (`units` units, `room` bytes), storing whole vectors (what follows the
// bytes it wrote is overwritten later).
template <bool HandOver, class Block>
inline Encoded encodeUtf16With(const UChar* units, size_t count, char* dest, size_t capacity, Block&& block)
{
    size_t i = 0;
    size_t j = 0;
    while (i < count) {
        const Step step = block(units + i, dest + j, count - i, capacity - j);
        const size_t start = i;
        i += step.read;
        j += step.written;
        if (step.width != 0 && step.read == step.width) {
            continue;
        }
        if (HandOver && count - i >= kHandOverLeast && threeBytesAhead(units + i)) {
            return {i, j};
        }
        size_t stop = step.width > step.read ? start + step.width : i + 1;
        stop = stop < count ? stop : count;
        // With three bytes of room per unit (and one more for a pair that ends
        // past the stop) the characters need no room checks.
        const bool roomy = capacity - j > 3 * (stop - i);
        if (roomy) {
            while (i < stop) {
                const UChar u = units[i];
                if (u < 0x80) {
                    dest[j++] = static_cast<char>(u);
                    ++i;
                } else if (u < 0x800) {
                    dest[j] = static_cast<char>((u >> 6) | 0xC0);
                    dest[j + 1] = static_cast<char>((u & 0x3F) | 0x80);
                    j += 2;
                    ++i;
                } else if (!U16_IS_SURROGATE(u)) {
                    dest[j] = static_cast<char>((u >> 12) | 0xE0);
                    dest[j + 1] = static_cast<char>(((u >> 6) & 0x3F) | 0x80);
                    dest[j + 2] = static_cast<char>((u & 0x3F) | 0x80);
                    j += 3;
                    ++i;
                } else {
                    size_t next = i;
                    const UChar32 c = nextUtf16(units, next, count);
                    if (c < 0) {
                        return {i, j};
                    }
                    U8_APPEND_UNSAFE(dest, j, c);
                    i = next;
                }
            }
            continue;
        }
        while (i < stop) {
            if (units[i] < 0x80) {
                if (j == capacity) {
                    return {i, j};
                }
                dest[j++] = static_cast<char>(units[i++]);
                continue;
            }
            size_t next = i;
            const UChar32 c = nextUtf16(units, next, count);
            if (c < 0 || capacity - j < static_cast<size_t>(U8_LENGTH(c))) {
                return {i, j};
            }
            U8_APPEND_UNSAFE(dest, j, c);
            i = next;
        }
    }
    return {i, j};
}

inline size_t lengthOfOne(const UChar* units, size_t& i, size_t count)
{
    const UChar32 c = nextUtf16(units, i, count);
    return c < 0 ? 3 : static_cast<size_t>(U8_LENGTH(c));
}

inline Step portableEncodeStep(const UChar* units, char* dest, size_t left, size_t room)
{
    if (left < 4 || room < 4) {
        return {0, 0, 32};
    }
    size_t k = 0;
    while (k < 4 && units[k] < 0x80) {
        dest[k] = static_cast<char>(units[k]);
        ++k;
    }
    return asciiStep(k, 4);
}

size_t portableLength(const UChar* units, size_t count)
{
    size_t length = 0;
    for (size_t i = 0; i < count;) {
        length += lengthOfOne(units, i, count);
    }
    return length;
}

template <class Block>
inline size_t encodeUtf32With(const UChar32* points, size_t count, char* dest, size_t width, Block&& block)
{
    size_t j = 0;
    size_t i = 0;
    while (i < count) {
        if (count - i >= width && block(points + i, dest + j)) {
            i += width;
            j += width;
            continue;
        }
        const UChar32 c = scalarOrReplacement(points[i++]);
        U8_APPEND_UNSAFE(dest, j, c);
    }
    return j;
}

template <class Block>
inline size_t lengthOfUtf32With(const UChar32* points, size_t count, size_t width, Block&& asciiBlock)
{
    size_t length = 0;
    size_t i = 0;
    while (i < count) {
        if (count - i >= width && asciiBlock(points + i)) {
            i += width;
            length += width;
            continue;
        }
        const UChar32 c = scalarOrReplacement(points[i++]);
        length += static_cast<size_t>(U8_LENGTH(c));
    }
    return length;
}

bool portableAsciiPoints(const UChar32* points)
{
    return static_cast<uint32_t>(points[0] | points[1] | points[2] | points[3]) < 0x80;
}

bool portableEncodePoints(const UChar32* points, char* dest)
{
    if (!portableAsciiPoints(points)) {
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        dest[k] = static_cast<char>(points[k]);
    }
    return true;
}

#if defined(__x86_64__)

inline size_t asciiUnits(unsigned nonAsciiMask, size_t width)
{
    // Two mask bits per 16-bit unit.
    return nonAsciiMask == 0 ? width : static_cast<size_t>(__builtin_ctz(nonAsciiMask)) / 2;
}

size_t sse2EncodeBlock(const UChar* units, char* dest)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                          _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(block, block));
    return asciiUnits(~static_cast<unsigned>(_mm_movemask_epi8(ascii)) & 0xFFFF, 8);
}

__attribute__((target("avx2"))) size_t avx2EncodeBlock(const UChar* units, char* dest)
{
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units));
    const __m256i ascii = _mm256_cmpeq_epi16(
        _mm256_and_si256(block, _mm256_set1_epi16(static_cast<short>(0xFF80))), _mm256_setzero_si256());
    const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(block), _mm256_extracti128_si256(block, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), bytes);
    return asciiUnits(~static_cast<unsigned>(_mm256_movemask_epi8(ascii)), 16);
}

inline Step sse2EncodeStep(const UChar* units, char* dest, size_t left, size_t room)
{
    return left >= 8 && room >= 8 ? asciiStep(sse2EncodeBlock(units, dest), 8)
                                  : portableEncodeStep(units, dest, left, room);
}

// Two vectors of ASCII at once: one test, one pack, one store of 32 bytes.
__attribute__((target("avx2"))) inline bool avx2EncodeAsciiPair(const UChar* units, char* dest)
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

// For each mask of the units of a block of eight that take two bytes, the
// byte shuffle that keeps the first byte of every unit and the second of
// those: the units' byte pairs, packed without gaps.
struct TwoByteShuffles {
    alignas(16) unsigned char order[256][16];

    constexpr TwoByteShuffles() : order()
    {
        for (int mask = 0; mask < 256; ++mask) {
            int at = 0;
            for (int unit = 0; unit < 8; ++unit) {
                order[mask][at++] = static_cast<unsigned char>(2 * unit);
                if ((mask >> unit & 1) != 0) {
                    order[mask][at++] = static_cast<unsigned char>(2 * unit + 1);
                }
            }
            while (at < 16) {
                order[mask][at++] = 0x80;
            }
        }
    }
};

constexpr TwoByteShuffles kTwoByteShuffles;

// Eight units all below U+0800 (ASCII and two-byte characters: Latin,
// Greek, Cyrillic, Hebrew, Arabic): each unit is made into its one or two
// bytes in a 16-bit lane, and one shuffle packs them. Returns the bytes
// written (16 stored), or 0 when a unit is U+0800 or above.
__attribute__((target("avx2"))) inline size_t avx2EncodeTwoByteBlock(const UChar* units, char* dest)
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

// A step starts with the block that fits its first unit: ASCII vectors for
// ASCII, the two-byte block otherwise, so that no block waits for another's
// result to know where it starts.
__attribute__((target("avx2"))) inline Step avx2EncodeStep(const UChar* units, char* dest, size_t left, size_t room)
{
    if (units[0] >= 0x80) {
        if (left >= 8 && room >= 16) {
            if (const size_t written = avx2EncodeTwoByteBlock(units, dest)) {
                return {8, written, 8};
            }
        }
        // Characters of three and four bytes: a stretch of them one at a time.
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

// Flattened, so that the shared loop and the block steps compile as AVX2 code.
template <bool HandOver>
__attribute__((target("avx2"), flatten)) Encoded avx2EncodeUtf16(const UChar* units, size_t count, char* dest,
                                                                 size_t capacity)
{
    return encodeUtf16With<HandOver>(units, count, dest, capacity, [](const UChar* from, char* to, size_t left, size_t room) {
        return avx2EncodeStep(from, to, left, room);
    });
}

// Counts whole vectors: each unit gives 3 bytes, one less below U+0800 and
// one less again below U+0080, and each surrogate that belongs to a pair one
// less (a pair is 4 bytes, an unpaired surrogate stands for U+FFFD's 3). A
// block looks one unit beyond each end to see the pairs that straddle it, so
// the first unit is counted alone and the units after the last whole block one
// by one; a trail unit whose lead ended the last block is counted as its pair's
// second half.
template <class Vector>
inline size_t pairedLength(const UChar* units, size_t count, size_t width, Vector&& blockSum)
{
    size_t length = 0;
    size_t i = 0;
    if (count > 0) {
        length += lengthOfOne(units, i, count);
    }
    while (count - i > width) {
        // Each 16-bit lane loses at most 2 per block: summed well before it overflows.
        size_t blocks = (count - i - 1) / width;
        blocks = blocks < 8192 ? blocks : 8192;
        length += 3 * blocks * width - blockSum(units + i, blocks);
        i += blocks * width;
    }
    if (i > 0 && i < count && U16_IS_LEAD(units[i - 1]) && U16_IS_TRAIL(units[i])) {
        length += 2;
        ++i;
    }
    while (i < count) {
        length += lengthOfOne(units, i, count);
    }
    return length;
}

// What `blocks` blocks of `Lanes` units at `units` save against 3 bytes a
// unit; the unit before the first and after the last block are read. Written
// once on the compiler's vector types, it compiles to the instructions of the
// function it is inlined into.
template <class Lanes>
__attribute__((always_inline)) inline size_t savingsOf(const UChar* units, size_t blocks)
{
    constexpr size_t kWidth = sizeof(Lanes) / sizeof(short);
    const short high7 = static_cast<short>(0xFF80);
    const short high5 = static_cast<short>(0xF800);
    const short high6 = static_cast<short>(0xFC00);
    const short lead = static_cast<short>(0xD800);
    const short trail = static_cast<short>(0xDC00);
    Lanes lanes = {};
    for (size_t k = 0; k < blocks; ++k) {
        const UChar* at = units + kWidth * k;
        Lanes block;
        Lanes next;
        Lanes before;
        memcpy(&block, at, sizeof block);
        memcpy(&next, at + 1, sizeof next);
        memcpy(&before, at - 1, sizeof before);
        const Lanes ten = block & high6;
        const Lanes pairedLead = (ten == lead) & ((next & high6) == trail);
        const Lanes pairedTrail = (ten == trail) & ((before & high6) == lead);
        lanes += ((block & high7) == 0) + ((block & high5) == 0) + (pairedLead | pairedTrail);
    }
    int64_t sum = 0;
    for (size_t lane = 0; lane < kWidth; ++lane) {
        sum += lanes[lane];
    }
    return static_cast<size_t>(-sum);
}

typedef short Sse2Lanes __attribute__((vector_size(16)));
typedef short Avx2Lanes __attribute__((vector_size(32)));

size_t sse2Length(const UChar* units, size_t count)
{
    return pairedLength(units, count, 8, [](const UChar* at, size_t blocks) { return savingsOf<Sse2Lanes>(at, blocks); });
}

__attribute__((target("avx2"))) size_t avx2Savings(const UChar* units, size_t blocks)
{
    return savingsOf<Avx2Lanes>(units, blocks);
}

size_t avx2Length(const UChar* units, size_t count)
{
    return pairedLength(units, count, 16, [](const UChar* at, size_t blocks) { return avx2Savings(at, blocks); });
}

bool sse2AsciiPoints(const UChar32* points)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(block, _mm_set1_epi32(~0x7F)), _mm_setzero_si128())) ==
           0xFFFF;
}

bool sse2EncodePoints(const UChar32* points, char* dest)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(block, _mm_set1_epi32(~0x7F)), _mm_setzero_si128())) !=
        0xFFFF) {
        return false;
    }
    const __m128i words = _mm_packs_epi32(block, block);
    const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    memcpy(dest, &bytes, sizeof bytes);
    return true;
}

#endif

template <bool HandOver>
Encoded encodeUtf16At(const UChar* units, size_t count, char* dest, size_t capacity, SimdLevel level)
{
    switch (level) {
#if defined(__x86_64__)
    case SimdLevel::Avx2:
        return avx2EncodeUtf16<HandOver>(units, count, dest, capacity);
    case SimdLevel::Sse2:
        return encodeUtf16With<HandOver>(units, count, dest, capacity,
                                         [](const UChar* from, char* to, size_t left, size_t room) {
                                             return sse2EncodeStep(from, to, left, room);
                                         });
#endif
    default:
        return encodeUtf16With<HandOver>(units, count, dest, capacity,
                                         [](const UChar* from, char* to, size_t left, size_t room) {
                                             return portableEncodeStep(from, to, left, room);
                                         });
    }
}

}  // namespace

Encoded encodeUtf16AsUtf8(const UChar* units, size_t count, char* dest, size_t capacity, SimdLevel level)
{
    return encodeUtf16At<false>(units, count, dest, capacity, level);
}


Encoded encodeUtf16AsUtf8MostlyAscii(const UChar* units, size_t count, char* dest, size_t capacity, SimdLevel level)
{
    return encodeUtf16At<true>(units, count, dest, capacity, level);
}


Encoded encodeUtf16AsUtf8Roomy(const UChar* units, size_t count, char* dest)
{
    size_t i = 0;
    size_t j = 0;
    while (i < count) {
        const UChar u = units[i];
        if (u < 0x80) {
            dest[j++] = static_cast<char>(u);
            ++i;
        } else if (u < 0x800) {
            dest[j] = static_cast<char>((u >> 6) | 0xC0);
            dest[j + 1] = static_cast<char>((u & 0x3F) | 0x80);
            j += 2;
            ++i;
        } else if (!U16_IS_SURROGATE(u)) {
            dest[j] = static_cast<char>((u >> 12) | 0xE0);
            dest[j + 1] = static_cast<char>(((u >> 6) & 0x3F) | 0x80);
            dest[j + 2] = static_cast<char>((u & 0x3F) | 0x80);
            j += 3;
            ++i;
        } else if (U16_IS_SURROGATE_LEAD(u) && i + 1 < count && U16_IS_TRAIL(units[i + 1])) {
            const UChar32 c = U16_GET_SUPPLEMENTARY(u, units[i + 1]);
            dest[j] = static_cast<char>((c >> 18) | 0xF0);
            dest[j + 1] = static_cast<char>(((c >> 12) & 0x3F) | 0x80);
            dest[j + 2] = static_cast<char>(((c >> 6) & 0x3F) | 0x80);
            dest[j + 3] = static_cast<char>((c & 0x3F) | 0x80);
            j += 4;
            i += 2;
        } else {
            break;
        }
    }
    return {i, j};
}

Encoded encodeUtf16AsUtf8Reference(const UChar* units, size_t count, char* dest, size_t capacity)
{
    size_t i = 0;
    size_t j = 0;
    while (i < count) {
        size_t next = i;
        UChar32 c;
        U16_NEXT(units, next, count, c);
        if (U_IS_SURROGATE(c) || capacity - j < static_cast<size_t>(U8_LENGTH(c))) {
            break;
        }
        U8_APPEND_UNSAFE(dest, j, c);
        i = next;
    }
    return {i, j};
}

size_t utf8LengthOfUtf16(const UChar* units, size_t count, SimdLevel level)
{
    switch (level) {
#if defined(__x86_64__)
    case SimdLevel::Avx2:
        return avx2Length(units, count);
    case SimdLevel::Sse2:
        return sse2Length(units, count);
#endif
    default:
        return portableLength(units, count);
    }
}


size_t utf8LengthOfUtf16Reference(const UChar* units, size_t count)
{
    size_t length = 0;
    for (size_t i = 0; i < count;) {
        UChar32 c;
        U16_NEXT(units, i, count, c);
        length += U_IS_SURROGATE(c) ? 3 : static_cast<size_t>(U8_LENGTH(c));
    }
    return length;
}

size_t encodeUtf32AsUtf8(const UChar32* points, size_t count, char* dest, SimdLevel level)
{
    switch (level) {
#if defined(__x86_64__)
    case SimdLevel::Avx2:
    case SimdLevel::Sse2:
        return encodeUtf32With(points, count, dest, 4,
                               [](const UChar32* from, char* to) { return sse2EncodePoints(from, to); });
#endif
    default:
        return encodeUtf32With(points, count, dest, 4,
                               [](const UChar32* from, char* to) { return portableEncodePoints(from, to); });
    }
}


size_t encodeUtf32AsUtf8Reference(const UChar32* points, size_t count, char* dest)
{
    size_t j = 0;
    for (size_t i = 0; i < count; ++i) {
        U8_APPEND_UNSAFE(dest, j, scalarOrReplacement(points[i]));
    }
    return j;
}

size_t utf8LengthOfUtf32(const UChar32* points, size_t count, SimdLevel level)
{
    switch (level) {
#if defined(__x86_64__)
    case SimdLevel::Avx2:
    case SimdLevel::Sse2:
        return lengthOfUtf32With(points, count, 4, [](const UChar32* from) { return sse2AsciiPoints(from); });
#endif
    default:
        return lengthOfUtf32With(points, count, 4, [](const UChar32* from) { return portableAsciiPoints(from); });
    }
}


size_t utf8LengthOfUtf32Reference(const UChar32* points, size_t count)
{
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        length += static_cast<size_t>(U8_LENGTH(scalarOrReplacement(points[i])));
    }
    return length;
}

}  // namespace qx
