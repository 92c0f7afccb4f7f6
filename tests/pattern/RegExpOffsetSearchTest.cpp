// CQxRegExp::RegFind(subject, length, start): searching from an offset of a
// subject that may hold zero bytes and ill-formed UTF-8.
#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string>
#include <utility>

using namespace std::string_literals;

namespace {

struct Found {
    int at;
    int length;
    std::string text;
};

// Each search runs three times: interpreted first, then through the JIT once
// the record has been used again; every run must give the same answer.
Found find(const char* pattern, const std::string& subject, size_t start)
{
    CQxRegExp re(pattern);
    Found first{};
    for (int round = 0; round < 3; ++round) {
        const int at = re.RegFind(subject.data(), subject.size(), start);
        std::unique_ptr<char[]> text(re.GetReplaceString("\\0"));
        const Found found{at, re.GetFindLen(), text ? std::string(text.get()) : std::string("<none>")};
        if (round == 0) {
            first = found;
        } else {
            EXPECT_EQ(found.at, first.at) << pattern;
            EXPECT_EQ(found.length, first.length) << pattern;
            EXPECT_EQ(found.text, first.text) << pattern;
        }
    }
    return first;
}

struct Case {
    const char* pattern;
    std::string subject;
    size_t start;
    int at;
    int length;
};

TEST(RegExpOffsetSearch, FindsTheFirstMatchAtOrAfterTheStartInContext)
{
    const Case cases[] = {
        {"\\d+", "a12b345", 0, 1, 2},
        {"\\d+", "a12b345", 3, 4, 3},
        {"\\d+", "a12b345", 2, 2, 1},      // inside a match: the rest of it
        {"^a", "aaa", 1, -1, -1},          // ^ is the subject's start only
        {"\\ba", "aa a", 1, 3, 1},         // \b sees the text before the start
        {"(?<=a)a", "aaa", 1, 1, 1},       // so do lookbehinds
        {"b*", "abba", 3, 3, 0},           // an empty match at the start
        {"x", "abc", 3, -1, -1},
        {"$", "abc", 3, 3, 0},             // the start may be the length
        {"c", "a\0b\0c"s, 0, 4, 1},        // zero bytes are text
        {"\\0", "a\0b"s, 0, 1, 1},
        {"\\w+", "ab\xFF" "cd", 0, 0, 2},  // ill-formed UTF-8 matches nothing...
        {"\\w+", "ab\xFF" "cd", 2, 3, 2},
        {"b.c", "ab\xFF" "c b\xC3\xA9" "c", 0, 5, 4},  // ...and no match crosses it
        {"[^x]+", "\xE2\x82" "ab", 0, 2, 2},
        {"\xC3\xA9", "caf\xC3\xA9", 0, 3, 2},
        {"", "caf\xC3\xA9", 4, 5, 0},    // a start inside a character skips to the next one
        {"\\w*", "\xC3\xA9t\xC3\xA9", 1, 2, 3},
        {"x?", "\xF0\x9F\x98\x80x", 2, 4, 1},
    };
    for (const Case& c : cases) {
        const Found found = find(c.pattern, c.subject, c.start);
        EXPECT_EQ(found.at, c.at) << c.pattern << " from " << c.start;
        EXPECT_EQ(found.length, c.length) << c.pattern << " from " << c.start;
    }
}

TEST(RegExpOffsetSearch, ReportsGroupsOfTheMatchIncludingThoseBeforeIt)
{
    CQxRegExp re("(?<=(a))(b)(x)?");
    const std::string subject = "zzzzab";
    EXPECT_EQ(re.RegFind(subject.data(), subject.size(), 5), 5);
    for (const auto& [reference, text] : {std::make_pair("\\0", "b"), std::make_pair("\\1", "a"),
                                          std::make_pair("\\2", "b"), std::make_pair("\\3", "")}) {
        std::unique_ptr<char[]> group(re.GetReplaceString(reference));
        ASSERT_NE(group, nullptr) << reference;
        EXPECT_STREQ(group.get(), text) << reference;
    }
    EXPECT_EQ(re.GetReplaceString("\\4"), nullptr);
    // A failed search leaves no match to report.
    EXPECT_EQ(re.RegFind(subject.data(), subject.size(), 6), -1);
    EXPECT_EQ(re.GetFindLen(), -1);
    EXPECT_EQ(re.GetReplaceString("\\0"), nullptr);
}

TEST(RegExpOffsetSearch, FailuresAreMinusOneWithPcre2sCode)
{
    CQxRegExp re("a+");
    const std::string subject = "aaa";
    EXPECT_EQ(re.RegFind(subject.data(), subject.size(), 4), -1);  // beyond the end
    EXPECT_EQ(re.RegFind(nullptr, 0, 0), -1);
    EXPECT_EQ(re.RegFind("b", 1, 0), -1);
    EXPECT_EQ(re.ParseErrorLocation(), -1);  // PCRE2_ERROR_NOMATCH
    CQxRegExp invalid("a(");
    EXPECT_EQ(invalid.RegFind("a(", 2, 0), -1);
    EXPECT_EQ(CQxRegExp().RegFind("a", 1, 0), -1);
    // A match limit is PCRE2's error, not "no match".
    CQxRegExp limited("(*LIMIT_MATCH=1000)(a+)+$");
    const std::string hard = std::string(30, 'a') + "b";
    EXPECT_EQ(limited.RegFind(hard.data(), hard.size(), 0), -1);
    EXPECT_EQ(limited.ParseErrorLocation(), -47);  // PCRE2_ERROR_MATCHLIMIT
}

TEST(RegExpOffsetSearch, LeavesTheWholeSubjectSearchAsItWas)
{
    // The NUL-terminated form still refuses ill-formed UTF-8 and reads the
    // subject to its terminator.
    CQxRegExp re("\\w+");
    EXPECT_EQ(re.RegFind("ab\xFF" "cd"), -1);
    EXPECT_LT(re.ParseErrorLocation(), -1);
    EXPECT_EQ(re.RegFind("  word"), 2);
    std::unique_ptr<char[]> text(re.GetReplaceString("\\0"));
    EXPECT_STREQ(text.get(), "word");
    // Both forms share the record's last match.
    const std::string subject = "x yz";
    EXPECT_EQ(re.RegFind(subject.data(), subject.size(), 1), 2);
    CQxRegExp same("\\w+");
    EXPECT_EQ(same.GetFindLen(), 2);
}

// PCRE2's interpreter searching the whole subject, the answer every search
// from an offset must give.
struct WholeSubjectSearch {
    explicit WholeSubjectSearch(const char* pattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                             PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
        data = pcre2_match_data_create(1, nullptr);
    }
    ~WholeSubjectSearch()
    {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    // The start and end of the first match at or after `start`, or {-1, -1}.
    std::pair<long, long> find(const std::string& subject, size_t start) const
    {
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                                   PCRE2_NO_JIT, data, nullptr);
        if (rc < 0) {
            return {-1, -1};
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        return {static_cast<long>(ovector[0]), static_cast<long>(ovector[1])};
    }
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
};

// Every match of a long subject found one after the other, as a search for all
// matches does, is the one the whole subject gives, whatever the engine and
// wherever the match sits beyond the first bytes after the start: the ends of
// subjects, lookarounds and greedy runs that reach far ahead included.
TEST(RegExpOffsetSearch, MatchAfterMatchOfALongSubjectIsTheWholeSubjectsAnswer)
{
    const std::string mixed = [] {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            text += "word" + std::to_string(i) + " caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 ";
            if (i % 97 == 13) {
                text += "\xFF" "bad\xE2\x82";
            }
        }
        return text;
    }();
    const std::string subjects[] = {
        std::string(5000, 'x'),
        std::string(3000, 'a') + "b" + std::string(3000, 'a'),
        mixed,
        std::string(4000, 'x') + "end",
    };
    const char* patterns[] = {
        "\\K\\w",            // interpreted: \K
        "x|y",               // alternatives outside a group
        "(?:x|y)z?",         // interpreted: alternatives in a group
        "a+b|a",             // a greedy run that reaches far ahead
        "\\w+$|end",         // the subject's end
        "(?=.*end)x{7}",     // a lookahead to the end
        "x(?!x)",            // a negative lookahead at the end
        "(?<=x)x{100}\\b",   // lookbehind and a boundary
        "\\X",               // grapheme clusters
        "[^ ]+",
        "\xC3\xA9|\xF0\x9F\x98\x80",
        "",                  // empty matches
        "\\d+",              // JIT-trusted: interpreted on the first search only
    };
    for (const char* pattern : patterns) {
        const WholeSubjectSearch reference(pattern);
        for (const std::string& subject : subjects) {
            CQxRegExp re(pattern);
            size_t start = 0;
            for (int matches = 0; start <= subject.size(); ++matches) {
                const std::pair<long, long> expected = reference.find(subject, start);
                const int at = re.RegFind(subject.data(), subject.size(), start);
                ASSERT_EQ(at, expected.first) << pattern << " from " << start;
                if (at < 0) {
                    break;
                }
                ASSERT_EQ(re.GetFindLen(), expected.second - expected.first) << pattern << " from " << start;
                // After an empty match the search goes on at the next character.
                start = static_cast<size_t>(expected.second);
                if (expected.second == at) {
                    do {
                        ++start;
                    } while (start < subject.size() && (subject[start] & 0xC0) == 0x80);
                }
            }
        }
    }
}

}  // namespace
