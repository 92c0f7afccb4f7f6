// The vector search of NeedleScan.h, written once for any vector width. Each
// level's file includes it with its own operations and builds it with its own
// flags; everything here has internal linkage and works on the plan's plain
// arrays only, so that the code built for one level is never linked in place
// of another's.
//
// `Ops` gives: Vector, kWidth, load (unaligned), splat, orBits, andBits, equal,
// subtract, atMost (unsigned a <= b per byte, as all-ones bytes), and mask
// (kBitsPerByte bits for each all-ones byte, 1 or 4, the first byte lowest).
#pragma once

#include "grep/NeedleScan.h"

namespace qx::tool {
namespace {  // NOLINT(cert-dcl59-cpp): one copy per level file

// Whether needle `k` of the plan lies at `at`, with `end` the end of the text.
inline bool needleAt(const NeedlePlan& plan, size_t k, const unsigned char* at, const unsigned char* end)
{
    const size_t length = plan.lengths[k];
    if (static_cast<size_t>(end - at) < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if ((plan.sets[k][i][at[i] >> 6] >> (at[i] & 63) & 1) == 0) {
            return false;
        }
    }
    return true;
}

inline bool anyNeedleAt(const NeedlePlan& plan, const unsigned char* at, const unsigned char* end)
{
    for (size_t k = 0; k < plan.count; ++k) {
        if (needleAt(plan, k, at, end)) {
            return true;
        }
    }
    return false;
}

template <class Ops>
struct VectorProbe {
    using Vector = typename Ops::Vector;

    VectorProbe() = default;
    explicit VectorProbe(const NeedleProbe& probe)
        : offset(probe.offset), orMask(Ops::splat(probe.orMask)), low1(Ops::splat(probe.low1)),
          span1(Ops::splat(probe.span1)), low2(Ops::splat(probe.low2)), span2(Ops::splat(probe.span2)),
          single(probe.single)
    {
    }

    // All-ones bytes where the probe's byte fits, for the needle starting at
    // each byte of `at`.
    template <bool kSingle>
    Vector hits(const unsigned char* at) const
    {
        const Vector bytes = Ops::orBits(Ops::load(at + offset), orMask);
        if (kSingle) {
            return Ops::equal(bytes, low1);
        }
        return Ops::orBits(Ops::atMost(Ops::subtract(bytes, low1), span1),
                           Ops::atMost(Ops::subtract(bytes, low2), span2));
    }
    Vector hits(const unsigned char* at) const { return single ? hits<true>(at) : hits<false>(at); }

    size_t offset = 0;
    Vector orMask, low1, span1, low2, span2;
    bool single = true;
};

// The first place at or after `at` among the marks of `candidates` (bits
// kBitsPerByte * k for at + k) where a needle lies whole; null when none does.
template <unsigned kBitsPerByte>
inline const unsigned char* checkCandidates(const NeedlePlan& plan, const unsigned char* at, uint64_t candidates,
                                            const unsigned char* end)
{
    constexpr uint64_t kMark = (uint64_t{1} << kBitsPerByte) - 1;
    while (candidates != 0) {
        const unsigned index = static_cast<unsigned>(__builtin_ctzll(candidates)) / kBitsPerByte;
        const unsigned char* place = at + index;
        if (anyNeedleAt(plan, place, end)) {
            return place;
        }
        candidates &= ~(kMark << (index * kBitsPerByte));
    }
    return nullptr;
}

// Places from `at` on, byte by byte: the end of a text, too short for a load.
inline const unsigned char* checkEachPlace(const NeedlePlan& plan, const unsigned char* at, const unsigned char* end)
{
    for (; static_cast<size_t>(end - at) >= plan.shortest; ++at) {
        if (anyNeedleAt(plan, at, end)) {
            return at;
        }
    }
    return end;
}

// One needle with one or two probes, two vectors a step.
template <class Ops, int kProbes, bool kSingle0, bool kSingle1>
const unsigned char* scanOne(const NeedlePlan& plan, const unsigned char* at, const unsigned char* end)
{
    constexpr size_t kWidth = Ops::kWidth;
    const VectorProbe<Ops> first(plan.probes[0][0]);
    const VectorProbe<Ops> second(plan.probes[0][kProbes - 1]);
    const size_t reach = plan.reach + 2 * kWidth;
    for (; static_cast<size_t>(end - at) >= reach; at += 2 * kWidth) {
        typename Ops::Vector low = first.template hits<kSingle0>(at);
        typename Ops::Vector high = first.template hits<kSingle0>(at + kWidth);
        if (kProbes == 2) {
            low = Ops::andBits(low, second.template hits<kSingle1>(at));
            high = Ops::andBits(high, second.template hits<kSingle1>(at + kWidth));
        }
        if (Ops::kBitsPerByte * 2 * kWidth <= 64) {
            const uint64_t candidates = Ops::mask(low) | Ops::mask(high) << (Ops::kBitsPerByte * kWidth);
            if (candidates != 0) {
                if (const unsigned char* place = checkCandidates<Ops::kBitsPerByte>(plan, at, candidates, end)) {
                    return place;
                }
            }
            continue;
        }
        const uint64_t lowCandidates = Ops::mask(low);
        if (lowCandidates != 0) {
            if (const unsigned char* place = checkCandidates<Ops::kBitsPerByte>(plan, at, lowCandidates, end)) {
                return place;
            }
        }
        const uint64_t highCandidates = Ops::mask(high);
        if (highCandidates != 0) {
            if (const unsigned char* place = checkCandidates<Ops::kBitsPerByte>(plan, at + kWidth, highCandidates,
                                                                                end)) {
                return place;
            }
        }
    }
    return checkEachPlace(plan, at, end);
}

// Any number of needles: the candidates of all, one vector a step.
template <class Ops>
const unsigned char* scanMany(const NeedlePlan& plan, const unsigned char* at, const unsigned char* end)
{
    constexpr size_t kWidth = Ops::kWidth;
    const size_t count = plan.count;
    // Each needle's probes; a needle with one probe tests it twice.
    VectorProbe<Ops> probes[NeedlePlan::kMaxNeedles * 2];
    for (size_t k = 0; k < count; ++k) {
        probes[2 * k] = VectorProbe<Ops>(plan.probes[k][0]);
        probes[2 * k + 1] = VectorProbe<Ops>(plan.probes[k][plan.probeCount[k] - 1]);
    }
    const size_t reach = plan.reach + kWidth;
    for (; static_cast<size_t>(end - at) >= reach; at += kWidth) {
        typename Ops::Vector any = Ops::andBits(probes[0].hits(at), probes[1].hits(at));
        for (size_t k = 1; k < count; ++k) {
            any = Ops::orBits(any, Ops::andBits(probes[2 * k].hits(at), probes[2 * k + 1].hits(at)));
        }
        const uint64_t candidates = Ops::mask(any);
        if (candidates != 0) {
            if (const unsigned char* place = checkCandidates<Ops::kBitsPerByte>(plan, at, candidates, end)) {
                return place;
            }
        }
    }
    return checkEachPlace(plan, at, end);
}

template <class Ops>
const unsigned char* scanNeedles(const NeedlePlan& plan, const unsigned char* begin, const unsigned char* end)
{
    if (begin == nullptr) {
        return end;  // no text (the loads below read at begin)
    }
    if (plan.count != 1) {
        return scanMany<Ops>(plan, begin, end);
    }
    const bool single0 = plan.probes[0][0].single;
    if (plan.probeCount[0] == 1) {
        return single0 ? scanOne<Ops, 1, true, true>(plan, begin, end)
                       : scanOne<Ops, 1, false, false>(plan, begin, end);
    }
    const bool single1 = plan.probes[0][1].single;
    if (single0) {
        return single1 ? scanOne<Ops, 2, true, true>(plan, begin, end) : scanOne<Ops, 2, true, false>(plan, begin, end);
    }
    return single1 ? scanOne<Ops, 2, false, true>(plan, begin, end) : scanOne<Ops, 2, false, false>(plan, begin, end);
}

}  // namespace
}  // namespace qx::tool
