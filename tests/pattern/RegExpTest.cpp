// CQxRegExp and the one-shot functions: finding, lengths and groups, compile
// errors, the shared last-match state, copies and assignment, pattern
// characters, and null pointers.
#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

// The width must be set before pcre2.h is included. With 8, plain names such as pcre2_match stand
// for the 8-bit library, whose offsets count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// The group text GetReplaceString gives, or "<null>".
std::string group(CQxRegExp& re, const char* reference)
{
    // The caller owns the returned array, so it is held for delete[]. Keeping null apart from
    // empty text matters to the tests below: null means there is no such group or no match, while
    // "" is a group that took no part.
    std::unique_ptr<char[]> text(re.GetReplaceString(reference));
    return text ? std::string(text.get()) : std::string("<null>");
}

TEST(RegExp, FindLengthAndGroups)
{
    CQxRegExp re("a(b+)c");
    ASSERT_TRUE(re.IsValid());
    EXPECT_EQ(re.ParseError(), CQxRegExp::PATTERN_OK);
    // The match is abbbc, bytes 2 to 6 of the subject, hence start 2 and length 5.
    EXPECT_EQ(re.RegFind("xxabbbc"), 2);
    EXPECT_EQ(re.GetFindLen(), 5);
    EXPECT_EQ(group(re, "\\1"), "bbb");
    EXPECT_EQ(group(re, "\\0"), "abbbc");
    EXPECT_EQ(group(re, "\\1 and more"), "bbb") << "only two code points are read";
    // A reference has to begin with a backslash and a digit. The last entry holds a valid \1, but
    // only after another character, so it gives null like the rest.
    for (const char* reference : {"$1", "\\a", "", "\\", "1", "\xC3\xA9\\1"}) {
        EXPECT_EQ(group(re, reference), "<null>") << reference;
    }
}

TEST(RegExp, GroupReferencesStayInsideTheMatchData)
{
    CQxRegExp re("(a)|(b)");
    EXPECT_EQ(group(re, "\\0"), "<null>") << "before any match";
    EXPECT_EQ(re.GetFindLen(), -1) << "before any match";
    EXPECT_EQ(re.RegFind("xa"), 1);
    EXPECT_EQ(group(re, "\\1"), "a");
    // PCRE2 returns 2 for this match, one more than the highest group set, so group 2 lies beyond
    // the return code but within the pattern. It must give empty text, where group 3 gives null.
    EXPECT_EQ(group(re, "\\2"), "") << "a group that took no part";
    EXPECT_EQ(group(re, "\\3"), "<null>") << "a group the pattern does not have";
    EXPECT_EQ(group(re, "\\9"), "<null>");
    // The other branch matches now, and group 1 must not keep the "a" of the previous match.
    EXPECT_EQ(re.RegFind("b"), 0);
    EXPECT_EQ(group(re, "\\1"), "");
    EXPECT_EQ(group(re, "\\2"), "b");
    EXPECT_EQ(re.RegFind("zzz"), -1);
    EXPECT_EQ(re.GetFindLen(), -1);
    EXPECT_EQ(group(re, "\\0"), "<null>") << "after a failed match";
}

TEST(RegExp, GroupsCountBytesOfMultiByteText)
{
    CQxRegExp re("(\\w+) (\\w+)");
    // The two bytes of the inverted question mark and a space put the start at 3. Each word takes
    // 6 bytes, as its accented letter has two, and with the space between them the length is 13,
    // not 11.
    EXPECT_EQ(re.RegFind("\xC2\xBF h\xC3\xA9llo w\xC3\xB6rld"), 3);
    EXPECT_EQ(re.GetFindLen(), 13);
    EXPECT_EQ(group(re, "\\2"), "w\xC3\xB6rld");
}

// A group set inside a lookaround, or before \K, may lie outside the match;
// its text is still the subject's, from the whole subject and from an offset.
TEST(RegExp, GroupsOutsideTheMatchKeepTheirText)
{
    struct Case {
        const char* pattern;
        int start;
        int length;
        const char* group1;
        size_t from;  // an offset search's start: the attempt that matches begins here or after
    };
    // In the lookahead rows the match is byte 1 alone and group 1 is bytes 2 and 3, after its end.
    // In the lookbehind rows the match is byte 2 and the group is bytes 0 and 1, before its start.
    // Group text therefore can't be cut from the matched text.
    const Case cases[] = {
        {"a(?=(bc))", 1, 1, "bc", 1},       // lookahead
        {"a(?*(bc))", 1, 1, "bc", 1},       // non-atomic lookahead
        {"a(*napla:(bc))", 1, 1, "bc", 1},  // the same, spelled out
        {"a(*positive_lookahead:(bc))", 1, 1, "bc", 1},
        {"(?<=(xa))b", 2, 1, "xa", 2},  // lookbehind
        {"(?<*(xa))b", 2, 1, "xa", 2},  // non-atomic lookbehind
        {"(x)a\\Kb", 2, 1, "x", 0},     // \K: the attempt begins at the x
    };
    const char subject[] = "xabc";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        CQxRegExp re(c.pattern);
        ASSERT_TRUE(re.IsValid());
        EXPECT_EQ(re.RegFind(subject), c.start);
        EXPECT_EQ(re.GetFindLen(), c.length);
        EXPECT_EQ(group(re, "\\1"), c.group1);
        // The start returned is counted from the beginning of the subject, not from the offset, so
        // the same number is expected as without one.
        EXPECT_EQ(re.RegFind(subject, strlen(subject), c.from), c.start);
        EXPECT_EQ(group(re, "\\1"), c.group1) << "from an offset";
    }
}

struct MatchCase {
    const char* pattern;
    const char* subject;
    int expected;  // Match result: 1 or 5
};

TEST(RegExp, MatchesAsPcreWithUtfAndUnicodeProperties)
{
    // Some rows depend on compile options: \w takes the accented letter and \d an Arabic-Indic
    // digit, and a dot takes a whole two-byte character. Others keep PCRE2's defaults: case
    // counts, a dot stops at a newline, $ also matches before a final newline, and ^ only at the
    // very start. A subject with an ill-formed byte gives 5, like one without a match.
    const MatchCase cases[] = {
        {"^\\w+$", "h\xC3\xA9llo", 1},
        {"A", "a", 5},
        {"a+", "caat", 1},
        {"^a", "ba", 5},
        {"^.$", "\xC3\xA9", 1},
        {"^\\d+$", "\xD9\xA3", 1},
        {"\\bb", "a b", 1},
        {"a.c", "a\nc", 5},
        {"x", "a\xFF", 5},
        {"", "", 1},
        {"c$", "abc\n", 1},
        {"^b", "a\nb", 5},
    };
    for (const MatchCase& c : cases) {
        CQxRegExp re(c.pattern);
        // The object and the one-shot functions must agree. The boolean forms are true for result
        // 1 alone.
        EXPECT_EQ(re.Match(c.subject), c.expected) << c.pattern << " / " << c.subject;
        EXPECT_EQ(re.IsMatch(c.subject), c.expected == 1);
        EXPECT_EQ(Match(c.pattern, c.subject), c.expected);
        EXPECT_EQ(CQxRegExp::IsMatch(c.pattern, c.subject), c.expected == 1);
    }
}

TEST(RegExp, RepeatedMatchesGiveTheSameAnswers)
{
    // Later matches of a record run in the JIT; their answers are the first's.
    CQxRegExp re("(\\p{L}+)(\\d*)");
    for (int i = 0; i < 5; ++i) {
        // The match begins after "-- " at byte 3. Its letters take 2 + 1 + 2 bytes and the digits
        // 2, which makes length 7.
        EXPECT_EQ(re.RegFind("-- \xC3\xA9t\xC3\xA9"
                             "42 --"),
                  3);
        EXPECT_EQ(re.GetFindLen(), 7);
        EXPECT_EQ(group(re, "\\2"), "42");
        // After a successful match this getter holds PCRE2's return code instead of a pattern
        // offset: 3 is the whole match and two groups. The comparisons with Answer below rely on
        // it.
        EXPECT_EQ(re.ParseErrorLocation(), 3);
    }
}

// The interpreter's answer for one subject: PCRE2's return code and the start
// and length of the whole match.
struct Answer {
    int rc;
    int start;
    int length;
    bool operator==(const Answer& other) const
    {
        return rc == other.rc && start == other.start && length == other.length;
    }
};

Answer interpreted(const char* pattern, const std::string& subject)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
    EXPECT_NE(code, nullptr) << pattern;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    // PCRE2_NO_JIT keeps this call in the interpreter, and the separate code and match data keep
    // it independent of the records under test.
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, PCRE2_NO_JIT,
                               data, nullptr);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    // Every negative return code becomes -1 in all three fields, so a failure compares equal
    // whatever its code, and the ovector is read only after a match. The values are copied here
    // because the ovector belongs to the match data freed next.
    const Answer answer{rc < 0 ? -1 : rc, rc < 0 ? -1 : static_cast<int>(ovector[0]),
                        rc < 0 ? -1 : static_cast<int>(ovector[1] - ovector[0])};
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return answer;
}

// Patterns with which PCRE2 10.42's JIT and interpreter disagree: every call,
// through an object and through the one-shot functions, gives the
// interpreter's answer, the same from the first call on.
TEST(RegExp, RepeatedCallsGiveTheInterpretersAnswer)
{
    // Many of the later rows need a step back into a group. For (?:aa|a)x*a on "aa", the first
    // branch takes both letters and leaves none for the final a; only the shorter branch lets the
    // match succeed, at 0 with length 2.
    const struct {
        const char* pattern;
        std::string subject;
    } cases[] = {
        {"(a)*+b|a\\1", "aa"},
        {"(b*)\\X\\X(?R)\\X\\X\\X\\X|", "\xC3\x89\xC3\x89"
                                        "c\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"},
        {"\\X*\\x{1F600}", "\xF0\x9F\x98\x80\xCC\x81\xF0\x9F\x98\x80"},
        {"\\X+[^a]?+\\N", "aa\xCC\x81\xF0\x9F\x98\x80\xCC\x81\xF0\x9F\x98\x80\xC3\x89"},
        {"(?:.*?\\w{0,}\\R*?)++$", "aa \xC3\x89"},
        {"(?:\\N+?){1,3}+b{0,}\\h+", "c\xF0\x9F\x98\x80"
                                     "Bab \xCC\x81"},
        {"a+?(*PRUNE)\xC3\xA9{1,3}\\w*+|[ab]+?", "\xF0\x9F\x98\x80\xC3\xA9"
                                                 "aaaa"},
        {"(\\d*+){2}\\A(?1)[ab]++|c", "abcbab"},
        {"((?!b)++[ab])*+\\1|(?1)?+(?<=a)+", " aaa\nxB"},
        {"(((\\1*?)*+){0,}\\2\\R)*[ab]*", " "},
        {"(?<n>a)*+[^a]{2}\\g{-1}++", "ab\r\nxaaaab"},
        {"(?:a|\\G){2}b*\\w{2,}?", "a\xC3\xA9\n\naabc"},
        {"(?:a|)x*a", "a"},
        {"(?:ab|)c*ab", "ab"},
        {"(?:a|\\b)\\p{Mn}*a", "\xF0\x9F\x98\x80\xC3\x89"
                               "abc abx"},
        {"(?:ab|a)x*b", "ab"},
        {"(?:aa|a)x*a", "aa"},
        {"z(?:aa|a)x*a", "zaa"},
        {"(?:aa|a)\\d*?a", "aa"},
        {"(?:aa|a){1}[x]*a", "aa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const Answer expected = interpreted(c.pattern, c.subject);
        CQxRegExp re(c.pattern);
        ASSERT_TRUE(re.IsValid());
        for (int call = 0; call < 4; ++call) {
            const int start = re.RegFind(c.subject.c_str());
            // The return code and length are read before the next line matches again, since that
            // replaces the state they come from. A failed search is folded to -1 as in
            // interpreted().
            EXPECT_EQ((Answer{start < 0 ? -1 : re.ParseErrorLocation(), start, re.GetFindLen()}), expected) << call;
            EXPECT_EQ(re.Match(c.subject.c_str()), expected.rc < 0 ? 5 : 1) << call;
            // The one-shot call uses the same record as the object, so each round adds three
            // matches to it.
            EXPECT_EQ(Match(c.pattern, c.subject.c_str()), expected.rc < 0 ? 5 : 1) << call;
        }
    }
    // The two first, as reported: no match every time, and an empty match.
    // And a plain alternative with an empty branch, found in "a".
    CQxRegExp emptyBranch("(?:a|)x*a");
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(emptyBranch.RegFind("a"), 0);
    }
    CQxRegExp possessive("(a)*+b|a\\1");
    for (int call = 0; call < 3; ++call) {
        // At each start (a)*+ takes all remaining letters and gives none back, so b fails. In the
        // second branch group 1 is unset, and a reference to an unset group fails too.
        EXPECT_EQ(possessive.Match("aa"), 5);
    }
    CQxRegExp recursive("(b*)\\X\\X(?R)\\X\\X\\X\\X|");
    for (int call = 0; call < 3; ++call) {
        // The first branch can't match without consuming characters, so start 0 with length 0
        // shows that the empty last branch matched.
        EXPECT_EQ(recursive.RegFind(cases[1].subject.c_str()), 0);
        EXPECT_EQ(recursive.GetFindLen(), 0);
    }
}

// The first match of a search from `start`, by PCRE2's interpreter on the
// pattern compiled to match in any UTF-8.
Answer searchedAt(const char* pattern, const std::string& subject, size_t start)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    // Unlike in interpreted(), PCRE2_MATCH_INVALID_UTF lets a search pass over ill-formed bytes
    // instead of failing on them.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    EXPECT_NE(code, nullptr) << pattern;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    // The whole subject is passed with a start offset rather than a pointer moved forward, so \b,
    // ^ and lookbehinds still see the bytes before the start.
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start, PCRE2_NO_JIT,
                               data, nullptr);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    const Answer answer{rc < 0 ? -1 : rc, rc < 0 ? -1 : static_cast<int>(ovector[0]),
                        rc < 0 ? -1 : static_cast<int>(ovector[1] - ovector[0])};
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return answer;
}

// Alternatives outside every group run in the JIT from a record's second
// match on; whole-subject matches and searches from every offset give the
// interpreter's answers on every call. The subjects hold the shapes that
// alternatives inside a group get wrong in the JIT: branches of different
// lengths, empty and zero-width ones, a repeat after them.
TEST(RegExp, AlternativesOutsideGroupsGiveTheInterpretersAnswers)
{
    // The return code helps tell the branches apart. (a)x*a|aa finds the same two bytes in "aa"
    // with either branch, but gives 2 when the first one matched and 1 for the second.
    const char* const patterns[] = {
        "struct|union", "ab|x*a",      "a|(?:ab)x*b",         "x*a|b",     "\\bfoo|bar\\b",
        "|a",           "a|",          "(a)x*a|aa",           "(?i)A|b+c", "\xC3\xA9|\xC3\xBC+",
        "[ab]x*b|\\d+", "(?=a)\\w+|z", "a\\b|(?<=a)x*a|\\Bb", "^ab|b$",
    };
    const std::string subjects[] = {
        "ab",     "aa", "a",        "xaab",  "struct union", "foo bar", "\xC3\xA9 \xC3\xBC\xC3\xBC",
        "aXbxxc", "",   "zz 12 ab", "aax a",
    };
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        for (const std::string& subject : subjects) {
            SCOPED_TRACE(subject);
            const Answer expected = interpreted(pattern, subject);
            CQxRegExp re(pattern);
            ASSERT_TRUE(re.IsValid());
            for (int call = 0; call < 3; ++call) {
                const int start = re.RegFind(subject.c_str());
                EXPECT_EQ((Answer{start < 0 ? -1 : re.ParseErrorLocation(), start, re.GetFindLen()}), expected) << call;
                EXPECT_EQ(Match(pattern, subject.c_str()), expected.rc < 0 ? 5 : 1) << call;
            }
            // Starts go byte by byte, so some fall inside a two-byte character. The end of the
            // subject is included, where a pattern with an empty branch still matches with length
            // 0.
            for (size_t from = 0; from <= subject.size(); ++from) {
                const Answer searched = searchedAt(pattern, subject, from);
                for (int call = 0; call < 2; ++call) {
                    const int start = re.RegFind(subject.data(), subject.size(), from);
                    EXPECT_EQ((Answer{start < 0 ? -1 : re.ParseErrorLocation(), start, re.GetFindLen()}), searched)
                        << "from " << from << " call " << call;
                }
            }
        }
    }
}

TEST(RegExp, PatternThatDoesNotCompile)
{
    CQxRegExp re("a(");
    EXPECT_FALSE(re.IsValid());
    EXPECT_EQ(re.ParseError(), CQxRegExp::PATTERN_SYNTAX);
    // With no match to report on, the location is the compile error's offset: the end of the
    // pattern, where the closing parenthesis is missing.
    EXPECT_EQ(re.ParseErrorLocation(), 2);
    EXPECT_EQ(re.RegFind("a"), -1);
    // A pattern that fails to compile gives 5, the result of no match, whereas an object without a
    // pattern gives 0.
    EXPECT_EQ(re.Match("a"), 5);
    EXPECT_FALSE(re.IsMatch("a"));
    EXPECT_EQ(re.GetFindLen(), -1);
    EXPECT_EQ(group(re, "\\0"), "<null>");
    EXPECT_EQ(re.ParseErrorLocation(), 2) << "no match ran";

    // 0xC3 opens a two-byte character, but 0x28 can't continue one. Such text is told apart from a
    // syntax error.
    CQxRegExp notUtf8("\xC3\x28");
    EXPECT_EQ(notUtf8.ParseError(), CQxRegExp::PATTERN_INVALID);
    EXPECT_EQ(CQxRegExp("a{2,1}").ParseError(), -1);
}

TEST(RegExp, SubjectThatIsNotUtf8)
{
    CQxRegExp re("a");
    // The letter at byte 0 would match, but the UTF-8 check covers the whole subject before
    // matching starts. The code must be below -1 because -1 is PCRE2's plain no match.
    EXPECT_EQ(re.Match("a\xC3("), 5);
    EXPECT_LT(re.ParseErrorLocation(), -1) << "PCRE2's UTF-8 error code";
    EXPECT_EQ(re.GetFindLen(), -1);
    EXPECT_EQ(group(re, "\\0"), "<null>");
}

TEST(RegExp, EmptyObject)
{
    CQxRegExp re;
    EXPECT_FALSE(re.IsValid());
    EXPECT_EQ(re.ParseError(), -5);
    EXPECT_EQ(re.ParseErrorLocation(), -1);
    EXPECT_EQ(re.RegFind("a"), -1);
    EXPECT_EQ(re.GetFindLen(), -1);
    EXPECT_EQ(re.Match("a"), 0);
    EXPECT_FALSE(re.IsMatch("a"));
    EXPECT_EQ(group(re, "\\0"), "<null>");
    EXPECT_FALSE(re.IsPattern());
    // The lock calls must also return when there is no record behind the object.
    re.lock();
    re.release();
}

TEST(RegExp, NullPointersGiveTheResultsOfAnEmptyObject)
{
    CQxRegExp fromNull(nullptr);
    EXPECT_FALSE(fromNull.IsValid());
    EXPECT_EQ(fromNull.ParseError(), -5);
    EXPECT_EQ(fromNull.Match("a"), 0);

    CQxRegExp re("a");
    EXPECT_EQ(re.RegFind(nullptr), -1);
    EXPECT_EQ(re.Match(nullptr), 0);
    EXPECT_FALSE(re.IsMatch(nullptr));
    EXPECT_EQ(re.GetReplaceString(nullptr), nullptr);
    // Compiling null empties an object that was valid, instead of leaving its old pattern in
    // place.
    re.RegComp(nullptr);
    EXPECT_FALSE(re.IsValid());

    EXPECT_EQ(Match(nullptr, "a"), 0);
    EXPECT_EQ(Match("a", nullptr), 0);
    EXPECT_FALSE(CQxRegExp::IsMatch(nullptr, "a"));
    EXPECT_FALSE(CQxRegExp::IsMatch("a", nullptr));
    EXPECT_FALSE(IsPatternValid(nullptr));
    // Both outputs start with values other than those expected, which shows that a null pattern
    // still writes them.
    CQxRegExp::PATTERN_ERROR error = CQxRegExp::PATTERN_OK;
    int offset = 0;
    EXPECT_FALSE(CQxRegExp::IsPatternValid(nullptr, error, &offset));
    EXPECT_EQ(error, -5);
    EXPECT_EQ(offset, -1);
}

TEST(RegExp, ObjectsOfOnePatternShareTheLastMatch)
{
    CQxRegExp first("o+");
    CQxRegExp second("o+");
    EXPECT_EQ(first.RegFind("foo"), 1);
    EXPECT_EQ(second.Match("xooooy"), 1);
    // The length read through first is 4, from second's match of "oooo", and no longer the 2 of
    // its own search.
    EXPECT_EQ(first.GetFindLen(), 4);
    EXPECT_EQ(group(first, "\\0"), "oooo");

    EXPECT_EQ(Match("o+", "oo"), 1);
    EXPECT_EQ(first.GetFindLen(), 2) << "a one-shot match replaces the shared state";
}

TEST(RegExp, CopiesShareTheRecordAndOutliveTheOriginal)
{
    std::unique_ptr<CQxRegExp> original(new CQxRegExp("(x+)"));
    original->RegFind("axxb");
    CQxRegExp copy(*original);
    // The copy has to hold the record by itself, as the object that ran the match is gone before
    // its results are read.
    original.reset();
    EXPECT_EQ(copy.GetFindLen(), 2);
    EXPECT_EQ(group(copy, "\\1"), "xx");

    CQxRegExp assigned("other");
    assigned = copy;
    EXPECT_EQ(group(assigned, "\\1"), "xx");
    CQxRegExp& self = assigned;  // self-assignment through a reference, which compilers do not flag
    assigned = self;
    EXPECT_EQ(assigned.RegFind("xxx"), 0);
    // The search ran through assigned, yet copy sees its length of 3: assignment shares the
    // record, and self-assignment has not dropped it.
    EXPECT_EQ(copy.GetFindLen(), 3);

    CQxRegExp empty;
    // Assigning an empty object gives up only this holder's share, so copy stays valid.
    assigned = empty;
    EXPECT_FALSE(assigned.IsValid());
    EXPECT_TRUE(copy.IsValid());
}

TEST(RegExp, UncachedRecordLivesWithItsHolders)
{
    CQxRegExp invalid("b(");
    {
        // Both inner holders go at the end of the block, and the compile error must remain
        // readable through the first.
        CQxRegExp copy(invalid);
        CQxRegExp assigned;
        assigned = copy;
        EXPECT_EQ(assigned.ParseError(), -1);
    }
    EXPECT_EQ(invalid.ParseErrorLocation(), 2);
}

TEST(RegExp, RegCompReplacesThePattern)
{
    CQxRegExp re("a");
    EXPECT_EQ(&re.RegComp("b+"), &re);
    EXPECT_EQ(re.RegFind("abb"), 1);
    // A failed compile replaces the earlier pattern rather than keeping it, and the object can be
    // compiled again afterwards.
    re.RegComp("(");
    EXPECT_FALSE(re.IsValid());
    re.RegComp("c");
    EXPECT_TRUE(re.IsValid());
}

TEST(RegExp, OneShotMatchSetsTheStateObjectsRead)
{
    // A new thread begins without earlier matches of its own, so the length and text read here can
    // only come from the one-shot call.
    std::thread([] {
        EXPECT_EQ(Match("b+", "abbbc"), 1);
        CQxRegExp re("b+");
        EXPECT_EQ(re.GetFindLen(), 3);
        EXPECT_EQ(group(re, "\\0"), "bbb");
    }).join();
}

TEST(RegExp, PatternValidity)
{
    EXPECT_FALSE(IsPatternValid("a("));
    EXPECT_TRUE(IsPatternValid("a(b)"));
    CQxRegExp::PATTERN_ERROR error = CQxRegExp::PATTERN_OK;
    int offset = -7;
    EXPECT_FALSE(CQxRegExp::IsPatternValid("a(", error, &offset));
    EXPECT_EQ(error, CQxRegExp::PATTERN_SYNTAX);
    EXPECT_EQ(offset, 2);
    // Success must write the error output as well, since it still holds PATTERN_SYNTAX from the
    // call before.
    EXPECT_TRUE(CQxRegExp::IsPatternValid("a+", error, nullptr));
    EXPECT_EQ(error, CQxRegExp::PATTERN_OK);
    EXPECT_FALSE(CQxRegExp::IsPatternValid("\xC3\x28", error, &offset));
    EXPECT_EQ(error, CQxRegExp::PATTERN_INVALID);
    EXPECT_FALSE(CQxRegExp::IsPatternValid("(", error)) << "the offset output is optional";
    EXPECT_EQ(error, CQxRegExp::PATTERN_SYNTAX);
}

TEST(RegExp, PatternTextConvertsToAnObject)
{
    // This form compiles only while the constructor from text is not explicit, and the const
    // object needs Match to be const.
    const CQxRegExp re = "b+";
    EXPECT_EQ(re.Match("abbc"), 1);
    CQxRegExp assigned;
    assigned = "c";
    EXPECT_TRUE(assigned.IsMatch("abc"));
}

TEST(RegExp, PatternCharacters)
{
    // In this table a text counts as a pattern when it holds *, ?, [ or a backslash; other regex
    // characters such as +, ., ( and | don't make it one. An ill-formed byte before the ? changes
    // nothing, and the last text is U+2217, which only looks like an asterisk.
    const struct {
        const char* text;
        bool pattern;
    } cases[] = {
        {"abc", false}, {"a.c", false}, {"a+", false},   {"(^$)|", false},    {"", false},     {"a*", true},
        {"x?", true},   {"[a]", true},  {"a\\.b", true}, {"\xC3\xA9*", true}, {"\xFF?", true}, {"\xE2\x88\x97", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CQxRegExp::IsPattern(c.text), c.pattern) << c.text;
        EXPECT_EQ(CQxRegExp(c.text).IsPattern(), c.pattern) << c.text;
    }
    EXPECT_FALSE(CQxRegExp::IsPattern(nullptr));
    EXPECT_FALSE(CQxRegExp().IsPattern());
}

TEST(RegExp, UserLockIsRecursiveAndShared)
{
    CQxRegExp re("lock");
    CQxRegExp copy(re);
    re.lock();
    // Both objects share one lock and this thread already holds it, so a lock that is not
    // recursive would block here. Each lock is paired with a release.
    copy.lock();
    EXPECT_EQ(re.RegFind("a lock"), 2);
    copy.release();
    re.release();
}

}  // namespace
