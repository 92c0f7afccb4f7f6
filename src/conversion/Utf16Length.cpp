// The zero unit (for the ASCII start, also the first unit of U+0080 and above)
// is searched a vector at a time, as glibc's strlen does (frame/AlignedScan.h).
#include "conversion/Utf16Length.h"

#include "frame/AlignedScan.h"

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

size_t scalarRunLength(const UChar* units)
{
    size_t i = 0;
    while (units[i] != 0 && units[i] < 0x80) {
        ++i;
    }
    return i;
}

#if defined(__x86_64__)

// The first unit from `units` that `Stops` marks (two mask bits a unit).
// Units at odd addresses never line up with a block: `scalar` takes them.
template <class Stops, class Scalar>
QX_UNWATCHED inline size_t alignedSearch(const UChar* units, Scalar&& scalar)
{
    if ((reinterpret_cast<uintptr_t>(units) & 1) != 0) {
        return scalar(units);
    }
    return alignedScan<Stops>(units) / 2;
}

// Zero units; with `Ascii`, units of U+0080 and above too.
template <bool Ascii>
struct Sse2Stops {
    static constexpr uintptr_t kWidth = 16;

    QX_UNWATCHED static uint64_t of(const char* at)
    {
        const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(at));
        __m128i stops = _mm_cmpeq_epi16(block, _mm_setzero_si128());
        if (Ascii) {
            const __m128i high = _mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xFF80)));
            stops = _mm_or_si128(stops, _mm_xor_si128(_mm_cmpeq_epi16(high, _mm_setzero_si128()), _mm_set1_epi8(-1)));
        }
        return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stops)));
    }
};

template <bool Ascii>
struct Avx2Stops {
    static constexpr uintptr_t kWidth = 32;

    __attribute__((target("avx2"))) QX_UNWATCHED static uint64_t of(const char* at)
    {
        const __m256i block = _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
        __m256i stops = _mm256_cmpeq_epi16(block, _mm256_setzero_si256());
        if (Ascii) {
            const __m256i high = _mm256_and_si256(block, _mm256_set1_epi16(static_cast<short>(0xFF80)));
            stops = _mm256_or_si256(stops,
                                    _mm256_xor_si256(_mm256_cmpeq_epi16(high, _mm256_setzero_si256()), _mm256_set1_epi8(-1)));
        }
        return static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(stops)));
    }
};

QX_UNWATCHED size_t sse2Length(const UChar* units)
{
    return alignedSearch<Sse2Stops<false>>(units, scalarLength);
}

__attribute__((target("avx2"), flatten)) QX_UNWATCHED size_t avx2Length(const UChar* units)
{
    return alignedSearch<Avx2Stops<false>>(units, scalarLength);
}

// The ASCII start and the terminator in one pass over aligned blocks: the
// search for the terminator goes on from the block where the ASCII start
// ended, so that short text is searched in one block or two. Units at odd
// addresses take the scalar loops.
template <class AsciiStops, class ZeroStops>
QX_UNWATCHED inline Utf16Extent alignedExtent(const UChar* units)
{
    constexpr uintptr_t kWidth = ZeroStops::kWidth;
    const uintptr_t address = reinterpret_cast<uintptr_t>(units);
    if ((address & 1) != 0) {
        return {scalarLength(units), scalarRunLength(units)};
    }
    const char* block = reinterpret_cast<const char*>(address & ~(kWidth - 1));
    const unsigned skipped = static_cast<unsigned>(address & (kWidth - 1));
    // The bytes from `units` to the current block.
    size_t base = 0;
    uint64_t stops = AsciiStops::of(block) >> skipped;
    if (stops == 0) {
        base = kWidth - skipped;
        for (block += kWidth; (stops = AsciiStops::of(block)) == 0; block += kWidth) {
            base += kWidth;
        }
    }
    const size_t ascii = base + static_cast<size_t>(__builtin_ctzll(stops));
    // The zero marks of the block where the ASCII start ended (the same block,
    // just loaded), from the end of the ASCII start on.
    const unsigned from = static_cast<unsigned>(ascii - base);
    uint64_t zeros = (ZeroStops::of(block) >> (base == 0 ? skipped : 0)) >> from;
    if (zeros != 0) {
        return {(ascii + static_cast<size_t>(__builtin_ctzll(zeros))) / 2, ascii / 2};
    }
    base += base == 0 ? kWidth - skipped : kWidth;
    for (block += kWidth; (zeros = ZeroStops::of(block)) == 0; block += kWidth) {
        base += kWidth;
    }
    return {(base + static_cast<size_t>(__builtin_ctzll(zeros))) / 2, ascii / 2};
}

QX_UNWATCHED Utf16Extent sse2Extent(const UChar* units)
{
    return alignedExtent<Sse2Stops<true>, Sse2Stops<false>>(units);
}

__attribute__((target("avx2"), flatten)) QX_UNWATCHED Utf16Extent avx2Extent(const UChar* units)
{
    return alignedExtent<Avx2Stops<true>, Avx2Stops<false>>(units);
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


size_t utf16LengthReference(const UChar* units)
{
    return scalarLength(units);
}

Utf16Extent utf16Extent(const UChar* units, SimdLevel level)
{
#if defined(__x86_64__)
    if (level == SimdLevel::Avx2) {
        return avx2Extent(units);
    }
    if (level == SimdLevel::Sse2) {
        return sse2Extent(units);
    }
#endif
    (void)level;
    return utf16ExtentReference(units);
}


Utf16Extent utf16ExtentReference(const UChar* units)
{
    return {scalarLength(units), scalarRunLength(units)};
}

}  // namespace qx
