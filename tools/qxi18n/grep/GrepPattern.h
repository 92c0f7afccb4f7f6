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
// and -i; settings such as (*UCP) stay at its front.
std::string buildPattern(const std::vector<std::string>& patterns, const PatternOptions& options);

// The expression for searching many lines at once (a block of the input)
// whose matches lead to every line that `pattern` matches on its own: the
// pattern with ^ and $ at every line end. "" when the user's patterns hold
// constructs whose meaning would change when other lines stand around a line
// (lookarounds, option settings, \A \z \Z \G \K, verbs, newline conventions).
std::string blockPattern(const std::vector<std::string>& patterns, const PatternOptions& options,
                         const std::string& pattern);

// PCRE2's message for a pattern that does not compile, and its offset.
std::string compileMessage(const std::string& pattern, int& offset);

}  // namespace qx::tool
