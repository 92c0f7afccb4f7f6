// number2string: decimal digits two at a time from a table of the pairs
// "00" to "99".
#include <qxi18n/output.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the pairs of `value`, least significant first, backwards from `end`;
// returns the first written byte. The most significant pair shows one digit
// when it is below 10.
template <class Unsigned>
char* writePairs(Unsigned value, char* end)
{
    while (value >= 100) {
        const unsigned pair = static_cast<unsigned>(value % 100);
        value /= 100;
        end -= 2;
        memcpy(end, kPairs + 2 * pair, 2);
    }
    if (value >= 10) {
        end -= 2;
        memcpy(end, kPairs + 2 * value, 2);
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

}  // namespace

void number2string(unsigned long long value, char* out)
{
    char digits[20];
    char* const end = digits + sizeof digits;
    char* first = value <= UINT32_MAX ? writePairs(static_cast<uint32_t>(value), end) : writePairs(value, end);
    const size_t length = static_cast<size_t>(end - first);
    memcpy(out, first, length);
    out[length] = '\0';
}
