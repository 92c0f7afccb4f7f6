// The scalar level: blocks of 64-bit words (unicode/AsciiWords.h), for
// processors without a vector level of their own, and forced with
// QX_SIMD=scalar on any processor.
#include "unicode/scalar/ScalarKernels.h"

#include "unicode/AsciiWords.h"
#include "unicode/generic/AlignedScan.h"
#include "unicode/generic/Encoding.h"
#include "unicode/generic/Validation.h"
#include "unicode/generic/Widening.h"

namespace qx {

namespace scalar {
namespace {

// The length is not known beforehand, so bytes are read one at a time and nothing behind the
// stopping byte is touched. The second member tells a terminator from a byte of 0x80 or above:
// "ab" followed by C3 gives {2, false}.
QX_KERNEL AsciiRun asciiRunOfString(const char* text)
{
    size_t i = 0;
    while (text[i] != 0 && static_cast<unsigned char>(text[i]) < 0x80) {
        ++i;
    }
    return {i, text[i] == 0};
}

QX_KERNEL size_t countLeadBytes(const char* text, size_t length)
{
    size_t count = 0;
    size_t i = 0;
    for (; length - i >= sizeof(uint64_t); i += sizeof(uint64_t)) {
        // The shift puts each byte's bit 6 under its bit 7; bits that cross into a neighbouring
        // byte land in its bit 0, which the mask drops. C3 A9 and six ASCII bytes leave one bit
        // set, so 7 is added.
        const uint64_t word = loadWord(text + i);
        // A continuation byte has its top bits 10.
        const uint64_t continuation = word & ~(word << 1) & kHighBits;
        count += sizeof word - static_cast<size_t>(__builtin_popcountll(continuation));
    }
    for (; i < length; ++i) {
        count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

inline size_t wordSkip(const char* text, size_t i, size_t length)
{
    // The length test comes first so that no word is read past the end. Returning `i` unchanged
    // makes validFrom take one character itself.
    return length - i >= sizeof(uint64_t) && isAsciiWord(text + i) ? i + sizeof(uint64_t) : i;
}

QX_KERNEL size_t validUtf8Prefix(const char* text, size_t length)
{
    return validFrom(text, 0, length, wordSkip);
}

template <bool HandOver, class Unit>
QX_KERNEL Converted widen(const char* text, size_t length, Unit* dest, size_t capacity)
{
    // With fewer than eight bytes or units of room the step reports width 0, and widenWith goes on
    // one character at a time.
    return widenWith<HandOver>(text, length, dest, capacity,
                               [](const char* from, Unit* to, size_t room) { return wordWidenStep(from, to, room); });
}

QX_KERNEL size_t utf16Length(const UChar* units)
{
    return unitsBeforeZero(units);
}

QX_KERNEL Utf16Extent utf16Extent(const UChar* units)
{
    return {unitsBeforeZero(units), asciiUnitsBeforeZero(units)};
}

template <bool HandOver>
QX_KERNEL Converted encodeUtf16(const UChar* units, size_t count, char* dest, size_t capacity)
{
    return encodeUtf16With<HandOver>(units, count, dest, capacity, scalarEncodeStep);
}

QX_KERNEL size_t utf8LengthOfUtf16(const UChar* units, size_t count)
{
    size_t length = 0;
    // No increment here: utf8LengthOfNext moves `i` past what it counted.
    for (size_t i = 0; i < count;) {
        length += utf8LengthOfNext(units, i, count);
    }
    return length;
}

QX_KERNEL void narrowAscii(const UChar* units, size_t count, char* dest)
{
    for (size_t i = 0; i < count; ++i) {
        // Only the low byte is kept, so the units must be ASCII: U+0141 would become 0x41.
        dest[i] = static_cast<char>(units[i]);
    }
}

inline bool asciiPoints(const UChar32* points)
{
    // One test serves all four: a bit above the low seven in any point survives the OR, and a
    // negative point becomes a large unsigned value.
    return static_cast<uint32_t>(points[0] | points[1] | points[2] | points[3]) < 0x80;
}

inline bool encodeAsciiPoints(const UChar32* points, char* dest)
{
    // Tested before the first store, so a refused block leaves `dest` untouched.
    if (!asciiPoints(points)) {
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        dest[k] = static_cast<char>(points[k]);
    }
    return true;
}

QX_KERNEL size_t encodeUtf32(const UChar32* points, size_t count, char* dest)
{
    return encodeUtf32With(points, count, dest, 4, encodeAsciiPoints);
}

QX_KERNEL size_t utf8LengthOfUtf32(const UChar32* points, size_t count)
{
    return lengthOfUtf32With(points, count, 4, asciiPoints);
}

}  // namespace
}  // namespace scalar

// Outside the inner namespace because the NEON table uses it too. `dest` needs room for one unit
// per byte.
QX_KERNEL Converted scalarWidenUtf8Unchecked(const char* text, size_t length, UChar* dest)
{
    return widenUnchecked(text, length, dest);
}

QX_KERNEL Converted scalarEncodeUtf16Unchecked(const UChar* units, size_t count, char* dest)
{
    return encodeUnchecked(units, count, dest);
}

// A const object has internal linkage by default; this declaration makes the table visible to
// other source files.
extern const Kernels kScalarKernels;
// Entries are matched by position, and neighbours such as the two encodeUtf16 forms share a type,
// so a swap would still compile.
const Kernels kScalarKernels = {
    SimdLevel::Scalar,
    "scalar",
    scalar::asciiRunOfString,
    scalar::countLeadBytes,
    scalar::validUtf8Prefix,
    scalar::widen<false, UChar>,
    scalar::widen<false, UChar32>,
    scalar::widen<true, UChar>,
    scalarWidenUtf8Unchecked,
    scalar::utf16Length,
    scalar::utf16Extent,
    scalar::encodeUtf16<false>,
    scalar::encodeUtf16<true>,
    scalarEncodeUtf16Unchecked,
    scalarEncodeUtf16Unchecked,
    scalar::utf8LengthOfUtf16,
    scalar::narrowAscii,
    scalar::encodeUtf32,
    scalar::utf8LengthOfUtf32,
};

}  // namespace qx
