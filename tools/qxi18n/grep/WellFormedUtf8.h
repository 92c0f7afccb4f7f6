// Whether a line is well-formed UTF-8, as CQxUTF8CharIterator decodes it
// (no overlong forms, no surrogates, nothing above U+10FFFF): grep prints
// only the lines that are. A scalar form, which passes over ASCII a word at
// a time, and an AVX2 form (WellFormedUtf8Avx2.cpp, built with -mavx2),
// which classifies 32 bytes at a time by table look-ups; both give the same
// answer for any bytes.
#pragma once

#include <cstddef>

namespace qx::tool {

// The length of the well-formed character at `at` of the `size` bytes at
// `text` (1 to 4); 0 when the bytes there are ill-formed, with `cut` set
// when they begin a character that the end of the bytes cuts.
size_t wellFormedLength(const unsigned char* text, size_t at, size_t size, bool& cut);

// The form the processor runs best (NeedleScan::chosenLevel), chosen once.
bool isWellFormedUtf8(const char* data, size_t size);

// The forms: the scalar one everywhere, the AVX2 one only where the processor
// has AVX2 (x86-64; elsewhere it is the scalar one). The header declares no
// inline function, so that the AVX2 form's file, built for AVX2, defines none
// that other files use.
bool isWellFormedUtf8Avx2(const char* data, size_t size);
bool isWellFormedUtf8Scalar(const char* data, size_t size);

}  // namespace qx::tool
