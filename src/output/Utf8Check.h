// The well-formedness test of text fields that carry a width or a precision:
// UTF-8 in its original definition with sequences of up to six bytes, without
// checks for surrogates or values above U+10FFFF.
#pragma once

#include <cstddef>

namespace qx {

bool isWellFormedUtf8(const char* text, size_t length);

}  // namespace qx
