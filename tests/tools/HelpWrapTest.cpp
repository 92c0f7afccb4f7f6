// The tool's wrapping of its help: widths in columns, breaks only where a
// reader expects them, and example commands cut where the shell allows.
#include "HelpLayout.h"
#include "HelpWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qx::tool::columns;
using qx::tool::wrapCommand;
using qx::tool::wrapText;

namespace {

using Lines = std::vector<std::string>;

TEST(HelpWrap, BreaksAtSpacesAndLeavesNoSpaceAtALineEnd)
{
    struct Case {
        std::string text;
        size_t width;
        Lines lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc ddd", 10, {"aaa bbb", "ccc ddd"}},
        {"aaa bbb ccc ddd", 7, {"aaa bbb", "ccc ddd"}},
        {"fits", 4, {"fits"}},
        {"", 10, {""}},
        // A word wider than the width is cut at the width.
        {"aaaaaaaaaaaa", 5, {"aaaaa", "aaaaa", "aa"}},
        // Not inside an option, a hyphenated word or a path: the whole word
        // moves to the next line.
        {"use the --from-code option", 16, {"use the", "--from-code", "option"}},
        {"a line-break here", 11, {"a", "line-break", "here"}},
        {"write ISO-8859-1//TRANSLIT now", 20, {"write", "ISO-8859-1//TRANSLIT", "now"}},
        {"with -c or -t", 8, {"with -c", "or -t"}},
        // Accented letters take a column each, wide characters two.
        {"caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9", 9, {"caf\xC3\xA9 caf\xC3\xA9", "caf\xC3\xA9"}},
        {"\xE6\x97\xA5\xE6\x9C\xAC \xE6\x97\xA5\xE6\x9C\xAC",
         6,
         {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapText(c.text, c.width), c.lines) << c.text << " at " << c.width;
    }
    EXPECT_EQ(columns("caf\xC3\xA9"), 4u);
    EXPECT_EQ(columns("e\xCC\x81"), 1u);
    EXPECT_EQ(columns("\xE6\x97\xA5"), 2u);
}

// No width that holds the longest word makes a line start inside a word (a
// hyphen of line-break on the next line), end in a space, or exceed it.
TEST(HelpWrap, NoWidthBreaksBeforeAHyphen)
{
    const std::string text =
        "ignore case and accents (primary strength; with --normalized: case only), a byte-order mark, "
        "write ISO-8859-1//TRANSLIT or UTF-16LE, e.g. -in 3 or --locale=de_DE; line-break opportunities";
    for (size_t width = columns("ISO-8859-1//TRANSLIT"); width <= 100; ++width) {
        for (const std::string& line : wrapText(text, width)) {
            ASSERT_FALSE(line.empty());
            EXPECT_NE(line.back(), ' ') << width;
            const size_t at = text.find(line);
            ASSERT_NE(at, std::string::npos) << line;
            EXPECT_TRUE(at == 0 || text[at - 1] == ' ') << "'" << line << "' at width " << width;
            EXPECT_LE(columns(line), width) << line;
        }
    }
}

TEST(HelpWrap, CommandsAreCutWhereTheShellAllows)
{
    const std::string command = "$ printf 'a b  c\\n' | qxi18n grep \"x y\" a\\ b";
    EXPECT_EQ(wrapCommand(command, 80), Lines{command});
    EXPECT_EQ(wrapCommand(command, 24),
              (Lines{"$ printf 'a b  c\\n' | \\", "    qxi18n grep \"x y\" \\", "    a\\ b"}));
    // The lines read back as the command: each cut is " \" and an indent.
    for (size_t width = 10; width < 60; ++width) {
        std::string joined;
        for (const std::string& line : wrapCommand(command, width)) {
            joined += joined.empty() ? line : line.substr(4);
            if (joined.size() >= 2 && joined.compare(joined.size() - 2, 2, " \\") == 0) {
                joined.erase(joined.size() - 1);
            }
        }
        EXPECT_EQ(joined, command) << width;
    }
}

}  // namespace
