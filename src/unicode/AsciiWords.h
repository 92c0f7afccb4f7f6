// ASCII tests a 64-bit word at a time, for the scalar level and for the
// callers' short texts. A word is read in memory order: its lowest byte is the
// first one, on a big-endian processor too.
//
// This header and the others of the layer's shared pieces keep their
// functions in an unnamed namespace: each level's file, compiled with that
// level's target flags, gets its own copy, so no copy built for a richer
// level can stand in for another's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qx {
namespace {  // NOLINT(cert-dcl59-cpp): one copy per level file (unicode/AsciiWords.h)

constexpr uint64_t kHighBits = 0x8080808080808080ULL;  // NOLINT(misc-definitions-in-headers)

// The eight bytes at `at`, the first one in the lowest byte.
inline uint64_t loadWord(const void* at)
{
    uint64_t word;
    memcpy(&word, at, sizeof word);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

// The ASCII bytes at the front of a word from loadWord.
inline size_t asciiBytesOfWord(uint64_t word)
{
    const uint64_t high = word & kHighBits;
    return high == 0 ? sizeof word : static_cast<size_t>(__builtin_ctzll(high)) / 8;
}

// Whether the eight bytes at `at` are all ASCII.
inline bool isAsciiWord(const char* at)
{
    return (loadWord(at) & kHighBits) == 0;
}

// Whether the `length` bytes at `text` are all ASCII.
inline bool isAscii(const char* text, size_t length)
{
    uint64_t high = 0;
    size_t i = 0;
    for (; length - i >= sizeof high; i += sizeof high) {
        high |= loadWord(text + i);
    }
    for (; i < length; ++i) {
        high |= static_cast<unsigned char>(text[i]);
    }
    return (high & kHighBits) == 0;
}

}  // namespace
}  // namespace qx
