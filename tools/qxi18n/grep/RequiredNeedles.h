// The needles (Needles.h) that every match of a regular expression holds,
// read from the expression's text, so that a search may skip the lines that
// hold none. It follows literal characters (under (?i) an ASCII letter stands
// for both its cases; k and s, which also match KELVIN SIGN and LONG S, and
// other letters stand for characters of several lengths), classes of ASCII
// characters, and, at the ends of a needle, the bytes a Unicode class such as
// \d or \w can begin or end with; groups, alternatives, quantifiers and
// option settings. What it does not follow (back references, recursion,
// properties, negated classes, \X, \C, \R, lookarounds' contents) stands for
// any text or none. Where it cannot tell where such a construct ends
// (conditions, verbs, callouts, extended mode, POSIX classes it does not
// know), it knows no needles. Nor for an expression with which PCRE2 may
// reach its backtracking limits (a repeated group that holds a quantifier or
// alternatives, or limits the expression sets itself): every line is then
// matched, and a line where PCRE2 gives up is an error as it would be.
#pragma once

#include "grep/Needles.h"

#include <string>
#include <vector>

namespace qx::tool {

struct RequiredNeedles {
    // At most NeedlePlan::kMaxNeedles needles of at most kMaxLength bytes;
    // empty when none are known. A needle's last position may hold the byte
    // that ends lines, which there stands for the end of the line, so that
    // needles are looked for in the line followed by its end.
    NeedleSet needles;
    // How rarely a needle is expected to lie at a place of usual text, in
    // bits: -log2 of the share of places.
    double bits = 0;
    // Whether a line holds a match exactly where it holds a needle: the
    // expression matches the needles' texts and nothing else, and asserts
    // nothing around them. A line's answer then needs no regular expression;
    // only where its matches lie does.
    bool decisive = false;

    static constexpr size_t kMaxLength = 32;
};

// The needles of `expression`, a pattern that compiles in PCRE2's UTF and UCP
// modes: every line (text without `lineEnd`, a line feed or with -z a zero
// byte) in which the expression finds a match holds one of them.
RequiredNeedles requiredNeedles(const std::string& expression, char lineEnd = '\n');

// The needles of a search of several expressions (the parts of
// buildExpressions, GrepPattern.h) that selects a line where any of them
// finds a match: their needles together, when every part has some and they
// are at most NeedlePlan::kMaxNeedles; else none.
RequiredNeedles requiredNeedlesOfParts(const std::vector<std::string>& parts, char lineEnd = '\n');

}  // namespace qx::tool
