/*
 * Turns a set of needles into a plan of cheap byte tests, then sends each search to the form that
 * suits the plan and the level. The constructor checks the set, copies it, and keeps for each
 * needle the one or two rarest positions that can be written as range tests. Searches rely on what
 * it left behind: an empty needle list finds nothing, and a plan in which some needle has no probe
 * goes to the scalar form.
 */
#include "grep/NeedleScan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qx::tool {

namespace {

// `set` as a probe: the bytes whose OR with a mask of 0 or 0x20 (which folds
// ASCII letters to lower case) equals one value or falls in one or two
// ranges. False when it cannot be written so.
bool probeOf(const ByteSet& set, NeedleProbe& probe)
{
    // Mask 0 comes first, so a set that already forms one or two runs is taken as it is: {e,E}
    // becomes the ranges 0x45 to 0x45 and 0x65 to 0x65. {a,A,x,X} has four runs, but under 0x20 it
    // folds to just 0x61 and 0x78.
    for (const unsigned mask : {0u, 0x20u}) {
        ByteSet folded;
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (set.has(static_cast<unsigned char>(byte))) {
                folded.add(static_cast<unsigned char>(byte | mask));
            }
        }
        // Every byte that folds into the set must be in it.
        bool exact = true;
        // A set with 0x35 but not 0x15 fails here under 0x20, because both bytes become 0x35 and
        // the probe could not tell them apart.
        for (unsigned byte = 0; byte < 256 && exact; ++byte) {
            exact = set.has(static_cast<unsigned char>(byte)) == folded.has(static_cast<unsigned char>(byte | mask));
        }
        if (!exact) {
            continue;
        }
        unsigned lows[2] = {0, 0};
        unsigned highs[2] = {0, 0};
        int runs = 0;
        // A third run is counted but not stored, and ends the loop: two ranges are all a probe can
        // hold.
        for (unsigned byte = 0; byte < 256 && runs <= 2; ++byte) {
            if (!folded.has(static_cast<unsigned char>(byte))) {
                continue;
            }
            unsigned last = byte;
            while (last + 1 < 256 && folded.has(static_cast<unsigned char>(last + 1))) {
                ++last;
            }
            if (runs < 2) {
                lows[runs] = byte;
                highs[runs] = last;
            }
            ++runs;
            byte = last;
        }
        if (runs == 0 || runs > 2) {
            continue;
        }
        // The second range repeats the first, so testing both still gives the right answer for
        // one.
        if (runs == 1) {
            lows[1] = lows[0];
            highs[1] = highs[0];
        }
        probe.orMask = static_cast<uint8_t>(mask);
        probe.low1 = static_cast<uint8_t>(lows[0]);
        // The span is a distance, not an end. For 0x61 to 0x66 it is 5, and a byte fits when byte
        // - low, wrapped to 8 bits, is at most 5; 0x60 wraps to 0xFF and fails.
        probe.span1 = static_cast<uint8_t>(highs[0] - lows[0]);
        probe.low2 = static_cast<uint8_t>(lows[1]);
        probe.span2 = static_cast<uint8_t>(highs[1] - lows[1]);
        probe.single = runs == 1 && lows[0] == highs[0];
        return true;
    }
    return false;
}

// The scalar form: memchr for the rarest single byte of a lone needle,
// otherwise each place tested byte by byte.
const unsigned char* findScalar(const NeedleSet& needles, const unsigned char* at, const unsigned char* end)
{
    if (needles.size() == 1) {
        const Needle& needle = needles[0];
        size_t rarest = needle.size();
        for (size_t i = 0; i < needle.size(); ++i) {
            // memchr looks for one value, so only positions with a single possible byte qualify.
            // While `rarest` equals the needle's size, none has been found; on a tie the earlier
            // position stays.
            if (needle[i].count() == 1 &&
                (rarest == needle.size() || byteSetBits(needle[i]) > byteSetBits(needle[rarest]))) {
                rarest = i;
            }
        }
        if (rarest < needle.size()) {
            unsigned char byte = 0;
            while (!needle[rarest].has(byte)) {
                ++byte;
            }
            // `rarest` is below the needle's size, so this check also keeps the start of the
            // memchr inside the text.
            while (static_cast<size_t>(end - at) >= needle.size()) {
                const void* found = memchr(at + rarest, byte, static_cast<size_t>(end - at) - rarest);
                if (found == nullptr) {
                    return end;
                }
                // The hit is at the rarest position, not at the needle's start: with `rarest` 2
                // and a hit at index 10, the place to test is 8.
                const unsigned char* place = static_cast<const unsigned char*>(found) - rarest;
                if (needleAt(needle, place, end)) {
                    return place;
                }
                // Places before this one lack the rarest byte where it must be, so none of them
                // needs a test.
                at = place + 1;
            }
            return end;
        }
    }
    const char* found = findNeedlesByteByByte(needles, reinterpret_cast<const char*>(at),
                                              reinterpret_cast<const char*>(end));
    return reinterpret_cast<const unsigned char*>(found);
}

}  // namespace

NeedleScan::Level NeedleScan::bestLevel()
{
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2") ? Level::Avx2 : Level::Sse2;
#elif defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return Level::Neon;
#else
    return Level::Scalar;
#endif
}

bool NeedleScan::levelAvailable(Level level)
{
    // The scalar form runs everywhere; the x86-64 levels build on each other.
    const Level best = bestLevel();
    // With AVX2 as the best level, Scalar, Sse2 and Avx2 are available and Neon is not.
    return level == Level::Scalar || level == best || (best == Level::Avx2 && level == Level::Sse2);
}

NeedleScan::Level NeedleScan::chosenLevel()
{
    static const Level chosen = [] {
        const char* forced = getenv("QX_SIMD");
        const struct {
            const char* name;
            Level level;
        } names[] = {{"scalar", Level::Scalar}, {"sse2", Level::Sse2}, {"avx2", Level::Avx2}, {"neon", Level::Neon}};
        for (const auto& name : names) {
            // An unknown name, or a level this processor lacks, is passed over without an error
            // and the best level is taken.
            if (forced != nullptr && strcmp(forced, name.name) == 0 && levelAvailable(name.level)) {
                return name.level;
            }
        }
        return bestLevel();
    }();
    return chosen;
}

NeedleScan::NeedleScan(const NeedleSet& needles, Level level) : m_level(level)
{
    // Every check comes before the first write to the needles or the plan, so a refused set leaves
    // the scan empty. The level is checked too, since find() would otherwise run instructions the
    // processor may not have.
    if (needles.empty() || needles.size() > NeedlePlan::kMaxNeedles || !levelAvailable(level)) {
        return;
    }
    for (const Needle& needle : needles) {
        if (needle.empty() || needle.size() > NeedlePlan::kMaxLength) {
            return;
        }
    }
    m_needles = needles;
    m_plan.count = needles.size();
    m_plan.shortest = needles[0].size();
    m_plan.vectored = true;
    for (size_t k = 0; k < needles.size(); ++k) {
        const Needle& needle = needles[k];
        m_plan.lengths[k] = needle.size();
        for (size_t i = 0; i < needle.size(); ++i) {
            for (unsigned word = 0; word < 4; ++word) {
                m_plan.sets[k][i][word] = needle[i].word(word);
            }
        }
        m_plan.shortest = std::min(m_plan.shortest, needle.size());
        // The two rarest positions that a vector can test.
        struct Choice {
            size_t offset;
            double bits;
            NeedleProbe probe;
        };
        std::vector<Choice> choices;
        for (size_t i = 0; i < needle.size(); ++i) {
            NeedleProbe probe = {};
            if (probeOf(needle[i], probe)) {
                probe.offset = static_cast<uint8_t>(i);
                choices.push_back({i, byteSetBits(needle[i]), probe});
            }
        }
        // Rarest first; the stable sort keeps equally rare positions in needle order. For "eQ "
        // the bits are 4, 11 and 3, so the probes test offset 1, then offset 0.
        std::stable_sort(choices.begin(), choices.end(),
                         [](const Choice& a, const Choice& b) { return a.bits > b.bits; });
        // One needle without a probe sends the whole set to the scalar form, as a vector pass over
        // the others could miss its matches.
        if (choices.empty()) {
            m_plan.vectored = false;
            continue;
        }
        m_plan.probeCount[k] = choices.size() > 1 ? 2 : 1;
        for (int p = 0; p < m_plan.probeCount[k]; ++p) {
            m_plan.probes[k][p] = choices[static_cast<size_t>(p)].probe;
            // The reach covers all needles, because the vector loops load at each probe's offset
            // and must stop before a load passes the end. With reach 5, a 32-byte step needs 37
            // bytes left.
            m_plan.reach = std::max(m_plan.reach, choices[static_cast<size_t>(p)].offset);
        }
    }
}

const char* NeedleScan::find(const char* begin, const char* end) const
{
    if (m_needles.empty()) {
        return end;
    }
    const unsigned char* from = reinterpret_cast<const unsigned char*>(begin);
    const unsigned char* to = reinterpret_cast<const unsigned char*>(end);
    const unsigned char* found = nullptr;
    switch (m_plan.vectored ? m_level : Level::Scalar) {
#if defined(__x86_64__)
    case Level::Avx2:
        found = findNeedlesAvx2(m_plan, from, to);
        break;
    case Level::Sse2:
        found = findNeedlesSse2(m_plan, from, to);
        break;
#endif
#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    case Level::Neon:
        found = findNeedlesNeon(m_plan, from, to);
        break;
#endif
    // Takes Scalar, and with it any plan that is not vectored.
    default:
        found = findScalar(m_needles, from, to);
        break;
    }
    return begin + (found - from);
}

const char* findNeedlesByteByByte(const NeedleSet& needles, const char* begin, const char* end)
{
    // Places form the outer loop, so the earliest place wins whatever the order of the needles.
    for (const char* at = begin; at < end; ++at) {
        for (const Needle& needle : needles) {
            if (needleAt(needle, reinterpret_cast<const unsigned char*>(at),
                         reinterpret_cast<const unsigned char*>(end))) {
                return at;
            }
        }
    }
    return end;
}

}  // namespace qx::tool
