// The regular expression that grep's options make of its patterns, and the
// one that searches many lines at once.
#pragma once

#include <string>
#include <vector>

namespace qx::tool {

struct PatternOptions {
    bool fixed = false;     // -F
    bool wildcard = false;  // --wildcard
    bool caseless = false;  // -i
    bool words = false;     // -w
    bool lines = false;     // -x
};

// One expression for all patterns, wrapped as grep -P wraps them for -w, -x
// and -i; settings such as (*UCP) stay at its front. Each pattern's groups
// are numbered as in the pattern alone; of fixed strings the longest that
// matches at a place is the match.
std::string buildPattern(const std::vector<std::string>& patterns, const PatternOptions& options);

// The expression that finds every match of `expression` in input that is
// not UTF-8, when it differs from `expression` itself (else ""). PCRE2 tries
// an expression that starts with .* only where a line starts, since a match
// found later would have been found there; but a . never crosses a byte that
// is not UTF-8, so in such input a match may start after one.
// (*NO_DOTSTAR_ANCHOR) lets it start anywhere, at a cost that valid UTF-8
// need not pay.
std::string anywherePattern(const std::string& expression);

// The expression for searching many lines at once (a block of the input)
// whose matches lead to every line that `pattern` matches on its own: the
// pattern with ^ and $ at every line end. "" when the user's patterns hold
// constructs whose meaning would change when other lines stand around a line
// (lookarounds, option settings, \A \z \Z \G \K, verbs, newline conventions).
std::string blockPattern(const std::vector<std::string>& patterns, const PatternOptions& options,
                         const std::string& pattern);

// The expressions of buildPattern for all patterns: one, or, when PCRE2
// cannot hold them all in one compiled pattern, several, each of whole
// patterns in their order (searched together by GrepExpression).
std::vector<std::string> buildExpressions(const std::vector<std::string>& patterns, const PatternOptions& options);

// What is wrong with the patterns when `expressions`, built of them, do not
// compile: "invalid pattern 'P': MESSAGE at offset N" for the first pattern
// that does not compile alone (P and N as the user wrote it), or a message
// for patterns that compile alone but not together; "" when they compile.
std::string patternError(const std::vector<std::string>& patterns, const PatternOptions& options,
                         const std::vector<std::string>& expressions);

// PCRE2's message for a pattern that does not compile, and its offset.
std::string compileMessage(const std::string& pattern, int& offset);

}  // namespace qx::tool
