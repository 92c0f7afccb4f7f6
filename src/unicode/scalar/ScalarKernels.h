// The scalar level's kernels that the other levels' tables take as they are:
// the character loops without room checks, which no vector block speeds up
// on text of other scripts.
#pragma once

#include "unicode/Kernels.h"

namespace qx {

Converted scalarWidenUtf8Unchecked(const char* text, size_t length, UChar* dest);
Converted scalarEncodeUtf16Unchecked(const UChar* units, size_t count, char* dest);

}  // namespace qx
