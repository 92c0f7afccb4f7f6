// The NEON level (Advanced SIMD): 16-byte vectors, on every aarch64 processor
// (little-endian; a big-endian one takes the scalar level). NEON has no byte
// mask instruction: a compare result narrowed by a shift keeps four bits a
// byte in a 64-bit word (nibbleMask), whose lowest set bit tells the first
// marked byte.
//
// Validation checks 16 bytes at once with the nibble-table method of the AVX2
// level (three table look-ups classify every pair of neighbouring bytes);
// UTF-16 to UTF-8 takes blocks of one- and two-byte characters too.
#include "unicode/Kernels.h"

#if QX_NEON_KERNELS

#include "unicode/generic/AlignedScan.h"
#include "unicode/generic/EncodeShuffles.h"
#include "unicode/generic/Encoding.h"
#include "unicode/generic/Validation.h"
#include "unicode/generic/Widening.h"
#include "unicode/scalar/ScalarKernels.h"

#include <arm_neon.h>

namespace qx {

namespace neon {
namespace {

// Four bits for each byte of `marks` (each 0x00 or 0xFF), byte k at bits 4k.
inline uint64_t nibbleMask(uint8x16_t marks)
{
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(marks), 4)), 0);
}

// The bytes before the first marked one, `width` when none is.
inline size_t unmarkedPrefix(uint64_t mask, size_t width)
{
    return mask == 0 ? width : static_cast<size_t>(__builtin_ctzll(mask)) / 4;
}

inline bool anyHigh(uint8x16_t bytes)
{
    return vmaxvq_u8(bytes) >= 0x80;
}

// Zero bytes and bytes of 0x80 and above (at most zero as signed bytes).
struct AsciiStops {
    static constexpr uintptr_t kWidth = 16;
    static constexpr unsigned kBits = 4;

    QX_UNWATCHED static uint64_t of(const char* block)
    {
        const int8x16_t bytes = vld1q_s8(reinterpret_cast<const int8_t*>(block));
        return nibbleMask(vclezq_s8(bytes));
    }
};

QX_KERNEL QX_UNWATCHED AsciiRun asciiRunOfString(const char* text)
{
    return alignedAsciiRun<AsciiStops>(text);
}

// A byte leads exactly when, read as a signed byte, it is -64 or above (not a
// continuation byte 80..BF). The byte lanes count up to 255 blocks.
QX_KERNEL size_t countLeadBytes(const char* text, size_t length)
{
    const int8x16_t limit = vdupq_n_s8(-65);
    size_t count = 0;
    size_t i = 0;
    while (length - i >= 16) {
        uint8x16_t lanes = vdupq_n_u8(0);
        for (int blocks = 0; blocks < 255 && length - i >= 16; ++blocks, i += 16) {
            const int8x16_t block = vld1q_s8(reinterpret_cast<const int8_t*>(text + i));
            lanes = vsubq_u8(lanes, vcgtq_s8(block, limit));
        }
        count += vaddlvq_u8(lanes);
    }
    for (; i < length; ++i) {
        count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Error bits of a pair (previous byte, byte), set by all three look-ups.
constexpr uint8_t kTooShort = 1 << 0;   // lead byte, then no continuation byte
constexpr uint8_t kTooLong = 1 << 1;    // ASCII, then a continuation byte
constexpr uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
constexpr uint8_t kTooLarge = 1 << 3;   // F4 90..BF, F5..FF 90..BF
constexpr uint8_t kSurrogate = 1 << 4;  // ED A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;  // C0 or C1, then a continuation byte
constexpr uint8_t kFour1000 = 1 << 6;   // F0 80..8F, F5..FF 80..8F
constexpr uint8_t kTwoConts = 1 << 7;   // a continuation byte after a continuation byte
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

alignas(16) constexpr uint8_t kFirstHigh[16] = {kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTwoConts,
                                                kTwoConts,
                                                kTwoConts,
                                                kTwoConts,
                                                kTooShort | kOverlong2,
                                                kTooShort,
                                                kTooShort | kOverlong3 | kSurrogate,
                                                kTooShort | kTooLarge | kFour1000};
alignas(16) constexpr uint8_t kFirstLow[16] = {kCarry | kOverlong3 | kOverlong2 | kFour1000,
                                               kCarry | kOverlong2,
                                               kCarry,
                                               kCarry,
                                               kCarry | kTooLarge,
                                               kCarry | kTooLarge | kFour1000,
                                               kCarry | kTooLarge | kFour1000,
                                               kCarry | kTooLarge | kFour1000,
                                               kCarry | kTooLarge | kFour1000,
                                               kCarry | kTooLarge | kFour1000,
                                               kCarry | kTooLarge | kFour1000,
                                               kCarry | kTooLarge | kFour1000,
                                               kCarry | kTooLarge | kFour1000,
                                               kCarry | kTooLarge | kFour1000 | kSurrogate,
                                               kCarry | kTooLarge | kFour1000,
                                               kCarry | kTooLarge | kFour1000};
alignas(16) constexpr uint8_t kSecondHigh[16] = {kTooShort,
                                                 kTooShort,
                                                 kTooShort,
                                                 kTooShort,
                                                 kTooShort,
                                                 kTooShort,
                                                 kTooShort,
                                                 kTooShort,
                                                 kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kFour1000,
                                                 kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
                                                 kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
                                                 kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
                                                 kTooShort,
                                                 kTooShort,
                                                 kTooShort,
                                                 kTooShort};

// The bytes of `block` moved N places towards its end, with the last N bytes
// of `previous` in front.
template <int N>
inline uint8x16_t shiftIn(uint8x16_t block, uint8x16_t previous)
{
    return vextq_u8(previous, block, 16 - N);
}

// Non-zero bytes where `block`, read after `previous`, breaks a sequence.
inline uint8x16_t blockErrors(uint8x16_t block, uint8x16_t previous)
{
    const uint8x16_t before1 = shiftIn<1>(block, previous);
    const uint8x16_t firstHigh = vqtbl1q_u8(vld1q_u8(kFirstHigh), vshrq_n_u8(before1, 4));
    const uint8x16_t firstLow = vqtbl1q_u8(vld1q_u8(kFirstLow), vandq_u8(before1, vdupq_n_u8(0x0F)));
    const uint8x16_t secondHigh = vqtbl1q_u8(vld1q_u8(kSecondHigh), vshrq_n_u8(block, 4));
    const uint8x16_t pairs = vandq_u8(vandq_u8(firstHigh, firstLow), secondHigh);
    // A continuation byte after a continuation byte is right exactly where the
    // byte two back leads three or more bytes, or the byte three back four.
    const uint8x16_t third = vqsubq_u8(shiftIn<2>(block, previous), vdupq_n_u8(0xE0 - 1));
    const uint8x16_t fourth = vqsubq_u8(shiftIn<3>(block, previous), vdupq_n_u8(0xF0 - 1));
    const uint8x16_t mustContinue = vandq_u8(vtstq_u8(vorrq_u8(third, fourth), vorrq_u8(third, fourth)),
                                             vdupq_n_u8(0x80));
    return veorq_u8(mustContinue, pairs);
}

// Non-zero when the block ends inside a sequence that needs more bytes.
inline uint8x16_t endsIncomplete(uint8x16_t block)
{
    alignas(16) static constexpr uint8_t kLimits[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     0xFF,     0xFF,
                                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1};
    return vqsubq_u8(block, vld1q_u8(kLimits));
}

inline bool anySet(uint8x16_t bytes)
{
    return vmaxvq_u8(bytes) != 0;
}

QX_KERNEL size_t validUtf8Prefix(const char* text, size_t length)
{
    uint8x16_t previous = vdupq_n_u8(0);
    uint8x16_t incomplete = vdupq_n_u8(0);
    size_t i = 0;
    for (; length - i >= 16; i += 16) {
        const uint8x16_t block = vld1q_u8(reinterpret_cast<const uint8_t*>(text + i));
        // A block of ASCII is wrong only after a sequence left open; the pair
        // checks of any other see such a sequence themselves.
        uint8x16_t errors = incomplete;
        if (anyHigh(block)) {
            errors = blockErrors(block, previous);
            incomplete = endsIncomplete(block);
        } else {
            incomplete = vdupq_n_u8(0);
        }
        if (anySet(errors)) {
            return validFrom(text, boundaryBefore(text, i), length, noSkip);
        }
        previous = block;
    }
    // The rest, padded with zero bytes: they also end any sequence left open.
    alignas(16) uint8_t tail[16] = {};
    memcpy(tail, text + i, length - i);
    const uint8x16_t block = vld1q_u8(tail);
    if (anySet(vorrq_u8(blockErrors(block, previous), incomplete))) {
        return validFrom(text, boundaryBefore(text, i), length, noSkip);
    }
    return length;
}

// 16 bytes widened into units; the ASCII bytes at their front.
inline size_t widenBlock(const char* text, UChar* dest)
{
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const uint8_t*>(text));
    uint16_t* out = reinterpret_cast<uint16_t*>(dest);
    vst1q_u16(out, vmovl_u8(vget_low_u8(bytes)));
    vst1q_u16(out + 8, vmovl_high_u8(bytes));
    return unmarkedPrefix(nibbleMask(vcgeq_u8(bytes, vdupq_n_u8(0x80))), 16);
}

inline size_t widenBlock(const char* text, UChar32* dest)
{
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const uint8_t*>(text));
    const uint16x8_t low = vmovl_u8(vget_low_u8(bytes));
    const uint16x8_t high = vmovl_high_u8(bytes);
    uint32_t* out = reinterpret_cast<uint32_t*>(dest);
    vst1q_u32(out, vmovl_u16(vget_low_u16(low)));
    vst1q_u32(out + 4, vmovl_high_u16(low));
    vst1q_u32(out + 8, vmovl_u16(vget_low_u16(high)));
    vst1q_u32(out + 12, vmovl_high_u16(high));
    return unmarkedPrefix(nibbleMask(vcgeq_u8(bytes, vdupq_n_u8(0x80))), 16);
}

template <bool HandOver, class Unit>
QX_KERNEL Converted widen(const char* text, size_t length, Unit* dest, size_t capacity)
{
    return widenWith<HandOver>(text, length, dest, capacity, [](const char* from, Unit* to, size_t room) {
        return room >= 16 ? WidenStep{widenBlock(from, to), 16} : wordWidenStep(from, to, room);
    });
}

// Zero units; with `Ascii`, units of U+0080 and above too.
template <bool Ascii>
struct UnitStops {
    static constexpr uintptr_t kWidth = 16;
    static constexpr unsigned kBits = 4;

    QX_UNWATCHED static uint64_t of(const char* at)
    {
        const uint16x8_t block = vld1q_u16(reinterpret_cast<const uint16_t*>(at));
        uint16x8_t stops = vceqzq_u16(block);
        if (Ascii) {
            stops = vorrq_u16(stops, vcgtq_u16(block, vdupq_n_u16(0x7F)));
        }
        return nibbleMask(vreinterpretq_u8_u16(stops));
    }
};

QX_KERNEL QX_UNWATCHED size_t utf16Length(const UChar* units)
{
    return alignedUnitSearch<UnitStops<false>>(units, unitsBeforeZero);
}

QX_KERNEL QX_UNWATCHED Utf16Extent utf16Extent(const UChar* units)
{
    return alignedExtent<UnitStops<true>, UnitStops<false>>(units);
}

// Eight units narrowed to bytes; the ASCII units at their front.
inline size_t encodeAsciiBlock(const UChar* units, char* dest)
{
    const uint16x8_t block = vld1q_u16(reinterpret_cast<const uint16_t*>(units));
    vst1_u8(reinterpret_cast<uint8_t*>(dest), vmovn_u16(block));
    // One byte a unit: 0xFF where it is not ASCII.
    const uint8x8_t others = vmovn_u16(vcgtq_u16(block, vdupq_n_u16(0x7F)));
    const uint64_t mask = vget_lane_u64(vreinterpret_u64_u8(others), 0);
    return mask == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(mask)) / 8;
}

// Eight units all below U+0800 as in the AVX2 level's two-byte block: each
// unit made into its one or two bytes in a 16-bit lane, one table look-up
// packs them. The bytes written (16 stored), or 0 when a unit is U+0800 or above.
inline size_t encodeTwoByteBlock(const UChar* units, char* dest)
{
    const uint16x8_t block = vld1q_u16(reinterpret_cast<const uint16_t*>(units));
    if (vmaxvq_u16(block) >= 0x800) {
        return 0;
    }
    const uint16x8_t twoBytes = vcgtq_u16(block, vdupq_n_u16(0x7F));
    alignas(16) static constexpr uint16_t kUnitBits[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    const unsigned mask = vaddvq_u16(vandq_u16(twoBytes, vld1q_u16(kUnitBits)));
    const uint16x8_t lead = vorrq_u16(vshrq_n_u16(block, 6), vdupq_n_u16(0xC0));
    const uint16x8_t first = vbslq_u16(twoBytes, lead, block);
    const uint16x8_t second = vorrq_u16(vandq_u16(block, vdupq_n_u16(0x3F)), vdupq_n_u16(0x80));
    const uint8x16_t pairs = vreinterpretq_u8_u16(vorrq_u16(first, vshlq_n_u16(second, 8)));
    const uint8x16_t bytes = vqtbl1q_u8(pairs, vld1q_u8(kTwoByteShuffles.order[mask]));
    vst1q_u8(reinterpret_cast<uint8_t*>(dest), bytes);
    return 8 + static_cast<size_t>(__builtin_popcount(mask));
}

// Four units of the BMP in 32-bit lanes: each made into its one to three
// bytes, packed by one table look-up at `dest` (16 bytes stored); the bytes
// written.
inline size_t encodeBmpHalf(uint32x4_t u, char* dest)
{
    const uint32x4_t low = vorrq_u32(vandq_u32(u, vdupq_n_u32(0x3F)), vdupq_n_u32(0x80));
    const uint32x4_t middle = vorrq_u32(vandq_u32(vshrq_n_u32(u, 6), vdupq_n_u32(0x3F)), vdupq_n_u32(0x80));
    const uint32x4_t three = vorrq_u32(vorrq_u32(vshrq_n_u32(u, 12), vdupq_n_u32(0xE0)),
                                       vorrq_u32(vshlq_n_u32(middle, 8), vshlq_n_u32(low, 16)));
    const uint32x4_t two = vorrq_u32(vorrq_u32(vshrq_n_u32(u, 6), vdupq_n_u32(0xC0)), vshlq_n_u32(low, 8));
    const uint32x4_t twoOrMore = vcgtq_u32(u, vdupq_n_u32(0x7F));
    const uint32x4_t threeBytes = vcgtq_u32(u, vdupq_n_u32(0x7FF));
    const uint32x4_t lanes = vbslq_u32(threeBytes, three, vbslq_u32(twoOrMore, two, u));
    alignas(16) static constexpr uint32_t kLaneBits[4] = {1, 2, 4, 8};
    const uint32x4_t bits = vld1q_u32(kLaneBits);
    const unsigned key = vaddvq_u32(vandq_u32(twoOrMore, bits)) | vaddvq_u32(vandq_u32(threeBytes, bits)) << 4;
    vst1q_u8(reinterpret_cast<uint8_t*>(dest),
             vqtbl1q_u8(vreinterpretq_u8_u32(lanes), vld1q_u8(kBmpShuffles.order[key])));
    return kBmpShuffles.length[key];
}

// Eight units of the BMP, none a surrogate, as in the AVX2 level: 28 bytes
// of room at most; false, with nothing stored, when a unit is a surrogate.
inline bool encodeBmpBlock(const UChar* units, char* dest, size_t& written)
{
    const uint16x8_t block = vld1q_u16(reinterpret_cast<const uint16_t*>(units));
    const uint16x8_t surrogates = vceqq_u16(vandq_u16(block, vdupq_n_u16(0xF800)), vdupq_n_u16(0xD800));
    if (vmaxvq_u16(surrogates) != 0) {
        return false;
    }
    const size_t first = encodeBmpHalf(vmovl_u16(vget_low_u16(block)), dest);
    written = first + encodeBmpHalf(vmovl_high_u16(block), dest + first);
    return true;
}

// A step starts with the block that fits its first unit: ASCII for ASCII,
// the two-byte block or the BMP block otherwise.
inline EncodeStep encodeStep(const UChar* units, char* dest, size_t left, size_t room)
{
    if (units[0] >= 0x80) {
        if (left >= 8 && room >= 16) {
            if (const size_t written = encodeTwoByteBlock(units, dest)) {
                return {8, written, 8};
            }
            size_t written = 0;
            if (room >= 28 && encodeBmpBlock(units, dest, written)) {
                return {8, written, 8};
            }
        }
        // Surrogates: a stretch of characters one at a time.
        return {0, 0, 32};
    }
    if (left >= 8 && room >= 8) {
        return asciiStep(encodeAsciiBlock(units, dest), 8);
    }
    return scalarEncodeStep(units, dest, left, room);
}

template <bool HandOver>
QX_KERNEL Converted encodeUtf16(const UChar* units, size_t count, char* dest, size_t capacity)
{
    return encodeUtf16With<HandOver>(units, count, dest, capacity, encodeStep);
}

QX_KERNEL Converted encodeUtf16Unchecked(const UChar* units, size_t count, char* dest)
{
    return encodeUncheckedWith(units, count, dest, encodeBmpBlock);
}

typedef short NeonLanes __attribute__((vector_size(16)));

QX_KERNEL size_t utf8LengthOfUtf16(const UChar* units, size_t count)
{
    return pairedLength(units, count, 8,
                        [](const UChar* at, size_t blocks) { return savingsOf<NeonLanes>(at, blocks); });
}

QX_KERNEL void narrowAscii(const UChar* units, size_t count, char* dest)
{
    size_t i = 0;
    for (; count - i >= 16; i += 16) {
        const uint16_t* at = reinterpret_cast<const uint16_t*>(units + i);
        const uint8x16_t bytes = vcombine_u8(vmovn_u16(vld1q_u16(at)), vmovn_u16(vld1q_u16(at + 8)));
        vst1q_u8(reinterpret_cast<uint8_t*>(dest + i), bytes);
    }
    for (; i < count; ++i) {
        dest[i] = static_cast<char>(units[i]);
    }
}

// Four code points all ASCII (a negative one is above 0x7F unsigned).
inline bool asciiPoints(const UChar32* points)
{
    return vmaxvq_u32(vld1q_u32(reinterpret_cast<const uint32_t*>(points))) < 0x80;
}

inline bool encodeAsciiPoints(const UChar32* points, char* dest)
{
    const uint32x4_t block = vld1q_u32(reinterpret_cast<const uint32_t*>(points));
    if (vmaxvq_u32(block) >= 0x80) {
        return false;
    }
    const uint8x8_t bytes = vmovn_u16(vcombine_u16(vmovn_u32(block), vdup_n_u16(0)));
    const uint32_t word = vget_lane_u32(vreinterpret_u32_u8(bytes), 0);
    memcpy(dest, &word, sizeof word);
    return true;
}

QX_KERNEL size_t encodeUtf32(const UChar32* points, size_t count, char* dest)
{
    return encodeUtf32With(points, count, dest, 4, encodeAsciiPoints);
}

QX_KERNEL size_t utf8LengthOfUtf32(const UChar32* points, size_t count)
{
    return lengthOfUtf32With(points, count, 4, asciiPoints);
}

}  // namespace
}  // namespace neon

extern const Kernels kNeonKernels;
const Kernels kNeonKernels = {
    SimdLevel::Neon,
    "neon",
    neon::asciiRunOfString,
    neon::countLeadBytes,
    neon::validUtf8Prefix,
    neon::widen<false, UChar>,
    neon::widen<false, UChar32>,
    neon::widen<true, UChar>,
    scalarWidenUtf8Unchecked,
    neon::utf16Length,
    neon::utf16Extent,
    neon::encodeUtf16<false>,
    neon::encodeUtf16<true>,
    neon::encodeUtf16Unchecked,
    scalarEncodeUtf16Unchecked,
    neon::utf8LengthOfUtf16,
    neon::narrowAscii,
    neon::encodeUtf32,
    neon::utf8LengthOfUtf32,
};

}  // namespace qx

#endif
