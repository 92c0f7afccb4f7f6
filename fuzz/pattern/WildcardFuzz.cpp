// CQxWildcard2RegExp and matching with its result. The translation is checked
// byte for byte against one written from the translation table; matching
// through CQxRegExp, the one-shot Match and the static IsMatch is checked
// against a wildcard matcher on code points (a "*" any run, the chosen
// single-character wildcard one code point, the rest literal; like the
// regular expression it is compiled to, neither wildcard crosses a line feed,
// the closing anchor also matches before a final line feed, and a subject
// that is not UTF-8 never matches). Wildcards holding "\", "{" or "}" keep
// their regular-expression meaning and are only translated, not matched.
// Where PCRE2 gives up on a translated pattern (its match limit: many "*"
// against a long subject backtrack without end), the documented answer is no
// match, whatever the wildcard rules say; the interpreter is asked directly to
// tell those cases.
#include "reference/Utf8Reference.h"
#include "support/FuzzCheck.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <qxi18n/pattern.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string referenceTranslation(const std::string& wildcard, int mode)
{
    std::string out = "^";
    for (const qxref::Utf8Unit& u : qxref::decodeUnits(wildcard)) {
        const int32_t c = u.codePoint;
        if (c < 0) {
            continue;
        }
        if (c == '*') {
            out += ".*";
        } else if (c == '?') {
            out += mode == 1 || mode == 2 ? "." : "\\?";
        } else if (c == '&') {
            out += mode == 0 || mode == 2 ? "." : "&";
        } else if (std::string("$()+.[]^|").find(static_cast<char>(c)) != std::string::npos && c < 0x80) {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += qxref::encodeUtf8(c);
        }
    }
    return out + "$";
}

enum TokenKind { kLiteral, kAny, kRun };
struct Token {
    TokenKind kind;
    int32_t c;
};

bool matchFrom(const std::vector<Token>& tokens, const std::vector<int32_t>& subject, size_t length)
{
    // reach[j]: the tokens seen so far can consume exactly the first j code points.
    std::vector<char> reach(length + 1, 0);
    reach[0] = 1;
    for (const Token& t : tokens) {
        std::vector<char> next(length + 1, 0);
        for (size_t j = 0; j <= length; ++j) {
            if (t.kind == kRun) {
                next[j] = reach[j] || (j > 0 && next[j - 1] && subject[j - 1] != '\n');
            } else if (j > 0 && reach[j - 1]) {
                next[j] = t.kind == kAny ? subject[j - 1] != '\n' : subject[j - 1] == t.c;
            }
        }
        reach.swap(next);
    }
    return reach[length] != 0;
}

bool referenceMatch(const std::string& wildcard, int mode, const std::string& subject)
{
    std::vector<int32_t> points;
    for (const qxref::Utf8Unit& u : qxref::decodeUnits(subject)) {
        if (u.codePoint < 0) {
            return false;
        }
        points.push_back(u.codePoint);
    }
    std::vector<Token> tokens;
    for (const qxref::Utf8Unit& u : qxref::decodeUnits(wildcard)) {
        const int32_t c = u.codePoint;
        if (c < 0) {
            continue;
        }
        if (c == '*') {
            tokens.push_back({kRun, 0});
        } else if ((c == '?' && (mode == 1 || mode == 2)) || (c == '&' && (mode == 0 || mode == 2))) {
            tokens.push_back({kAny, 0});
        } else {
            tokens.push_back({kLiteral, c});
        }
    }
    if (matchFrom(tokens, points, points.size())) {
        return true;
    }
    return !points.empty() && points.back() == '\n' && matchFrom(tokens, points, points.size() - 1);
}

// True when PCRE2's interpreter runs out of a resource limit on the translated pattern.
bool engineGivesUp(const std::string& regExp, const std::string& subject)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(regExp.c_str()), PCRE2_ZERO_TERMINATED,
                                     PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
    if (code == nullptr) {
        return false;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.c_str()), subject.size(), 0, 0, data,
                               nullptr);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
           rc == PCRE2_ERROR_NOMEMORY;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int mode = input.ConsumeIntegralInRange<int>(0, 2);
    const std::string wildcard = input.ConsumeRandomLengthString(64);
    const std::string wild(wildcard.c_str());
    const CQxWildcard2RegExp translated(wild.c_str(), static_cast<CQxWildcard2RegExp::QxSingleCharWild>(mode));
    const std::string context = "mode " + std::to_string(mode) + " wildcard " + qxfuzz::hex(wild);
    qxfuzz::expectBytes("translation", translated.str(), referenceTranslation(wild, mode), context);
    qxfuzz::expectTrue("c_str() is str()", translated.c_str() == translated.str().c_str(), context);
    if (wild.empty()) {
        const CQxWildcard2RegExp none(nullptr, static_cast<CQxWildcard2RegExp::QxSingleCharWild>(mode));
        qxfuzz::expectBytes("null wildcard", none.str(), "^$", context);
    }
    // Every "*" multiplies the backtracking of the compiled pattern; with
    // more than four, one match can take PCRE2 a second before it gives up.
    if (wild.find_first_of("\\{}") != std::string::npos || std::count(wild.begin(), wild.end(), '*') > 4) {
        return 0;
    }
    CQxRegExp regExp(translated.c_str());
    qxfuzz::expectTrue("translation compiles", regExp.IsValid(), context);
    const size_t subjects = input.ConsumeIntegralInRange<size_t>(1, 4);
    for (size_t i = 0; i < subjects && input.remaining_bytes() > 0; ++i) {
        const std::string raw = input.ConsumeRandomLengthString(48);
        const std::string subject(raw.c_str());
        const bool expected = referenceMatch(wild, mode, subject) && !engineGivesUp(translated.str(), subject);
        const std::string where = context + " subject " + qxfuzz::hex(subject);
        qxfuzz::expectEqual("CQxRegExp::IsMatch", regExp.IsMatch(subject.c_str()), expected, where);
        qxfuzz::expectEqual("Match", Match(translated.c_str(), subject.c_str()), expected ? 1 : 5, where);
        qxfuzz::expectEqual("static IsMatch", CQxRegExp::IsMatch(translated.c_str(), subject.c_str()), expected, where);
        const int found = regExp.RegFind(subject.c_str());
        qxfuzz::expectEqual("RegFind", found, expected ? 0 : -1, where);
    }
    return 0;
}
