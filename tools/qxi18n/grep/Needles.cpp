#include "grep/Needles.h"

#include <cmath>

namespace qx::tool {

namespace {

// -log2 of each byte's share of C sources and English text (measured on
// headers and documentation, rounded): a space is one byte in 8, 'e' one in
// 16, 'Q' one in 2^11. Bytes above 0x7F, rare there, are given the shares of
// text with some non-English words: continuation bytes 2^-10, lead bytes
// 2^-11, bytes that UTF-8 never uses 2^-20.
constexpr unsigned char kBits[256] = {
    20, 20, 20, 20, 20, 20, 20, 20, 20, 8,  5,  18, 18, 12, 20, 20,  // 00
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 10
    3,  13, 10, 8,  14, 14, 10, 10, 6,  6,  6,  9,  7,  7,  7,  7,   // 20
    7,  7,  8,  9,  9,  8,  9,  10, 9,  8,  8,  8,  9,  9,  9,  15,  // 30
    10, 7,  8,  7,  8,  6,  8,  8,  9,  7,  11, 9,  7,  8,  7,  7,   // 40
    7,  11, 7,  6,  6,  8,  9,  10, 8,  9,  12, 11, 11, 11, 17, 5,   // 50
    13, 5,  7,  5,  6,  4,  6,  7,  6,  5,  11, 7,  6,  6,  5,  5,   // 60
    6,  11, 5,  5,  4,  6,  8,  8,  8,  7,  10, 10, 11, 10, 14, 20,  // 70
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 80
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 90
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // A0
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // B0
    20, 20, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11,  // C0
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11,  // D0
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11,  // E0
    11, 11, 11, 11, 11, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // F0
};

}  // namespace

double byteSetBits(const ByteSet& set)
{
    // Each byte's share, 2^-kBits, computed once.
    static const struct Shares {
        Shares()
        {
            for (unsigned byte = 0; byte < 256; ++byte) {
                of[byte] = std::ldexp(1.0, -kBits[byte]);
            }
        }
        double of[256];
    } shares;
    double share = 0;
    for (unsigned word = 0; word < 4; ++word) {
        for (uint64_t bits = set.word(word); bits != 0; bits &= bits - 1) {
            share += shares.of[word * 64 + static_cast<unsigned>(__builtin_ctzll(bits))];
        }
    }
    return share <= 0 ? 32 : share >= 1 ? 0 : -std::log2(share);
}

}  // namespace qx::tool
