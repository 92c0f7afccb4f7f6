// Which patterns the JIT is trusted with, and with what text. PCRE2 10.42's
// JIT gives other answers than its interpreter, the documented matcher, for
// some constructs; a record whose pattern holds one of them is always
// interpreted, so that every match of it gives the interpreter's answer.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>

namespace qx {

// How the JIT may serve a pattern.
struct JitPlan {
    // The JIT answers as the interpreter does for the pattern, compiled from
    // `text` where that is not empty.
    bool trusted = false;
    // The pattern with a callout, "(?C)", after every group that holds an
    // alternative, or empty when the pattern itself is compiled. A callout is
    // an item the JIT's memo of failed repeats does not look past, and it
    // does nothing when no callout function is given, so the answers are the
    // pattern's own.
    std::string text;
};

// The plan for `code`, compiled from `pattern`: untrusted for back-references
// (and conditions on groups), recursion and subroutine calls, conditions,
// branch resets, named groups, backtracking verbs and leading options,
// possessive quantifiers, atomic groups, \K, \C, \X and \G. Alternatives
// outside every group are trusted as they stand; alternatives inside a group
// are trusted with the callouts of JitPlan::text while the run-time PCRE2 is
// older than 10.43, and as they stand from 10.43 on. The test reads the
// pattern text without parsing it fully, leaving the JIT out where unsure: a
// look-alike inside a comment of the extended mode also counts.
JitPlan planJit(const pcre2_code* code, const char* pattern);

// planJit(code, pattern).trusted.
bool jitTrusted(const pcre2_code* code, const char* pattern);

// Whether the run-time PCRE2 is one whose JIT misses matches after a group
// whose branches differ in length (before 10.43).
bool jitMissesAfterAlternatives();

// Whether matches may run in the JIT at all (true by default); false makes
// every match of every record run in the interpreter. For tests that run the
// pattern suite on both engines.
void allowJit(bool allowed);
bool jitAllowed();

}  // namespace qx
