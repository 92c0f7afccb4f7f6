// Slow, obviously-right answers for every Unicode kernel of the library
// (src/unicode/Kernels.h), written from the definitions of the encoding forms
// (Unicode chapter 3: table 3-7 for well-formed UTF-8, D91 for UTF-16) and
// not from the library's code or ICU's macros. The tests and the fuzz targets
// compare every level of every kernel with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qxref {

struct Taken {
    size_t read;
    size_t written;
};

// The offset of the first ill-formed sequence of the `length` bytes, or `length`.
size_t validUtf8Prefix(const char* text, size_t length);

// The bytes that are not continuation bytes (80..BF).
size_t countLeadBytes(const char* text, size_t length);

// The ASCII bytes at the start of zero-terminated text, and whether the zero
// byte ends them.
struct AsciiRun {
    size_t length;
    bool terminated;
};
AsciiRun asciiRunOfString(const char* text);

// UTF-8 to UTF-16 or UTF-32 into `dest` (room for `capacity` elements), up to
// the first ill-formed sequence or the first character that does not fit.
Taken widenUtf8(const char* text, size_t length, char16_t* dest, size_t capacity);
Taken widenUtf8(const char* text, size_t length, int32_t* dest, size_t capacity);

// Units before the first zero unit, and the ASCII ones at their start.
size_t utf16Length(const char16_t* units);
size_t utf16AsciiStart(const char16_t* units);

// UTF-16 to UTF-8 into `dest` (room for `capacity` bytes), up to the first
// unpaired surrogate or the first character that does not fit.
Taken encodeUtf16(const char16_t* units, size_t count, char* dest, size_t capacity);

// The UTF-8 length of UTF-16 units, an unpaired surrogate counted as U+FFFD.
size_t utf8LengthOfUtf16(const char16_t* units, size_t count);

// UTF-32 to UTF-8 with U+FFFD for every value that is not a scalar value;
// the text and its length.
std::string encodeUtf32(const int32_t* points, size_t count);

// UTF-8 in its original definition (sequences of up to six bytes, each the
// shortest form of its value, no test of the value's range), as the format
// engine checks its text fields.
bool isOldUtf8(const std::string& text);

}  // namespace qxref
