// The thread's converters beyond GetConverter.
#pragma once

#include <unicode/ucnv.h>

namespace qx {

// The thread's own UTF-8 converter that stops at the first ill-formed
// sequence (its to-Unicode callback is UCNV_TO_U_CALLBACK_STOP), apart from
// every converter GetConverter hands out and closed at thread exit with them;
// null when ICU cannot open one or the thread has no converter cache yet (then
// nothing would close it). A caller resets it before use.
UConverter* threadStrictUtf8Converter();

}  // namespace qx
