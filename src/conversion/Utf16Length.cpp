// The zero unit is searched a vector at a time, as glibc's strlen does: from
// the first block boundary on, every load is an aligned block, which never
// crosses into another page, so a block that holds the terminator is readable
// even where the text ends before the block does. Those loads may read bytes
// behind the terminator that belong to no object; they decide nothing, and the
// sanitizers are told not to watch them.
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

__attribute__((no_sanitize_address, no_sanitize_thread)) size_t sse2Length(const UChar* units)
{
    // Units at odd addresses never line up with a block: searched one by one.
    if ((reinterpret_cast<uintptr_t>(units) & 1) != 0) {
        return scalarLength(units);
    }
    size_t i = 0;
    while ((reinterpret_cast<uintptr_t>(units + i) & 15) != 0) {
        if (units[i] == 0) {
            return i;
        }
        ++i;
    }
    const __m128i zero = _mm_setzero_si128();
    for (;; i += 8) {
        const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(units + i));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, zero)));
        if (mask != 0) {
            return i + static_cast<size_t>(__builtin_ctz(mask)) / 2;
        }
    }
}

__attribute__((target("avx2"), no_sanitize_address, no_sanitize_thread)) size_t avx2Length(const UChar* units)
{
    if ((reinterpret_cast<uintptr_t>(units) & 1) != 0) {
        return scalarLength(units);
    }
    size_t i = 0;
    while ((reinterpret_cast<uintptr_t>(units + i) & 31) != 0) {
        if (units[i] == 0) {
            return i;
        }
        ++i;
    }
    const __m256i zero = _mm256_setzero_si256();
    for (;; i += 16) {
        const __m256i block = _mm256_load_si256(reinterpret_cast<const __m256i*>(units + i));
        const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(block, zero)));
        if (mask != 0) {
            return i + static_cast<size_t>(__builtin_ctz(mask)) / 2;
        }
    }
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
