// The Unicode kernels: the scans and conversions between UTF-8, UTF-16 and
// UTF-32 that the conversion and text subsystems run on every call. Each
// instruction-set level has one table of them, filled in that level's own
// file (unicode/<level>/), which is compiled with the level's target flags.
// The table in use is chosen once, on first use: the richest level this
// processor runs, or the one the environment variable QX_SIMD names
// (scalar, sse2, avx2 or neon) when the processor runs that one.
//
// Every level gives the same results; the slow references the tests and
// fuzzers compare them with live outside the library (tests/reference/).
#pragma once

#include <unicode/umachine.h>

#include <atomic>
#include <cstddef>

// The NEON level needs a little-endian aarch64 processor.
#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define QX_NEON_KERNELS 1
#else
#define QX_NEON_KERNELS 0
#endif

namespace qx {

enum class SimdLevel { Scalar, Sse2, Avx2, Neon };

// What a conversion step took of its input and wrote to its output.
struct Converted {
    size_t read;     // input elements taken, always a character boundary
    size_t written;  // output elements written
};

// The ASCII bytes at the start of zero-terminated text, and whether they run
// up to its terminator (else the byte after them is not ASCII).
struct AsciiRun {
    size_t length;
    bool terminated;
};

// The code units of zero-terminated UTF-16 before its zero unit and, of them,
// the ASCII ones at the start (up to the first unit of U+0080 and above).
struct Utf16Extent {
    size_t length;
    size_t ascii;
};

// UTF-8 is well-formed by the rules of ICU's U8_NEXT (and of PCRE2's UTF
// check): shortest forms only, no surrogates, nothing above U+10FFFF, and a
// sequence cut off by the end of the text is ill-formed. An unpaired surrogate
// in UTF-16, and a surrogate, a negative value or one above U+10FFFF in
// UTF-32, stands for U+FFFD (EF BF BD) in UTF-8, as in ICU's conversions.
// No kernel writes a terminator.
struct Kernels {
    SimdLevel level;
    const char* name;

    // The ASCII start of zero-terminated text, found in one pass with its end.
    AsciiRun (*asciiRunOfString)(const char* text);
    // The bytes that are not continuation bytes (80..BF): in well-formed text,
    // the number of code points.
    size_t (*countLeadBytes)(const char* text, size_t length);
    // The length of the longest well-formed prefix: the offset of the first
    // ill-formed sequence, or `length`.
    size_t (*validUtf8Prefix)(const char* text, size_t length);

    // UTF-8 into `dest` (room for `capacity` elements) up to, not including,
    // the first ill-formed sequence or the first character that does not fit.
    Converted (*widenUtf8)(const char* text, size_t length, UChar* dest, size_t capacity);
    Converted (*widenUtf8ToUtf32)(const char* text, size_t length, UChar32* dest, size_t capacity);
    // The same into UTF-16, except that it may also stop before a block in
    // which fewer than half the bytes are ASCII, when kHandOverLeast bytes or
    // more are left, where the caller's loop for other scripts takes over. It
    // takes a prefix of what widenUtf8 takes.
    Converted (*widenUtf8MostlyAscii)(const char* text, size_t length, UChar* dest, size_t capacity);
    // The same as widenUtf8 into `dest`, which has room for one unit a byte,
    // so that no character's room is checked.
    Converted (*widenUtf8Unchecked)(const char* text, size_t length, UChar* dest);

    // The code units of zero-terminated UTF-16 before its zero unit.
    size_t (*utf16Length)(const UChar* units);
    // The same and its ASCII start, in one pass.
    Utf16Extent (*utf16Extent)(const UChar* units);
    // UTF-16 into `dest` (room for `capacity` bytes) up to, not including, the
    // first unpaired surrogate or the first character that does not fit.
    Converted (*encodeUtf16)(const UChar* units, size_t count, char* dest, size_t capacity);
    // The same, except that it may also stop at a character boundary where a
    // unit of U+0800 or above comes within eight units that no vector block
    // takes, when kHandOverLeast units or more are left. It takes a prefix of
    // what encodeUtf16 takes.
    Converted (*encodeUtf16MostlyAscii)(const UChar* units, size_t count, char* dest, size_t capacity);
    // The same as encodeUtf16 into `dest`, which has room for three bytes a
    // unit, so that no character's room is checked.
    Converted (*encodeUtf16Unchecked)(const UChar* units, size_t count, char* dest);
    // The same for short text (fewer than kHandOverLeast units), into `dest`,
    // which has room for three bytes a unit and kShortSlack more: a vector
    // level may store whole vectors beyond what it writes.
    Converted (*encodeShortUtf16Unchecked)(const UChar* units, size_t count, char* dest);
    // The UTF-8 length of `count` UTF-16 units.
    size_t (*utf8LengthOfUtf16)(const UChar* units, size_t count);
    // The `count` units at `units`, all of them ASCII, as bytes into `dest`.
    void (*narrowAscii)(const UChar* units, size_t count, char* dest);

    // All `count` code points into `dest`, which has room for their UTF-8
    // length; returns the bytes written.
    size_t (*encodeUtf32)(const UChar32* points, size_t count, char* dest);
    // The UTF-8 length of `count` code points.
    size_t (*utf8LengthOfUtf32)(const UChar32* points, size_t count);
};

// On every kernel a level's file puts in its table: the shared loop and the
// level's block steps compile into one function of that level's code, which
// starts on a 32-byte boundary, so that its loops lie in the processor's
// fetch blocks as its own code places them, whatever code the linker puts
// before it.
#define QX_KERNEL __attribute__((flatten, aligned(32)))

// Below this many elements left, a hand-over to another loop costs more than
// that loop saves, so the kernels that hand over keep going.
constexpr size_t kHandOverLeast = 64;

// The room beyond three bytes a unit that encodeShortUtf16Unchecked needs.
constexpr size_t kShortSlack = 32;

namespace detail {
extern std::atomic<const Kernels*> gChosenKernels;
const Kernels& chooseKernels();
}  // namespace detail

// The table in use, chosen on the first call (one load after that).
inline const Kernels& kernels()
{
    const Kernels* chosen = detail::gChosenKernels.load(std::memory_order_acquire);
    return chosen != nullptr ? *chosen : detail::chooseKernels();
}

// The table of `level`, or null where this build or processor has none (for
// the tests and fuzzers, which run every level there is).
const Kernels* kernelsAt(SimdLevel level);

// The calls the subsystems make, through the table in use.
inline AsciiRun asciiRunOfString(const char* text)
{
    return kernels().asciiRunOfString(text);
}

inline size_t countLeadBytes(const char* text, size_t length)
{
    return kernels().countLeadBytes(text, length);
}

inline size_t validUtf8Prefix(const char* text, size_t length)
{
    return kernels().validUtf8Prefix(text, length);
}

inline bool isValidUtf8(const char* text, size_t length)
{
    return validUtf8Prefix(text, length) == length;
}

inline Converted widenUtf8(const char* text, size_t length, UChar* dest, size_t capacity)
{
    return kernels().widenUtf8(text, length, dest, capacity);
}

inline Converted widenUtf8(const char* text, size_t length, UChar32* dest, size_t capacity)
{
    return kernels().widenUtf8ToUtf32(text, length, dest, capacity);
}

inline Converted widenUtf8MostlyAscii(const char* text, size_t length, UChar* dest, size_t capacity)
{
    return kernels().widenUtf8MostlyAscii(text, length, dest, capacity);
}

inline Converted widenUtf8Unchecked(const char* text, size_t length, UChar* dest)
{
    return kernels().widenUtf8Unchecked(text, length, dest);
}

inline size_t utf16Length(const UChar* units)
{
    return kernels().utf16Length(units);
}

inline Utf16Extent utf16Extent(const UChar* units)
{
    return kernels().utf16Extent(units);
}

inline Converted encodeUtf16AsUtf8(const UChar* units, size_t count, char* dest, size_t capacity)
{
    return kernels().encodeUtf16(units, count, dest, capacity);
}

inline Converted encodeUtf16AsUtf8MostlyAscii(const UChar* units, size_t count, char* dest, size_t capacity)
{
    return kernels().encodeUtf16MostlyAscii(units, count, dest, capacity);
}

inline Converted encodeUtf16AsUtf8Unchecked(const UChar* units, size_t count, char* dest)
{
    return kernels().encodeUtf16Unchecked(units, count, dest);
}

inline size_t utf8LengthOfUtf16(const UChar* units, size_t count)
{
    return kernels().utf8LengthOfUtf16(units, count);
}

inline void narrowAscii(const UChar* units, size_t count, char* dest)
{
    kernels().narrowAscii(units, count, dest);
}

inline size_t encodeUtf32AsUtf8(const UChar32* points, size_t count, char* dest)
{
    return kernels().encodeUtf32(points, count, dest);
}

inline size_t utf8LengthOfUtf32(const UChar32* points, size_t count)
{
    return kernels().utf8LengthOfUtf32(points, count);
}

}  // namespace qx
