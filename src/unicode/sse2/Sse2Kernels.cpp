// The SSE2 level: 16-byte vectors, on every x86-64 processor.
#if defined(__x86_64__)

#include "unicode/scalar/ScalarKernels.h"
#include "unicode/sse2/Sse2Steps.h"

namespace qx {

namespace sse2 {
namespace {

// The text comes without a length, so blocks are loaded at 16-byte boundaries: such a block lies
// within one page, and the bytes after the terminator in it can be read without a fault.
QX_KERNEL QX_UNWATCHED AsciiRun asciiRunOfString(const char* text)
{
    return alignedAsciiRun<Sse2AsciiStops>(text);
}

template <bool HandOver, class Unit>
QX_KERNEL Converted widen(const char* text, size_t length, Unit* dest, size_t capacity)
{
    // The type of `to` selects the sse2WidenBlock overload inside sse2WidenStep, so this one body
    // serves UTF-16 and UTF-32 output.
    return widenWith<HandOver>(text, length, dest, capacity,
                               [](const char* from, Unit* to, size_t room) { return sse2WidenStep(from, to, room); });
}

QX_KERNEL QX_UNWATCHED size_t utf16Length(const UChar* units)
{
    return alignedUnitSearch<Sse2UnitStops<false>>(units, unitsBeforeZero);
}

QX_KERNEL QX_UNWATCHED Utf16Extent utf16Extent(const UChar* units)
{
    // The first stop set also marks non-ASCII units, the second marks the terminator alone, so the
    // two can give different positions in the same text.
    return alignedExtent<Sse2UnitStops<true>, Sse2UnitStops<false>>(units);
}

template <bool HandOver>
QX_KERNEL Converted encodeUtf16(const UChar* units, size_t count, char* dest, size_t capacity)
{
    return encodeUtf16With<HandOver>(units, count, dest, capacity, sse2EncodeStep);
}

// Eight signed 16-bit lanes, matching the block of 8 units that utf8LengthOfUtf16 passes to
// pairedLength.
typedef short Sse2Lanes __attribute__((vector_size(16)));

QX_KERNEL size_t utf8LengthOfUtf16(const UChar* units, size_t count)
{
    return pairedLength(units, count, 8,
                        [](const UChar* at, size_t blocks) { return savingsOf<Sse2Lanes>(at, blocks); });
}

// Precondition: each unit is below 0x80. Nothing is checked here, and other units come out as
// wrong bytes.
QX_KERNEL void narrowAscii(const UChar* units, size_t count, char* dest)
{
    sse2NarrowAscii(units, count, dest);
}

QX_KERNEL size_t encodeUtf32(const UChar32* points, size_t count, char* dest)
{
    // The 4 is the number of points that sse2EncodeAsciiPoints tests and writes at once, one
    // vector of 32-bit values.
    return encodeUtf32With(points, count, dest, 4, sse2EncodeAsciiPoints);
}

QX_KERNEL size_t utf8LengthOfUtf32(const UChar32* points, size_t count)
{
    return lengthOfUtf32With(points, count, 4, sse2AsciiPoints);
}

}  // namespace
}  // namespace sse2

// A const object at namespace scope has internal linkage by default; this declaration makes the
// table visible to other source files.
extern const Kernels kSse2Kernels;
// Entries are matched to the fields by position. Some neighbours have the same type, such as the
// two encodeUtf16 variants, so a swap would compile and pick the wrong kernel.
const Kernels kSse2Kernels = {
    SimdLevel::Sse2,
    "sse2",
    sse2::asciiRunOfString,
    sse2CountLeadBytes,
    sse2ValidUtf8Prefix,
    sse2::widen<false, UChar>,
    sse2::widen<false, UChar32>,
    sse2::widen<true, UChar>,
    scalarWidenUtf8Unchecked,
    sse2::utf16Length,
    sse2::utf16Extent,
    sse2::encodeUtf16<false>,
    sse2::encodeUtf16<true>,
    scalarEncodeUtf16Unchecked,
    scalarEncodeUtf16Unchecked,
    sse2::utf8LengthOfUtf16,
    sse2::narrowAscii,
    sse2::encodeUtf32,
    sse2::utf8LengthOfUtf32,
};

}  // namespace qx

#endif
