// Decimal digits two at a time from a table of the pairs "00" to "99": the
// division by the constant 100 compiles to a multiplication, so a digit costs
// a few cycles instead of a hardware division's dozens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qx {

inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `value` backwards, ending just before `end`,
// and returns where they start ("0" for zero). The most significant pair
// shows one digit when it is below 10.
template <class Unsigned>
inline char* writeDecimalBackwards(Unsigned value, char* end)
{
    while (value >= 100) {
        const size_t pair = static_cast<size_t>(value % 100);
        value /= 100;
        end -= 2;
        memcpy(end, kDigitPairs + 2 * pair, 2);
    }
    if (value >= 10) {
        end -= 2;
        memcpy(end, kDigitPairs + 2 * value, 2);
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

// The same for any 64-bit value, in 32-bit arithmetic where the value fits.
inline char* writeDecimalBackwards64(uint64_t value, char* end)
{
    return value <= UINT32_MAX ? writeDecimalBackwards(static_cast<uint32_t>(value), end)
                               : writeDecimalBackwards(value, end);
}

}  // namespace qx
