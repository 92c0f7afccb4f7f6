// The search for needles (Needles.h) in a text: each needle is looked for by
// one or two of its rarest positions, tested 16 or 32 bytes at a time, and a
// place where they fit is then checked at every position. One form per
// vector instruction set (SSE2, AVX2, NEON, each in a file of its own built
// with that set's flags), chosen once, and a scalar form for other processors;
// all give the same answers as a byte-by-byte test at every place.
#pragma once

#include "grep/Needles.h"

#include <cstddef>
#include <cstdint>

namespace qx::tool {

// A position of a needle that the vector forms test: the byte there, after an
// OR with `orMask`, equals `low1` (single) or lies in [low1, low1 + span1] or
// [low2, low2 + span2] (byte arithmetic).
struct NeedleProbe {
    uint8_t offset;
    uint8_t orMask;
    uint8_t low1;
    uint8_t span1;
    uint8_t low2;
    uint8_t span2;
    bool single;
};

// What the forms search with: the needles as plain arrays (each position's
// byte set as 256 bits), each with its probes. The level files, built with
// their own flags, use nothing else, so that no function of theirs with
// external linkage (an inline member, a container's) can stand in for the
// baseline's.
struct NeedlePlan {
    static constexpr size_t kMaxNeedles = 8;
    static constexpr size_t kMaxLength = 64;
    size_t count;
    size_t lengths[kMaxNeedles];
    uint64_t sets[kMaxNeedles][kMaxLength][4];
    NeedleProbe probes[kMaxNeedles][2];
    int probeCount[kMaxNeedles];
    size_t reach;     // the largest probe offset
    size_t shortest;  // the length of the shortest needle
    bool vectored;    // every needle has a probe
};

class NeedleScan {
public:
    enum class Level { Scalar, Sse2, Avx2, Neon };
    // The richest level this processor runs.
    static Level bestLevel();
    static bool levelAvailable(Level level);
    // The level scans take: the richest, or the one the environment variable
    // QX_SIMD names (scalar, sse2, avx2 or neon, as for the library's kernels) when
    // the processor runs that one. Chosen once.
    static Level chosenLevel();

    NeedleScan() = default;
    // At most NeedlePlan::kMaxNeedles needles, none empty or longer than
    // NeedlePlan::kMaxLength; other sets give an empty scan, which finds
    // nothing.
    explicit NeedleScan(const NeedleSet& needles, Level level = chosenLevel());

    bool empty() const { return m_needles.empty(); }
    // Whether a needle may end with `lineEnd` (for the end of a line).
    bool mayEndWith(char lineEnd) const
    {
        for (const Needle& needle : m_needles) {
            if (needle.back().has(static_cast<unsigned char>(lineEnd))) {
                return true;
            }
        }
        return false;
    }
    const NeedleSet& needles() const { return m_needles; }

    // The first place in [begin, end) where a needle lies whole, or end.
    const char* find(const char* begin, const char* end) const;

private:
    NeedleSet m_needles;
    NeedlePlan m_plan = {};
    Level m_level = Level::Scalar;
};

// The first place in [begin, end) where one of `needles` lies whole, or end,
// tried at every byte: the reference the forms are tested against.
const char* findNeedlesByteByByte(const NeedleSet& needles, const char* begin, const char* end);

// The forms of the vector levels (NeedleScanSse2.cpp, NeedleScanAvx2.cpp,
// NeedleScanNeon.cpp).
const unsigned char* findNeedlesSse2(const NeedlePlan& plan, const unsigned char* begin, const unsigned char* end);
const unsigned char* findNeedlesAvx2(const NeedlePlan& plan, const unsigned char* begin, const unsigned char* end);
const unsigned char* findNeedlesNeon(const NeedlePlan& plan, const unsigned char* begin, const unsigned char* end);

}  // namespace qx::tool
