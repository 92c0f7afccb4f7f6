// The constructs with which PCRE2 10.42's JIT and interpreter disagree, found
// by matching random patterns with both engines: possessive quantifiers and
// atomic groups (also without captures), back-references, recursion and
// subroutine calls, backtracking verbs, quantified \X and \G inside a group;
// and groups with alternatives. The JIT remembers where the first unbounded
// repeat of a single item failed, so that later start positions need not try
// it again; after a group whose branches differ in length (an empty or
// zero-width one among them) that position no longer follows from the start,
// and the JIT misses matches such as (?:ab|a)x*b in "ab" or (?:a|)x*a in "a".
// Alternatives outside every group keep each branch's positions fixed from
// the start and agreed on every match; they run in the JIT. What is left
// (literals, classes, groups, greedy and lazy quantifiers, anchors,
// lookarounds, properties, option settings) agreed on every match.
#include "pattern/JitTrust.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<bool> gJitAllowed{true};

// The part of a pattern after "(?" that opens a group the JIT handles as the
// interpreter does: non-capturing, lookahead, lookbehind, a comment, or an
// option setting such as "(?i)" or "(?i-s:". Returns the length of the opener
// it recognised after "(?", or 0.
size_t trustedOpener(const char* after)
{
    switch (after[0]) {
    case ':':
    case '=':
    case '!':
        return 1;
    case '<':
        return after[1] == '=' || after[1] == '!' ? 2 : 0;
    default:
        break;
    }
    size_t length = 0;
    while (after[length] != '\0' && strchr("-^imnsxJU", after[length]) != nullptr) {
        ++length;
    }
    return length > 0 && (after[length] == ')' || after[length] == ':') ? length : 0;
}

// Whether the "+" at `plus` makes the quantifier before it possessive. White
// space may stand between them in the extended mode.
bool endsPossessiveQuantifier(const char* pattern, size_t plus)
{
    size_t start = plus;
    while (start > 0 && strchr(" \t\n\r\f\v", pattern[start - 1]) != nullptr) {
        --start;
    }
    if (start == 0) {
        return false;
    }
    --start;
    const char before = pattern[start];
    if (before == '}') {
        // A count such as {2} or {1,3}; the braces of \p{..}, \x{..} and
        // their kin hold no count.
        while (start > 0 && pattern[start] != '{') {
            if (!(pattern[start - 1] >= '0' && pattern[start - 1] <= '9') && pattern[start - 1] != ',' &&
                pattern[start - 1] != '{') {
                return false;
            }
            --start;
        }
        if (start >= 2 && pattern[start - 2] == '\\' && strchr("pPxoNgk", pattern[start - 1]) != nullptr) {
            return false;
        }
    } else if (before != '*' && before != '+' && before != '?') {
        return false;
    }
    // An escaped "*", "+", "?" or "}" is a literal, not a quantifier.
    return start == 0 || pattern[start - 1] != '\\';
}

}  // namespace

bool qx::jitTrusted(const pcre2_code* code, const char* pattern)
{
    uint32_t backReferences = 0;
    if (pcre2_pattern_info(code, PCRE2_INFO_BACKREFMAX, &backReferences) != 0 || backReferences != 0) {
        return false;
    }
    bool inClass = false;
    bool extended = false;
    // Groups open at this point of the pattern.
    size_t depth = 0;
    for (size_t i = 0; pattern[i] != '\0'; ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            const char escaped = pattern[i + 1];
            if (escaped == '\0') {
                break;
            }
            if (escaped == 'Q') {
                const char* end = strstr(pattern + i + 2, "\\E");
                if (end == nullptr) {
                    break;  // the rest of the pattern is literal
                }
                i = static_cast<size_t>(end - pattern) + 1;
                continue;
            }
            if (!inClass && strchr("KgkCXG", escaped) != nullptr) {
                return false;
            }
            ++i;
            continue;
        }
        if (inClass) {
            if (c == '[' && pattern[i + 1] == ':') {
                if (const char* end = strstr(pattern + i + 2, ":]")) {
                    i = static_cast<size_t>(end - pattern) + 1;
                    continue;
                }
            }
            inClass = c != ']';
            continue;
        }
        if (c == '[') {
            inClass = true;
            if (pattern[i + 1] == '^') {
                ++i;
            }
            if (pattern[i + 1] == ']') {
                ++i;  // a "]" first in a class is a literal
            }
        } else if (c == '|' && depth > 0) {
            return false;  // alternatives inside a group
        } else if (c == ')') {
            depth -= depth > 0 ? 1 : 0;
        } else if (c == '(' && pattern[i + 1] == '*') {
            return false;  // a backtracking verb or a leading option
        } else if (c == '(' && pattern[i + 1] == '?') {
            if (pattern[i + 2] == '#') {
                const char* end = strchr(pattern + i, ')');
                if (end == nullptr) {
                    break;
                }
                i = static_cast<size_t>(end - pattern);
                continue;
            }
            const size_t opener = trustedOpener(pattern + i + 2);
            if (opener == 0) {
                return false;
            }
            extended = extended || memchr(pattern + i + 2, 'x', opener) != nullptr;
            // An option setting such as "(?i)" counts as a group that its ")"
            // closes at once.
            ++depth;
            i += 1 + opener;
        } else if (c == '(') {
            ++depth;
        } else if (c == '#' && extended) {
            return false;  // an extended-mode comment, which could hide a quantifier's end
        } else if (c == '+' && endsPossessiveQuantifier(pattern, i)) {
            return false;
        }
    }
    return true;
}

void qx::allowJit(bool allowed)
{
    gJitAllowed.store(allowed, std::memory_order_relaxed);
}

bool qx::jitAllowed()
{
    return gJitAllowed.load(std::memory_order_relaxed);
}
