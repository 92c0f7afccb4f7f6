// UTF-8 to UTF-16 and UTF-32, well-formed part. ASCII moves a vector at a time
// (zero-extended into the wider unit); every other character is decoded by
// U8_NEXT, so the rules for what is well-formed are ICU's own. A block that is
// not all ASCII is finished one character at a time before the next block is
// tried, so text in other scripts pays one vector test per block, not per
// character.
#include "conversion/Utf8Widening.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qx {

namespace {

inline size_t unitsOf(UChar32 c, UChar*)
{
    return c <= 0xFFFF ? 1 : 2;
}

inline size_t unitsOf(UChar32, UChar32*)
{
    return 1;
}

inline void put(UChar* dest, size_t& j, UChar32 c)
{
    U16_APPEND_UNSAFE(dest, j, c);
}

inline void put(UChar32* dest, size_t& j, UChar32 c)
{
    dest[j++] = c;
}

// What a block step did: the ASCII bytes it converted at the front of a block
// of `width` bytes (0 when no block fitted).
struct Step {
    size_t ascii;
    size_t width;
};

// `block(from, to, room)` converts the ASCII prefix of the widest block that
// fits in `room` bytes and output units, storing the whole block widened (what
// follows the prefix is overwritten later). The bytes of a block that was not
// all ASCII, and of a text too short for one, are converted one character at a
// time before the next block is tried. With `HandOver`, a block that is less
// than half ASCII ends the conversion after its ASCII prefix, unless so little
// is left that the call ICU would make for it costs more than its loop saves.
constexpr size_t kHandOverLeast = 64;

// Whether fewer than half of the `width` bytes at `block` are ASCII.
inline bool mostlyOthers(const char* block, size_t width)
{
    size_t others = 0;
    for (size_t k = 0; k < width; ++k) {
        others += static_cast<unsigned char>(block[k]) >> 7;
    }
    return 2 * others > width;
}

template <bool HandOver, class Unit, class Block>
inline Widened widenWith(const char* text, size_t length, Unit* dest, size_t capacity, Block&& block)
{
    size_t i = 0;
    size_t j = 0;
    while (i < length) {
        const size_t room = length - i < capacity - j ? length - i : capacity - j;
        const Step step = block(text + i, dest + j, room);
        if (HandOver && step.width != 0 && step.ascii != step.width && length - i >= kHandOverLeast &&
            mostlyOthers(text + i, step.width)) {
            return {i + step.ascii, j + step.ascii};
        }
        i += step.ascii;
        j += step.ascii;
        if (step.width != 0 && step.ascii == step.width) {
            continue;
        }
        size_t stop = i + (step.width > step.ascii ? step.width - step.ascii : 1);
        stop = stop < length ? stop : length;
        // A character never has more units than bytes: with room for the bytes
        // up to the stop and the three a last character may take beyond it,
        // nothing needs a room check.
        const bool roomy = capacity - j >= stop - i + 3;
        while (i < stop) {
            const unsigned char byte = static_cast<unsigned char>(text[i]);
            if (byte < 0x80) {
                if (!roomy && j == capacity) {
                    return {i, j};
                }
                dest[j++] = byte;
                ++i;
                continue;
            }
            size_t next = i;
            UChar32 c;
            U8_NEXT(text, next, length, c);
            if (c < 0 || (!roomy && capacity - j < unitsOf(c, dest))) {
                return {i, j};
            }
            put(dest, j, c);
            i = next;
        }
    }
    return {i, j};
}

template <class Unit>
size_t portableBlock(const char* text, Unit* dest)
{
    uint64_t word;
    memcpy(&word, text, sizeof word);
    const uint64_t high = word & 0x8080808080808080ULL;
    // The first byte in memory is the word's lowest on a little-endian
    // processor and its highest on a big-endian one.
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const size_t ascii = high == 0 ? 8 : static_cast<size_t>(__builtin_clzll(high)) / 8;
#else
    const size_t ascii = high == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(high)) / 8;
#endif
    for (size_t k = 0; k < ascii; ++k) {
        dest[k] = static_cast<unsigned char>(text[k]);
    }
    return ascii;
}

template <class Unit>
inline Step portableStep(const char* text, Unit* dest, size_t room)
{
    return room >= 8 ? Step{portableBlock(text, dest), 8} : Step{0, 0};
}

#if defined(__x86_64__)

inline size_t asciiCount(unsigned mask, size_t width)
{
    return mask == 0 ? width : static_cast<size_t>(__builtin_ctz(mask));
}

size_t sse2Block(const char* text, UChar* dest)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 8), _mm_unpackhi_epi8(bytes, zero));
    return asciiCount(static_cast<unsigned>(_mm_movemask_epi8(bytes)), 16);
}

size_t sse2Block(const char* text, UChar32* dest)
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

__attribute__((target("avx2"))) size_t avx2Block(const char* text, UChar* dest)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    __m256i* out = reinterpret_cast<__m256i*>(dest);
    _mm256_storeu_si256(out, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
    _mm256_storeu_si256(out + 1, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
    return asciiCount(static_cast<unsigned>(_mm256_movemask_epi8(bytes)), 32);
}

__attribute__((target("avx2"))) size_t avx2Block(const char* text, UChar32* dest)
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

template <class Unit>
inline Step sse2Step(const char* text, Unit* dest, size_t room)
{
    return room >= 16 ? Step{sse2Block(text, dest), 16} : portableStep(text, dest, room);
}

template <class Unit>
__attribute__((target("avx2"))) inline Step avx2Step(const char* text, Unit* dest, size_t room)
{
    return room >= 32 ? Step{avx2Block(text, dest), 32} : sse2Step(text, dest, room);
}

// Flattened, so that the shared loop and the block steps compile as AVX2 code.
template <bool HandOver, class Unit>
__attribute__((target("avx2"), flatten)) Widened avx2Widen(const char* text, size_t length, Unit* dest,
                                                           size_t capacity)
{
    return widenWith<HandOver>(text, length, dest, capacity,
                     [](const char* from, Unit* to, size_t room) { return avx2Step(from, to, room); });
}

#endif

template <bool HandOver, class Unit>
Widened widenAt(const char* text, size_t length, Unit* dest, size_t capacity, SimdLevel level)
{
    switch (level) {
#if defined(__x86_64__)
    case SimdLevel::Avx2:
        return avx2Widen<HandOver>(text, length, dest, capacity);
    case SimdLevel::Sse2:
        return widenWith<HandOver>(text, length, dest, capacity,
                         [](const char* from, Unit* to, size_t room) { return sse2Step(from, to, room); });
#endif
    default:
        return widenWith<HandOver>(text, length, dest, capacity,
                         [](const char* from, Unit* to, size_t room) { return portableStep(from, to, room); });
    }
}

template <class Unit>
Widened widenReference(const char* text, size_t length, Unit* dest, size_t capacity)
{
    size_t i = 0;
    size_t j = 0;
    while (i < length) {
        size_t next = i;
        UChar32 c;
        U8_NEXT(text, next, length, c);
        if (c < 0 || capacity - j < unitsOf(c, dest)) {
            break;
        }
        put(dest, j, c);
        i = next;
    }
    return {i, j};
}

}  // namespace

Widened widenUtf8(const char* text, size_t length, UChar* dest, size_t capacity, SimdLevel level)
{
    return widenAt<false>(text, length, dest, capacity, level);
}


Widened widenUtf8(const char* text, size_t length, UChar32* dest, size_t capacity, SimdLevel level)
{
    return widenAt<false>(text, length, dest, capacity, level);
}


Widened widenUtf8MostlyAscii(const char* text, size_t length, UChar* dest, size_t capacity, SimdLevel level)
{
    return widenAt<true>(text, length, dest, capacity, level);
}


// A lead byte and its trail bytes, checked as U8_NEXT checks them: a trail
// byte is 0x80..0xBF, and the first trail of a three- and four-byte lead has
// the narrower ranges that keep out overlong forms, surrogates and values
// above U+10FFFF.
Widened widenUtf8Roomy(const char* text, size_t length, UChar* dest)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    size_t j = 0;
    while (i < length) {
        const uint32_t lead = bytes[i];
        if (lead < 0x80) {
            dest[j++] = static_cast<UChar>(lead);
            ++i;
            continue;
        }
        if (lead < 0xE0) {
            uint32_t t1;
            if (lead < 0xC2 || length - i < 2 || (t1 = bytes[i + 1] ^ 0x80u) > 0x3F) {
                break;
            }
            dest[j++] = static_cast<UChar>((lead & 0x1F) << 6 | t1);
            i += 2;
            continue;
        }
        if (lead < 0xF0) {
            uint32_t t2;
            if (length - i < 3 || !U8_IS_VALID_LEAD3_AND_T1(lead, bytes[i + 1]) ||
                (t2 = bytes[i + 2] ^ 0x80u) > 0x3F) {
                break;
            }
            dest[j++] = static_cast<UChar>((lead & 0x0F) << 12 | (bytes[i + 1] & 0x3Fu) << 6 | t2);
            i += 3;
            continue;
        }
        uint32_t t2;
        uint32_t t3;
        if (lead > 0xF4 || length - i < 4 || !U8_IS_VALID_LEAD4_AND_T1(lead, bytes[i + 1]) ||
            (t2 = bytes[i + 2] ^ 0x80u) > 0x3F || (t3 = bytes[i + 3] ^ 0x80u) > 0x3F) {
            break;
        }
        const UChar32 c = static_cast<UChar32>((lead & 0x07) << 18 | (bytes[i + 1] & 0x3Fu) << 12 | t2 << 6 | t3);
        dest[j] = U16_LEAD(c);
        dest[j + 1] = U16_TRAIL(c);
        j += 2;
        i += 4;
    }
    return {i, j};
}

Widened widenUtf8Reference(const char* text, size_t length, UChar* dest, size_t capacity)
{
    return widenReference(text, length, dest, capacity);
}

Widened widenUtf8Reference(const char* text, size_t length, UChar32* dest, size_t capacity)
{
    return widenReference(text, length, dest, capacity);
}

}  // namespace qx
