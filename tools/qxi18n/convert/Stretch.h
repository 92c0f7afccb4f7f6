// Converting one stretch of input through a pair of converters (source to
// UTF-16, UTF-16 to target), and where a character of it began.
#pragma once

#include "convert/Repertoire.h"

#include <unicode/ucnv.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qx::tool {

// How converting one stretch of input ended.
struct Step {
    enum Kind { Done, Invalid, Truncated, Unmappable } kind = Done;
    size_t invalidAt = 0;  // Invalid: offset in the stretch of the invalid bytes
    size_t unit = 0;       // Unmappable: index of the first unit of the character among the stretch's units
    UChar32 codePoint = 0;
};

// The buffers a conversion reuses from stretch to stretch, for stretches of
// up to about `block` bytes at a time (longer ones go through in turns).
struct StretchBuffers {
    explicit StretchBuffers(size_t block) : pivot(block + 64), scratch(4 * block + 64) {}
    std::vector<UChar> pivot;
    std::vector<char> scratch;
};

// Converts the bytes through both converters, whose state carries on from
// the call before, and appends the target bytes to `out`. With `keep`, the
// characters the target lacks are dropped first. `flush` ends the input.
Step convertStretch(UConverter* from, UConverter* to, const char* data, size_t size, bool flush, const Repertoire* keep,
                    StretchBuffers& buffers, std::string& out);

// The input offset of unit `unit` of a stretch, found by converting the
// stretch again from the state it started in (`startState`, used up), with
// offsets. A unit of a character begun before the stretch counts as 0.
size_t positionOfUnit(UConverter* startState, const char* data, size_t size, bool flush, size_t unit);

}  // namespace qx::tool
