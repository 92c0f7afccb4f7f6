// The scalar level's character loops without room checks, which other levels
// take as they are where their vectors do not pay: SSE2 and NEON for every
// text, AVX2 for short text and the ends of its blocks.
#pragma once

#include "unicode/Kernels.h"

namespace qx {

Converted scalarWidenUtf8Unchecked(const char* text, size_t length, UChar* dest);
Converted scalarEncodeUtf16Unchecked(const UChar* units, size_t count, char* dest);

}  // namespace qx
