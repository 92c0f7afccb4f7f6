// The thread's converters beyond GetConverter.
#pragma once

#include <unicode/ucnv.h>

namespace qx {

// The thread's UTF-8 converter, from the same cache as GetConverter's (so it
// is closed at thread exit with the others) and held apart from its memo of
// the last name; null when ICU cannot open one. A caller resets it before use.
UConverter* threadUtf8Converter();

}  // namespace qx
