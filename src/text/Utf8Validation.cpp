// UTF-8 validation. The portable and SSE2 forms skip ASCII a word or a vector
// at a time and decode the rest with U8_NEXT. The AVX2 form checks 32 bytes at
// once with the nibble-table method: three table look-ups classify every pair
// of neighbouring bytes, and the bytes two and three places back tell where a
// continuation byte must follow. A block that shows an error hands over to
// U8_NEXT from the last character boundary before it, so every form reports the
// exact offset of the first ill-formed sequence.
#include "text/Utf8Validation.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qx {

namespace {

// The bytes from `i` on that are ASCII as far as `skip(text, i, length)` sees
// in one step (none at the least).
inline size_t noSkip(const char*, size_t i, size_t)
{
    return i;
}

inline size_t wordSkip(const char* text, size_t i, size_t length)
{
    if (length - i >= sizeof(uint64_t)) {
        uint64_t word;
        memcpy(&word, text + i, sizeof word);
        if ((word & 0x8080808080808080ULL) == 0) {
            return i + sizeof word;
        }
    }
    return i;
}

// Decodes from `i` (a character boundary), letting `skip` pass over ASCII, and
// returns the offset of the first ill-formed sequence, or `length`.
template <class Skip>
inline size_t validFrom(const char* text, size_t i, size_t length, Skip&& skip)
{
    while (i < length) {
        const size_t skipped = skip(text, i, length);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t start = i;
        UChar32 c;
        U8_NEXT(text, i, length, c);
        if (c < 0) {
            return start;
        }
    }
    return length;
}

size_t decodeFrom(const char* text, size_t i, size_t length)
{
    return validFrom(text, i, length, noSkip);
}

size_t portableValidPrefix(const char* text, size_t length)
{
    return validFrom(text, 0, length, wordSkip);
}

#if defined(__x86_64__)

inline size_t vectorSkip(const char* text, size_t i, size_t length)
{
    if (length - i < 16) {
        return wordSkip(text, i, length);
    }
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(block));
    return i + (mask == 0 ? 16 : static_cast<size_t>(__builtin_ctz(mask)));
}

size_t sse2ValidPrefix(const char* text, size_t length)
{
    return validFrom(text, 0, length, vectorSkip);
}

// Error bits of a pair (previous byte, byte), set by all three look-ups.
constexpr uint8_t kTooShort = 1 << 0;    // lead byte, then no continuation byte
constexpr uint8_t kTooLong = 1 << 1;     // ASCII, then a continuation byte
constexpr uint8_t kOverlong3 = 1 << 2;   // E0 80..9F
constexpr uint8_t kTooLarge = 1 << 3;    // F4 90..BF, F5..FF 90..BF
constexpr uint8_t kSurrogate = 1 << 4;   // ED A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;   // C0 or C1, then a continuation byte
constexpr uint8_t kFour1000 = 1 << 6;    // F0 80..8F, F5..FF 80..8F
constexpr uint8_t kTwoConts = 1 << 7;    // a continuation byte after a continuation byte
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

#define QX_TABLE(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p)                                                  \
    _mm256_setr_epi8(static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d),     \
                     static_cast<char>(e), static_cast<char>(f), static_cast<char>(g), static_cast<char>(h),     \
                     static_cast<char>(i), static_cast<char>(j), static_cast<char>(k), static_cast<char>(l),     \
                     static_cast<char>(m), static_cast<char>(n), static_cast<char>(o), static_cast<char>(p),     \
                     static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d),     \
                     static_cast<char>(e), static_cast<char>(f), static_cast<char>(g), static_cast<char>(h),     \
                     static_cast<char>(i), static_cast<char>(j), static_cast<char>(k), static_cast<char>(l),     \
                     static_cast<char>(m), static_cast<char>(n), static_cast<char>(o), static_cast<char>(p))

// The bytes of `block` moved N places towards its end, with the last N bytes
// of `previous` in front.
template <int N>
__attribute__((target("avx2"))) inline __m256i shiftIn(__m256i block, __m256i previous)
{
    return _mm256_alignr_epi8(block, _mm256_permute2x128_si256(previous, block, 0x21), 16 - N);
}

__attribute__((target("avx2"))) inline __m256i highNibbles(__m256i bytes)
{
    return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// Non-zero bytes where `block`, read after `previous`, breaks a sequence.
__attribute__((target("avx2"))) inline __m256i blockErrors(__m256i block, __m256i previous)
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
    const __m256i mustContinue =
        _mm256_and_si256(_mm256_cmpgt_epi8(_mm256_or_si256(third, fourth), _mm256_setzero_si256()),
                         _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(mustContinue, pairs);
}

#undef QX_TABLE

// Non-zero when the block ends inside a sequence that needs more bytes.
__attribute__((target("avx2"))) inline __m256i endsIncomplete(__m256i block)
{
    const __m256i limits = _mm256_setr_epi8(
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, static_cast<char>(0xF0 - 1), static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
    return _mm256_subs_epu8(block, limits);
}

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The last character boundary at or before `offset` in a prefix whose bytes
// before `offset` have all passed the pair checks: a character that starts in
// the three bytes before it may still lack its end.
size_t boundaryBefore(const char* text, size_t offset)
{
    const size_t lowest = offset >= 3 ? offset - 3 : 0;
    for (size_t j = offset; j > lowest; --j) {
        if (!isContinuation(text[j - 1])) {
            return j - 1;
        }
    }
    return offset;
}

__attribute__((target("avx2"))) size_t avx2ValidPrefix(const char* text, size_t length)
{
    if (length < 32) {
        return sse2ValidPrefix(text, length);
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
            return decodeFrom(text, boundaryBefore(text, i), length);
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
        return decodeFrom(text, boundaryBefore(text, i), length);
    }
    return length;
}

#endif

}  // namespace

size_t validUtf8Prefix(const char* text, size_t length, SimdLevel level)
{
    switch (level) {
#if defined(__x86_64__)
    case SimdLevel::Avx2:
        return avx2ValidPrefix(text, length);
    case SimdLevel::Sse2:
        return sse2ValidPrefix(text, length);
#endif
    default:
        return portableValidPrefix(text, length);
    }
}


size_t validUtf8PrefixReference(const char* text, size_t length)
{
    return decodeFrom(text, 0, length);
}

}  // namespace qx
