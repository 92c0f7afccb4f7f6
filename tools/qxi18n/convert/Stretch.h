// Converting one stretch of input through a pair of converters (source to
// UTF-16, UTF-16 to target), and where a character of it began.
#pragma once

#include "convert/Repertoire.h"
#include "convert/Transliteration.h"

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
    std::vector<int32_t> offsets;       // of the pivot's units, for a UCS-2 source
    std::vector<UChar> transliterated;  // the pivot with //TRANSLIT applied, for a UCS-2 target
};

// What the conversion of a stretch does beyond its two converters.
struct StretchRules {
    // With -c: the characters the target lacks are dropped first.
    const Repertoire* keep = nullptr;
    // UCS-2, read through a UTF-16 decoder: a surrogate code unit is invalid
    // input (dropped with `drop`).
    bool bmpSource = false;
    // UCS-2, written through a UTF-16 encoder: a character beyond U+FFFF is
    // one the target lacks (dropped by `keep`, transliterated by `translit`).
    bool bmpTarget = false;
    bool drop = false;
    Transliteration* translit = nullptr;
};

// Converts the bytes through both converters, whose state carries on from
// the call before, and appends the target bytes to `out`. `flush` ends the
// input.
Step convertStretch(UConverter* from, UConverter* to, const char* data, size_t size, bool flush,
                    const StretchRules& rules, StretchBuffers& buffers, std::string& out);

// The input offset in the stretch of what a step that stopped stopped at:
// the invalid bytes, or the character the target lacks, found by converting
// the stretch again from the state it started in (`startState`, used up).
size_t stepPosition(const Step& step, UConverter* startState, const char* data, size_t size, bool flush);

// What converting a piece of input gave.
struct ConvertedPiece {
    std::string out;
    Step step;
    // After a piece that does not end the input: the converters held
    // nothing back, so that the next piece converts from reset converters
    // as it would after this one.
    bool clean = true;
};

// Converts a piece of input that starts where the decoder's state is clean
// (Cuts.h), with both converters reset first.
void convertPiece(UConverter* from, UConverter* to, const char* data, size_t size, bool flush,
                  const StretchRules& rules, StretchBuffers& buffers, ConvertedPiece& piece);

}  // namespace qx::tool
