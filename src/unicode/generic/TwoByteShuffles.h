// The byte order that packs eight UTF-16 units of one or two UTF-8 bytes each
// into their UTF-8 form with one byte shuffle, for the levels that encode
// such blocks at once (AVX2, NEON).
#pragma once

namespace qx {
namespace {

// For each mask of the units of a block of eight that take two bytes, the
// byte shuffle that keeps the first byte of every unit and the second of
// those: the units' byte pairs, packed without gaps.
struct TwoByteShuffles {
    alignas(16) unsigned char order[256][16];

    constexpr TwoByteShuffles() : order()
    {
        for (int mask = 0; mask < 256; ++mask) {
            int at = 0;
            for (int unit = 0; unit < 8; ++unit) {
                order[mask][at++] = static_cast<unsigned char>(2 * unit);
                if ((mask >> unit & 1) != 0) {
                    order[mask][at++] = static_cast<unsigned char>(2 * unit + 1);
                }
            }
            while (at < 16) {
                order[mask][at++] = 0x80;
            }
        }
    }
};

constexpr TwoByteShuffles kTwoByteShuffles;

}  // namespace
}  // namespace qx
