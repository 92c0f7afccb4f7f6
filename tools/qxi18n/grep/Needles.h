// Needles: short byte patterns that a search looks for before it runs the
// regular expression. A needle is a sequence of byte sets, one per position
// ("error" under -i is {e,E} {r,R} {r,R} {o,O} {r,R}); a needle set is a list
// of needles of which every match of the expression holds at least one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qx::tool {

// A set of byte values.
class ByteSet {
public:
    static ByteSet of(unsigned char byte)
    {
        ByteSet set;
        set.add(byte);
        return set;
    }
    // The bytes in [low, high].
    static ByteSet range(unsigned char low, unsigned char high)
    {
        ByteSet set;
        for (unsigned byte = low; byte <= high; ++byte) {
            set.add(static_cast<unsigned char>(byte));
        }
        return set;
    }

    bool has(unsigned char byte) const { return (m_bits[byte >> 6] >> (byte & 63) & 1) != 0; }
    void add(unsigned char byte) { m_bits[byte >> 6] |= uint64_t{1} << (byte & 63); }
    void remove(unsigned char byte) { m_bits[byte >> 6] &= ~(uint64_t{1} << (byte & 63)); }
    void add(const ByteSet& other)
    {
        for (int i = 0; i < 4; ++i) {
            m_bits[i] |= other.m_bits[i];
        }
    }
    bool empty() const { return (m_bits[0] | m_bits[1] | m_bits[2] | m_bits[3]) == 0; }
    size_t count() const
    {
        size_t count = 0;
        for (const uint64_t bits : m_bits) {
            count += static_cast<size_t>(__builtin_popcountll(bits));
        }
        return count;
    }
    bool operator==(const ByteSet& other) const
    {
        return m_bits[0] == other.m_bits[0] && m_bits[1] == other.m_bits[1] && m_bits[2] == other.m_bits[2] &&
               m_bits[3] == other.m_bits[3];
    }
    bool operator!=(const ByteSet& other) const { return !(*this == other); }
    // Bits 64 * i to 64 * i + 63, the lowest for byte 64 * i.
    uint64_t word(unsigned i) const { return m_bits[i]; }

private:
    uint64_t m_bits[4] = {0, 0, 0, 0};
};

using Needle = std::vector<ByteSet>;
using NeedleSet = std::vector<Needle>;

// How rare a byte of the set is in usual text, in bits: -log2 of the share
// of text bytes it is expected to match (32 for no byte).
double byteSetBits(const ByteSet& set);

// Whether `needle` lies at `at`, with `end` the end of the text.
inline bool needleAt(const Needle& needle, const unsigned char* at, const unsigned char* end)
{
    if (static_cast<size_t>(end - at) < needle.size()) {
        return false;
    }
    for (size_t i = 0; i < needle.size(); ++i) {
        if (!needle[i].has(at[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace qx::tool
