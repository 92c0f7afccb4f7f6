// The constructs with which PCRE2 10.42's JIT and interpreter disagree, found
// by matching random patterns with both engines: possessive quantifiers and
// atomic groups (also without captures), back-references, recursion and
// subroutine calls, backtracking verbs, quantified \X and \G inside a group.
// What is left (literals, classes, groups, alternatives, greedy and lazy
// quantifiers, anchors, lookarounds, properties, option settings) agrees on
// every match, with one exception the plan mends: the JIT remembers where an
// unbounded repeat of a single item failed, so that a later attempt reaching
// it at or before that place fails at once; after a group whose branches
// differ in length (an empty or zero-width one among them) a later attempt
// may reach the repeat before that place and still match, and the JIT misses
// matches such as (?:ab|a)x*b in "ab" or (?:a|)x*a in "a" (fixed in PCRE2
// 10.43). The memo is set up only for the repeats before the first item of a
// kind it does not know, a callout among them, so a callout after every group
// that holds an alternative leaves the repeats after it without one. The
// callout does nothing, as no callout function is passed; the memo of the
// repeats before the groups and the start-up searches for a first or a
// required character stay, and with them the JIT's speed.
#include "pattern/JitTrust.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::atomic<bool> gJitAllowed{true};

constexpr const char* kSpace = " \t\n\r\f\v";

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

// The extended mode after the option letters `letters` (of `length` bytes,
// such as "i-x" or "^x") take effect on a group whose mode was `extended`.
bool extendedAfter(const char* letters, size_t length, bool extended)
{
    bool set = true;
    for (size_t i = 0; i < length; ++i) {
        if (letters[i] == '^') {
            extended = false;
        } else if (letters[i] == '-') {
            set = false;
        } else if (letters[i] == 'x') {
            extended = set;
        }
    }
    return extended;
}

// Whether the "+" at `plus` makes the quantifier before it possessive. White
// space may stand between them in the extended mode.
bool endsPossessiveQuantifier(const char* pattern, size_t plus)
{
    size_t start = plus;
    while (start > 0 && strchr(kSpace, pattern[start - 1]) != nullptr) {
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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the quantifier that follows a group closed just before `at`, or
// `at` when none does: "*", "+", "?" or a count {n}, {n,} or {n,m} (a brace
// in any other shape is a literal), then a "?" or "+" that makes it lazy or
// possessive. White space between the parts is skipped in the extended mode.
size_t quantifierEnd(const char* pattern, size_t at, bool extended)
{
    const auto skipSpace = [&](size_t i) {
        while (extended && pattern[i] != '\0' && strchr(kSpace, pattern[i]) != nullptr) {
            ++i;
        }
        return i;
    };
    size_t i = skipSpace(at);
    if (pattern[i] == '*' || pattern[i] == '+' || pattern[i] == '?') {
        ++i;
    } else if (pattern[i] == '{' && isDigit(pattern[i + 1])) {
        size_t j = i + 1;
        while (isDigit(pattern[j])) {
            ++j;
        }
        if (pattern[j] == ',') {
            ++j;
            while (isDigit(pattern[j])) {
                ++j;
            }
        }
        if (pattern[j] != '}') {
            return at;
        }
        i = j + 1;
    } else {
        return at;
    }
    const size_t modifier = skipSpace(i);
    return pattern[modifier] == '?' || pattern[modifier] == '+' ? modifier + 1 : i;
}

// A group open at this point of the scan.
struct OpenGroup {
    // The extended mode that holds again once the group closes.
    bool outerExtended;
    // An alternative inside the group, at any depth.
    bool alternatives;
};

}  // namespace

qx::JitPlan qx::planJit(const pcre2_code* code, const char* pattern)
{
    JitPlan plan;
    uint32_t backReferences = 0;
    if (pcre2_pattern_info(code, PCRE2_INFO_BACKREFMAX, &backReferences) != 0 || backReferences != 0) {
        return plan;
    }
    bool inClass = false;
    bool extended = false;
    std::vector<OpenGroup> groups;
    // Where a callout goes: after the quantifier of each group that holds an
    // alternative, in the order of the pattern.
    std::vector<size_t> callouts;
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
                return plan;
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
        } else if (c == '|') {
            if (!groups.empty()) {
                groups.back().alternatives = true;
            }
        } else if (c == ')') {
            if (groups.empty()) {
                continue;
            }
            const OpenGroup closed = groups.back();
            groups.pop_back();
            extended = closed.outerExtended;
            if (closed.alternatives) {
                const size_t end = quantifierEnd(pattern, i + 1, extended);
                callouts.push_back(end);
                if (!groups.empty()) {
                    groups.back().alternatives = true;
                }
            }
        } else if (c == '(' && pattern[i + 1] == '*') {
            return plan;  // a backtracking verb or a leading option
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
                return plan;
            }
            const char* letters = pattern + i + 2;
            const bool isSetting = strchr(":=!<", letters[0]) == nullptr;
            const size_t letterCount = isSetting ? opener : 0;
            if (isSetting && letters[opener] == ')') {
                // "(?x)" changes the mode of the rest of the enclosing group.
                extended = extendedAfter(letters, letterCount, extended);
                i += 1 + opener + 1;
                continue;
            }
            groups.push_back({extended, false});
            extended = extendedAfter(letters, letterCount, extended);
            i += 1 + opener + (isSetting ? 1 : 0);
        } else if (c == '(') {
            groups.push_back({extended, false});
        } else if (c == '#' && extended) {
            return plan;  // an extended-mode comment, which could hide a quantifier's end
        } else if (c == '+' && endsPossessiveQuantifier(pattern, i)) {
            return plan;
        }
    }
    plan.trusted = true;
    if (!callouts.empty() && jitMissesAfterAlternatives()) {
        const size_t length = strlen(pattern);
        plan.text.reserve(length + 4 * callouts.size());
        size_t copied = 0;
        for (const size_t at : callouts) {
            plan.text.append(pattern + copied, at - copied);
            plan.text += "(?C)";
            copied = at;
        }
        plan.text.append(pattern + copied, length - copied);
    }
    return plan;
}

bool qx::jitTrusted(const pcre2_code* code, const char* pattern)
{
    return planJit(code, pattern).trusted;
}

bool qx::jitMissesAfterAlternatives()
{
    static const bool misses = [] {
        // The version reads as "10.42 2022-12-11".
        char version[64] = {};
        if (pcre2_config(PCRE2_CONFIG_VERSION, version) < 0) {
            return true;
        }
        char* rest = nullptr;
        const long major = strtol(version, &rest, 10);
        const long minor = *rest == '.' ? strtol(rest + 1, nullptr, 10) : 0;
        return major < 10 || (major == 10 && minor < 43);
    }();
    return misses;
}

void qx::allowJit(bool allowed)
{
    gJitAllowed.store(allowed, std::memory_order_relaxed);
}

bool qx::jitAllowed()
{
    return gJitAllowed.load(std::memory_order_relaxed);
}
