// The expression grep searches with, of one part or of several: one part
// finds what CQxRegExp finds, several the leftmost of their matches and of
// those the longest, the earlier part on a tie, as each part alone would
// give them, whether a search starts a text or goes on through it.
#include "RandomPatterns.h"
#include "grep/GrepExpression.h"

#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qx::tool;
using qx::test::PatternMaker;
using qx::test::randomLines;

namespace {

struct Match {
    int at;
    size_t length;
    bool operator==(const Match& other) const { return at == other.at && (at < 0 || length == other.length); }
};

// The leftmost-longest match from `from` of the parts, each searched alone.
Match expected(std::vector<CQxRegExp>& parts, const std::string& text, size_t from)
{
    Match best = {-1, 0};
    for (CQxRegExp& part : parts) {
        const int at = part.RegFind(text.data(), text.size(), from);
        const size_t length = at >= 0 ? static_cast<size_t>(part.GetFindLen()) : 0;
        if (at >= 0 && (best.at < 0 || at < best.at || (at == best.at && length > best.length))) {
            best = {at, length};
        }
    }
    return best;
}

// Every match of the text, as grep -o walks it.
void checkWalk(const std::vector<std::string>& patterns, const std::string& text)
{
    std::vector<CQxRegExp> alone;
    for (const std::string& pattern : patterns) {
        alone.emplace_back(pattern.c_str());
    }
    GrepExpression expression(patterns);
    ASSERT_TRUE(expression.valid());
    for (size_t from = 0; from <= text.size();) {
        const Match want = expected(alone, text, from);
        const int at = expression.find(text.data(), text.size(), from);
        const Match got = {at, at >= 0 ? expression.length() : 0};
        ASSERT_EQ(got, want) << text << " from " << from << " with " << patterns[0];
        if (at < 0) {
            break;
        }
        from = static_cast<size_t>(at) + std::max<size_t>(got.length, 1);
    }
}

TEST(GrepExpression, FindsTheLeftmostLongestMatchOfItsParts)
{
    checkWalk({"a", "ab", "abc"}, "xabcx ab a");
    checkWalk({"abc", "ab", "a"}, "xabcx ab a");
    checkWalk({"b+", "ab"}, "abbb ab b");
    // An empty match and a longer one at the same place.
    checkWalk({"x*", "a"}, "a xa");
    checkWalk({"(?<=a)b", "ab"}, "abab");
    // The length is asked for after the next search of another text.
    GrepExpression expression({"a+", "b"});
    const std::string first = "xaab";
    const std::string second = "b";
    EXPECT_EQ(expression.find(first.data(), first.size(), 0), 1);
    EXPECT_EQ(expression.length(), 2u);
    EXPECT_EQ(expression.find(second.data(), second.size(), 0), 0);
    EXPECT_EQ(expression.length(), 1u);
}

TEST(GrepExpression, OnePartAndSeveralAnswerAsThePartsAlone)
{
    PatternMaker maker(3);
    const std::vector<std::string> lines = randomLines(maker.random(), 60);
    size_t checked = 0;
    for (int i = 0; i < 400; ++i) {
        std::vector<std::string> patterns;
        while (patterns.size() < static_cast<size_t>(1 + i % 3)) {
            const std::string pattern = maker.pattern();
            if (CQxRegExp(pattern.c_str()).IsValid()) {
                patterns.push_back(pattern);
            }
        }
        checkWalk(patterns, lines[static_cast<size_t>(i) % lines.size()]);
        ++checked;
    }
    EXPECT_EQ(checked, 400u);
}

}  // namespace
