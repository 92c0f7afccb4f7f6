// Wildcard translation in every single-character mode, and what the results
// match once compiled.
#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>

namespace {

using Mode = CQxWildcard2RegExp::QxSingleCharWild;

// One wildcard with the pattern expected from it in each mode, so a row shows side by side which
// of & and ? turns into a dot and which stays literal.
struct Translation {
    const char* wildcard;
    const char* ampersand;  // mode 0
    const char* question;   // mode 1
    const char* both;       // mode 2
};

TEST(Wildcard2RegExp, TranslatesInEveryMode)
{
    // Bytes that are not well-formed UTF-8 vanish from the result: in the last row the lone C3 and
    // the surrogate form ED A0 80 are dropped, while the ( after C3 survives and is escaped. The
    // literal with \x80 is split in two because the hex escape would otherwise take the b as
    // another digit. A literal ? needs a backslash, a literal & does not.
    const Translation cases[] = {
        {"", "^$", "^$", "^$"},
        {"*.log", "^.*\\.log$", "^.*\\.log$", "^.*\\.log$"},
        {"file?.txt", "^file\\?\\.txt$", "^file.\\.txt$", "^file.\\.txt$"},
        {"a&b", "^a.b$", "^a&b$", "^a.b$"},
        {"?&", "^\\?.$", "^.&$", "^..$"},
        {"(x)|[y]+^$", "^\\(x\\)\\|\\[y\\]\\+\\^\\$$", "^\\(x\\)\\|\\[y\\]\\+\\^\\$$", "^\\(x\\)\\|\\[y\\]\\+\\^\\$$"},
        {"a\\*", "^a\\.*$", "^a\\.*$", "^a\\.*$"},
        {"x{2}", "^x{2}$", "^x{2}$", "^x{2}$"},
        {"\xC3\xA9*", "^\xC3\xA9.*$", "^\xC3\xA9.*$", "^\xC3\xA9.*$"},
        {"\xF0\x9F\x98\x80\xE2\x82\xAC", "^\xF0\x9F\x98\x80\xE2\x82\xAC$", "^\xF0\x9F\x98\x80\xE2\x82\xAC$",
         "^\xF0\x9F\x98\x80\xE2\x82\xAC$"},
        {"a\x80"
         "b",
         "^ab$", "^ab$", "^ab$"},
        {"\xC3(\xED\xA0\x80", "^\\($", "^\\($", "^\\($"},
    };
    for (const Translation& c : cases) {
        EXPECT_EQ(CQxWildcard2RegExp(c.wildcard, CQxWildcard2RegExp::QX_WILD_AMPERSAND).str(), c.ampersand)
            << c.wildcard;
        EXPECT_EQ(CQxWildcard2RegExp(c.wildcard, CQxWildcard2RegExp::QX_WILD_QUESTION).str(), c.question) << c.wildcard;
        EXPECT_EQ(CQxWildcard2RegExp(c.wildcard, CQxWildcard2RegExp::QX_WILD_BOTH).str(), c.both) << c.wildcard;
    }
}

TEST(Wildcard2RegExp, NullIsTheEmptyWildcard)
{
    const CQxWildcard2RegExp translated(nullptr, CQxWildcard2RegExp::QX_WILD_BOTH);
    EXPECT_STREQ(translated.c_str(), "^$");
}

// Every int is a value of the mode (its type is fixed to int), so a mode read
// from anywhere is well defined; those outside the three modes make both
// characters literal.
TEST(Wildcard2RegExp, OtherModesMakeBothCharactersLiteral)
{
    static_assert(std::is_same<std::underlying_type<Mode>::type, int>::value, "modes are ints");
    static_assert(std::is_same<std::underlying_type<CQxRegExp::PATTERN_ERROR>::type, int>::value,
                  "compile results are ints");
    // The values 3, 7 and 255 have the bits of both 1 and 2 set, so a translation that tested bits
    // instead of comparing whole values would fail here. Volatile makes each value a run-time
    // read.
    const volatile int modes[] = {3, 4, 7, -1, 255, INT_MAX, INT_MIN};
    for (const volatile int& value : modes) {
        const Mode mode = static_cast<Mode>(value);
        EXPECT_EQ(CQxWildcard2RegExp("?&*", mode).str(), "^\\?&.*$") << value;
    }
}

TEST(Wildcard2RegExp, SingleCharacterWildcardMatchesOneCodePoint)
{
    for (Mode mode : {CQxWildcard2RegExp::QX_WILD_QUESTION, CQxWildcard2RegExp::QX_WILD_BOTH}) {
        CQxRegExp re(CQxWildcard2RegExp("?", mode).c_str());
        // The character is two bytes long, and the anchors of ^.$ let it match only if the dot
        // takes both.
        EXPECT_EQ(re.Match("\xC3\xA9"), 1);
        EXPECT_EQ(re.Match("ab"), 5);
    }
    CQxRegExp logs(CQxWildcard2RegExp("*.log", CQxWildcard2RegExp::QX_WILD_BOTH).c_str());
    EXPECT_TRUE(logs.IsMatch("server.log"));
    // The closing $ rejects the text after .log; in the next check the escaped dot refuses the x.
    EXPECT_FALSE(logs.IsMatch("server.log.1"));
    EXPECT_FALSE(logs.IsMatch("serverxlog"));
    CQxRegExp literal(CQxWildcard2RegExp("a?b", CQxWildcard2RegExp::QX_WILD_AMPERSAND).c_str());
    EXPECT_TRUE(literal.IsMatch("a?b"));
    EXPECT_FALSE(literal.IsMatch("axb"));
}

}  // namespace
