// Which patterns the JIT is trusted with. PCRE2 10.42's JIT gives other
// answers than its interpreter, the documented matcher, for some constructs;
// a record whose pattern holds one of them is always interpreted, so that
// every match of it gives the interpreter's answer.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace qx {

// Whether the JIT answers as the interpreter does for `code`, compiled from
// `pattern`: false for back-references (and conditions on groups),
// recursion and subroutine calls, conditions, branch resets, named groups,
// backtracking verbs and leading options, possessive quantifiers, atomic
// groups, alternatives inside a group, \K, \C, \X and \G; alternatives
// outside every group are trusted. The test reads the pattern text without
// parsing it, leaving the JIT out where unsure: a look-alike inside a comment
// of the extended mode also counts.
bool jitTrusted(const pcre2_code* code, const char* pattern);

// Whether matches may run in the JIT at all (true by default); false makes
// every match of every record run in the interpreter. For tests that run the
// pattern suite on both engines.
void allowJit(bool allowed);
bool jitAllowed();

}  // namespace qx
