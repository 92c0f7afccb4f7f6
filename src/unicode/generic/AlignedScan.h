// The search glibc's strlen makes, for any mark: every load is an aligned
// block, the first one the block that holds the start. An aligned block never
// crosses into another page, so it is readable wherever a byte of the text is.
// Those loads may read bytes before the start and behind the end that belong
// to no object; they decide nothing, and the sanitizers are told not to watch
// them (QX_UNWATCHED, on every function the loads are inlined into).
#pragma once

#include "unicode/Kernels.h"

#include <cstddef>
#include <cstdint>

#define QX_UNWATCHED __attribute__((no_sanitize_address, no_sanitize_thread))

namespace qx {
namespace {  // NOLINT(cert-dcl59-cpp): one copy per level file (unicode/AsciiWords.h)

// The offset in bytes from `start` of the first byte that `Stops::of(block)`
// marks in an aligned block of `Stops::kWidth` bytes (a power of two up to
// 64): `Stops::kBits` bits a byte, the lowest first (x86's byte masks have
// one, NEON's narrowed compare results four), so kWidth * kBits <= 64. A
// marked byte must come.
template <class Stops>
QX_UNWATCHED inline size_t alignedScan(const void* start)
{
    constexpr uintptr_t kWidth = Stops::kWidth;
    constexpr unsigned kBits = Stops::kBits;
    const uintptr_t address = reinterpret_cast<uintptr_t>(start);
    const char* block = reinterpret_cast<const char*>(address & ~(kWidth - 1));
    const unsigned skipped = static_cast<unsigned>(address & (kWidth - 1));
    uint64_t mask = Stops::of(block) >> (skipped * kBits);
    size_t offset = 0;
    if (mask == 0) {
        offset = kWidth - skipped;
        for (block += kWidth; (mask = Stops::of(block)) == 0; block += kWidth) {
            offset += kWidth;
        }
    }
    return offset + static_cast<size_t>(__builtin_ctzll(mask)) / kBits;
}

// The ASCII run of zero-terminated text, up to the first byte `Stops` marks
// (a zero byte or one of 0x80 and above).
template <class Stops>
QX_UNWATCHED inline AsciiRun alignedAsciiRun(const char* text)
{
    const size_t length = alignedScan<Stops>(text);
    return {length, text[length] == 0};
}

// The first unit from `units` that `Stops` marks (both bytes of a unit are
// marked).
// Units at odd addresses never line up with a block: `scalar` takes them.
template <class Stops, class Scalar>
QX_UNWATCHED inline size_t alignedUnitSearch(const UChar* units, Scalar&& scalar)
{
    if ((reinterpret_cast<uintptr_t>(units) & 1) != 0) {
        return scalar(units);
    }
    return alignedScan<Stops>(units) / 2;
}

inline size_t unitsBeforeZero(const UChar* units)
{
    size_t i = 0;
    while (units[i] != 0) {
        ++i;
    }
    return i;
}

inline size_t asciiUnitsBeforeZero(const UChar* units)
{
    size_t i = 0;
    while (units[i] != 0 && units[i] < 0x80) {
        ++i;
    }
    return i;
}

// The ASCII start and the terminator in one pass over aligned blocks: the
// search for the terminator goes on from the block where the ASCII start
// ended, so that short text is searched in one block or two. Units at odd
// addresses take the scalar loops.
template <class AsciiStops, class ZeroStops>
QX_UNWATCHED inline Utf16Extent alignedExtent(const UChar* units)
{
    constexpr uintptr_t kWidth = ZeroStops::kWidth;
    constexpr unsigned kBits = ZeroStops::kBits;
    const uintptr_t address = reinterpret_cast<uintptr_t>(units);
    if ((address & 1) != 0) {
        return {unitsBeforeZero(units), asciiUnitsBeforeZero(units)};
    }
    const char* block = reinterpret_cast<const char*>(address & ~(kWidth - 1));
    const unsigned skipped = static_cast<unsigned>(address & (kWidth - 1));
    // The bytes from `units` to the current block.
    size_t base = 0;
    uint64_t stops = AsciiStops::of(block) >> (skipped * kBits);
    if (stops == 0) {
        base = kWidth - skipped;
        for (block += kWidth; (stops = AsciiStops::of(block)) == 0; block += kWidth) {
            base += kWidth;
        }
    }
    const size_t ascii = base + static_cast<size_t>(__builtin_ctzll(stops)) / kBits;
    // The zero marks of the block where the ASCII start ended (the same block,
    // just loaded), from the end of the ASCII start on.
    const unsigned from = static_cast<unsigned>(ascii - base);
    uint64_t zeros = (ZeroStops::of(block) >> ((base == 0 ? skipped : 0) * kBits)) >> (from * kBits);
    if (zeros != 0) {
        return {(ascii + static_cast<size_t>(__builtin_ctzll(zeros)) / kBits) / 2, ascii / 2};
    }
    base += base == 0 ? kWidth - skipped : kWidth;
    for (block += kWidth; (zeros = ZeroStops::of(block)) == 0; block += kWidth) {
        base += kWidth;
    }
    return {(base + static_cast<size_t>(__builtin_ctzll(zeros)) / kBits) / 2, ascii / 2};
}

}  // namespace
}  // namespace qx
