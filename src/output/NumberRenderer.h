// The number renderer behind safePrintNumber, inline so that the engine's two
// instances render without a call across the library.
#pragma once

#include "output/DecimalDigits.h"
#include "output/Sink.h"

namespace qx {

// The digits of `magnitude` in `base` (2 to 16) from `alphabet`, backwards
// from `end`; returns where they start. Base 10 goes two digits a step and the
// powers of two by shifts, so that only the other bases divide.
inline char* writeDigitsBackwards(unsigned long long magnitude, int base, const char* alphabet, char* end)
{
    if (base == 10) {
        return writeDecimalBackwards64(magnitude, end);
    }
    if ((base & (base - 1)) == 0) {
        const unsigned shift = static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(base)));
        const unsigned long long mask = static_cast<unsigned long long>(base) - 1;
        do {
            *--end = alphabet[magnitude & mask];
            magnitude >>= shift;
        } while (magnitude != 0);
        return end;
    }
    const unsigned long long radix = static_cast<unsigned long long>(base);
    do {
        *--end = alphabet[magnitude % radix];
        magnitude /= radix;
    } while (magnitude != 0);
    return end;
}

template <class Sink>
inline bool renderNumber(Sink& sink, long long value, int base, int width, int precision, int flags)
{
    if (base < 2 || base > 16) {
        return false;
    }
    const char* alphabet = (flags & QX_FMT_UPPER) != 0 ? "0123456789ABCDEF" : "0123456789abcdef";
    // Widths are adjusted in 64 bits: a width near INT_MIN must not overflow.
    long long room = width;
    char sign = '\0';
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if ((flags & QX_FMT_SIGNED) != 0) {
        if (value < 0) {
            sign = '-';
            magnitude = 0ULL - magnitude;
        } else if ((flags & QX_FMT_PLUS) != 0) {
            sign = '+';
        } else if ((flags & QX_FMT_SPACE) != 0) {
            sign = ' ';
        }
        if (sign != '\0') {
            --room;
        }
    }
    const char* prefix = "";
    size_t prefixLength = 0;
    if ((flags & QX_FMT_ALT) != 0) {
        if (base == 16) {
            prefix = (flags & QX_FMT_UPPER) != 0 ? "0X" : "0x";
            prefixLength = 2;
        } else if (base == 2) {
            prefix = "0b";
            prefixLength = 2;
        } else if (base == 8) {
            prefix = "0";
            prefixLength = 1;
        }
        room -= static_cast<long long>(prefixLength);
    }
    char digits[64];
    char* const first = writeDigitsBackwards(magnitude, base, alphabet, digits + sizeof digits);
    const long long digitCount = digits + sizeof digits - first;
    const long long total = precision > digitCount ? precision : digitCount;
    const long long pad = room - total;
    const bool left = (flags & QX_FMT_LEFT) != 0;
    const bool zeros = !left && (flags & QX_FMT_ZERO) != 0;
    if (pad > 0 && !left && !zeros) {
        sinkFill(sink, ' ', static_cast<size_t>(pad));
    }
    if (sign != '\0') {
        sinkPut(sink, sign);
    }
    // One or two bytes, put one at a time: through a write, GCC's bounds
    // check (with the sanitizers) follows the literal into word moves that
    // never run for so few bytes, and fails the build.
    for (size_t k = 0; k < prefixLength; ++k) {
        sinkPut(sink, prefix[k]);
    }
    if (pad > 0 && zeros) {
        sinkFill(sink, '0', static_cast<size_t>(pad));
    }
    if (total > digitCount) {
        sinkFill(sink, '0', static_cast<size_t>(total - digitCount));
    }
    sinkWrite(sink, first, static_cast<size_t>(digitCount));
    if (pad > 0 && left) {
        sinkFill(sink, ' ', static_cast<size_t>(pad));
    }
    return true;
}

}  // namespace qx
