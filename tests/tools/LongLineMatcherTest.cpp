// A line given in pieces matches exactly when the library's search of the
// whole line finds a match: random patterns on random lines that hold
// characters beyond ASCII and ill-formed bytes, cut at random places (inside
// characters too), and patterns with lookbehinds, word boundaries and ends.
// What is kept stays small for patterns whose partial matches are short,
// whatever the line's length.
#include "grep/LongLineMatcher.h"

#include "RandomPatterns.h"

#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using qx::test::PatternMaker;
using qx::test::randomLines;
using qx::tool::LongLineMatcher;

namespace {

// The matcher's answer for `line` given in pieces of the sizes `random` picks
// (at most `largest`), or "" when PCRE2 gave up.
std::string inPieces(LongLineMatcher& matcher, const std::string& line, std::mt19937& random, size_t largest)
{
    matcher.begin();
    bool decided = false;
    for (size_t at = 0; at < line.size() && !decided;) {
        const size_t size = std::min(line.size() - at, 1 + random() % largest);
        decided = matcher.add(line.data() + at, size);
        at += size;
    }
    const bool matched = matcher.finish();
    return matcher.failed() != 0 ? "" : matched ? "match" : "no match";
}

std::string whole(CQxRegExp& regex, const std::string& line)
{
    if (regex.RegFind(line.data(), line.size(), 0) >= 0) {
        return "match";
    }
    return regex.ParseErrorLocation() != -1 ? "" : "no match";
}

TEST(LongLineMatcher, AnswersAsTheSearchOfTheWholeLine)
{
    PatternMaker maker(3);
    // Lines of many short random lines, their line ends left out.
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) {
        std::string line;
        for (const std::string& part : randomLines(maker.random(), 1 + i * 3)) {
            line += part;
        }
        line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
        lines.push_back(line);
    }
    size_t compared = 0;
    size_t matched = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::string pattern = maker.pattern();
        LongLineMatcher matcher(pattern);
        if (!matcher.usable()) {
            continue;
        }
        CQxRegExp regex(pattern.c_str());
        for (const std::string& line : lines) {
            const std::string expected = whole(regex, line);
            if (expected.empty()) {
                continue;  // PCRE2 gave up on the whole line
            }
            const std::string got = inPieces(matcher, line, maker.random(), 1 + i % 40);
            if (!got.empty()) {
                ASSERT_EQ(got, expected) << "pattern '" << pattern << "' on '" << line << "'";
                ++compared;
                matched += expected == "match";
            }
        }
    }
    EXPECT_GT(compared, 7000u);
    EXPECT_GT(matched, 2000u);
}

TEST(LongLineMatcher, LookbehindsBoundariesAndEndsAcrossPieces)
{
    struct Case {
        const char* pattern;
        const char* line;
    };
    const Case cases[] = {
        {"(?<=abc)def", "xxabcdefxx"},
        {"(?<=abc)def", "xxabXdefxx"},
        {"(?<!abc)def", "xxabcdefxx"},
        {"(?<=(?<!b)a)c", "xxacxx"},
        {"(?<=(?<!b)a)c", "xxbacxx"},
        {"\\bword\\b", "a word here"},
        {"\\bword\\b", "awordhere"},
        {"word$", "the last word"},
        {"word$", "word is first"},
        {"^the", "the start"},
        {"^the", "not the start"},
        {"^the", "xx\xFFthe end"},
        {"^t|tq", "ab\xFFt\xFF"
                  "cd"},
        {"(?<!x)the", "x\xFFthe"},
        {"\\bthe", "\xC3the"},
        {"\xC3\xA9t\xC3\xA9", "un \xC3\xA9t\xC3\xA9 chaud"},
        {"ab\\z", "xxab\xFFxxab"},
        {"ab\\z", "xxab\xFF"},
        {"ab$", "xxab\xC3"},
        {"(?i)STRASSE", "in der strasse"},
        {"\\d{4}-\\d{2}", "am 2024-01 fr\xC3\xBCh"},
        {"x\\w+y", "x\xC3\xA9\xC3\xA9y"},
    };
    std::mt19937 random(9);
    for (const Case& c : cases) {
        LongLineMatcher matcher(c.pattern);
        ASSERT_TRUE(matcher.usable()) << c.pattern;
        CQxRegExp regex(c.pattern);
        const std::string line = c.line;
        for (size_t largest = 1; largest <= 8; ++largest) {
            for (int round = 0; round < 20; ++round) {
                ASSERT_EQ(inPieces(matcher, line, random, largest), whole(regex, line)) << c.pattern << " on " << line;
            }
        }
    }
}

TEST(LongLineMatcher, KeepsLittleOfALongLine)
{
    // 16 MiB of text in pieces of 64 KiB, for a word, classes, a date.
    const std::string piece = [] {
        std::string text;
        while (text.size() < (64 << 10)) {
            text += "some text without the word, caf\xC3\xA9, 12-34 and more ";
        }
        return text;
    }();
    for (const char* pattern : {"TODO", "\\w+_t\\b", "\\d{4}-\\d{2}-\\d{2}", "(?i)error", "(?<=ab)cd"}) {
        LongLineMatcher matcher(pattern);
        ASSERT_TRUE(matcher.usable()) << pattern;
        matcher.begin();
        size_t largest = 0;
        for (int i = 0; i < 256; ++i) {
            ASSERT_FALSE(matcher.add(piece.data(), piece.size())) << pattern;
            largest = std::max(largest, matcher.kept());
        }
        EXPECT_FALSE(matcher.finish()) << pattern;
        EXPECT_LT(largest, 256u) << pattern;
    }
}

// A partial match that goes on for MiB (searched again only as it grows) is
// kept whole, and decided as the search of the whole line decides it.
TEST(LongLineMatcher, LongPartialMatchesAreDecidedWhole)
{
    std::mt19937 random(4);
    const std::string middle(6 << 20, 'b');
    for (const char* pattern : {"a.*z", "a.*q", "a\\w+z\\b", "(?<=x)a[^q]*z$"}) {
        LongLineMatcher matcher(pattern);
        CQxRegExp regex(pattern);
        for (const std::string& line : {"xa" + middle + "z", "xa" + middle + "z b", "xa" + middle + "\xFFz"}) {
            EXPECT_EQ(inPieces(matcher, line, random, 200 << 10), whole(regex, line)) << pattern;
        }
    }
}

TEST(LongLineMatcher, ConstructsWhoseReachAPieceDoesNotShowAreRefused)
{
    for (const char* pattern : {"\\Aab", "\\Gab", "a\\Cb", "a\\Kb", "(a)(?1)", "(?R)?x", "a(*SKIP)b", "a(?C1)b"}) {
        EXPECT_FALSE(LongLineMatcher(pattern).usable()) << pattern;
    }
    EXPECT_TRUE(LongLineMatcher("(*UCP)(*LIMIT_MATCH=1000)ab").usable());
}

}  // namespace
