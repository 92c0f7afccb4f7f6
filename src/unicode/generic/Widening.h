// UTF-8 to UTF-16 and UTF-32, the loop every level runs: ASCII moves a block
// at a time (zero-extended into the wider unit) by the level's block step;
// every other character is decoded by the shared step (unicode/
// CharacterSteps.h). A block that is not all ASCII is finished one character
// at a time before the next block is tried, so text in other scripts pays one
// block test per block, not per character.
#pragma once

#include "unicode/AsciiWords.h"
#include "unicode/CharacterSteps.h"
#include "unicode/Kernels.h"

#include <unicode/utf16.h>

#include <cstddef>

namespace qx {
namespace {  // NOLINT(cert-dcl59-cpp): one copy per level file (unicode/AsciiWords.h)

// The most units a character may take: its room is checked before it is decoded.
inline size_t mostUnits(UChar*)
{
    return 2;
}

inline size_t mostUnits(UChar32*)
{
    return 1;
}

// What a block step did: the ASCII bytes it converted at the front of a block
// of `width` bytes (0 when no block fitted).
struct WidenStep {
    size_t ascii;
    size_t width;
};

// Whether fewer than half of the `width` bytes at `block` are ASCII.
inline bool mostlyOthers(const char* block, size_t width)
{
    size_t others = 0;
    for (size_t k = 0; k < width; ++k) {
        others += static_cast<unsigned char>(block[k]) >> 7;
    }
    return 2 * others > width;
}

// The block step of the scalar level, and of the others' last bytes: the
// ASCII prefix of a word.
template <class Unit>
inline WidenStep wordWidenStep(const char* text, Unit* dest, size_t room)
{
    if (room < sizeof(uint64_t)) {
        return {0, 0};
    }
    const size_t ascii = asciiBytesOfWord(loadWord(text));
    for (size_t k = 0; k < ascii; ++k) {
        dest[k] = static_cast<unsigned char>(text[k]);
    }
    return {ascii, sizeof(uint64_t)};
}

// `block(from, to, room)` converts the ASCII prefix of the widest block that
// fits in `room` bytes and output units, storing the whole block widened (what
// follows the prefix is overwritten later). The bytes of a block that was not
// all ASCII, and of a text too short for one, are converted one character at a
// time before the next block is tried. With `HandOver`, a block that is less
// than half ASCII ends the conversion after its ASCII prefix, unless fewer
// than kHandOverLeast bytes are left.
template <bool HandOver, class Unit, class Block>
inline Converted widenWith(const char* text, size_t length, Unit* dest, size_t capacity, Block&& block)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    size_t j = 0;
    while (i < length) {
        const size_t room = length - i < capacity - j ? length - i : capacity - j;
        const WidenStep step = block(text + i, dest + j, room);
        if (HandOver && step.width != 0 && step.ascii != step.width && length - i >= kHandOverLeast &&
            mostlyOthers(text + i, step.width)) {
            return {i + step.ascii, j + step.ascii};
        }
        i += step.ascii;
        j += step.ascii;
        if (step.width != 0 && step.ascii == step.width) {
            continue;
        }
        size_t stop = i + (step.width > step.ascii ? step.width - step.ascii : 1);
        stop = stop < length ? stop : length;
        // A character never has more units than bytes: with room for the bytes
        // up to the stop and the three a last character may take beyond it,
        // nothing needs a room check.
        if (capacity - j >= stop - i + 3) {
            while (i < stop) {
                if (bytes[i] < 0x80) {
                    dest[j++] = bytes[i++];
                } else if (!decodeUtf8(bytes, i, length, dest, j)) {
                    return {i, j};
                }
            }
            continue;
        }
        while (i < stop) {
            if (bytes[i] < 0x80) {
                if (j == capacity) {
                    return {i, j};
                }
                dest[j++] = bytes[i++];
                continue;
            }
            if (capacity - j < mostUnits(dest)) {
                // Too little room for a character of four bytes: it is decoded
                // aside first, to see whether it fits.
                Unit aside[2];
                size_t units = 0;
                size_t at = i;
                if (capacity == j || !decodeUtf8(bytes, at, length, aside, units) || units > capacity - j) {
                    return {i, j};
                }
            }
            if (!decodeUtf8(bytes, i, length, dest, j)) {
                return {i, j};
            }
        }
    }
    return {i, j};
}

// The character loop without room checks, into a unit of room a byte.
inline Converted widenUnchecked(const char* text, size_t length, UChar* dest)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    size_t j = 0;
    while (i < length) {
        if (bytes[i] < 0x80) {
            dest[j++] = bytes[i++];
            continue;
        }
        // Each length on its own path, as the loop's branches predict best.
        const uint32_t lead = bytes[i];
        if (lead < 0xE0) {
            if (!decodeTwo(bytes, i, length, dest, j)) {
                break;
            }
            continue;
        }
        if (lead < 0xF0) {
            if (!decodeThree(bytes, i, length, dest, j)) {
                break;
            }
            continue;
        }
        if (!decodeFour(bytes, i, length, dest, j)) {
            break;
        }
    }
    return {i, j};
}

}  // namespace
}  // namespace qx
