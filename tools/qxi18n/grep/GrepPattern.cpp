#include "grep/GrepPattern.h"

#include <qxi18n/pattern.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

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

std::string buildPattern(const std::vector<std::string>& patterns, const PatternOptions& options)
{
    std::string settings;
    std::vector<std::string> bodies;
    for (const std::string& pattern : patterns) {
        std::string body = pattern;
        if (options.fixed) {
            body = quote(pattern);
        } else if (options.wildcard) {
            body = CQxWildcard2RegExp(pattern.c_str(), CQxWildcard2RegExp::QX_WILD_QUESTION).str();
        } else {
            const size_t length = leadingSettingsLength(pattern);
            settings += pattern.substr(0, length);
            body = pattern.substr(length);
        }
        bodies.push_back(body);
    }
    std::string expression;
    if (bodies.size() == 1) {
        expression = bodies[0];
    } else {
        for (const std::string& body : bodies) {
            expression += (expression.empty() ? "(?:" : "|(?:") + body + ")";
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
        } else if (c == '(' && i + 1 < pattern.size() && (pattern[i + 1] == '*' ||
                                                         (pattern[i + 1] == '?' && pattern.compare(i, 3, "(?:") != 0))) {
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
