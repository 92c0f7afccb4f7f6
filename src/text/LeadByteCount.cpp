// Lead bytes counted a vector at a time: a byte is a continuation byte exactly
// when, read as a signed byte, it is below -64. The per-lane counters are
// summed before they can wrap.
//
// The ASCII run of a zero-terminated text is searched as glibc's strlen
// searches (frame/AlignedScan.h).
#include "text/LeadByteCount.h"

#include "frame/AlignedScan.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qx {

namespace {

// Counts the non-continuation bytes of a text of given length, and measures the ASCII run that
// opens a zero-terminated one. Two dispatchers at the end pick an AVX2, SSE2 or plain form by the
// SimdLevel passed in; off x86-64 only the plain forms are compiled. The counters read nothing
// beyond the length, and vector forms leave their remainder to narrower code. The run searches
// have no length and rely on a terminator. Two byte-by-byte reference functions compute the same
// answers without words or vectors.
bool isLead(char byte)
{
    return static_cast<signed char>(byte) >= -64;
}

size_t portableCount(const char* text, size_t length)
{
    size_t count = 0;
    size_t i = 0;
    // Subtracting keeps the test free of overflow, since i never passes length.
    for (; length - i >= sizeof(uint64_t); i += sizeof(uint64_t)) {
        uint64_t word;
        memcpy(&word, text + i, sizeof word);
        // A continuation byte has its top bits 10.
        const uint64_t continuation = word & ~(word << 1) & 0x8080808080808080ULL;
        count += sizeof word - static_cast<size_t>(__builtin_popcountll(continuation));
    }
    for (; i < length; ++i) {
        count += isLead(text[i]) ? 1 : 0;
    }
    return count;
}

AsciiRun scalarRun(const char* text)
{
    size_t i = 0;
    // One signed test stops at both ends of the run: the terminator is 0 and bytes from 80 up are
    // negative.
    while (static_cast<signed char>(text[i]) > 0) {
        ++i;
    }
    return {i, text[i] == 0};
}

#if defined(__x86_64__)

// The run up to the first byte `Stops` marks.
template <class Stops>
QX_UNWATCHED inline AsciiRun alignedRun(const char* text)
{
    const size_t length = alignedScan<Stops>(text);
    // The scan stops on a zero or a non-ASCII byte, so this one read tells which.
    return {length, text[length] == 0};
}

struct Sse2Stops {
    static constexpr uintptr_t kWidth = 16;

    QX_UNWATCHED static uint64_t of(const char* block)
    {
        const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
        // Non-ASCII bytes already have the top bit that movemask collects; the comparison turns
        // zero bytes into FF so that they have it too.
        const __m128i stop = _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
        return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stop)));
    }
};

// Two vectors a step: after the first block, the run is mostly long.
struct Avx2Stops {
    static constexpr uintptr_t kWidth = 64;

    __attribute__((target("avx2"))) QX_UNWATCHED static uint64_t of(const char* block)
    {
        const __m256i first = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i second = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + 32));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i firstStop = _mm256_or_si256(first, _mm256_cmpeq_epi8(first, zero));
        const __m256i secondStop = _mm256_or_si256(second, _mm256_cmpeq_epi8(second, zero));
        // The cast to unsigned comes before the widening: a mask with bit 31 set would otherwise
        // sign-extend and mark all 32 bytes of the second vector.
        return static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(firstStop))) |
               static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(secondStop))) << 32;
    }
};

QX_UNWATCHED AsciiRun sse2Run(const char* text)
{
    return alignedRun<Sse2Stops>(text);
}

// Flattened, so that the loop compiles as AVX2 code.
__attribute__((target("avx2"), flatten)) QX_UNWATCHED AsciiRun avx2Run(const char* text)
{
    return alignedRun<Avx2Stops>(text);
}

size_t sse2Count(const char* text, size_t length)
{
    const __m128i limit = _mm_set1_epi8(-65);
    size_t count = 0;
    size_t i = 0;
    while (length - i >= 16) {
        __m128i lanes = _mm_setzero_si128();
        // A lane gains at most 1 per block, so 255 blocks just fit in its byte; a 256th could wrap
        // it to 0.
        for (int blocks = 0; blocks < 255 && length - i >= 16; ++blocks, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            // The comparison yields -1 for a lead byte, so subtracting it adds 1.
            lanes = _mm_sub_epi8(lanes, _mm_cmpgt_epi8(block, limit));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        // Each half sums eight lanes, at most 8 * 255 = 2040, so the low 16 bits of the upper half
        // hold its whole sum.
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
    for (; i < length; ++i) {
        count += isLead(text[i]) ? 1 : 0;
    }
    return count;
}

__attribute__((target("avx2"))) size_t avx2Count(const char* text, size_t length)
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
                // The loop header still advances i and blocks; the lanes stay as they are because
                // these 32 are already in count.
                continue;
            }
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpgt_epi8(block, limit));
        }
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        // Adds the four 64-bit sums: first the two 128-bit halves, then the upper quadword of that
        // result to the lower.
        count += static_cast<size_t>(_mm_cvtsi128_si64(_mm_add_epi64(half, _mm_unpackhi_epi64(half, half))));
    }
    // Fewer than 32 bytes remain, so this runs at most one 16-byte block and then single bytes.
    return count + sse2Count(text + i, length - i);
}

#endif

}  // namespace

size_t countLeadBytes(const char* text, size_t length, SimdLevel level)
{
    // The level is taken as given, so the processor must support it; the result is the same for
    // each.
    switch (level) {
#if defined(__x86_64__)
    case SimdLevel::Avx2:
        return avx2Count(text, length);
    case SimdLevel::Sse2:
        return sse2Count(text, length);
#endif
    default:
        return portableCount(text, length);
    }
}


AsciiRun asciiRunOfString(const char* text, SimdLevel level)
{
    // The text must be non-null and zero-terminated, as the search has no other bound.
    switch (level) {
#if defined(__x86_64__)
    case SimdLevel::Avx2:
        return avx2Run(text);
    case SimdLevel::Sse2:
        return sse2Run(text);
#endif
    default:
        return scalarRun(text);
    }
}


AsciiRun asciiRunOfStringReference(const char* text)
{
    size_t i = 0;
    while (text[i] != 0 && static_cast<unsigned char>(text[i]) < 0x80) {
        ++i;
    }
    return {i, text[i] == 0};
}

size_t countLeadBytesReference(const char* text, size_t length)
{
    size_t count = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // States the range 80..BF directly on the unsigned byte, the same split as the signed test
        // against -64.
        count += byte < 0x80 || byte > 0xBF ? 1 : 0;
    }
    return count;
}

}  // namespace qx
