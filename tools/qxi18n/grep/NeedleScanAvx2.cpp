// The needle search with AVX2, built with -mavx2 and run only where the
// processor has it (NeedleScan::bestLevel).
#if defined(__x86_64__)

#include "grep/NeedleScanKernel.h"

#include <immintrin.h>

namespace qx::tool {
namespace {

struct Avx2Ops {
    using Vector = __m256i;
    static constexpr size_t kWidth = 32;
    // Two vectors give 2 * 32 * 1 = 64 bits, which just fit the one candidate word that scanOne
    // builds for a step.
    static constexpr unsigned kBitsPerByte = 1;

    static Vector load(const unsigned char* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
    static Vector splat(uint8_t byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static Vector orBits(Vector a, Vector b) { return _mm256_or_si256(a, b); }
    static Vector andBits(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    static Vector equal(Vector a, Vector b) { return _mm256_cmpeq_epi8(a, b); }
    static Vector subtract(Vector a, Vector b) { return _mm256_sub_epi8(a, b); }
    // AVX2 has no unsigned byte comparison, so a saturating subtraction stands in: 3 - 5 stops at
    // 0 and passes, 7 - 5 leaves 2 and fails.
    static Vector atMost(Vector a, Vector b)
    {
        return _mm256_cmpeq_epi8(_mm256_subs_epu8(a, b), _mm256_setzero_si256());
    }
    // The mask comes back as an int, negative when byte 31 is marked. Without the cast to 32 bits
    // its sign would fill the upper half, where scanOne puts the second vector's marks.
    static uint64_t mask(Vector v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
};

}  // namespace

const unsigned char* findNeedlesAvx2(const NeedlePlan& plan, const unsigned char* begin, const unsigned char* end)
{
    return scanNeedles<Avx2Ops>(plan, begin, end);
}

}  // namespace qx::tool

#endif
