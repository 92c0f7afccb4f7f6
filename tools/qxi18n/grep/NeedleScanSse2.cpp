// The needle search with SSE2, which every x86-64 processor has.
#if defined(__x86_64__)

#include "grep/NeedleScanKernel.h"

#include <emmintrin.h>

namespace qx::tool {
namespace {

struct Sse2Ops {
    using Vector = __m128i;
    static constexpr size_t kWidth = 16;
    static constexpr unsigned kBitsPerByte = 1;

    // Probes load at any place plus an offset, so the address is seldom a multiple of 16 and the
    // unaligned load is required.
    static Vector load(const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static Vector splat(uint8_t byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static Vector orBits(Vector a, Vector b) { return _mm_or_si128(a, b); }
    static Vector andBits(Vector a, Vector b) { return _mm_and_si128(a, b); }
    static Vector equal(Vector a, Vector b) { return _mm_cmpeq_epi8(a, b); }
    // Must wrap, not saturate: a byte below the range's low end has to become a large value, which
    // atMost then refuses.
    static Vector subtract(Vector a, Vector b) { return _mm_sub_epi8(a, b); }
    // The saturating difference is 0 exactly when a <= b as unsigned bytes, so 0x80 counts as more
    // than 0x7F.
    static Vector atMost(Vector a, Vector b) { return _mm_cmpeq_epi8(_mm_subs_epu8(a, b), _mm_setzero_si128()); }
    static uint64_t mask(Vector v) { return static_cast<uint32_t>(_mm_movemask_epi8(v)); }
};

}  // namespace

const unsigned char* findNeedlesSse2(const NeedlePlan& plan, const unsigned char* begin, const unsigned char* end)
{
    return scanNeedles<Sse2Ops>(plan, begin, end);
}

}  // namespace qx::tool

#endif
