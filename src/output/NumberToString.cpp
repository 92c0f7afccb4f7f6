// number2string: decimal digits two at a time from a table of the pairs
// "00" to "99", written straight into the caller's array once the digit count
// is known.
#include <qxi18n/output.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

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

// Writes the pairs of `value`, least significant first, backwards from `end`.
// The most significant pair shows one digit when it is below 10.
template <class Unsigned>
void writePairs(Unsigned value, char* end)
{
    while (value >= 100) {
        const size_t pair = static_cast<size_t>(value % 100);
        value /= 100;
        end -= 2;
        memcpy(end, kPairs + 2 * pair, 2);
    }
    if (value >= 10) {
        memcpy(end - 2, kPairs + 2 * value, 2);
    } else {
        end[-1] = static_cast<char>('0' + value);
    }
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
    if (value <= UINT32_MAX) {
        writePairs(static_cast<uint32_t>(value), out + length);
    } else {
        writePairs(static_cast<uint64_t>(value), out + length);
    }
}
