// The number of bytes of UTF-8 text that are not continuation bytes (80..BF):
// in well-formed text, its number of code points.
#pragma once

#include "frame/SimdLevel.h"

#include <cstddef>

namespace qx {

size_t countLeadBytes(const char* text, size_t length);
size_t countLeadBytes(const char* text, size_t length, SimdLevel level);
size_t countLeadBytesReference(const char* text, size_t length);

}  // namespace qx
