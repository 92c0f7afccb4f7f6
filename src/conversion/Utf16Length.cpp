// The zero unit is searched a vector at a time, as glibc's strlen does: every
// load is an aligned block, the first one the block that holds the text's
// start. An aligned block never crosses into another page, so it is readable
// wherever a byte of the text is. Those loads may read bytes before the text
// and behind its terminator that belong to no object; they decide nothing, and
// the sanitizers are told not to watch them.
#include "conversion/Utf16Length.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qx {

namespace {

size_t scalarLength(const UChar* units)
{
    size_t i = 0;
    while (units[i] != 0) {
        ++i;
    }
    return i;
}

#if defined(__x86_64__)

// The first block is the aligned one that holds the text's start; the mask
// drops the units before the start.
__attribute__((no_sanitize_address, no_sanitize_thread)) size_t sse2Length(const UChar* units)
{
    // Units at odd addresses never line up with a block: searched one by one.
    if ((reinterpret_cast<uintptr_t>(units) & 1) != 0) {
        return scalarLength(units);
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(units);
    const char* block = reinterpret_cast<const char*>(address & ~uintptr_t{15});
    const unsigned skipped = static_cast<unsigned>(address & 15);
    const __m128i zero = _mm_setzero_si128();
    unsigned mask = static_cast<unsigned>(
                        _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zero))) >>
                    skipped;
    size_t offset = 0;
    while (mask == 0) {
        offset += 16 - (offset == 0 ? skipped : 0);
        block += 16;
        mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zero)));
    }
    return (offset + static_cast<size_t>(__builtin_ctz(mask))) / 2;
}

__attribute__((target("avx2"), no_sanitize_address, no_sanitize_thread)) size_t avx2Length(const UChar* units)
{
    if ((reinterpret_cast<uintptr_t>(units) & 1) != 0) {
        return scalarLength(units);
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(units);
    const char* block = reinterpret_cast<const char*>(address & ~uintptr_t{31});
    const unsigned skipped = static_cast<unsigned>(address & 31);
    const __m256i zero = _mm256_setzero_si256();
    unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(
                        _mm256_cmpeq_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(block)), zero))) >>
                    skipped;
    size_t offset = 0;
    while (mask == 0) {
        offset += 32 - (offset == 0 ? skipped : 0);
        block += 32;
        mask = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(block)), zero)));
    }
    return (offset + static_cast<size_t>(__builtin_ctz(mask))) / 2;
}

#endif

}  // namespace

size_t utf16Length(const UChar* units, SimdLevel level)
{
#if defined(__x86_64__)
    if (level == SimdLevel::Avx2) {
        return avx2Length(units);
    }
    if (level == SimdLevel::Sse2) {
        return sse2Length(units);
    }
#endif
    (void)level;
    return scalarLength(units);
}

size_t utf16Length(const UChar* units)
{
    return utf16Length(units, bestSimdLevel());
}

size_t utf16LengthReference(const UChar* units)
{
    return scalarLength(units);
}

}  // namespace qx
