// Lead bytes counted a vector at a time: a byte is a continuation byte exactly
// when, read as a signed byte, it is below -64. The per-lane counters are
// summed before they can wrap.
#include "text/LeadByteCount.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qx {

namespace {

bool isLead(char byte)
{
    return static_cast<signed char>(byte) >= -64;
}

size_t portableCount(const char* text, size_t length)
{
    size_t count = 0;
    size_t i = 0;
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

#if defined(__x86_64__)

size_t sse2Count(const char* text, size_t length)
{
    const __m128i limit = _mm_set1_epi8(-65);
    size_t count = 0;
    size_t i = 0;
    while (length - i >= 16) {
        __m128i lanes = _mm_setzero_si128();
        for (int blocks = 0; blocks < 255 && length - i >= 16; ++blocks, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpgt_epi8(block, limit));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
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
                continue;
            }
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpgt_epi8(block, limit));
        }
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        count += static_cast<size_t>(_mm_cvtsi128_si64(_mm_add_epi64(half, _mm_unpackhi_epi64(half, half))));
    }
    return count + sse2Count(text + i, length - i);
}

#endif

}  // namespace

size_t countLeadBytes(const char* text, size_t length, SimdLevel level)
{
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

size_t countLeadBytes(const char* text, size_t length)
{
    return countLeadBytes(text, length, bestSimdLevel());
}

size_t countLeadBytesReference(const char* text, size_t length)
{
    size_t count = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        count += byte < 0x80 || byte > 0xBF ? 1 : 0;
    }
    return count;
}

}  // namespace qx
