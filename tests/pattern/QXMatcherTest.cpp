// The compiled-pattern record: the compile step, reference counting, the
// matching step, and the tiered JIT, whose results must equal the
// interpreter's for every pattern and subject.
#include "MatchEngine.h"

#include "pattern/JitTrust.h"
#include "pattern/OffsetSearch.h"
#include "pattern/QXMatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct RecordDeleter {
    void operator()(qx::QXMatcher* record) const { qx::releaseReference(record); }
};
using Record = std::unique_ptr<qx::QXMatcher, RecordDeleter>;

Record compile(const char* pattern)
{
    return Record(qx::compilePattern(pattern));
}

int match(qx::QXMatcher* record, const std::string& subject, qx::MatchRoute route = qx::MatchRoute::Tiered)
{
    return qx::matchRecord(record, subject.data(), subject.size(), route);
}

TEST(CompileStep, ValidPatternIsReadyToMatch)
{
    Record record = compile("a(b)c");
    EXPECT_TRUE(record->valid);
    EXPECT_EQ(record->parseError, 0);
    EXPECT_EQ(record->lastStatus, 0);
    EXPECT_EQ(record->pattern, "a(b)c");
    EXPECT_EQ(record->referenceCount.load(), 1);
    ASSERT_NE(record->matchData, nullptr);
    EXPECT_EQ(pcre2_get_ovector_count(record->matchData), 2u);
}

TEST(CompileStep, CompileErrorKeepsPcreOffset)
{
    Record record = compile("a(");
    EXPECT_FALSE(record->valid);
    EXPECT_EQ(record->parseError, -1);
    EXPECT_EQ(record->lastStatus, 2);
    EXPECT_EQ(record->code, nullptr);
    EXPECT_EQ(record->matchData, nullptr);
    EXPECT_EQ(record->referenceCount.load(), 1);
    EXPECT_EQ(match(record.get(), "a"), -1);
    EXPECT_EQ(record->lastStatus, 2) << "a failed compile is never matched";
}

TEST(CompileStep, PatternThatIsNotUtf8)
{
    Record record = compile("\xC3\x28");
    EXPECT_FALSE(record->valid);
    EXPECT_EQ(record->parseError, -5);
}

TEST(References, LastReleaseDestroys)
{
    qx::QXMatcher* record = qx::compilePattern("x");
    qx::addReference(record);
    qx::addReference(record);
    EXPECT_EQ(record->referenceCount.load(), 3);
    qx::releaseReference(record);
    qx::releaseReference(record);
    EXPECT_EQ(record->referenceCount.load(), 1);
    EXPECT_EQ(match(record, "yxy"), 1);
    qx::releaseReference(record);  // the sanitizer builds catch a leak or a use after this
}

struct MatchCase {
    const char* pattern;
    const char* subject;
    int start;  // -1: no match
    int status;
    const char* kept;  // the span of the subject the record keeps
};

TEST(MatchingStep, SearchesUnanchoredAndRecordsStatus)
{
    const MatchCase cases[] = {
        {"b", "abc", 1, 1, "b"},
        {"^\\w+$", "h\xC3\xA9llo", 0, 1, "h\xC3\xA9llo"},
        {"A", "a", -1, PCRE2_ERROR_NOMATCH, ""},
        {"a(b)?(c)", "xacx", 1, 3, "ac"},
        {"(?<=(x))a", "xab", 1, 2, "xa"},
        {"x", "a\xFF", -1, PCRE2_ERROR_UTF8_ERR21, ""},
        {"", "", 0, 1, ""},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.subject);
        Record record = compile(c.pattern);
        EXPECT_EQ(match(record.get(), c.subject), c.start);
        EXPECT_EQ(record->lastStatus, c.status);
        EXPECT_EQ(record->subject, c.kept);
    }
}

// --- JIT and interpreter -------------------------------------------------

bool jitBuiltIn()
{
    return qxtest::jitInUse();
}

struct Outcome {
    int rc;
    std::vector<PCRE2_SIZE> offsets;
};

Outcome outcome(qx::QXMatcher* record, const std::string& subject, qx::MatchRoute route)
{
    match(record, subject, route);
    Outcome result{record->lastStatus, {}};
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(record->matchData);
    if (result.rc >= 0) {
        result.offsets.assign(ovector, ovector + 2 * pcre2_get_ovector_count(record->matchData));
    }
    return result;
}

std::string repeat(const std::string& unit, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i) {
        s += unit;
    }
    return s;
}

TEST(JitTier, JitAndInterpreterAgreeOnEveryOffset)
{
    const std::vector<const char*> patterns = {
        "abc",         "a+",          "a*?b",         "^\\w+$",           "\\bw\\w*", "\\d{2,4}", "[[:alpha:]]+",
        "\\p{Greek}+", "(a)?(b)(c)?", "(?<=\\$)\\d+", "(?i)stra\\x{DF}e", "x(?=y)",   "^$",       "",
        ".",           "colou?r",     "(a+)(b*)(c?)", "(?:(a)b?)*$",      "[^a-z]+",  "\\s+\\S",  "\xC3\xA9+",
        "(?m)^b",      "a{3}",        "(foo(bar)?)+", "\\Aab.*cd\\z",     "((a+)+)$", "(?s).+",   "\\N{U+00E9}",
    };
    const std::vector<std::string> subjects = {
        "",
        "abc",
        "aaab",
        "h\xC3\xA9llo w\xC3\xB6rld",
        "ab ab",
        "2024-06-30",
        "\xCE\xB1\xCE\xB2\xCE\xB3 abc",
        "caat",
        "STRASSE stra\xC3\x9F"
        "e",
        "xyz",
        "a\nb\n",
        "$42 and $7",
        "foobarfoo",
        "\xF0\x9F\x98\x80\xCC\x81",
        "a\xFF"
        "b",
        "\xC3",
        "bcd ac",
        "colour color",
        repeat("ab", 40),
        repeat("a", 12) + "!",
        "e\xCC\x81"
        "\xC3\xA9\xC3\xA9",
    };
    if (!jitBuiltIn()) {
        GTEST_SKIP() << "no JIT in this run: every match is interpreted";
    }
    for (const char* pattern : patterns) {
        Record record = compile(pattern);
        ASSERT_TRUE(record->valid) << pattern;
        ASSERT_TRUE(qx::jitCompileRecord(record.get())) << pattern;
        for (const std::string& subject : subjects) {
            SCOPED_TRACE(std::string(pattern) + " / " + subject);
            const Outcome interpreted = outcome(record.get(), subject, qx::MatchRoute::InterpreterOnly);
            const Outcome jitted = outcome(record.get(), subject, qx::MatchRoute::Tiered);
            EXPECT_EQ(jitted.rc, interpreted.rc);
            EXPECT_EQ(jitted.offsets, interpreted.offsets);
        }
    }
}

TEST(JitTier, SecondMatchCompilesTheJit)
{
    if (!qx::jitAllowed()) {
        GTEST_SKIP() << "this run forces the interpreter";
    }
    Record record = compile("a+");
    EXPECT_EQ(record->jitTier, qx::JitTier::FirstMatch);
    EXPECT_EQ(match(record.get(), "baa"), 1);
    EXPECT_EQ(record->jitTier, qx::JitTier::Pending);
    EXPECT_EQ(match(record.get(), "bba"), 2);
    EXPECT_EQ(record->jitTier, jitBuiltIn() ? qx::JitTier::Compiled : qx::JitTier::Unavailable);
    EXPECT_EQ(match(record.get(), "xa"), 1);
}

TEST(JitTier, InterpreterOnlyRouteLeavesTheTierAlone)
{
    Record record = compile("a+");
    match(record.get(), "a", qx::MatchRoute::InterpreterOnly);
    match(record.get(), "a", qx::MatchRoute::InterpreterOnly);
    EXPECT_EQ(record->jitTier, qx::JitTier::FirstMatch);
}

// Patterns for which PCRE2 10.42's JIT gives other answers than the
// interpreter are never JIT-compiled; everything else is, from the second
// match on, alternatives inside groups with the callouts of the JIT plan. The
// test reads the pattern text, so look-alikes inside classes, escapes and
// quoted text do not count.
TEST(JitTier, OnlyPatternsTheJitAnswersAsTheInterpreterAreCompiled)
{
    const struct {
        const char* pattern;
        bool trusted;
    } cases[] = {
        {"a+b*c?", true},
        {"(?:a|)x*a", true},  // alternatives inside a group (with callouts)
        {"(?:ab|a)x*b", true},
        {"z(?:aa|a)x*a", true},
        {"(a|b)", true},
        {"(?=a|b)\\w", true},
        {"(?i:a|b)c", true},
        {"a(?:b(c)d|e)", true},
        {"foo|bar", true},  // alternatives outside every group
        {"struct|union|", true},
        {"(?:ab)x*b|a(c)|(?i)d", true},
        {"[(]a|b[)]|\\(c|d\\)", true},  // parentheses in classes or escaped
        {"\\Q(\\Ea|b", true},
        {"(?#(|)a|b", true},  // a comment
        {"[|]x\\|y", true},   // a bar in a class or escaped
        {"(a)(b)?", true},
        {"(?:ab)+?(?=c)(?!d)(?<=b)(?<!x)", true},
        {"(?i)caf\\x{E9}(?s:.)(?m-x)^$", true},
        {"[(*][(?R)][X+]", true},           // inside classes
        {"\\(*\\(?\\Q(?R)\\E\\X?", false},  // \X outside a class
        {"\\(*\\(?\\Q(?R)\\E", true},       // escaped and quoted
        {"a\\*+", true},                    // an escaped star with a plus
        {"\\p{L}{2,}\\d{1,3}?", true},
        {"\\p{Greek}+\\x{1F600}+\\x{41}+", true},  // braces of escapes, not counts
        {"(?#comment)a", true},
        {"(\\w)\\1", false},             // back-reference
        {"(?<y>\\d{4})-\\k<y>", false},  // named group and back-reference
        {"(a)?(?(1)b|c)", false},        // condition
        {"(?(?=a)ab|c)", false},
        {"(a)*+b|a\\1", false},  // possessive group, back-reference
        {"(?:ab)++", false},     // possessive group
        {"a*+", false},          // possessive quantifier
        {"x{2}+", false},
        {"(?x)a* +", false},       // possessive across white space
        {"(?x)a* #x\n+b", false},  // or across a comment
        {"(?x) a b # a comment", false},
        {"(?>ab|a)c", false},  // atomic group
        {"a(?R)?b", false},    // recursion
        {"(a)(?1)", false},    // subroutine call
        {"(?&n)(?<n>a)", false},
        {"\\g<1>(a)", false},
        {"(?|(a)|(b))", false},   // branch reset
        {"a+?(*PRUNE)b", false},  // backtracking verb
        {"(*UCP)a", false},       // leading option
        {"a\\Kb", false},
        {"\\X+\\N", false},
        {"\\C", false},
        {"(?:a|\\G){2}b*\\w{2,}?", false},
    };
    for (const auto& c : cases) {
        Record record = compile(c.pattern);
        ASSERT_TRUE(record->valid) << c.pattern;
        EXPECT_EQ(qx::jitTrusted(record->code, c.pattern), c.trusted) << c.pattern;
        EXPECT_EQ(record->jitTier, c.trusted ? qx::JitTier::FirstMatch : qx::JitTier::Unavailable) << c.pattern;
    }
}

// The run's engine is the one it asked for: with the JIT in use a pattern is
// JIT-compiled by its second match; a run that forces the interpreter never
// compiles one, whatever the pattern.
TEST(JitTier, RunUsesTheEngineItAskedFor)
{
    Record record = compile("\\w+@\\w+");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(match(record.get(), "mail joe@host"), 5);
    }
    size_t jitSize = 0;
    ASSERT_EQ(pcre2_pattern_info(record->code, PCRE2_INFO_JITSIZE, &jitSize), 0);
    EXPECT_EQ(jitSize > 0, qxtest::jitInUse());
    EXPECT_EQ(qx::jitCompileRecord(record.get()), qxtest::jitInUse());
}

TEST(JitTier, MatchLimitOfTheInterpreterIsNoMatchOnBothRoutes)
{
    // The engines count PCRE2's match limit differently: where the interpreter
    // gives up, the JIT may finish the search. Either way the caller sees no
    // match, and a limit error the JIT reports is the interpreter's.
    Record record = compile("((a+)+)$");
    const std::string subject = repeat("a", 22) + "!";
    EXPECT_EQ(match(record.get(), subject, qx::MatchRoute::InterpreterOnly), -1);
    EXPECT_EQ(record->lastStatus, PCRE2_ERROR_MATCHLIMIT);
    qx::jitCompileRecord(record.get());
    EXPECT_EQ(match(record.get(), subject), -1);
    EXPECT_LT(record->lastStatus, 0);
}

// A first match the interpreter stops at its match limit is finished by the
// JIT at once, as every later match is: the answer does not change with use.
// Searches from an offset follow the same rule. Where the JIT also stops, or
// the run forces the interpreter, every call reports the limit.
TEST(JitTier, LimitOfTheInterpretersFirstMatchIsTheJitsAnswerFromTheStart)
{
    struct Case {
        const char* pattern;
        std::string subject;
        int found;  // the match the JIT finds, or -1 where it stops too
    };
    const Case cases[] = {
        {"(x|x)*y", repeat("x", 21) + "wy", 22},
        {"(?:x|x)*?y", repeat("x", 22) + "wy", 23},
        {"(x|x)*y", repeat("x", 30) + "wy", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern + (" on " + c.subject));
        Record probe = compile(c.pattern);
        ASSERT_EQ(match(probe.get(), c.subject, qx::MatchRoute::InterpreterOnly), -1);
        ASSERT_EQ(probe->lastStatus, PCRE2_ERROR_MATCHLIMIT) << "the subject no longer reaches the limit";
        const bool jit = qxtest::jitInUse();
        const int answer = jit ? c.found : -1;
        const int status = answer >= 0 ? 1 : PCRE2_ERROR_MATCHLIMIT;  // the group took no part
        Record whole = compile(c.pattern);
        Record search = compile(c.pattern);
        for (int call = 1; call <= 3; ++call) {
            SCOPED_TRACE(call);
            EXPECT_EQ(match(whole.get(), c.subject), answer);
            EXPECT_EQ(whole->lastStatus, status);
            EXPECT_EQ(qx::searchRecord(search.get(), c.subject.data(), c.subject.size(), 0), answer);
            EXPECT_EQ(search->lastStatus, status);
        }
    }
}

TEST(JitTier, StackLimitIsRedoneInTheInterpreter)
{
    // Each repetition of an optional capture takes JIT stack; 50,000 of them
    // exceed the JIT's default stack, not the interpreter's heap frames.
    Record record = compile("^(?:(a)?b)*$");
    ASSERT_TRUE(record->valid);
    const std::string subject = repeat("ab", 50000);
    if (jitBuiltIn()) {
        ASSERT_TRUE(qx::jitCompileRecord(record.get()));
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(record->code, nullptr);
        const int bare = pcre2_match(record->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                                     data, nullptr);
        pcre2_match_data_free(data);
        EXPECT_EQ(bare, PCRE2_ERROR_JIT_STACKLIMIT) << "the subject no longer exhausts the JIT stack";
    }
    EXPECT_EQ(match(record.get(), subject), 0);
    EXPECT_EQ(record->lastStatus, 2);
    EXPECT_EQ(pcre2_get_ovector_pointer(record->matchData)[1], subject.size());
}

TEST(JitTier, UnavailableJitMatchesInTheInterpreter)
{
    // What a refused JIT compile leaves behind: the record stays usable.
    Record record = compile("(\\w+)@(\\w+)");
    record->jitTier = qx::JitTier::Unavailable;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(match(record.get(), "mail: joe@host"), 6);
        EXPECT_EQ(record->lastStatus, 3);
    }
    EXPECT_FALSE(qx::jitCompileRecord(record.get()));
    EXPECT_EQ(record->jitTier, qx::JitTier::Unavailable);
}

}  // namespace
