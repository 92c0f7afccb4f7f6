// The search glibc's strlen makes, for any mark: every load is an aligned
// block, the first one the block that holds the start. An aligned block never
// crosses into another page, so it is readable wherever a byte of the text is.
// Those loads may read bytes before the start and behind the end that belong
// to no object; they decide nothing, and the sanitizers are told not to watch
// them (QX_UNWATCHED, on every function the loads are inlined into).
#pragma once

#include <cstddef>
#include <cstdint>

#define QX_UNWATCHED __attribute__((no_sanitize_address, no_sanitize_thread))

namespace qx {

// The offset in bytes from `start` of the first byte that `Stops::of(block)`
// marks (bit k for byte k of an aligned block of `Stops::kWidth` bytes, a
// power of two up to 64); a marked byte must come.
template <class Stops>
QX_UNWATCHED inline size_t alignedScan(const void* start)
{
    constexpr uintptr_t kWidth = Stops::kWidth;
    const uintptr_t address = reinterpret_cast<uintptr_t>(start);
    const char* block = reinterpret_cast<const char*>(address & ~(kWidth - 1));
    const unsigned skipped = static_cast<unsigned>(address & (kWidth - 1));
    uint64_t mask = Stops::of(block) >> skipped;
    size_t offset = 0;
    if (mask == 0) {
        offset = kWidth - skipped;
        for (block += kWidth; (mask = Stops::of(block)) == 0; block += kWidth) {
            offset += kWidth;
        }
    }
    return offset + static_cast<size_t>(__builtin_ctzll(mask));
}

}  // namespace qx
