// UTF-16 and UTF-32 to UTF-8, the loops every level runs: the level's block
// step narrows what it can a vector at a time; what no block takes is encoded
// one character at a time by the shared steps (unicode/CharacterSteps.h)
// before the next block is tried. The UTF-8 length of UTF-16 counts whole
// vectors too: 1 byte per unit, one more from U+0080 and one more from
// U+0800, with the pairs of surrogates found at the blocks' ends.
#pragma once

#include "unicode/CharacterSteps.h"
#include "unicode/Kernels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qx {
namespace {  // NOLINT(cert-dcl59-cpp): one copy per level file (unicode/AsciiWords.h)

// What a block step did: the units it took and the bytes it wrote, and the
// stretch of units it looked at (0 when no block fitted). A step that took
// less than its stretch leaves the rest of it to be encoded one character at
// a time.
struct EncodeStep {
    size_t read;
    size_t written;
    size_t width;
};

// A step that narrowed `ascii` units of ASCII at the front of a block of
// `width`. Text with little ASCII runs four blocks one character at a time
// before the next block test.
inline EncodeStep asciiStep(size_t ascii, size_t width)
{
    return {ascii, ascii, ascii == width ? width : 4 * width};
}

// The block step of the scalar level, and of the others' last units: the
// ASCII prefix of four units.
inline EncodeStep scalarEncodeStep(const UChar* units, char* dest, size_t left, size_t room)
{
    if (left < 4 || room < 4) {
        return {0, 0, 32};
    }
    size_t k = 0;
    while (k < 4 && units[k] < 0x80) {
        dest[k] = static_cast<char>(units[k]);
        ++k;
    }
    return asciiStep(k, 4);
}

inline bool threeBytesAhead(const UChar* units)
{
    bool found = false;
    for (size_t k = 0; k < 8; ++k) {
        found |= units[k] >= 0x800;
    }
    return found;
}

// The character loop without room checks, into three bytes of room a unit:
// it stops only before an unpaired surrogate.
inline Converted encodeUnchecked(const UChar* units, size_t count, char* dest)
{
    size_t i = 0;
    size_t j = 0;
    while (i < count) {
        const UChar u = units[i];
        if (u < 0x80) {
            dest[j++] = static_cast<char>(u);
            ++i;
        } else if (appendBmpUnit(dest, j, u)) {
            ++i;
        } else if (U16_IS_SURROGATE_LEAD(u) && i + 1 < count && U16_IS_TRAIL(units[i + 1])) {
            appendSupplementary(dest, j, U16_GET_SUPPLEMENTARY(u, units[i + 1]));
            i += 2;
        } else {
            break;
        }
    }
    return {i, j};
}

// The loop without room checks with a level's block of eight units of the
// BMP (`block(from, to, written)`, false for a block with a surrogate, up to
// 28 bytes stored), while sixteen units are left, so that three bytes of room
// a unit cover what a block stores; a block with a surrogate and the last
// units go one character at a time.
template <class Block>
inline Converted encodeUncheckedWith(const UChar* units, size_t count, char* dest, Block&& block)
{
    if (count < 16) {
        return encodeUnchecked(units, count, dest);
    }
    size_t i = 0;
    size_t j = 0;
    while (count - i >= 16) {
        size_t written = 0;
        if (block(units + i, dest + j, written)) {
            i += 8;
            j += written;
            continue;
        }
        const Converted some = encodeUnchecked(units + i, 8, dest + j);
        i += some.read;
        j += some.written;
        if (some.read < 8) {
            // A lead surrogate at the block's end pairs with the next unit.
            if (U16_IS_SURROGATE_LEAD(units[i]) && U16_IS_TRAIL(units[i + 1])) {
                appendSupplementary(dest, j, U16_GET_SUPPLEMENTARY(units[i], units[i + 1]));
                i += 2;
                continue;
            }
            return {i, j};
        }
    }
    const Converted rest = encodeUnchecked(units + i, count - i, dest + j);
    return {i + rest.read, j + rest.written};
}

// `block(from, to, units, room)` encodes from the front of what is left
// (`units` units, `room` bytes), storing whole vectors (what follows the
// bytes it wrote is overwritten later). With `HandOver`, a step that leaves a
// unit of U+0800 or above among the next eight untaken ends the encoding
// there when at least kHandOverLeast units are left.
template <bool HandOver, class Block>
inline Converted encodeUtf16With(const UChar* units, size_t count, char* dest, size_t capacity, Block&& block)
{
    size_t i = 0;
    size_t j = 0;
    while (i < count) {
        const EncodeStep step = block(units + i, dest + j, count - i, capacity - j);
        const size_t start = i;
        i += step.read;
        j += step.written;
        if (step.width != 0 && step.read == step.width) {
            continue;
        }
        if (HandOver && count - i >= kHandOverLeast && threeBytesAhead(units + i)) {
            return {i, j};
        }
        size_t stop = step.width > step.read ? start + step.width : i + 1;
        stop = stop < count ? stop : count;
        // With three bytes of room per unit (and one more for a pair that ends
        // past the stop) the characters need no room checks.
        if (capacity - j > 3 * (stop - i)) {
            // A pair that straddles the stop is taken whole.
            const size_t end = stop < count && U16_IS_TRAIL(units[stop]) ? stop + 1 : stop;
            const Converted more = encodeUnchecked(units + i, end - i, dest + j);
            i += more.read;
            j += more.written;
            if (i < end) {
                return {i, j};
            }
            continue;
        }
        while (i < stop) {
            if (units[i] < 0x80) {
                if (j == capacity) {
                    return {i, j};
                }
                dest[j++] = static_cast<char>(units[i++]);
                continue;
            }
            size_t next = i;
            const UChar32 c = nextUtf16(units, next, count);
            if (c < 0 || capacity - j < utf8LengthOfScalar(c)) {
                return {i, j};
            }
            appendScalar(dest, j, c);
            i = next;
        }
    }
    return {i, j};
}

// Counts whole vectors: each unit gives 3 bytes, one less below U+0800 and
// one less again below U+0080, and each surrogate that belongs to a pair one
// less (a pair is 4 bytes, an unpaired surrogate stands for U+FFFD's 3). A
// block looks one unit beyond each end to see the pairs that straddle it, so
// the first unit is counted alone and the units after the last whole block one
// by one; a trail unit whose lead ended the last block is counted as its pair's
// second half. `blockSum(at, blocks)` gives what `blocks` blocks save.
template <class Vector>
inline size_t pairedLength(const UChar* units, size_t count, size_t width, Vector&& blockSum)
{
    size_t length = 0;
    size_t i = 0;
    if (count > 0) {
        length += utf8LengthOfNext(units, i, count);
    }
    while (count - i > width) {
        // Each 16-bit lane loses at most 2 per block: summed well before it overflows.
        size_t blocks = (count - i - 1) / width;
        blocks = blocks < 8192 ? blocks : 8192;
        length += 3 * blocks * width - blockSum(units + i, blocks);
        i += blocks * width;
    }
    if (i > 0 && i < count && U16_IS_LEAD(units[i - 1]) && U16_IS_TRAIL(units[i])) {
        length += 2;
        ++i;
    }
    while (i < count) {
        length += utf8LengthOfNext(units, i, count);
    }
    return length;
}

// What `blocks` blocks of `Lanes` units at `units` save against 3 bytes a
// unit; the unit before the first and after the last block are read. Written
// once on the compiler's vector types, it compiles to the instructions of the
// level whose file includes it.
template <class Lanes>
inline size_t savingsOf(const UChar* units, size_t blocks)
{
    constexpr size_t kWidth = sizeof(Lanes) / sizeof(short);
    const short high7 = static_cast<short>(0xFF80);
    const short high5 = static_cast<short>(0xF800);
    const short high6 = static_cast<short>(0xFC00);
    const short lead = static_cast<short>(0xD800);
    const short trail = static_cast<short>(0xDC00);
    Lanes lanes = {};
    for (size_t k = 0; k < blocks; ++k) {
        const UChar* at = units + kWidth * k;
        Lanes block;
        Lanes next;
        Lanes before;
        memcpy(&block, at, sizeof block);
        memcpy(&next, at + 1, sizeof next);
        memcpy(&before, at - 1, sizeof before);
        const Lanes ten = block & high6;
        const Lanes pairedLead = (ten == lead) & ((next & high6) == trail);
        const Lanes pairedTrail = (ten == trail) & ((before & high6) == lead);
        lanes += ((block & high7) == 0) + ((block & high5) == 0) + (pairedLead | pairedTrail);
    }
    int64_t sum = 0;
    for (size_t lane = 0; lane < kWidth; ++lane) {
        sum += lanes[lane];
    }
    return static_cast<size_t>(-sum);
}

// All code points, blocks of `width` that `block(from, to)` takes as ASCII
// at once, the others one at a time.
template <class Block>
inline size_t encodeUtf32With(const UChar32* points, size_t count, char* dest, size_t width, Block&& block)
{
    size_t j = 0;
    size_t i = 0;
    while (i < count) {
        if (count - i >= width && block(points + i, dest + j)) {
            i += width;
            j += width;
            continue;
        }
        appendScalar(dest, j, scalarOrReplacement(points[i++]));
    }
    return j;
}

template <class Block>
inline size_t lengthOfUtf32With(const UChar32* points, size_t count, size_t width, Block&& asciiBlock)
{
    size_t length = 0;
    size_t i = 0;
    while (i < count) {
        if (count - i >= width && asciiBlock(points + i)) {
            i += width;
            length += width;
            continue;
        }
        length += utf8LengthOfScalar(scalarOrReplacement(points[i++]));
    }
    return length;
}

}  // namespace
}  // namespace qx
