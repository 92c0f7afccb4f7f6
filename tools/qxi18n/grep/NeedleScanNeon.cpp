// The needle search with Advanced SIMD (NEON), which every aarch64 processor
// has. NEON has no byte mask: a narrowing shift of the comparison makes four
// bits of each byte.
#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__

#include "grep/NeedleScanKernel.h"

#include <arm_neon.h>

namespace qx::tool {
namespace {

struct NeonOps {
    using Vector = uint8x16_t;
    static constexpr size_t kWidth = 16;
    static constexpr unsigned kBitsPerByte = 4;

    static Vector load(const unsigned char* at) { return vld1q_u8(at); }
    static Vector splat(uint8_t byte) { return vdupq_n_u8(byte); }
    static Vector orBits(Vector a, Vector b) { return vorrq_u8(a, b); }
    static Vector andBits(Vector a, Vector b) { return vandq_u8(a, b); }
    static Vector equal(Vector a, Vector b) { return vceqq_u8(a, b); }
    static Vector subtract(Vector a, Vector b) { return vsubq_u8(a, b); }
    static Vector atMost(Vector a, Vector b) { return vcleq_u8(a, b); }
    static uint64_t mask(Vector v)
    {
        return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(v), 4)), 0);
    }
};

}  // namespace

const unsigned char* findNeedlesNeon(const NeedlePlan& plan, const unsigned char* begin, const unsigned char* end)
{
    return scanNeedles<NeonOps>(plan, begin, end);
}

}  // namespace qx::tool

#endif
