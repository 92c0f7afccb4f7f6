// Conversions between UTF-8 and UTF-16 into a caller's buffer, in three
// stages: the vector kernel while the text is mostly ASCII, then the
// character loop without room checks where room is sure, and ICU's own
// conversion for the rest (from the first ill-formed sequence or unpaired
// surrogate, which ICU replaces by U+FFFD, or where room is short). The
// results, lengths and substitutions are those of ICU's conversions alone.
#pragma once

#include <unicode/umachine.h>

#include <cstddef>

namespace qx {

// Writes the UTF-16 form of the `bytes` bytes of UTF-8 at `utf8` into `dest`
// (terminated when room is left; each maximal ill-formed subpart becomes
// U+FFFD, as in u_strFromUTF8WithSub) and returns its full length even when
// it did not fit, or -1 on an ICU error.
int utf8ToUtf16(const char* utf8, size_t bytes, UChar* dest, int capacity);

// Writes the UTF-8 form of `units` UTF-16 code units into `dest` (terminated
// when room is left; an unpaired surrogate becomes U+FFFD, as in
// u_strToUTF8WithSub) and returns its full length even when it did not fit,
// or -1 on an ICU error. `terminated` says that a zero unit follows the
// `units` units (a negative `units` means that the text ends at its first
// zero unit).
int utf16ToUtf8(const UChar* source, int32_t units, char* dest, int capacity, bool terminated = false);

}  // namespace qx
