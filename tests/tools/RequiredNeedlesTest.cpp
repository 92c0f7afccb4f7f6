// The needles grep reads from a pattern: every line in which the pattern
// finds a match holds one of them (checked with the library's own matching on
// random and real lines, for hand-picked and random patterns), the needles
// of common patterns are the ones that skip most, and constructs whose reach
// is not followed give none. And the search with needles selects and prints
// what the search of every line does, for the options that change how lines
// are taken.
#include "RandomPatterns.h"
#include "grep/GrepPattern.h"
#include "grep/LineSelector.h"
#include "grep/RequiredNeedles.h"

#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace qx::tool;
using qx::test::PatternMaker;
using qx::test::randomLines;

namespace {

std::string describeSet(const ByteSet& set)
{
    if (set.count() == 1 || (set.count() == 2 && set.has('\n') && set.has('\0'))) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (set.has(static_cast<unsigned char>(byte))) {
                if (byte == '\n') {
                    return "\\n";
                }
                if (byte >= 0x20 && byte < 0x7F) {
                    return std::string(1, static_cast<char>(byte));
                }
                static const char kHex[] = "0123456789abcdef";
                return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
            }
        }
    }
    std::string text = "[";
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (!set.has(static_cast<unsigned char>(byte))) {
            continue;
        }
        unsigned last = byte;
        while (last + 1 < 256 && set.has(static_cast<unsigned char>(last + 1))) {
            ++last;
        }
        auto show = [](unsigned b) {
            static const char kHex[] = "0123456789abcdef";
            return b > 0x20 && b < 0x7F && b != ']' && b != '-' && b != '\\'
                       ? std::string(1, static_cast<char>(b))
                       : std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
        };
        text += show(byte);
        if (last > byte) {
            text += (last > byte + 1 ? "-" : "") + show(last);
        }
        byte = last;
    }
    return text + "]";
}

// The needles as text, one set a position, needles joined by " | ".
std::string describe(const NeedleSet& needles)
{
    std::string text;
    for (const Needle& needle : needles) {
        text += text.empty() ? "" : " | ";
        for (const ByteSet& set : needle) {
            text += describeSet(set);
        }
    }
    return text;
}

bool holdsNeedle(const NeedleSet& needles, const std::string& line, char lineEnd)
{
    const std::string terminated = line + lineEnd;
    return findNeedlesByteByByte(needles, terminated.data(), terminated.data() + terminated.size()) !=
           terminated.data() + terminated.size();
}

// Checks that every line the expression matches holds one of its needles,
// lines ending with `lineEnd` (and holding no other), and where the needles
// are decisive, that every line holding one matches; returns how many lines
// matched.
size_t checkLines(const std::string& expression, const std::vector<std::string>& lines, char lineEnd = '\n')
{
    const RequiredNeedles required = requiredNeedles(expression, lineEnd);
    CQxRegExp regex(expression.c_str());
    if (required.needles.empty() || !regex.IsValid()) {
        return 0;
    }
    size_t matched = 0;
    for (const std::string& line : lines) {
        if (line.find(lineEnd) != std::string::npos) {
            continue;
        }
        const bool matches = regex.RegFind(line.data(), line.size(), 0) >= 0;
        matched += matches ? 1 : 0;
        if (matches || required.decisive) {
            EXPECT_EQ(holdsNeedle(required.needles, line, lineEnd), matches)
                << "pattern '" << expression << "' " << (matches ? "matches" : "does not match") << " '" << line
                << "', needles " << describe(required.needles) << (required.decisive ? " (decisive)" : "");
        }
    }
    return matched;
}

TEST(RequiredNeedles, CommonPatternsGiveTheNeedlesThatSkipMost)
{
    struct Case {
        const char* pattern;
        const char* needles;
    };
    const Case cases[] = {
        {"TODO", "TODO"},
        {"(?i)error", "[Ee][Rr][Rr][Oo][Rr]"},
        {"(?i)eRROR", "[Ee][Rr][Rr][Oo][Rr]"},
        // The white space before "char" and "inline" is one byte in most text.
        {"(?:const|static)\\s+char", "[\\x09\\x0b-\\x0d\\x20\\x80-\\xbf]char"},
        {"\\bstatic\\s+inline\\b", "[\\x09\\x0b-\\x0d\\x20\\x80-\\xbf]inline[\\x00-/:-@[-^`{-\\xff]"},
        {"#include\\s+<[a-z_]+\\.h>", "#include[\\x09-\\x0d\\x20\\xc2-\\xf4]"},
        {"\\d{4}-\\d{2}-\\d{2}", "[0-9\\x80-\\xbf]-[0-9\\xc2-\\xf4]"},
        {"\\w+_t\\b", "[0-9A-Z_a-z\\x80-\\xbf]_t[\\x00-/:-@[-^`{-\\xff]"},
        {"foo|bar", "foo | bar"},
        {"\\Qa.b\\E+c", "a.b"},
        {"x{0}yz", "yz"},
        {"ab?c", "abc | ac"},
        // An item that may be empty: what comes before it meets both it and
        // what comes after it; a needle that holds another is dropped.
        {"(?:ab|a)x*b", "xb | ab"},
        {"a*bc", "bc"},
        {"q[xy]*z", "[xy]z | qz"},
        // KELVIN SIGN ends with 0xAA.
        {"(?i)kelvin", "[Kk\\xaa][Ee][Ll][Vv][Ii][Nn]"},
        {"(?i)\xC3\xA9t\xC3\xA9", "[Tt]"},
        // $ is the end of the line, or of the well-formed text before an
        // ill-formed sequence.
        {"^abc$", "abc[\\x00\\x0a\\x80-\\xff]"},
        {"(?<!\\w)(?:word)(?!\\w)", "word[\\x00-/:-@[-^`{-\\xff]"},
        {"a(?=bc)", "abc"},
        {"\\x41\\x{e9}", "A\\xc3\\xa9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(requiredNeedles(c.pattern).needles), c.needles) << c.pattern;
    }
}

// Needles decide where the pattern matches exactly the needles' texts: plain
// texts and their alternatives, ASCII classes, letters of one length under
// -i; not where an assertion looks around them, nor where an atomic group or
// a possessive quantifier may make a text of them fail.
TEST(RequiredNeedles, NeedlesDecideWhereThePatternMatchesOnlyTheirTexts)
{
    struct Case {
        const char* pattern;
        bool decisive;
    };
    const Case cases[] = {
        {"TODO", true},
        {"(?i)error", true},
        {"foo|bar", true},
        {"ab?c", true},
        {"[0-9]{3}x", true},
        {"\\Qa.b\\E", true},
        {"\\x41\\x{e9}", true},
        {"\xE6\x97\xA5\xE6\x9C\xAC", true},
        {"(?:const|static) char", true},
        {"(?i)kelvin", false},  // KELVIN SIGN is another length
        {"(?i)\xC3\xA9t\xC3\xA9", false},
        {"(?>a|ab)c", false},  // never matches "abc"
        {"a?+a", false},       // never matches "a"
        {"(?:ab)++c", false},
        {"\\bfoo", false},
        {"a(?=bc)", false},
        {"^abc$", false},
        {"\\d{4}-\\d{2}", false},
        {"a\\nb", false},  // no line holds its line end
        {"a.c", false},
    };
    for (const Case& c : cases) {
        const RequiredNeedles required = requiredNeedles(c.pattern);
        EXPECT_EQ(required.decisive, c.decisive) << c.pattern << ": " << describe(required.needles);
    }
    // -F strings, -i and -w as grep builds them.
    PatternOptions fixed;
    fixed.fixed = true;
    EXPECT_TRUE(requiredNeedlesOfParts(buildExpressions({"a.c", "a+b", "x"}, fixed)).decisive);
    fixed.words = true;
    EXPECT_FALSE(requiredNeedlesOfParts(buildExpressions({"a.c", "a+b"}, fixed)).decisive);
}

TEST(RequiredNeedles, ConstructsNotFollowedGiveNone)
{
    const char* const patterns[] = {
        "a(*ACCEPT)bcd",    // ends the match early
        "(*ACCEPT)abcd",    // a verb, not a setting
        "(?x) a b c d",     // white space is not text
        "(?(1)abcd|efgh)",  // a condition
        "abcd(?C1)",        // a callout
        "ab(?#c)*cd",       // the * repeats the b
        "ab\\Q\\E*cd",      // the * repeats the b
        "ab\\E*cd",         // the * repeats the b
        "[[:foo]abcd",      // not a POSIX class PCRE2 knows
        "\\N{name}abcd",
        ".*",
        "a*b*",
        // PCRE2 may give up on such patterns: every line is matched, so that
        // the error shows.
        "(a+)+$",
        "(?:ab|cd)*x",
        "(*LIMIT_MATCH=1000)abcd",
    };
    for (const char* pattern : patterns) {
        EXPECT_EQ(describe(requiredNeedles(pattern).needles), "") << pattern;
    }
}

// Only two characters beyond ASCII match an ASCII letter caselessly, which
// is why k and s are the letters that stand for characters of other lengths.
TEST(RequiredNeedles, OnlyKelvinSignAndLongSFoldToAsciiLetters)
{
    CQxRegExp letter("(?i)^[a-z]$");
    std::vector<uint32_t> folding;
    for (uint32_t c = 0x80; c < 0x30000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        char bytes[5] = {};
        if (c < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | c >> 6);
            bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes[0] = static_cast<char>(0xE0 | c >> 12);
            bytes[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes[0] = static_cast<char>(0xF0 | c >> 18);
            bytes[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        }
        if (letter.Match(bytes) == 1) {
            folding.push_back(c);
        }
    }
    EXPECT_EQ(folding, (std::vector<uint32_t>{0x17F, 0x212A}));
}

TEST(RequiredNeedles, EveryMatchingRandomLineHoldsANeedle)
{
    PatternMaker maker(7);
    const std::vector<std::string> lines = randomLines(maker.random(), 400);
    size_t withNeedles = 0;
    size_t matched = 0;
    for (int i = 0; i < 6000; ++i) {
        const std::string pattern = maker.pattern();
        if (!CQxRegExp(pattern.c_str()).IsValid()) {
            continue;
        }
        withNeedles += !requiredNeedles(pattern).needles.empty();
        matched += checkLines(pattern, lines);
        // The same pattern as -i, -w, -x and -F make it.
        PatternOptions options;
        options.caseless = i % 2 == 0;
        options.words = i % 3 == 0;
        options.lines = i % 7 == 0;
        matched += checkLines(buildPattern({pattern}, options), lines);
        // Lines that end with a zero byte (-z), and may hold line feeds.
        if (i % 5 == 0) {
            matched += checkLines(pattern, lines, '\0');
        }
    }
    // The check is not empty: many patterns give needles, many lines match.
    EXPECT_GT(withNeedles, 1500u);
    EXPECT_GT(matched, 50000u);
}

// Lines of this project's own sources and documents, and patterns a user of
// grep writes for them.
TEST(RequiredNeedles, EveryMatchingLineOfRealTextHoldsANeedle)
{
    std::vector<std::string> lines;
    for (const char* file : {"README.md", "tools/qxi18n/grep/RequiredNeedles.cpp", "tools/qxi18n/grep/LineSelector.cpp",
                             "src/pattern/QXMatcher.cpp", "NEWS.md"}) {
        std::ifstream in(std::string(QX_SOURCE_DIR) + "/" + file);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
    }
    ASSERT_GT(lines.size(), 1000u);
    const char* const patterns[] = {
        "TODO",
        "\\bstatic\\s+inline\\b",
        "(?:const|static)\\s+char",
        "#include\\s+<[a-z_]+\\.h>",
        "\\d{4}-\\d{2}-\\d{2}",
        "(?i)error",
        "\\w+_t\\b",
        "(?:ab|a)x*b",
        "\\bint\\b",
        "std::\\w+",
        "#include\\s+\"",
        "(?i)todo|fixme",
        "\\d+",
        "[A-Z_]{3,}",
        "(?i)pcre2?_\\w+",
        "\\bm_[a-z]\\w*",
        "(?<=\\()\\w+",
        "\\w+(?=\\()",
        "^\\s*//",
        "^$",
        "[[:upper:]]{2}",
        "(?i)\\bthe\\b",
        "->\\w+\\(",
        "\\breturn\\s+(?:true|false);",
        "(?i)k",
        "(?i)ss",
        "[Kk]ey",
        "\\bs\\w*s\\b",
        "\\p{Lu}\\w+",
        "\\.(?:cpp|h)\\b",
        "(?:\\w+::)+\\w+",
        "\\$\\{\\w+\\}",
        "[^\\x00-\\x7f]",
        "(?i)utf-?8",
        "\\bcase\\b.*:",
    };
    size_t matched = 0;
    for (const char* pattern : patterns) {
        for (int variant = 0; variant < 4; ++variant) {
            PatternOptions options;
            options.caseless = variant == 1;
            options.words = variant == 2;
            options.lines = variant == 3;
            matched += checkLines(buildPattern({pattern}, options), lines);
        }
    }
    matched += checkLines(buildPattern({"static", "inline", "const"}, PatternOptions()), lines);
    PatternOptions fixed;
    fixed.fixed = true;
    matched += checkLines(buildPattern({"a.b", "x\\E(y", "std::", "m_"}, fixed), lines);
    EXPECT_GT(matched, 3000u);
}

// The needles of a search in parts: every line that any part matches holds
// one of them, and a part without needles, or too many together, leave none.
TEST(RequiredNeedles, EveryLineThatAnyPartMatchesHoldsANeedleOfTheParts)
{
    PatternMaker maker(5);
    std::vector<std::string> lines = randomLines(maker.random(), 400);
    auto check = [&lines](const std::vector<std::string>& parts) {
        const NeedleSet needles = requiredNeedlesOfParts(parts).needles;
        size_t matched = 0;
        for (const std::string& line : lines) {
            bool any = false;
            for (const std::string& part : parts) {
                any = any || CQxRegExp(part.c_str()).RegFind(line.data(), line.size(), 0) >= 0;
            }
            if (any) {
                ++matched;
                EXPECT_TRUE(needles.empty() || holdsNeedle(needles, line, '\n'))
                    << "'" << line << "' without the needles " << describe(needles);
            }
        }
        return matched;
    };
    // Patterns too large to compile all together.
    std::vector<std::string> large;
    for (char c = 'a'; c < 'a' + 6; ++c) {
        large.push_back(std::string("Q") + c + "Q(?:[a-z]b){1000}");
    }
    const std::vector<std::string> parts = buildExpressions(large, PatternOptions());
    ASSERT_GT(parts.size(), 1u);
    EXPECT_EQ(describe(requiredNeedlesOfParts(parts).needles),
              "QaQ[a-z]b | QbQ[a-z]b | QcQ[a-z]b | QdQ[a-z]b | QeQ[a-z]b | QfQ[a-z]b");
    std::string pairs;
    for (int i = 0; i < 1000; ++i) {
        pairs += "xb";
    }
    lines.push_back("-QaQ" + pairs);
    lines.push_back("QfQ" + pairs + "b");
    EXPECT_EQ(check(parts), 2u);
    EXPECT_EQ(describe(requiredNeedlesOfParts({"abc", "x*"}).needles), "");
    std::vector<std::string> many;
    for (char c = 'a'; c < 'a' + 9; ++c) {
        many.push_back(std::string("q") + c + "z");
    }
    EXPECT_EQ(describe(requiredNeedlesOfParts(many).needles), "");
    many.pop_back();
    EXPECT_EQ(requiredNeedlesOfParts(many).needles.size(), 8u);

    // Words of the lines (of ASCII letters) and random patterns, as the
    // parts that grep -F and grep make of them: few, whose needles are
    // known, and many, in tries.
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        for (size_t at = 0; at + 3 <= line.size() && words.size() < 3000; at += 5) {
            const std::string word = line.substr(at, 3 + at % 4);
            if (std::all_of(word.begin(), word.end(), [](char c) { return isalpha(static_cast<unsigned char>(c)); })) {
                words.push_back(word);
            }
        }
    }
    ASSERT_GT(words.size(), 1000u);
    size_t matched = 0;
    size_t withNeedles = 0;
    for (const size_t count : {2, 3, 5, 8, 40, 3000}) {
        for (int variant = 0; variant < 3; ++variant) {
            PatternOptions options;
            options.fixed = variant < 2;
            options.caseless = variant == 1;
            std::vector<std::string> patterns;
            for (size_t i = 0; patterns.size() < std::min(count, words.size()) && i < 10 * count; ++i) {
                patterns.push_back(options.fixed ? words[(i * 71 + count) % words.size()] : maker.pattern());
                if (!CQxRegExp(buildPattern({patterns.back()}, options).c_str()).IsValid()) {
                    patterns.pop_back();
                }
            }
            const std::vector<std::string> expressions = buildExpressions(patterns, options);
            withNeedles += requiredNeedlesOfParts(expressions).needles.empty() ? 0 : 1;
            matched += check(expressions);
        }
    }
    EXPECT_GT(withNeedles, 5u);
    EXPECT_GT(matched, 200u);
}

// The output and count of a selector over `text`; "" when PCRE2 gave up.
std::string select(const GrepSettings& settings, const SearchPatterns& patterns, const std::string& text)
{
    LineSelector selector(settings, patterns);
    selector.begin("f", true, 0, 0, false);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    selector.region(buffer.data(), buffer.data() + text.size(), 0);
    SearchedPiece piece;
    selector.endPiece(piece);
    return piece.fatal ? "" : piece.out + "#" + std::to_string(piece.selected);
}

TEST(RequiredNeedles, SearchWithNeedlesSelectsWhatTheSearchOfEveryLineSelects)
{
    PatternMaker maker(11);
    std::vector<GrepSettings> variants(10);
    variants[1].invert = true;
    variants[2].onlyMatching = true;
    variants[3].lineNumbers = true;
    variants[4].maxCount = 2;
    variants[5].color = true;
    variants[6].before = 1;
    variants[6].after = 2;
    variants[6].byteOffsets = true;
    variants[7].invert = true;
    variants[7].after = 1;
    variants[7].maxCount = 3;
    variants[8].count = true;
    variants[9].eol = '\0';  // -z
    size_t compared = 0;
    size_t decided = 0;  // patterns whose needles decide
    for (int i = 0; i < 1500; ++i) {
        const std::string pattern = maker.pattern();
        CQxRegExp regex(pattern.c_str());
        if (!regex.IsValid()) {
            continue;
        }
        // Both searches run with the pattern as it stays after its first
        // matches (JIT-compiled where it may be), so that they see one engine.
        regex.RegFind("x", 1, 0);
        regex.RegFind("x", 1, 0);
        regex.RegFind("x", 1, 0);
        SearchPatterns plain;
        plain.expression = {pattern};
        SearchPatterns withNeedles = plain;
        const RequiredNeedles required = requiredNeedles(pattern);
        withNeedles.needles = required.needles;
        withNeedles.needlesDecide = required.decisive;
        if (withNeedles.needles.empty()) {
            continue;
        }
        SearchPatterns withZeroNeedles = plain;
        const RequiredNeedles requiredWithZero = requiredNeedles(pattern, '\0');
        withZeroNeedles.needles = requiredWithZero.needles;
        withZeroNeedles.needlesDecide = requiredWithZero.decisive;
        decided += required.decisive ? 1 : 0;
        const std::vector<std::string> lines = randomLines(maker.random(), 40);
        for (const GrepSettings& settings : variants) {
            std::string text;
            for (const std::string& line : lines) {
                text += line + settings.eol;
            }
            // Sometimes no line end at the end.
            if (i % 2 == 0) {
                text.pop_back();
            }
            const SearchPatterns& needles = settings.eol == '\0' ? withZeroNeedles : withNeedles;
            // A line without needles cannot match: it is not matched, so a
            // backtracking limit that PCRE2 would reach on it stops only the
            // search of every line.
            const std::string expected = select(settings, plain, text);
            if (!expected.empty() && !needles.needles.empty()) {
                ASSERT_EQ(select(settings, needles, text), expected) << pattern;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 3000u);
    EXPECT_GT(decided, 50u);
}

}  // namespace
