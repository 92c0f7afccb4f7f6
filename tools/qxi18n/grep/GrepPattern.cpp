#include "grep/GrepPattern.h"

#include <qxi18n/pattern.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qx::tool {

namespace {

// Start-of-pattern settings, such as (*UCP) or (*LIMIT_MATCH=10), which PCRE2
// accepts only at the very front of a pattern. Backtracking verbs are not.
size_t leadingSettingsLength(const std::string& pattern)
{
    static const char* const kVerbs[] = {"ACCEPT", "FAIL", "F", "COMMIT", "PRUNE", "SKIP", "THEN", "MARK"};
    size_t at = 0;
    while (pattern.compare(at, 2, "(*") == 0) {
        size_t end = at + 2;
        while (end < pattern.size() && (isupper(static_cast<unsigned char>(pattern[end])) || pattern[end] == '_' ||
                                        isdigit(static_cast<unsigned char>(pattern[end])))) {
            ++end;
        }
        const std::string name = pattern.substr(at + 2, end - at - 2);
        if (end < pattern.size() && pattern[end] == '=') {
            ++end;
            while (end < pattern.size() && isdigit(static_cast<unsigned char>(pattern[end]))) {
                ++end;
            }
        }
        if (name.empty() || end >= pattern.size() || pattern[end] != ')') {
            break;
        }
        for (const char* verb : kVerbs) {
            if (name == verb) {
                return at;
            }
        }
        at = end + 1;
    }
    return at;
}

// A plain text as a regular expression: \Q...\E, with any \E of the text
// written outside the quotation.
std::string quote(const std::string& text)
{
    std::string quoted = "\\Q";
    size_t at = 0;
    for (size_t found; (found = text.find("\\E", at)) != std::string::npos; at = found + 2) {
        quoted += text.substr(at, found - at) + "\\E\\\\E\\Q";
    }
    return quoted + text.substr(at) + "\\E";
}

}  // namespace

namespace {

// The text of one user pattern as a regular expression of its own.
std::string patternBody(const std::string& pattern, const PatternOptions& options)
{
    if (options.fixed) {
        return quote(pattern);
    }
    if (options.wildcard) {
        return CQxWildcard2RegExp(pattern.c_str(), CQxWildcard2RegExp::QX_WILD_QUESTION).str();
    }
    return pattern;
}

std::string join(const std::vector<std::string>& bodies, const char* open)
{
    std::string expression;
    for (const std::string& body : bodies) {
        expression += (expression.empty() ? open : "|(?:") + body + ")";
    }
    return bodies.size() > 1 ? expression + ")" : expression;
}

}  // namespace

namespace {

// How fixed strings are told apart in a trie: under -i, ASCII letters in
// either case are one.
std::string trieKey(const std::string& text, bool caseless)
{
    std::string key = text;
    if (caseless) {
        for (char& c : key) {
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        }
    }
    return key;
}

size_t characterLength(const std::string& text, size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(length, text.size() - at);
}

// One character of a fixed string as a regular expression.
std::string literalCharacter(const std::string& text, size_t at, size_t length)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == '\0') {
        return "\\x{0}";
    }
    if (c >= 0x80 || isalnum(c)) {
        return text.substr(at, length);
    }
    return std::string("\\") + static_cast<char>(c);
}

// The strings [begin, end) of `keys` (sorted, all sharing their first
// `depth` bytes) after those bytes, as a trie: at each place a string that
// ends there comes after every longer one that goes on (a greedy ?), so the
// longest string that matches at a place is the match, and a place costs
// no more than the strings' shared bytes.
std::string trie(const std::vector<std::string>& keys, const std::vector<std::string>& texts, size_t begin, size_t end,
                 size_t depth)
{
    std::string chain;
    for (;;) {
        const bool ends = keys[begin].size() == depth;  // sorted: it comes first
        const size_t first = ends ? begin + 1 : begin;
        // The ways on: runs of strings with the same next character.
        std::vector<std::pair<size_t, size_t>> runs;
        for (size_t i = first; i < end;) {
            const size_t length = characterLength(keys[i], depth);
            size_t j = i + 1;
            while (j < end && keys[j].compare(depth, length, keys[i], depth, length) == 0) {
                ++j;
            }
            runs.emplace_back(i, j);
            i = j;
        }
        if (!ends && runs.size() == 1) {
            // One way on: no group needed.
            const size_t length = characterLength(keys[first], depth);
            chain += literalCharacter(texts[first], depth, length);
            depth += length;
            continue;
        }
        if (runs.empty()) {
            return chain;
        }
        std::string group;
        for (const auto& [i, j] : runs) {
            const size_t length = characterLength(keys[i], depth);
            group += group.empty() ? "" : "|";
            group += literalCharacter(texts[i], depth, length);
            group += trie(keys, texts, i, j, depth + length);
        }
        chain += "(?:";
        chain += group;
        chain += ends ? ")?" : ")";
        return chain;
    }
}

std::string fixedStrings(const std::vector<std::string>& strings, bool caseless)
{
    std::vector<std::pair<std::string, std::string>> sorted;
    sorted.reserve(strings.size());
    for (const std::string& text : strings) {
        sorted.emplace_back(trieKey(text, caseless), text);
    }
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    for (const auto& [key, text] : sorted) {
        if (keys.empty() || keys.back() != key) {
            keys.push_back(key);
            texts.push_back(text);
        }
    }
    return trie(keys, texts, 0, keys.size(), 0);
}

}  // namespace

std::string buildPattern(const std::vector<std::string>& patterns, const PatternOptions& options)
{
    if (patterns.empty()) {
        return "(?!)";  // -f with an empty file: nothing matches
    }
    std::string settings;
    std::vector<std::string> bodies;
    // Of fixed strings that match at the same place, the longest is the
    // match, as grep -F finds it.
    if (options.fixed && patterns.size() > 1) {
        bodies.push_back(fixedStrings(patterns, options.caseless));
    }
    for (const std::string& pattern : bodies.empty() ? patterns : std::vector<std::string>()) {
        std::string body = patternBody(pattern, options);
        if (!options.fixed && !options.wildcard) {
            const size_t length = leadingSettingsLength(pattern);
            settings += pattern.substr(0, length);
            body = pattern.substr(length);
        }
        bodies.push_back(body);
    }
    // Each pattern numbers its groups from 1, as if it stood alone, so that
    // its back references mean what they say: a branch reset group, unless
    // that cannot compile (named groups of different names).
    std::string expression = bodies.size() == 1 ? bodies[0] : join(bodies, "(?:(?:");
    if (bodies.size() > 1 && !options.fixed && !options.wildcard) {
        const std::string reset = join(bodies, "(?|(?:");
        if (CQxRegExp((settings + reset).c_str()).IsValid()) {
            expression = reset;
        }
    }
    if (options.lines) {
        expression = "^(?:" + expression + ")$";
    } else if (options.words) {
        expression = "(?<!\\w)(?:" + expression + ")(?!\\w)";
    }
    return settings + (options.caseless ? "(?i)" : "") + expression;
}

namespace {

// Where PCRE2 tries a match of the pattern, compiled as the library compiles
// a search: only at the start (anchored), at line starts, or anywhere; -1
// when it does not compile.
int startRule(const std::string& pattern)
{
    int code = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(),
                                         PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &code, &errorOffset, nullptr);
    if (compiled == nullptr) {
        return -1;
    }
    uint32_t options = 0;
    uint32_t firstCode = 0;
    pcre2_pattern_info(compiled, PCRE2_INFO_ALLOPTIONS, &options);
    pcre2_pattern_info(compiled, PCRE2_INFO_FIRSTCODETYPE, &firstCode);
    pcre2_code_free(compiled);
    return (options & PCRE2_ANCHORED) != 0 ? 0 : firstCode == 2 ? 1 : 2;
}

}  // namespace

std::string anywherePattern(const std::string& expression)
{
    const std::string anywhere = "(*NO_DOTSTAR_ANCHOR)" + expression;
    return startRule(expression) != startRule(anywhere) ? anywhere : "";
}

std::string patternError(const std::vector<std::string>& patterns, const PatternOptions& options,
                         const std::vector<std::string>& expressions)
{
    int offset = 0;
    for (const std::string& pattern : patterns) {
        const std::string alone = patternBody(pattern, options);
        if (CQxRegExp(alone.c_str()).IsValid()) {
            continue;
        }
        std::string message = compileMessage(alone, offset);
        if (alone != pattern) {
            // A fixed text or a wildcard fails only for bytes that are not
            // UTF-8, which the text as it stands shows where they are.
            int at = 0;
            const std::string own = compileMessage(pattern, at);
            if (own.rfind("UTF-8 error", 0) == 0) {
                message = own;
                offset = at;
            } else {
                offset = std::min(offset, static_cast<int>(pattern.size()));
            }
        }
        std::string text = "invalid pattern '";
        text += pattern;
        text += "': " + message + " at offset " + std::to_string(offset);
        return text;
    }
    for (const std::string& expression : expressions) {
        if (!CQxRegExp(expression.c_str()).IsValid()) {
            return "the patterns do not compile together: " + compileMessage(expression, offset);
        }
    }
    return "";
}

namespace {

// The patterns [begin, end) in as few expressions as compile, in their order.
void buildParts(std::vector<std::string>::const_iterator begin, std::vector<std::string>::const_iterator end,
                const PatternOptions& options, std::vector<std::string>& parts)
{
    const std::string expression = buildPattern(std::vector<std::string>(begin, end), options);
    if (end - begin <= 1 || CQxRegExp(expression.c_str()).IsValid()) {
        parts.push_back(expression);
        return;
    }
    const auto middle = begin + (end - begin) / 2;
    buildParts(begin, middle, options, parts);
    buildParts(middle, end, options, parts);
}

}  // namespace

std::vector<std::string> buildExpressions(const std::vector<std::string>& patterns, const PatternOptions& options)
{
    // Fixed strings that share their start go into one part's trie.
    std::vector<std::string> ordered = patterns;
    if (options.fixed) {
        std::sort(ordered.begin(), ordered.end(), [&options](const std::string& a, const std::string& b) {
            return trieKey(a, options.caseless) < trieKey(b, options.caseless);
        });
    }
    std::vector<std::string> parts;
    buildParts(ordered.begin(), ordered.end(), options, parts);
    return parts;
}

namespace {

// Whether a user's pattern means on a line inside a block what it means on the
// line alone (with ^ and $ at line ends); conservative.
bool blockSafe(const std::string& pattern)
{
    size_t i = leadingSettingsLength(pattern);
    // Only settings that leave line ends alone: (*UCP), (*UTF), limits.
    for (size_t at = 0; at < i;) {
        const size_t close = pattern.find(')', at);
        const std::string name = pattern.substr(at + 2, close - at - 2);
        if (name != "UCP" && name != "UTF" && name.compare(0, 6, "LIMIT_") != 0) {
            return false;
        }
        at = close + 1;
    }
    for (; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            if (i + 1 >= pattern.size()) {
                return false;
            }
            const char e = pattern[++i];
            // \K reports a match after where it began, maybe a line later.
            if (e == 'A' || e == 'z' || e == 'Z' || e == 'G' || e == 'K') {
                return false;
            }
            if (e == 'Q') {
                const size_t close = pattern.find("\\E", i);
                if (close == std::string::npos) {
                    return true;
                }
                i = close + 1;
            }
        } else if (c == '(' && i + 1 < pattern.size() &&
                   (pattern[i + 1] == '*' || (pattern[i + 1] == '?' && pattern.compare(i, 3, "(?:") != 0))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string blockPattern(const std::vector<std::string>& patterns, const PatternOptions& options,
                         const std::string& pattern)
{
    if (!options.fixed && !options.wildcard) {
        for (const std::string& user : patterns) {
            if (!blockSafe(user)) {
                return "";
            }
        }
    }
    // The wrappers of -w (no word character before or after) and -x (^ and $)
    // see a line end beside a line as they see the line's own ends.
    const size_t settings = leadingSettingsLength(pattern);
    return pattern.substr(0, settings) + "(?m)" + pattern.substr(settings);
}

std::string compileMessage(const std::string& pattern, int& offset)
{
    // The library reports only that the pattern failed and where; PCRE2 is
    // asked once more, with the library's options, for its message.
    int code = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(),
                                         PCRE2_UTF | PCRE2_UCP, &code, &errorOffset, nullptr);
    if (compiled != nullptr) {
        pcre2_code_free(compiled);
        offset = 0;
        return "the pattern cannot be used";
    }
    offset = static_cast<int>(errorOffset);
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(code, message, sizeof message) < 0) {
        return "the pattern does not compile";
    }
    return reinterpret_cast<const char*>(message);
}

}  // namespace qx::tool
