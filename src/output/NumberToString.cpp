// number2string: decimal digits two at a time (output/DecimalDigits.h),
// written straight into the caller's array once the digit count is known.
#include "output/DecimalDigits.h"

#include <qxi18n/output.h>

#include <cstdint>

namespace {

constexpr uint64_t kPowersOf10[20] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
                                      100000000000000000ULL,
                                      1000000000000000000ULL,
                                      10000000000000000000ULL};

// Decimal digits of a non-zero value: the bit length gives an estimate that is
// exact or one too small.
unsigned digitCount(uint64_t value)
{
    const unsigned bits = 64 - static_cast<unsigned>(__builtin_clzll(value));
    const unsigned estimate = (bits * 1233) >> 12;
    return estimate + (value >= kPowersOf10[estimate] ? 1 : 0);
}

}  // namespace

void number2string(unsigned long long value, char* out)
{
    if (value < 10) {
        out[0] = static_cast<char>('0' + value);
        out[1] = '\0';
        return;
    }
    const unsigned length = digitCount(value);
    out[length] = '\0';
    qx::writeDecimalBackwards64(value, out + length);
}
