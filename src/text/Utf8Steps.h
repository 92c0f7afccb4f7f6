// Single steps through UTF-8 bytes with ICU's own decoding, at any offset of a
// string of any size. U8_NEXT and U8_FWD_1 take size_t offsets as they are;
// U8_PREV works on 32-bit offsets and never looks more than three bytes before
// the byte it starts from, so it runs on a window of the last four bytes and
// gives what it would give from offset 0.
#pragma once

#include <unicode/utf8.h>

#include <cstddef>

namespace qx {

// The code point at `i` (-1 for an ill-formed unit); `i` moves behind it.
inline UChar32 nextChar(const char* text, size_t& i, size_t length)
{
    UChar32 c;
    U8_NEXT(text, i, length, c);
    return c;
}

// The code point before `i` (i > 0; -1 for an ill-formed unit); `i` moves to
// its first byte.
inline UChar32 previousChar(const char* text, size_t& i)
{
    const size_t base = i > 4 ? i - 4 : 0;
    int32_t j = static_cast<int32_t>(i - base);
    UChar32 c;
    U8_PREV(text + base, 0, j, c);
    i = base + static_cast<size_t>(j);
    return c;
}

// Moves `i` behind the code point or ill-formed unit that starts there.
inline void forwardOneChar(const char* text, size_t& i, size_t length)
{
    U8_FWD_1(text, i, length);
}

}  // namespace qx
