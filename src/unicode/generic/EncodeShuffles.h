// The byte orders that pack UTF-16 units, made into their UTF-8 bytes a lane
// each, into their UTF-8 form with one byte shuffle, for the levels that
// encode such blocks at once (AVX2, NEON).
#pragma once

namespace qx {
namespace {  // NOLINT(cert-dcl59-cpp): one copy per level file (unicode/AsciiWords.h)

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

constexpr TwoByteShuffles kTwoByteShuffles;  // NOLINT(misc-definitions-in-headers)

// For each pair of masks of four units (the units of two bytes or more in
// the low nibble, those of three in the high one), the byte shuffle that
// packs their 32-bit lanes of one to three UTF-8 bytes, and the bytes packed.
struct BmpShuffles {
    alignas(16) unsigned char order[256][16];
    unsigned char length[256];

    constexpr BmpShuffles() : order(), length()
    {
        for (int key = 0; key < 256; ++key) {
            int at = 0;
            for (int lane = 0; lane < 4; ++lane) {
                const int bytes = 1 + (key >> lane & 1) + (key >> (lane + 4) & 1);
                for (int byte = 0; byte < bytes; ++byte) {
                    order[key][at++] = static_cast<unsigned char>(4 * lane + byte);
                }
            }
            length[key] = static_cast<unsigned char>(at);
            while (at < 16) {
                order[key][at++] = 0x80;
            }
        }
    }
};

constexpr BmpShuffles kBmpShuffles;  // NOLINT(misc-definitions-in-headers)

}  // namespace
}  // namespace qx
