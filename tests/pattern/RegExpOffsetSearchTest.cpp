// CQxRegExp::RegFind(subject, length, start): searching from an offset of a
// subject that may hold zero bytes and ill-formed UTF-8.
#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

}  // namespace
