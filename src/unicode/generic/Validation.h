// UTF-8 validation, the loop every level runs: the level's skip passes over
// ASCII a word or a vector at a time, and the rest is decoded by the shared
// step (unicode/CharacterSteps.h) whose checks decide well-formedness for
// the widening loops too. A level that checks whole blocks hands over to this
// loop from the last character boundary before a block that shows an error,
// so every level reports the exact offset of the first ill-formed sequence.
#pragma once

#include "unicode/CharacterSteps.h"

#include <cstddef>

namespace qx {
namespace {  // NOLINT(cert-dcl59-cpp): one copy per level file (unicode/AsciiWords.h)

// The offset of the first ill-formed sequence from `i` (a character boundary)
// on, or `length`. `skip(text, i, length)` gives the offset behind the ASCII
// bytes it sees from `i` in one step (`i` when it sees none).
template <class Skip>
inline size_t validFrom(const char* text, size_t i, size_t length, Skip&& skip)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    while (i < length) {
        const size_t skipped = skip(text, i, length);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        size_t none = 0;
        if (!decodeUtf8(bytes, i, length, static_cast<NoUnits*>(nullptr), none)) {
            return i;
        }
    }
    return length;
}

inline size_t noSkip(const char*, size_t i, size_t)
{
    return i;
}

// The last character boundary at or before `offset` in a prefix whose bytes
// before `offset` have all passed a block check: a character that starts in
// the three bytes before it may still lack its end.
inline size_t boundaryBefore(const char* text, size_t offset)
{
    const size_t lowest = offset >= 3 ? offset - 3 : 0;
    for (size_t j = offset; j > lowest; --j) {
        if ((static_cast<unsigned char>(text[j - 1]) & 0xC0) != 0x80) {
            return j - 1;
        }
    }
    return offset;
}

}  // namespace
}  // namespace qx
