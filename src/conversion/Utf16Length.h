// The length of zero-terminated UTF-16 text.
#pragma once

#include "frame/SimdLevel.h"

#include <unicode/umachine.h>

#include <cstddef>

namespace qx {

// Code units before the first zero unit. Every level gives the same answer.
size_t utf16Length(const UChar* units);
size_t utf16Length(const UChar* units, SimdLevel level);
size_t utf16LengthReference(const UChar* units);

}  // namespace qx
