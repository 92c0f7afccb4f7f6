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

std::string requiredLiteral(const std::string& pattern)
{
    std::string best;
    std::string run;
    size_t lastStart = std::string::npos;  // where the run's last character starts
    auto endRun = [&] {
        if (run.size() > best.size()) {
            best = run;
        }
        run.clear();
        lastStart = std::string::npos;
    };
    size_t i = leadingSettingsLength(pattern);
    while (i < pattern.size()) {
        const unsigned char c = static_cast<unsigned char>(pattern[i]);
        // A quantifier applies to the item before it.
        if (c == '*' || c == '?' || c == '+' || c == '{') {
            bool optional = c != '+';
            size_t next = i + 1;
            if (c == '{') {
                size_t k = i + 1;
                while (k < pattern.size() && (isdigit(static_cast<unsigned char>(pattern[k])) || pattern[k] == ',')) {
                    ++k;
                }
                if (k == i + 1 || k >= pattern.size() || pattern[k] != '}') {
                    return "";  // a literal brace, or a form not worth reading
                }
                optional = pattern[i + 1] == '0' || pattern[i + 1] == ',';
                next = k + 1;
            }
            if (lastStart != std::string::npos && optional) {
                run.resize(lastStart);
            }
            endRun();
            i = next;
            if (i < pattern.size() && (pattern[i] == '?' || pattern[i] == '+')) {
                ++i;
            }
            continue;
        }
        if (c == '|' || (c == '(' && i + 1 < pattern.size() && (pattern[i + 1] == '?' || pattern[i + 1] == '*'))) {
            return "";
        }
        if (c == '(' || c == ')' || c == '.' || c == '^' || c == '$') {
            endRun();
            if (c == '(') {
                // Skip the whole group: what it holds may be optional.
                int depth = 0;
                for (; i < pattern.size(); ++i) {
                    if (pattern[i] == '\\') {
                        ++i;
                    } else if (pattern[i] == '[') {
                        return "";
                    } else if (pattern[i] == '(') {
                        ++depth;
                    } else if (pattern[i] == ')' && --depth == 0) {
                        break;
                    }
                }
            }
            ++i;
            continue;
        }
        if (c == '[') {
            endRun();
            size_t k = i + 1;
            if (k < pattern.size() && pattern[k] == '^') {
                ++k;
            }
            if (k < pattern.size() && pattern[k] == ']') {
                ++k;
            }
            for (; k < pattern.size() && pattern[k] != ']'; ++k) {
                if (pattern[k] == '\\') {
                    ++k;
                } else if (pattern.compare(k, 2, "[:") == 0) {
                    const size_t close = pattern.find(":]", k + 2);
                    if (close == std::string::npos) {
                        return "";
                    }
                    k = close + 1;
                }
            }
            i = k + 1;
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= pattern.size()) {
                return "";
            }
            const unsigned char e = static_cast<unsigned char>(pattern[i + 1]);
            if (e == 'Q') {
                const size_t close = pattern.find("\\E", i + 2);
                const std::string text = pattern.substr(i + 2, close == std::string::npos ? std::string::npos
                                                                                          : close - i - 2);
                // Only the last character of the quotation is what a
                // quantifier after it would repeat.
                if (!text.empty()) {
                    run += text;
                    lastStart = run.size() - 1;
                    while (lastStart > 0 && (static_cast<unsigned char>(run[lastStart]) & 0xC0) == 0x80) {
                        --lastStart;
                    }
                }
                i = close == std::string::npos ? pattern.size() : close + 2;
                continue;
            }
            if (e == 'E') {
                i += 2;
                continue;
            }
            if (e >= 0x80) {
                return "";
            }
            if (isalnum(e)) {
                // Escapes of one character class or assertion end the run;
                // \p and \P take a name. Escapes that read further characters
                // (\x, \o, \c, \g, \k, back references and octal digits,
                // \N{...}) are not worth reading: no literal then.
                endRun();
                i += 2;
                if (e == 'p' || e == 'P') {
                    if (i < pattern.size() && pattern[i] == '{') {
                        const size_t close = pattern.find('}', i);
                        if (close == std::string::npos) {
                            return "";
                        }
                        i = close + 1;
                    } else if (i < pattern.size()) {
                        ++i;
                    }
                } else if (strchr("dDwWsSbBhHvVRXCAzZGKntrfea", e) == nullptr) {
                    return "";
                }
                continue;
            }
            lastStart = run.size();
            run += static_cast<char>(e);
            i += 2;
            continue;
        }
        // A literal character, with all its UTF-8 bytes.
        lastStart = run.size();
        size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        length = std::min(length, pattern.size() - i);
        run.append(pattern, i, length);
        i += length;
    }
    endRun();
    return best;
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
