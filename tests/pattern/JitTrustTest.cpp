// The JIT plan: where the callouts go that keep PCRE2 10.42's JIT from
// missing matches after a group with alternatives, and that the JIT then
// answers as the interpreter does: on the cases in the style of PCRE2's own
// test data that show the fault, and on many generated patterns and subjects
// at every start.
#include "MatchEngine.h"

#include "pattern/JitTrust.h"
#include "pattern/QXMatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct RecordDeleter {
    void operator()(qx::QXMatcher* record) const { qx::releaseReference(record); }
};
using Record = std::unique_ptr<qx::QXMatcher, RecordDeleter>;

TEST(JitPlan, CalloutFollowsEveryGroupThatHoldsAnAlternative)
{
    if (!qx::jitMissesAfterAlternatives()) {
        GTEST_SKIP() << "this PCRE2's JIT needs no callouts";
    }
    const struct {
        const char* pattern;
        const char* text;  // "" when the pattern is compiled as it stands
    } cases[] = {
        {"(?:ab|a)x*b", "(?:ab|a)(?C)x*b"},
        {"(a|b)+c*", "(a|b)+(?C)c*"},
        {"(?:a|b){2,3}?x", "(?:a|b){2,3}?(?C)x"},
        {"(?:a|b){2}x", "(?:a|b){2}(?C)x"},
        {"(?:a|b){x", "(?:a|b)(?C){x"},      // a brace that is no count
        {"(?:a|b){,2}", "(?:a|b)(?C){,2}"},  // a literal before PCRE2 10.43
        {"x((?:a|bc)d)e*", "x((?:a|bc)(?C)d)(?C)e*"},
        {"(?x)(?:a|b) * c", "(?x)(?:a|b) *(?C) c"},  // white space before a quantifier
        {"(?:a(?x)|b) *", "(?:a(?x)|b)(?C) *"},      // the setting ends with its group
        {"(?x:(?:a|b) +)c", "(?x:(?:a|b) +(?C))(?C)c"},
        {"(?<=a|bc)d*", "(?<=a|bc)(?C)d*"},
        {"(?i:a|b)c", "(?i:a|b)(?C)c"},
        {"a(?i)(b|c)", "a(?i)(b|c)(?C)"},
        {"foo|bar", ""},
        {"(?:ab)x*b", ""},
        {"[(|)]a", ""},
        {"\\(a|b\\)", ""},
        {"\\Q(a|b)\\E+", ""},
        {"(?#a|b)c", ""},
    };
    for (const auto& c : cases) {
        Record record(qx::compilePattern(c.pattern));
        ASSERT_TRUE(record->valid) << c.pattern;
        const qx::JitPlan plan = qx::planJit(record->code, c.pattern);
        EXPECT_TRUE(plan.trusted) << c.pattern;
        EXPECT_EQ(plan.text, c.text) << c.pattern;
        if (!plan.text.empty()) {
            Record planned(qx::compilePattern(plan.text.c_str()));
            EXPECT_TRUE(planned->valid) << plan.text;
        }
    }
}

// The JIT's answer for `subject` from `start` (through the record's JIT code)
// and the interpreter's, as "rc start end".
struct Answers {
    std::string jit;
    std::string interpreter;
};

std::string describe(int rc, pcre2_match_data* data)
{
    if (rc < 0) {
        return std::to_string(rc);
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    std::string text = std::to_string(rc);
    for (int i = 0; i < 2 * rc; ++i) {
        text += " " + (ovector[i] == PCRE2_UNSET ? std::string("-") : std::to_string(ovector[i]));
    }
    return text;
}

Answers answers(qx::QXMatcher* record, const std::string& subject, size_t start)
{
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    Answers result;
    int rc = pcre2_jit_match(record->jitCode, text, subject.size(), start, 0, record->matchData, nullptr);
    result.jit = describe(rc, record->matchData);
    rc = pcre2_match(record->code, text, subject.size(), start, PCRE2_NO_JIT, record->matchData, nullptr);
    result.interpreter = describe(rc, record->matchData);
    return result;
}

// Cases that PCRE2 10.42's JIT answers wrongly as it stands (its issue 336 and
// its kin), with the interpreter's answers as PCRE2's test output gives them.
TEST(JitPlan, JitFindsTheMatchesAfterGroupsOfUnequalBranches)
{
    if (!qxtest::jitInUse()) {
        GTEST_SKIP() << "no JIT in this run";
    }
    const struct {
        const char* pattern;
        const char* subject;
        const char* expected;  // rc, then the offsets
    } cases[] = {
        {"(?:ab|a)x*b", "ab", "1 0 2"},
        {"(1|)b*1", "1", "2 0 1 0 0"},
        {"(?:a|)x*a", "a", "1 0 1"},
        {"z(?:aa|a)x*a", "zaa", "1 0 3"},
        {"(?:abc|ab|a)c*d", "abd", "1 0 3"},
        {"(?:x|xy)z*y", "xy", "1 0 2"},
        {"(a|ab)(c|bcd)(d*)", "abcd", "4 0 4 0 1 1 4 4 4"},
        {"(?:const|static)\\s+char", "static const char", "1 7 17"},
        {"(?:\\s|)\\w*x", " x", "1 0 2"},
    };
    for (const auto& c : cases) {
        Record record(qx::compilePattern(c.pattern));
        ASSERT_TRUE(qx::jitCompileRecord(record.get())) << c.pattern;
        const Answers got = answers(record.get(), c.subject, 0);
        EXPECT_EQ(got.interpreter, c.expected) << c.pattern;
        EXPECT_EQ(got.jit, c.expected) << c.pattern;
    }
}

// Patterns made of groups of alternatives of different lengths followed by
// repeats, the shape of the fault, and subjects made of their letters.
class Generator {
public:
    std::string pattern()
    {
        std::string text;
        if (pick(3) == 0) {
            text += piece();
        }
        const int groups = 1 + pick(2);
        for (int g = 0; g < groups; ++g) {
            text += pick(2) != 0 ? "(?:" : "(";
            text += piece();
            for (int i = 0, n = 1 + pick(3); i < n; ++i) {
                text += "|" + piece();
            }
            text += ")";
            text += quantifier(4);
            for (int i = 0, n = 1 + pick(2); i < n; ++i) {
                const std::string item = piece();
                text += item.empty() ? item : item + quantifier(1);
            }
        }
        return text + piece();
    }

    std::string subject()
    {
        static const char* const kUnits[] = {"a", "b", "c", "x", " ", "ab", "\xC3\xA9", "\n"};
        std::string text;
        for (int i = 0, n = pick(9); i < n; ++i) {
            text += kUnits[pick(8)];
        }
        return text;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::string piece()
    {
        static const char* const kPieces[] = {"a", "b",    "ab",  "aa", "ba",  "abc", "",
                                              "x", "[ab]", "\\w", ".",  "\\s", "c"};
        return kPieces[pick(13)];
    }

    // A quantifier one time in `rarity`.
    std::string quantifier(int rarity)
    {
        static const char* const kQuantifiers[] = {"*", "+", "?", "*?", "+?", "{0,2}", "{1,3}?"};
        return pick(rarity) == 0 ? kQuantifiers[pick(7)] : "";
    }

    std::mt19937 m_random{20231114};
};

TEST(JitPlan, JitAnswersAsTheInterpreterOnGeneratedPatternsAtEveryStart)
{
    if (!qxtest::jitInUse()) {
        GTEST_SKIP() << "no JIT in this run";
    }
    Generator generator;
    long cases = 0;
    long differences = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string pattern = generator.pattern();
        Record record(qx::compilePattern(pattern.c_str()));
        ASSERT_TRUE(record->valid) << pattern;
        ASSERT_TRUE(qx::jitCompileRecord(record.get())) << pattern;
        for (int s = 0; s < 12; ++s) {
            const std::string subject = generator.subject();
            for (size_t start = 0; start <= subject.size(); ++start) {
                if (start < subject.size() && (subject[start] & 0xC0) == 0x80) {
                    continue;
                }
                const Answers got = answers(record.get(), subject, start);
                ++cases;
                if (got.jit != got.interpreter && ++differences <= 20) {
                    ADD_FAILURE() << pattern << " on \"" << subject << "\" from " << start << ": JIT " << got.jit
                                  << ", interpreter " << got.interpreter;
                }
            }
        }
    }
    EXPECT_EQ(differences, 0) << "of " << cases;
    EXPECT_GT(cases, 100000);
}

}  // namespace
