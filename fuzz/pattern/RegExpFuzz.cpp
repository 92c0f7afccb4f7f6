// CQxRegExp, the one-shot Match and IsMatch, and IsPatternValid against raw
// PCRE2: the pattern compiled with PCRE2_UTF | PCRE2_UCP and matched with the
// interpreter (pcre2_match, no JIT), which is the documented matcher. One input
// is a pattern, a few subjects and a sequence of operations on one object, its
// copy and the one-shot functions, all sharing the thread's record and so its
// last-match state: every answer must be the interpreter's for the subject
// matched last, however often the pattern has been used before, so the first
// call's answer (interpreted) and every later one's (in the JIT) are the same.
// Searches from an offset run on subjects as they come, ill-formed UTF-8 and
// subjects longer than a kibibyte among them, against the fragment-by-fragment
// search of FragmentSearchReference.h; one operation repeats a search and
// requires the same answer each time. Patterns composed from pieces of syntax
// bring nested lookbehinds, anchors and groups of alternatives. Where the
// interpreter stops at one of its resource limits the answer is left open: the
// JIT counts those limits its own way and may finish the match.
#include "pattern/FragmentSearchReference.h"
#include "support/FuzzCheck.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <qxi18n/pattern.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The interpreter's view of the pattern, and the last-match state that the
// thread's record must show.
class Oracle {
public:
    explicit Oracle(const std::string& pattern) : m_search(pattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), PCRE2_ZERO_TERMINATED,
                               PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
        m_errorOffset = static_cast<int>(offset);
        if (m_code == nullptr) {
            m_parseError = error >= 100 ? CQxRegExp::PATTERN_SYNTAX : CQxRegExp::PATTERN_INVALID;
            m_lastStatus = m_errorOffset;
            m_known = true;
        } else {
            m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
            uint32_t captures = 0;
            pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &captures);
            m_groupCount = captures;
        }
    }
    ~Oracle()
    {
        pcre2_match_data_free(m_matchData);
        pcre2_code_free(m_code);
    }

    bool valid() const { return m_code != nullptr; }
    CQxRegExp::PATTERN_ERROR parseError() const { return m_parseError; }
    int errorOffset() const { return m_errorOffset; }
    // False until the first match of this input: the cached record may carry
    // the state of a match made by an earlier input.
    bool known() const { return m_known; }
    int lastStatus() const { return m_lastStatus; }

    // The matching step; returns the offset of the match or -1.
    int match(const std::string& subject)
    {
        if (m_code == nullptr) {
            return -1;
        }
        m_subject = subject;
        m_lastStatus = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(m_subject.c_str()), m_subject.size(), 0, 0,
                                   m_matchData, nullptr);
        m_groups.clear();
        if (m_lastStatus >= 0) {
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_matchData);
            for (uint32_t i = 0; i < 2 * static_cast<uint32_t>(m_lastStatus); ++i) {
                m_groups.push_back(ov[i] == PCRE2_UNSET ? -1 : static_cast<long>(ov[i]));
            }
        }
        settle(m_lastStatus == PCRE2_ERROR_MATCHLIMIT || m_lastStatus == PCRE2_ERROR_DEPTHLIMIT ||
               m_lastStatus == PCRE2_ERROR_HEAPLIMIT);
        return m_lastStatus >= 0 ? static_cast<int>(m_groups[0]) : -1;
    }

    // The search from `start`; returns the offset of the match or -1.
    int search(const std::string& subject, size_t start)
    {
        if (m_code == nullptr) {
            return -1;
        }
        m_subject = subject;
        m_groups.clear();
        if (start > subject.size()) {
            m_lastStatus = PCRE2_ERROR_BADOFFSET;
            settle(false);
            return -1;
        }
        const qxtest::FragmentSearchReference::Found found = m_search.find(subject, start);
        if (found.start < 0) {
            m_lastStatus = PCRE2_ERROR_NOMATCH;
            settle(found.start == -2);
            return -1;
        }
        // PCRE2 reports the pairs up to the last set group.
        size_t pairs = found.groups.size() / 2;
        while (pairs > 1 && found.groups[2 * (pairs - 1)] < 0) {
            --pairs;
        }
        m_groups.assign(found.groups.begin(), found.groups.begin() + 2 * pairs);
        m_lastStatus = static_cast<int>(pairs);
        settle(false);
        return static_cast<int>(found.start);
    }

    // The last match ended at a resource limit of the interpreter.
    bool undetermined() const { return m_undetermined; }

    int findLength() const
    {
        if (m_code == nullptr || m_lastStatus < 0) {
            return -1;
        }
        return static_cast<int>(m_groups[1] - m_groups[0]);
    }

    // Group n of the last match, or false for null.
    bool group(unsigned n, std::string& text) const
    {
        if (m_code == nullptr || m_lastStatus < 0 || n > m_groupCount) {
            return false;
        }
        if (2 * n + 1 >= m_groups.size() || m_groups[2 * n] < 0) {
            text.clear();
        } else {
            text = m_subject.substr(static_cast<size_t>(m_groups[2 * n]),
                                    static_cast<size_t>(m_groups[2 * n + 1] - m_groups[2 * n]));
        }
        return true;
    }

private:
    void settle(bool undetermined)
    {
        m_undetermined = undetermined;
        m_known = !m_undetermined;
    }

    qxtest::FragmentSearchReference m_search;
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_matchData = nullptr;
    CQxRegExp::PATTERN_ERROR m_parseError = CQxRegExp::PATTERN_OK;
    int m_errorOffset = 0;
    int m_lastStatus = 0;
    bool m_known = false;
    bool m_undetermined = false;
    uint32_t m_groupCount = 0;
    std::string m_subject;
    std::vector<long> m_groups;
};

void checkGroups(CQxRegExp& object, const Oracle& oracle, const std::string& context)
{
    if (!oracle.known()) {
        return;
    }
    qxfuzz::expectEqual("GetFindLen", object.GetFindLen(), oracle.findLength(), context);
    for (unsigned n = 0; n <= 9; ++n) {
        const char reference[] = {'\\', static_cast<char>('0' + n), '\0'};
        std::unique_ptr<char[]> actual(object.GetReplaceString(reference));
        std::string expected;
        const bool present = oracle.group(n, expected);
        const std::string where = context + " group " + std::to_string(n);
        qxfuzz::expectEqual("GetReplaceString null", actual == nullptr, !present, where);
        if (present) {
            qxfuzz::expectBytes("GetReplaceString", std::string(actual.get()), expected, where);
        }
    }
    qxfuzz::expectTrue("GetReplaceString of a non-reference", object.GetReplaceString("$1") == nullptr, context);
    qxfuzz::expectEqual("ParseErrorLocation", object.ParseErrorLocation(), oracle.lastStatus(), context);
}

// A pattern put together from pieces of regular-expression syntax, which
// random bytes seldom spell: items, quantifiers, groups and alternatives, so
// that shapes such as a group of branches of different lengths followed by a
// repeat come up often.
std::string composedPattern(FuzzedDataProvider& input, int depth = 0)
{
    // Items that match a character, then those that match nothing.
    static const char* const kItems[] = {
        "a",
        "b",
        "x",
        "ab",
        "aa",
        "\\w",
        "\\d",
        "\\s",
        "[ab]",
        "[^a]",
        ".",
        "\\p{L}",
        "\xC3\xA9",
        "\\b",
        "\\B",
        "$",
        "^",
        "(?=a)",
        "(?!b)",
        "(?<=a)",
        "(?i)",
        "",
        // nested lookbehinds, which read further back than any one of them
        "(?<=(?<!a)b)",
        "(?<=a(?<=ba))",
        "(?<!(?<=a)b)",
        "(?<=\\w(?<!\\d))",
        // the anchors a fragment's ends must not satisfy
        "\\A",
        "\\z",
        "\\Z",
        "\\G",
        "(?m)^",
        "(?m)$",
    };
    constexpr size_t kFirstZeroWidth = 13;
    static const char* const kQuantifiers[] = {"", "", "", "*", "+", "?", "*?", "+?", "??", "{0,2}", "{1,3}", "{2}"};
    std::string pattern;
    const int items = input.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < items; ++i) {
        // Only characters and outermost groups are repeated: repeats nested in
        // repeats, or of items that match nothing, would mostly spend the
        // run's time at the interpreter's match limit.
        bool repeatable = true;
        if (depth < 2 && input.ConsumeIntegralInRange<int>(0, 4) == 0) {
            pattern += input.ConsumeBool() ? "(?:" : "(";
            pattern += composedPattern(input, depth + 1);
            pattern += ")";
            repeatable = depth == 0;
        } else {
            const size_t item = input.ConsumeIntegralInRange<size_t>(0, sizeof kItems / sizeof kItems[0] - 1);
            pattern += kItems[item];
            repeatable = item < kFirstZeroWidth;
        }
        const size_t quantifier = input.ConsumeIntegralInRange<size_t>(
            0, sizeof kQuantifiers / sizeof kQuantifiers[0] - 1);
        if (repeatable) {
            pattern += kQuantifiers[quantifier];
        }
        if (input.ConsumeIntegralInRange<int>(0, 3) == 0) {
            pattern += "|";
        }
    }
    return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool composed = input.ConsumeBool();
    const std::string rawPattern = composed ? composedPattern(input) : input.ConsumeRandomLengthString(64);
    const std::string pattern(rawPattern.c_str());
    std::vector<std::string> subjects;
    const size_t subjectCount = input.ConsumeIntegralInRange<size_t>(1, 3);
    for (size_t i = 0; i < subjectCount; ++i) {
        const std::string raw = input.ConsumeRandomLengthString(48);
        subjects.push_back(std::string(raw.c_str()));
    }
    // The same text with an ill-formed byte inside, and a long one: searches
    // from an offset take other routes through ill-formed UTF-8 and through
    // text longer than what they check ahead.
    {
        std::string illFormed = subjects[0];
        static const char* const kIllFormed[] = {"\xFF", "\xC3", "\xA9", "\xE2\x82", "\xED\xA0\x80"};
        illFormed.insert(input.ConsumeIntegralInRange<size_t>(0, illFormed.size()),
                         kIllFormed[input.ConsumeIntegralInRange<size_t>(0, 4)]);
        subjects.push_back(illFormed);
        std::string longer;
        const size_t copies = input.ConsumeIntegralInRange<size_t>(2, 60);
        while (longer.size() < 1500 && copies > 0 && longer.size() < copies * (subjects.back().size() + 1)) {
            longer += subjects.back() + " ";
        }
        subjects.push_back(longer);
    }
    // A subject made of the pattern's own bytes, which random bytes rarely
    // are: the matches that an engine misses are mostly of such text.
    if (!pattern.empty()) {
        std::string own;
        const size_t ownLength = input.ConsumeIntegralInRange<size_t>(0, 12);
        for (size_t i = 0; i < ownLength; ++i) {
            own += pattern[input.ConsumeIntegralInRange<size_t>(0, pattern.size() - 1)];
        }
        subjects.push_back(own);
    }
    const std::string context = "pattern " + qxfuzz::hex(pattern);

    Oracle oracle(pattern);
    CQxRegExp object(pattern.c_str());
    qxfuzz::expectEqual("IsValid", object.IsValid(), oracle.valid(), context);
    qxfuzz::expectEqual("ParseError", static_cast<int>(object.ParseError()), static_cast<int>(oracle.parseError()),
                        context);
    qxfuzz::expectEqual("IsPatternValid", IsPatternValid(pattern.c_str()), oracle.valid(), context);
    if (!oracle.valid()) {
        qxfuzz::expectEqual("ParseErrorLocation of a bad pattern", object.ParseErrorLocation(), oracle.errorOffset(),
                            context);
    }
    CQxRegExp copy(object);

    const size_t operations = input.ConsumeIntegralInRange<size_t>(1, 8);
    for (size_t i = 0; i < operations; ++i) {
        const int op = input.ConsumeIntegralInRange<int>(0, 8);
        const std::string& subject = subjects[input.ConsumeIntegralInRange<size_t>(0, subjects.size() - 1)];
        const std::string where = context + " op " + std::to_string(op) + " subject " + qxfuzz::hex(subject);
        // The library's answer, then the oracle's; compared unless the oracle's is open.
        const auto agree = [&oracle](const char* what, int actual, int expected, const std::string& at) {
            if (!oracle.undetermined()) {
                qxfuzz::expectEqual(what, actual, expected, at);
            }
        };
        switch (op) {
        case 0: {
            const int actual = object.RegFind(subject.c_str());
            agree("RegFind", actual, oracle.match(subject), where);
            break;
        }
        case 1: {
            const int actual = copy.RegFind(subject.c_str());
            agree("RegFind on a copy", actual, oracle.match(subject), where);
            break;
        }
        case 2: {
            const int actual = object.Match(subject.c_str());
            agree("CQxRegExp::Match", actual, oracle.match(subject) >= 0 ? 1 : 5, where);
            break;
        }
        case 3: {
            const int actual = copy.IsMatch(subject.c_str());
            agree("CQxRegExp::IsMatch", actual, oracle.match(subject) >= 0, where);
            break;
        }
        case 4: {
            const int actual = Match(pattern.c_str(), subject.c_str());
            agree("one-shot Match", actual, oracle.match(subject) >= 0 ? 1 : 5, where);
            break;
        }
        case 5: {
            const int actual = CQxRegExp::IsMatch(pattern.c_str(), subject.c_str());
            agree("static IsMatch", actual, oracle.match(subject) >= 0, where);
            break;
        }
        case 7: {
            const size_t from = input.ConsumeIntegralInRange<size_t>(0, subject.size() + 1);
            const int actual = object.RegFind(subject.data(), subject.size(), from);
            agree("RegFind from an offset", actual, oracle.search(subject, from),
                  context + " search of " + qxfuzz::hex(subject) + " from " + std::to_string(from));
            break;
        }
        case 8: {
            // The same search again and again: one answer, the first call's.
            const size_t from = input.ConsumeIntegralInRange<size_t>(0, subject.size());
            const int expected = oracle.search(subject, from);
            const std::string at = context + " repeated search of " + qxfuzz::hex(subject) + " from " +
                                   std::to_string(from);
            for (int call = 0; call < 3; ++call) {
                agree("RegFind from an offset, repeated", copy.RegFind(subject.data(), subject.size(), from), expected,
                      at + " call " + std::to_string(call));
                checkGroups(copy, oracle, at);
            }
            break;
        }
        default: {
            CQxRegExp::PATTERN_ERROR error = CQxRegExp::PATTERN_RESERVED_2;
            int offset = -99;
            qxfuzz::expectEqual("static IsPatternValid", CQxRegExp::IsPatternValid(pattern.c_str(), error, &offset),
                                oracle.valid(), where);
            qxfuzz::expectEqual("IsPatternValid error", static_cast<int>(error), static_cast<int>(oracle.parseError()),
                                where);
            if (!oracle.valid()) {
                qxfuzz::expectEqual("IsPatternValid offset", offset, oracle.errorOffset(), where);
            } else if (oracle.known()) {
                qxfuzz::expectEqual("IsPatternValid offset after a match", offset, oracle.lastStatus(), where);
            }
            break;
        }
        }
        // Objects of one pattern share the record, so both report the last match.
        if (oracle.valid()) {
            checkGroups(object, oracle, where);
            checkGroups(copy, oracle, where);
        }
    }
    return 0;
}
