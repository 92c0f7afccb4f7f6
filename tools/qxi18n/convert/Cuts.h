// Where the input of convert may be cut into pieces that convert on their
// own, each with converters reset at its start.
#pragma once

#include <unicode/ucnv.h>

#include <cstddef>

namespace qx::tool {

// Encodings without state between characters, whose character boundaries
// characterStart finds: their input converts in independent pieces.
bool parallelSource(UConverterType type);
// Targets that a piece may start writing with a reset converter.
bool parallelTarget(UConverterType type);

// The last place at or before `at` where a piece of input in an encoding of
// this type may start with the converter's state reset; 0 when there is none
// near. Only the types that parallelSource accepts are asked.
size_t characterStart(UConverterType type, const char* data, size_t at);

}  // namespace qx::tool
