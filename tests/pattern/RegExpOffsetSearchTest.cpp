// CQxRegExp::RegFind(subject, length, start): searching from an offset of a
// subject that may hold zero bytes and ill-formed UTF-8.
#include "FragmentSearchReference.h"

#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
        {"\\d+", "a12b345", 2, 2, 1},  // inside a match: the rest of it
        {"^a", "aaa", 1, -1, -1},      // ^ is the subject's start only
        {"\\ba", "aa a", 1, 3, 1},     // \b sees the text before the start
        {"(?<=a)a", "aaa", 1, 1, 1},   // so do lookbehinds
        {"b*", "abba", 3, 3, 0},       // an empty match at the start
        {"x", "abc", 3, -1, -1},
        {"$", "abc", 3, 3, 0},       // the start may be the length
        {"c", "a\0b\0c"s, 0, 4, 1},  // zero bytes are text
        {"\\0", "a\0b"s, 0, 1, 1},
        {"\\w+",
         "ab\xFF"
         "cd",
         0, 0, 2},  // ill-formed UTF-8 matches nothing...
        {"\\w+",
         "ab\xFF"
         "cd",
         2, 3, 2},
        {"b.c",
         "ab\xFF"
         "c b\xC3\xA9"
         "c",
         0, 5, 4},  // ...and no match crosses it
        {"[^x]+",
         "\xE2\x82"
         "ab",
         0, 2, 2},
        {"\xC3\xA9", "caf\xC3\xA9", 0, 3, 2},
        {"", "caf\xC3\xA9", 4, 5, 0},  // a start inside a character skips to the next one
        {"\\w*", "\xC3\xA9t\xC3\xA9", 1, 2, 3},
        {"x?", "\xF0\x9F\x98\x80x", 2, 4, 1},
    };
    for (const Case& c : cases) {
        const Found found = find(c.pattern, c.subject, c.start);
        EXPECT_EQ(found.at, c.at) << c.pattern << " from " << c.start;
        EXPECT_EQ(found.length, c.length) << c.pattern << " from " << c.start;
    }
}

// A nested lookbehind reads further back than PCRE2's largest single
// lookbehind: the context it needs is there on the first call as on later ones.
TEST(RegExpOffsetSearch, NestedLookbehindsSeeTheWholeContext)
{
    const Case cases[] = {
        {"(?<=(?<!foo)bar)baz", "foobarbaz", 4, -1, -1},  // "foo" precedes "bar"
        {"(?<=(?<!foo)bar)baz", "fooxbarbaz", 4, 7, 3},
        {"(?<=(?<=a)b)c.*", "abc", 2, 2, 1},
        {"(?<=(?<=a)b)c.*", "xbc", 2, -1, -1},
        {"(?<=a(?<=ba))c", "bac", 2, 2, 1},
        {"(?<=\\w(?<!\\d))\\d", "x1 22", 1, 1, 1},
        {"(?<=\\w(?<!\\d))\\d", "x1 22", 2, -1, -1},
        // Chains that read 16 characters back, in every spelling of a lookbehind.
        {"(?<=(?<=(?<=(?<=aaaa)bbbb)cccc)dddd)e", "aaaabbbbccccdddde", 16, 16, 1},
        {"(?<*(?<*(?<*(?<=aaaa)bbbb)cccc)dddd)e", "aaaabbbbccccdddde", 16, 16, 1},
        {"(?<*(?<*(?<*(?<=aaaa)bbbb)cccc)dddd)e", "aaaabbbbccccddxde", 16, -1, -1},
        {"(*naplb:(*naplb:(*naplb:(?<=aaaa)bbbb)cccc)dddd)e", "aaaabbbbccccdddde", 16, 16, 1},
        {"(*plb:(*plb:(*plb:(*plb:aaaa)bbbb)cccc)dddd)e", "aaaabbbbccccdddde", 16, 16, 1},
        {"(*positive_lookbehind:(*positive_lookbehind:(?<=aaaa)bbbb)cccc)e", "aaaabbbbcccce", 12, 12, 1},
        {"(*nlb:(*nlb:(?<!aaaa)bbbb)cccc)e", "aaaabbbbcccce", 12, -1, -1},
        {"(*nlb:(*nlb:(?<!aaaa)bbbb)cccc)e", "aaaxbbbbcccce", 12, 12, 1},
        {"(*nlb:(*nlb:(?<!aaaa)bbbb)cccc)e", "aaaxbbxbcccce", 12, -1, -1},
    };
    for (const Case& c : cases) {
        const Found found = find(c.pattern, c.subject, c.start);
        EXPECT_EQ(found.at, c.at) << c.pattern << " on " << c.subject << " from " << c.start;
        EXPECT_EQ(found.length, c.length) << c.pattern << " on " << c.subject << " from " << c.start;
    }
}

// Ill-formed UTF-8 splits the subject into fragments, searched one after the
// other as PCRE2 documents for PCRE2_MATCH_INVALID_UTF.
TEST(RegExpOffsetSearch, IllFormedSequencesEndFragmentsButNotLinesOrTheSubject)
{
    const Case cases[] = {
        {"\\b", "bb\xA9", 1, 2, 0},  // \b at a fragment's end
        {"\\B",
         "\xFF"
         "b",
         0, 0, 0},  // the subject's start, before the ill-formed byte
        {"\\B",
         "\xFF"
         "ab",
         1, 2, 0},                       // a fragment's start is a word boundary
        {"(?<=\\w)", "b\xA9", 1, 1, 0},  // a fragment's end is a position
        {"(?<=\\w)",
         "b\xA9"
         "c",
         2, 3, 0},  // a lookbehind does not cross the byte
        {"(?<!\\w)",
         "b\xA9"
         "c",
         2, 2, 0},
        {"\\z", "\xFF", 0, 1, 0},  // only the subject's end is its end
        {"\\z",
         "a\xFF"
         "b",
         0, 3, 0},
        {"\\Z", "a\n\xFF", 0, 3, 0},
        {"$", "a\xFF", 0, 2, 0},
        {"\\w?$",
         "ab\xFF"
         "cd",
         0, 4, 1},
        {"(?m)$", "a\xFF\n", 0, 2, 0},  // before the line end, not at the fragment's end
        {"(?m)^",
         "a\n\xFF"
         "b",
         1, -1, -1},  // nor is the fragment's start a line start
        {"(?m)^", "a\nb\xFF", 1, 2, 0},
        {"^",
         "\xFF"
         "a",
         0, 0, 0},
        {"\\A\\w",
         "\xE2\x82"
         "bb",
         0, -1, -1},
        {"\\G\\w",
         "\xA9"
         "b",
         0, -1, -1},  // the search does not begin at its start
        {"\\G\\w",
         "a\xA9"
         "b",
         0, 0, 1},
        {"x*", "\xC3\xA9\n", 1, 2, 0},  // inside a character: at its end
        {"x*",
         "\xFF\xFE"
         "a",
         1, 2, 0},  // inside an ill-formed run: at the next character
        {".*", "\xA9 ", 0, 0, 0},
        {".*", "\xA9 ", 1, 1, 1},
        {"[^a]+",
         "\xE2\x82"
         "ab",
         0, 3, 1},
    };
    for (const Case& c : cases) {
        const Found found = find(c.pattern, c.subject, c.start);
        EXPECT_EQ(found.at, c.at) << c.pattern << " from " << c.start;
        EXPECT_EQ(found.length, c.length) << c.pattern << " from " << c.start;
    }
}

// Every non-empty match of the subject, searched from the end of the one
// before (an empty match moves on by one byte), as grep -o finds them.
std::vector<std::string> everyMatch(const char* pattern, const std::string& subject)
{
    CQxRegExp re(pattern);
    std::vector<std::string> matches;
    size_t from = 0;
    while (from <= subject.size()) {
        const int at = re.RegFind(subject.data(), subject.size(), from);
        if (at < 0) {
            break;
        }
        const size_t length = static_cast<size_t>(re.GetFindLen());
        if (length == 0) {
            from = static_cast<size_t>(at) + 1;
            continue;
        }
        matches.push_back(subject.substr(static_cast<size_t>(at), length));
        from = static_cast<size_t>(at) + length;
    }
    return matches;
}

// PCRE2 treats a pattern that begins with .* as anchored at the start and
// after line ends, which misses the matches after an ill-formed byte when
// PCRE2 itself passes over it; each fragment is searched from its own start.
TEST(RegExpOffsetSearch, DotStarFindsTheMatchesAfterAnIllFormedByte)
{
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(everyMatch(".*[^a]", "1\xFFxy\n"), (std::vector<std::string>{"1", "xy\n"}));
        EXPECT_EQ(everyMatch(".*", "ab\xFF"
                                   "cd\n\xFE"
                                   "e"),
                  (std::vector<std::string>{"ab", "cd", "e"}));
        EXPECT_EQ(everyMatch("(?s).*b", "\xC3"
                                        "b\xE2\x82"
                                        "bb"),
                  (std::vector<std::string>{"b", "bb"}));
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
    EXPECT_EQ(re.RegFind("ab\xFF"
                         "cd"),
              -1);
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

// Every match of a long subject found one after the other, as a search for all
// matches does, is the fragment search's answer, whatever the engine and
// wherever the match sits beyond the first bytes after the start: the ends of
// subjects and fragments, lookarounds and greedy runs that reach far ahead
// included, with ill-formed bytes near the matches and far from them.
TEST(RegExpOffsetSearch, MatchAfterMatchOfALongSubjectIsTheFragmentSearchsAnswer)
{
    const std::string mixed = [] {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            text += "word" + std::to_string(i) + " caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 ";
            if (i % 97 == 13) {
                text += "\xFF"
                        "bad\xE2\x82";
            }
        }
        return text;
    }();
    const std::string subjects[] = {
        std::string(5000, 'x'),
        std::string(3000, 'a') + "b" + std::string(3000, 'a'),
        mixed,
        std::string(4000, 'x') + "end",
        std::string(2000, 'x') + "\xFF" + std::string(2000, 'x') + "end\xA9",
    };
    const char* patterns[] = {
        "\\K\\w",           // interpreted: \K
        "x|y",              // alternatives outside a group
        "(?:x|y)z?",        // alternatives in a group
        "a+b|a",            // a greedy run that reaches far ahead
        "\\w+$|end",        // the subject's end
        "(?=.*end)x{7}",    // a lookahead to the end
        "x(?!x)",           // a negative lookahead at the end
        "(?<=x)x{100}\\b",  // lookbehind and a boundary
        "\\X",              // grapheme clusters
        "[^ ]+",
        "\xC3\xA9|\xF0\x9F\x98\x80",
        "",               // empty matches
        "\\d+",           // JIT-trusted: interpreted on the first search only
        "\\w+\\z",        // the subject's end, not a fragment's
        "(?<=(?<!a)x)x",  // a nested lookbehind
    };
    for (const char* pattern : patterns) {
        qxtest::FragmentSearchReference reference(pattern);
        for (const std::string& subject : subjects) {
            CQxRegExp re(pattern);
            size_t start = 0;
            while (start <= subject.size()) {
                const qxtest::FragmentSearchReference::Found expected = reference.find(subject, start);
                const int at = re.RegFind(subject.data(), subject.size(), start);
                ASSERT_EQ(at, expected.start) << pattern << " from " << start;
                if (at < 0) {
                    break;
                }
                ASSERT_EQ(re.GetFindLen(), expected.end - expected.start) << pattern << " from " << start;
                // After an empty match the search goes on at the next byte.
                start = static_cast<size_t>(expected.end) + (expected.end == at ? 1 : 0);
            }
        }
    }
}

}  // namespace
