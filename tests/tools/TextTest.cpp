// The text commands: case, escapes, trimming, classes, counting, comparison
// and sorting, from operands and from standard input in bounded pieces.
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace std::string_literals;
using qx::test::checkCases;
using qx::test::RunOptions;
using qx::test::runTool;

namespace {

TEST(Case, MapsFullyWithTheLanguageOfALocale)
{
    checkCases({
        {{"upper",
          "stra\xC3\x9F"
          "e",
          "i"},
         "",
         0,
         "STRASSE\nI\n",
         ""},
        {{"upper", "--locale=tr", "istanbul"}, "", 0, "\xC4\xB0STANBUL\n", ""},
        {{"upper", "--locale", "tr_TR"}, "i\n", 0, "\xC4\xB0\n", ""},
        {{"lower", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3 \xCE\xA3"},
         "",
         0,
         "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82 \xCF\x83\n",
         ""},
        {{"lower"}, "ABC\nDEF", 0, "abc\ndef", ""},
        {{"lower", "--locale=tr"}, "I\n", 0, "\xC4\xB1\n", ""},
        // Zero bytes and ill-formed UTF-8 pass through.
        {{"upper"},
         "a\0b\xFF"
         "c\n"s,
         0,
         "A\0B\xFF"
         "C\n"s,
         ""},
        {{"upper", "--locale="}, "", 2, "", "qxi18n upper: invalid locale ''\n"},
        {{"lower", "--locale=xx", "A"}, "", 2, "", "qxi18n lower: unknown locale 'xx'\n"},
        // A locale ICU serves through a more general one is used, and named.
        {{"upper", "--locale=tr_XX", "i"},
         "",
         0,
         "\xC4\xB0\n",
         "qxi18n upper: ICU has no locale 'tr_XX'; using 'tr'\n"},
        {{"upper", "--locale=de_AT", "\xC3\xA4"}, "", 0, "\xC3\x84\n", ""},
        {{"upper", "--locale=C", "a"}, "", 0, "A\n", ""},
        {{"upper", "--locale=C.UTF-8", "a"}, "", 0, "A\n", ""},
        {{"upper", "--locale=POSIX", "a"}, "", 0, "A\n", ""},
        {{"upper", "--", "-x"}, "", 0, "-X\n", ""},
    });
}

TEST(Case, StreamsALongLineInPiecesWithoutChangingIt)
{
    // Final sigma depends on what follows: pieces are cut only before spaces.
    std::string input;
    std::string expected;
    // A word takes 8 bytes and its space 1, so the line is 360,000 bytes long and has to be read
    // in pieces. A cut just before a sigma would leave it without the letters in front, and it
    // would come out as σ instead of ς.
    for (int i = 0; i < 40000; ++i) {
        input += "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3 ";
        expected += "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82 ";
    }
    checkCases({{{"lower"}, input + "\n", 0, expected + "\n", ""}});
}

// A line longer than a piece without a space is cut where no case rule looks
// across either: not beside a sigma whose form depends on its neighbours,
// nor between a letter and the marks that the language rules look at.
TEST(Case, CutsALongLineWithoutSpacesWhereNoRuleLooksAcross)
{
    const auto repeat = [](const std::string& unit, size_t bytes) {
        std::string text;
        while (text.size() < bytes) {
            text += unit;
        }
        return text;
    };
    const std::string sigma = "\xCE\xA3";          // capital sigma
    const std::string medial = "\xCF\x83";         // its form inside a word
    const std::string final = "\xCF\x82";          // its form at the end of one
    const std::string dotAbove = "\xCC\x87";       // U+0307
    const std::string capitalDotted = "\xC4\xB0";  // U+0130
    std::vector<qx::test::ToolCase> cases;
    for (const size_t bytes : {65535u, 65536u, 70000u, 200001u}) {
        cases.push_back({{"lower"},
                         repeat("a" + sigma + "bc", bytes) + "a" + sigma + "\n",
                         0,
                         repeat("a" + medial + "bc", bytes) + "a" + final + "\n",
                         ""});
        cases.push_back({{"lower"},
                         repeat("A" + sigma + dotAbove + "1", bytes) + "\n",
                         0,
                         repeat("a" + final + dotAbove + "1", bytes) + "\n",
                         ""});
        cases.push_back({{"lower"},
                         repeat("\xC5\x81" + sigma + "\xE6\x97\xA5", bytes) + "\n",
                         0,
                         repeat("\xC5\x82" + final + "\xE6\x97\xA5", bytes) + "\n",
                         ""});
        // tr: I with a dot above is i; lt keeps the dot of i before an accent
        // in lower case and drops it in upper case.
        cases.push_back({{"lower", "--locale=tr"},
                         repeat("I" + dotAbove, bytes) + "\n",
                         0,
                         repeat("i", bytes / 3 + (bytes % 3 != 0 ? 1 : 0)) + "\n",
                         ""});
        cases.push_back({{"upper", "--locale=lt"},
                         repeat("ai" + dotAbove, bytes) + "\n",
                         0,
                         repeat("AI", 2 * (bytes / 4 + (bytes % 4 != 0 ? 1 : 0))) + "\n",
                         ""});
        cases.push_back(
            {{"upper", "--locale=tr"}, repeat("i", bytes) + "\n", 0, repeat(capitalDotted, 2 * bytes) + "\n", ""});
    }
    checkCases(cases);
}

TEST(Escape, WritesAndReadsUnicodeEscapes)
{
    checkCases({
        {{"escape", "a\xC3\xA9\\", "\xF0\x9F\x98\x80"}, "", 0, "a\\u00E9\\u005C\n\\U0001F600\n", ""},
        {{"escape"}, "a\0\xFF\n"s, 0, "a\\u0000\\uFFFD\n", ""},
        {{"unescape", "x\\U0001F600y", "caf\\u00e9"}, "", 0, "x\xF0\x9F\x98\x80y\ncaf\xC3\xA9\n", ""},
        // A surrogate pair written as two \u escapes is one character.
        {{"unescape", "\\ud83d\\ude00 \\uD834\\uDD1E"}, "", 0, "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E\n", ""},
        {{"unescape", "\\ud83d x \\ude00"}, "", 0, "\xEF\xBF\xBD x \xEF\xBF\xBD\n", ""},
        {{"unescape", "\\ud83d\\u0041"},
         "",
         0,
         "\xEF\xBF\xBD"
         "A\n",
         ""},
        {{"unescape", "a\\u0000b \\u004 \\x41"}, "", 0, "a\0b \\u004 \\x41\n"s, ""},
    });
}

// A line longer than a piece is cut where unescape reads afresh: never
// inside an escape, nor between the two halves of a surrogate pair, however
// the escapes fall on the piece's end. Each line equals its TEXT form.
TEST(Escape, UnescapesALongLineAsAWhole)
{
    const char* const units[] = {"\\ud83d\\ude00",        "x\\ud83d\\ude00", "\\ude00\\ud83d",
                                 "\\U0001F600",           "\\\\u00e9",       "ab\\",
                                 "\\uD83D\\uDE00\\u0041", "\xC3\xA9\\u00e9"};
    for (const char* unit : units) {
        for (const size_t lead : {0u, 1u, 2u, 5u, 7u}) {
            std::string line(lead, 'x');
            while (line.size() < 100000) {
                line += unit;
            }
            const qx::test::Outcome whole = runTool({"unescape", line});
            checkCases({{{"unescape"}, line + "\n", 0, whole.out, ""}});
        }
    }
    std::string pairs;
    std::string characters;
    for (int i = 0; i < 30000; ++i) {
        pairs += "\\ud83d\\ude00";
        characters += "\xF0\x9F\x98\x80";
    }
    checkCases({{{"unescape"}, pairs, 0, characters, ""}});
}

TEST(Escape, RoundTripsEveryCharacterOfAStream)
{
    std::string text;
    // The step of 7 takes a sample across the one-, two- and three-byte ranges and keeps the text
    // small. The characters are encoded by hand: 0x82, for example, becomes C2 82.
    for (int c = 0x20; c < 0x3000; c += 7) {
        char buffer[8];
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            buffer[0] = static_cast<char>(0xC0 | (c >> 6));
            buffer[1] = static_cast<char>(0x80 | (c & 0x3F));
            text.append(buffer, 2);
        } else if (c < 0xD800 || c > 0xDFFF) {
            buffer[0] = static_cast<char>(0xE0 | (c >> 12));
            buffer[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            buffer[2] = static_cast<char>(0x80 | (c & 0x3F));
            text.append(buffer, 3);
        }
    }
    text += "\xF0\x9F\x98\x80\n";
    std::string big;
    // One copy has 4,956 bytes, so forty make about 198,000 and the escaped text is larger still.
    // Cuts between pieces thus fall at many different places, in characters as well as in escapes.
    for (int i = 0; i < 40; ++i) {
        big += text;
    }
    big.back() = 'x';  // one long line without a line end, pieces cut inside it
    const qx::test::Outcome escaped = runTool({"escape"}, qx::test::withInput(big));
    // The second run reads what the first one wrote, so there is no point in going on after a
    // failure.
    ASSERT_EQ(escaped.status, 0);
    const qx::test::Outcome back = runTool({"unescape"}, qx::test::withInput(escaped.out));
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.out, big);
}

TEST(Trim, RemovesWhiteSpaceOrAGivenSet)
{
    checkCases({
        {{"trim"},
         "  a b \t\n\xE3\x80\x80"
         "c\xE3\x80\x80\n",
         0,
         "a b\nc\n",
         ""},
        {{"trim", "-l"}, "  a b  \n", 0, "a b  \n", ""},
        {{"trim", "-t"}, "  a b  \n", 0, "  a b\n", ""},
        {{"trim", "-a"}, "\xE3\x80\x80 two  words \n", 0, "twowords\n", ""},
        {{"trim", "--set=x\xC3\xA9"},
         "x\xC3\xA9"
         "axb\xC3\xA9\n",
         0,
         "axb\n",
         ""},
        {{"trim", "  a  ", "b "}, "", 0, "a\nb\n", ""},
        {{"trim"}, "   \n", 0, "\n", ""},
    });
    // A long line in pieces: its inner runs stay, its trailing run goes.
    const std::string body = std::string(100000, 'a') + "   " + std::string(100000, 'b');
    checkCases({{{"trim"}, "  " + body + std::string(100000, ' ') + "\n", 0, body + "\n", ""}});
}

TEST(Classify, NamesTheClassesOfTextsAndCharacters)
{
    checkCases({
        {{"classify", "\xC3\xA9t\xC3\xA9", "42", "ABC", " \t", "a-b"},
         "",
         0,
         "lower alpha alnum print identifier\ndigit alnum print\nupper alpha alnum print identifier\nspace\nprint\n",
         ""},
        {{"classify"}, "x_1\n\xFF\n", 0, "print identifier\nnone\n", ""},
        {{"classify", "-c",
          "\xE2\x82\xAC"
          "a\t"},
         "",
         0,
         "U+20AC \xE2\x82\xAC symbol print\nU+0061 a lower alpha alnum print\nU+0009 \\u0009 space\n",
         ""},
        {{"classify", "-c"}, "\xFF!\n", 0, "ill-formed FF none\nU+0021 ! punct print\n", ""},
        // An empty text has no character to be in a class, and no letter to
        // start an identifier.
        {{"classify", "", "a"}, "", 0, "none\nlower alpha alnum print identifier\n", ""},
        {{"classify"}, "\n\0\n"s, 0, "none\nnone\n", ""},
        {{"classify", "-c", ""}, "", 0, "", ""},
    });
}

TEST(Count, CountsCharactersAsWcDoes)
{
    qx::test::TempDirectory dir;
    const std::string one = dir.write("one", "abc\n");
    const std::string two = dir.write("two", "h\xC3\xA9llo w\xC3\xB6rld\n\xF0\x9F\x98\x80\n");
    checkCases({
        {{"count"}, "caf\xC3\xA9\n\xE6\x97\xA5\xE6\x9C\xAC\n", 0, "8\n", ""},
        {{"count", one}, "", 0, "4 " + one + "\n", ""},
        {{"count", one, two}, "", 0, " 4 " + one + "\n14 " + two + "\n18 total\n", ""},
        // A byte that is not part of a well-formed character is not counted; a zero byte is.
        {{"count"},
         "a\xFF"
         "b\xE2\x82"
         "c\0\n"s,
         0,
         "5\n",
         ""},
        {{"count", "-l"}, "caf\xC3\xA9\n\n\xE6\x97\xA5\xE6\x9C\xAC", 0, "4\n0\n2\n", ""},
        {{"count", dir.path() + "/missing", one},
         "",
         2,
         "4 " + one + "\n4 total\n",
         "qxi18n count: " + dir.path() + "/missing: No such file or directory\n"},
        // Each line's count takes the form of a file's: named when there are
        // FILEs, with a total of the counts for several.
        {{"count", "-l", one, two}, "", 0, " 3 " + one + "\n11 " + two + "\n 1 " + two + "\n15 total\n", ""},
        {{"count", "-l", one}, "", 0, "3 " + one + "\n", ""},
        {{"count", "-l", one, "-"}, "x\n", 0, "      3 " + one + "\n      1 -\n      4 total\n", ""},
    });
}

TEST(Compare, ComparesByCollation)
{
    checkCases({
        {{"compare", "a", "b"}, "", 1, "-1\n", ""},
        {{"compare", "b", "a"}, "", 1, "1\n", ""},
        {{"compare", "\xC3\xA9", "f"}, "", 1, "-1\n", ""},
        {{"compare", "-i",
          "Stra\xC3\x9F"
          "e",
          "strasse"},
         "",
         0,
         "0\n",
         ""},
        {{"compare", "-n", "3", "abcX", "abcY"}, "", 0, "0\n", ""},
        {{"compare", "-in", "3", "ABCx", "abcy"}, "", 0, "0\n", ""},
        {{"compare", "--normalized", "\xEF\xAC\x81", "fi"}, "", 0, "0\n", ""},
        {{"compare", "--normalized", "-i", "\xEF\xAC\x81", "FI"}, "", 0, "0\n", ""},
        {{"compare", "--normalized", "-s", "caf\xC3\xA9 noir", "e\xCC\x81 n"}, "", 0, "0\n", ""},
        // Swedish sorts \xC3\xB6 after z, German beside o.
        {{"compare", "--locale=sv", "\xC3\xB6", "z"}, "", 1, "1\n", ""},
        {{"compare", "--locale=de", "\xC3\xB6", "z"}, "", 1, "-1\n", ""},
        {{"compare", "a"},
         "",
         2,
         "",
         "qxi18n compare: two TEXTs expected\nTry 'qxi18n compare --help' for more information.\n"},
        {{"compare", "-s", "a", "b"},
         "",
         2,
         "",
         "qxi18n compare: --substring needs --normalized\nTry 'qxi18n compare --help' for more information.\n"},
        {{"compare", "-n", "-1", "a", "b"},
         "",
         2,
         "",
         "qxi18n compare: invalid count '-1'\nTry 'qxi18n compare --help' for more information.\n"},
    });
}

// Input that starts with a UTF-16 or UTF-32 byte-order mark is read as such
// by every command that reads text; its output is UTF-8.
TEST(TextInput, ReadsUtf16AndUtf32WithAByteOrderMark)
{
    const std::string le16 = "\xFF\xFE"
                             "c\0a\0f\0\xE9\0\n\0\x3D\xD8\x00\xDE\n\0"s;
    const std::string be16 = "\xFE\xFF\0b\0\n\0a\0\n"s;
    const std::string le32 = "\xFF\xFE\0\0"
                             "a\0\0\0\xE9\0\0\0\n\0\0\0"s;
    const std::string be32 = "\0\0\xFE\xFF\0\0\0z\0\0\0\n"s;
    checkCases({
        {{"count"}, le16, 0, "7\n", ""},
        {{"count"}, le32, 0, "3\n", ""},
        {{"upper"}, le16, 0, "CAF\xC3\x89\n\xF0\x9F\x98\x80\n", ""},
        {{"grep", "-n", "\\p{So}"}, le16, 0, "2:\xF0\x9F\x98\x80\n", ""},
        {{"sort"}, be16, 0, "a\nb\n", ""},
        {{"escape"}, be32, 0, "z\n", ""},
        {{"count"}, "\xFE\xFF\xD8"s, 0, "1\n", ""},  // a broken unit reads as U+FFFD
        // A UTF-8 text is read as it is, a UTF-8 byte-order mark included.
        {{"count"},
         "\xEF\xBB\xBF"
         "ab",
         0,
         "3\n",
         ""},
    });
}

TEST(Sort, OrdersLinesByCollation)
{
    const std::string words = "zebra\n\xC3\x89"
                              "clair\napple\nEclair\n\xC3\xB6l\nzebra\nApple\n";
    checkCases({
        {{"sort"},
         words,
         0,
         "apple\nApple\nEclair\n\xC3\x89"
         "clair\n\xC3\xB6l\nzebra\nzebra\n",
         ""},
        {{"sort", "-r"},
         words,
         0,
         "zebra\nzebra\n\xC3\xB6l\n\xC3\x89"
         "clair\nEclair\nApple\napple\n",
         ""},
        {{"sort", "-u"},
         words,
         0,
         "apple\nApple\nEclair\n\xC3\x89"
         "clair\n\xC3\xB6l\nzebra\n",
         ""},
        // -u keeps the first of equal lines in input order, as sort -u does.
        {{"sort", "-fu"},
         words,
         0,
         "apple\nEclair\n\xC3\x89"
         "clair\n\xC3\xB6l\nzebra\n",
         ""},
        {{"sort", "-fu"}, "B\nb\nA\n", 0, "A\nB\n", ""},
        {{"sort", "-fur"}, "b\nB\na\n", 0, "b\na\n", ""},
        {{"sort", "-u"}, "a\xCC\x81\n\xC3\xA1\nb\n", 0, "a\xCC\x81\nb\n", ""},
        // -f ignores case, not accents; equal lines then go in byte order.
        {{"sort", "-f"}, "b\n\xC3\xA9\nE\ne\nB\n", 0, "B\nb\nE\ne\n\xC3\xA9\n", ""},
        // -i compares without the characters that are not printable.
        {{"sort", "-i"},
         "b\n\x01"
         "c\na\xE2\x80\x8B"
         "d\n",
         0,
         "a\xE2\x80\x8B"
         "d\nb\n\x01"
         "c\n",
         ""},
        {{"sort", "-iu"},
         "ab\na\x01"
         "b\n",
         0,
         "ab\n",
         ""},
        {{"sort", "--locale=xx"}, "b\na\n", 2, "", "qxi18n sort: unknown locale 'xx'\n"},
        {{"sort", "--locale=sv"}, "\xC3\xB6l\nzebra\n", 0, "zebra\n\xC3\xB6l\n", ""},
        {{"sort"}, "b\na", 0, "a\nb\n", ""},
        {{"sort"}, "", 0, "", ""},
        // A line with zero bytes collates part by part, as sort(1) collates it:
        // none is lost to -u, and what follows a zero byte counts.
        {{"sort", "-u"}, "a\0b\na\0a\n\0\n\n"s, 0, "\n\0\na\0a\na\0b\n"s, ""},
        {{"sort"}, "a\0c\nab\na\0b\n"s, 0, "a\0b\na\0c\nab\n"s, ""},
        {{"sort", "-fu"}, "A\0B\na\0b\na\0c\n"s, 0, "A\0B\na\0c\n"s, ""},
        {{"sort", "-iu"}, "a\0b\nab\na\0c\n"s, 0, "a\0b\na\0c\n"s, ""},
    });
}

// An input that cannot be read ends sort before it writes anything, as
// sort(1) ends: even with -o, whose file is then not touched.
// A write that fails (here a file-size limit, as a full disk) leaves the
// file of -o as it was, an input of sort's and a target of convert's alike,
// with a message, exit status 2 and no new file left behind.
TEST(Sort, AFailedWriteLeavesTheOutputFileAsItWas)
{
    qx::test::TempDirectory dir;
    std::string lines;
    for (int i = 0; i < 40000; ++i) {
        lines += std::to_string((i * 7919) % 40000) + " caf\xC3\xA9\n";
    }
    struct Case {
        std::string command;
        std::string message;
    };
    const Case cases[] = {
        {"qxi18n sort -o f f", "qxi18n sort: write error: File too large\n"},
        {"qxi18n convert -t UTF-32 -o f f2", "qxi18n convert: write error: File too large\n"},
    };
    for (const Case& c : cases) {
        dir.write("f", lines);
        dir.write("f2", lines);
        const qx::test::Outcome run = qx::test::runShell("trap '' XFSZ; ulimit -f 200; " + c.command, dir.path());
        EXPECT_EQ(run.status, 2) << c.command;
        EXPECT_EQ(run.err, c.message) << c.command;
        EXPECT_TRUE(dir.read("f") == lines) << c.command << ": the file changed";
        EXPECT_EQ(qx::test::runShell("ls -A | grep -c qxi18n", dir.path()).out, "0\n") << c.command;
    }
}

TEST(Sort, AnUnreadableInputWritesNothing)
{
    qx::test::TempDirectory dir;
    const std::string one = dir.write("one", "b\na\n");
    const std::string kept = dir.write("kept", "as it was\n");
    checkCases({
        {{"sort", one, dir.path() + "/missing"},
         "",
         2,
         "",
         "qxi18n sort: cannot read: " + dir.path() + "/missing: No such file or directory\n"},
        {{"sort", one, dir.path()}, "", 2, "", "qxi18n sort: read failed: " + dir.path() + ": Is a directory\n"},
        {{"sort", "-o", kept, one, dir.path() + "/missing"},
         "",
         2,
         "",
         "qxi18n sort: cannot read: " + dir.path() + "/missing: No such file or directory\n"},
    });
    EXPECT_EQ(dir.read("kept"), "as it was\n");
    if (qx::test::haveProgram("sort")) {
        const qx::test::Outcome theirs = qx::test::runProgram("/usr/bin/sort", {one, dir.path() + "/missing"});
        EXPECT_EQ(theirs.status, 2);
        EXPECT_EQ(theirs.out, "");
        EXPECT_EQ(theirs.err, "/usr/bin/sort: cannot read: " + dir.path() + "/missing: No such file or directory\n");
    }
}

// With -u, equal lines stay in input order in the parallel parts and their
// merge too, so that the first of each is kept.
TEST(Sort, UniqueKeepsTheFirstOfEqualLinesOfALargeInput)
{
    // Each number twice, once as key and once as KEY, whichever first.
    std::string input;
    std::vector<std::string> first(15000);
    for (int i = 0; i < 30000; ++i) {
        const int number = (i * 7919) % 15000;
        char line[32];
        snprintf(line, sizeof line, "%s%05d\n", (i + i / 15000) % 2 == 0 ? "key" : "KEY", number);
        input += line;
        if (first[number].empty()) {
            first[number] = line;
        }
    }
    std::string expected;
    for (const std::string& line : first) {
        expected += line;
    }
    const qx::test::Outcome run = runTool({"sort", "-fu"}, qx::test::withInput(input));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

TEST(Sort, KeepsEveryLineOfALargeInputInOrder)
{
    // Enough lines for the parallel parts and their merge.
    std::string input;
    // 7919 has no factor in common with 100000, so the products modulo 100000 run through each
    // number from 0 to 99999 exactly once, in scattered order; the first line is 92081. The
    // largest product, about 792 million, fits an int.
    for (int i = 99999; i >= 0; --i) {
        char line[32];
        // The leading zeros give all lines the same length, so collation order and numeric order
        // agree.
        snprintf(line, sizeof line, "%05d\n", (i * 7919) % 100000);
        input += line;
    }
    RunOptions options;
    options.input = input;
    const qx::test::Outcome run = runTool({"sort"}, options);
    ASSERT_EQ(run.status, 0);
    std::string expected;
    // Counting upwards gives the sorted text without sorting. A line lost, doubled or misplaced
    // where sorted parts are joined makes the comparison fail.
    for (int i = 0; i < 100000; ++i) {
        char line[32];
        snprintf(line, sizeof line, "%05d\n", i);
        expected += line;
    }
    EXPECT_EQ(run.out, expected);
}

}  // namespace
