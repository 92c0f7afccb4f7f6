// The Unicode scalar values: every code point but the surrogates. Only they
// have a UTF-8 or UTF-32 form; everything else a caller passes as a code point
// is replaced or dropped by the operation that meets it.
#pragma once

#include <unicode/utf16.h>

#include <cstdint>

namespace qx {

// True for U+0000..U+D7FF and U+E000..U+10FFFF.
constexpr bool isScalarValue(int32_t c)
{
    return c >= 0 && c <= 0x10FFFF && !U_IS_SURROGATE(c);
}

}  // namespace qx
