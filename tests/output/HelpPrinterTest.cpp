// CQxCommandLineHelpPrinter: the layouts of option entries, captured from
// standard output, and wrapping from several threads at once.
#include <qxi18n/frame.h>
#include <qxi18n/output.h>

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace {

// Compares the exact bytes and line counts of printed help entries with literals or computed
// strings. The table tests build a fresh printer per row from column, line feeds, prefix and
// separator, send one entry through print(), and check both members of the result. Tests that need
// several calls in one output hold a StdoutCapture themselves, since consecutive calls can
// continue the same line. The threaded test first records each entry printed alone, then searches
// for those texts in the combined output of all threads.
struct Printed {
    int64_t lines;
    std::string out;
};

// The default width, the largest size_t, is a marker that selects printOption, which takes no
// width; other values go to formatOption. A caller passing size_t(-1) explicitly therefore also
// tests printOption. The capture must exist before the call and is read after it.
Printed print(CQxCommandLineHelpPrinter& printer, const char* option, const char* description, bool quote,
              size_t width = static_cast<size_t>(-1))
{
    StdoutCapture capture;
    const int64_t lines = width == static_cast<size_t>(-1) ? printer.printOption(option, description, quote)
                                                           : printer.formatOption(option, description, width, quote);
    return {lines, capture.take()};
}

// The option moves to a line of its own when it is longer than the column, or fills it exactly and
// the separator is empty: "--exactly1" has 10 characters and stays on the line in column 10 only
// with the " " separator. The description line is then indented by prefix, column and separator, 2
// + 10 + 1 = 13, and loses its quotes even if quote is set.
TEST(HelpPrinter, OptionColumnLayouts)
{
    struct Case {
        // A positive column right-justifies the option, a negative one left-justifies it. With
        // prefix "  " and column 10, "-v" gets 2 + 8 spaces in front; with -10 the 8 spaces follow
        // it.
        int column;
        const char* separator;
        // Null and "" differ: with column 4 and separator " - ", an empty option still prints the
        // separator after 6 spaces, while a null one replaces it with blanks, giving 2 + 4 + 3 = 9
        // spaces.
        const char* option;
        bool quote;
        const char* expected;
        int64_t lines;
    } cases[] = {
        {10, " ", "-v", false, "          -v verbose output\n", 1},
        {-10, " ", "-v", false, "  -v         verbose output\n", 1},
        {10, " ", "-v", true, "          -v \"verbose output\"\n", 1},
        {10, " ", "--long-name", false, "  --long-name\n             verbose output\n", 2},
        {10, " ", "--long-name", true, "  --long-name\n             verbose output\n", 2},
        {10, "", "--exactly1", false, "  --exactly1\n            verbose output\n", 2},
        {10, " ", "--exactly1", false, "  --exactly1 verbose output\n", 1},
        {0, " ", "-v", false, "  -v\n   verbose output\n", 2},
        {0, "", "", false, "  verbose output\n", 1},
        {4, " - ", nullptr, false, "         verbose output\n", 1},
        {4, " - ", "", false, "       - verbose output\n", 1},
        {4, "", nullptr, false, "      verbose output\n", 1},
        {-6, "=", "-\xC3\xA9", false, "  -\xC3\xA9    =verbose output\n", 1},  // width in characters
    };
    for (const Case& c : cases) {
        CQxCommandLineHelpPrinter printer(c.column, 1, "  ", c.separator);
        const Printed got = print(printer, c.option, "verbose output", c.quote);
        EXPECT_EQ(got.out, c.expected) << c.column << " [" << (c.option ? c.option : "null") << "]";
        EXPECT_EQ(got.lines, c.lines) << c.column << " [" << (c.option ? c.option : "null") << "]";
    }
}

TEST(HelpPrinter, DefaultsAndNullSettings)
{
    CQxCommandLineHelpPrinter printer;
    Printed got = print(printer, "-a", "first", false);
    EXPECT_EQ(got.out, "-a\nfirst");  // column 0: own line; no line feeds after the entry
    // Null prefix and separator act as empty strings. Column 3 puts one space before "-a", and the
    // second argument supplies the two line feeds that end the entry; they don't add to the line
    // count, which stays 1.
    printer.set(3, 2, nullptr, nullptr);
    got = print(printer, "-a", nullptr, false);
    EXPECT_EQ(got.out, " -a\n\n");
    EXPECT_EQ(got.lines, 1);
    got = print(printer, "-a", "", true);
    EXPECT_EQ(got.out, " -a\n\n");  // an empty description prints only the option part
}

TEST(HelpPrinter, LineFeedsZeroContinuesTheLine)
{
    CQxCommandLineHelpPrinter printer(-3, 0, "", " ");
    // One capture spans all three calls, because the point is that the second entry starts right
    // after "one;". Only flushBuffer(2) writes line feeds here. Column -3 pads "-a" to three
    // characters and the separator adds the second space.
    StdoutCapture capture;
    printer.printOption("-a", "one;", false);
    printer.printOption("-b", "two", false);
    printer.flushBuffer(2);
    EXPECT_EQ(capture.take(), "-a  one;-b  two\n\n");
}

// Continuation lines are indented by 2 for the prefix, 2 for the column and 1 for the separator,
// so 5 spaces. At width 10, "aaa bbb ccc" would need 11 characters, so the line ends after "bbb "
// and keeps its space. A word with no break opportunity is cut at the width: 12 letters at width 5
// give 5, 5 and 2.
TEST(HelpPrinter, WrapsAtLineBreakOpportunities)
{
    struct Case {
        size_t width;
        const char* description;
        const char* expected;
        int64_t lines;
    } cases[] = {
        {10, "aaa bbb ccc ddd", "> -x aaa bbb \n     ccc ddd\n", 2},
        {5, "aaaaaaaaaaaa", "> -x aaaaa\n     aaaaa\n     aa\n", 3},
        {5, "foo-bar", "> -x foo\n     -bar\n", 2},
        {30, "fits\nwith a line feed", "> -x fits\nwith a line feed\n", 1},
        {7, "one two\nthree", "> -x one two\n\n     three\n", 2},  // a line feed is no line end
        {6, "h\xC3\xA9h\xC3\xA9 h\xC3\xA9h\xC3\xA9", "> -x h\xC3\xA9h\xC3\xA9 \n     h\xC3\xA9h\xC3\xA9\n", 2},
    };
    for (const Case& c : cases) {
        CQxCommandLineHelpPrinter printer(-2, 1, "> ", " ");
        // The width covers the description only, not the "> -x " in front of it. It counts
        // characters: the four-character words with accents take 6 bytes each, and one of them
        // plus its space fits width 6.
        const Printed got = print(printer, "-x", c.description, false, c.width);
        EXPECT_EQ(got.out, c.expected) << c.description;
        EXPECT_EQ(got.lines, c.lines) << c.description;
    }
}

// Quotes lie outside both width and indent: the first line holds a quote and "aaa ", while later
// lines start at 5 spaces (column 3 plus separator 2), not under the text after the quote. With
// the five-character option in column 3, the option line is counted too, giving 4 lines, and the
// quotes are dropped.
TEST(HelpPrinter, WrappedQuotedDescriptionAndOverlongOption)
{
    CQxCommandLineHelpPrinter printer(3, 1, "", ": ");
    Printed got = print(printer, "-x", "aaa bbb ccc", true, 4);
    EXPECT_EQ(got.out, " -x: \"aaa \n     bbb \n     ccc\"\n");
    EXPECT_EQ(got.lines, 3);
    got = print(printer, "--xyz", "aaa bbb ccc", true, 4);
    EXPECT_EQ(got.out, "--xyz\n   : aaa \n     bbb \n     ccc\n");
    EXPECT_EQ(got.lines, 4);
}

// A word cut hard at the width never splits a character outside the Basic
// Multilingual Plane: the line then holds one UTF-16 unit fewer (at width 1,
// the whole pair), and every character comes out whole.
TEST(HelpPrinter, HardCutKeepsSurrogatePairsWhole)
{
    const std::string bold = "\xF0\x9D\x90\x80";  // U+1D400, two UTF-16 units
    struct Case {
        std::string description;
        size_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {bold + bold + bold + bold + bold, 4, {bold + bold, bold + bold, bold}},
        {bold + bold + bold + bold, 3, {bold, bold, bold, bold}},
        {bold + bold, 1, {bold, bold}},
        {"a" + bold + bold + "b", 2, {"a", bold, bold, "b"}},
        {"ab" + bold + "cd", 3, {"ab", bold + "c", "d"}},
    };
    for (const Case& c : cases) {
        // Column 0 with empty prefix, option and separator leaves no indent, and 0 line feeds
        // leave no end, so the output is just the wrapped pieces joined by line feeds. In the
        // width 3 row of four pairs, a cut after unit 3 would fall inside the second pair, so each
        // line holds one pair.
        CQxCommandLineHelpPrinter printer(0, 0, "", "");
        const Printed got = print(printer, "", c.description.c_str(), false, c.width);
        std::string expected;
        for (const std::string& line : c.lines) {
            expected += (expected.empty() ? "" : "\n") + line;
        }
        EXPECT_EQ(got.out, expected) << c.description << " at " << c.width;
        EXPECT_EQ(got.lines, static_cast<int64_t>(c.lines.size())) << c.description << " at " << c.width;
    }
}

// formatDescription ends no line itself, although the printer is set to one line feed per entry,
// so " aaa" continues after "short". A null description writes nothing but still returns 1. The
// space that ends a wrapped line may pass the width: " aaa " has 5 characters at width 4. The two
// flushes add 1 + 2 line feeds.
TEST(HelpPrinter, FormatDescriptionAppendsUntilFlushed)
{
    CQxCommandLineHelpPrinter printer(2, 1, "", "");
    StdoutCapture capture;
    EXPECT_EQ(printer.formatDescription("short", 10), 1);
    EXPECT_EQ(printer.formatDescription(nullptr, 10), 1);
    EXPECT_EQ(printer.formatDescription(" aaa bbb ccc", 4), 3);
    printer.flushBuffer(1);
    printer.flushBuffer(2);
    EXPECT_EQ(capture.take(), "short aaa \n  bbb \n  ccc\n\n\n");
}

TEST(HelpPrinter, AtMostSixtyLines)
{
    CQxCommandLineHelpPrinter printer(0, 0, "", "");
    std::string description;
    for (int i = 0; i < 70; ++i) {
        description += "ab ";
    }
    StdoutCapture capture;
    EXPECT_EQ(printer.formatOption("", description.c_str(), 3, false), 60);
    const std::string out = capture.take();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 59);
    EXPECT_EQ(out.substr(out.rfind('\n') + 1), description.substr(59 * 3));
}

// Settings and words at the edges of their types: every entry finishes, the
// option column and the continuation indent are held to the widest terminal
// line (65535 characters), and INT_MIN reads as the widest left-justified
// column. With width 1 a 100,000-character word takes 60 lines: 59 of one
// character and a last one with the rest.
TEST(HelpPrinter, ExtremeColumnsAndWordsStayWithinATerminalLine)
{
    constexpr size_t kWidest = 65535;
    const std::string word(100000, 'w');
    const std::string longText(70000, '>');
    struct Case {
        int column;
        std::string prefix;
        std::string separator;
        size_t columnShown;  // the option column's width
        // The sum of prefix, column and separator, capped at 65535. Column 65534 with a
        // two-character prefix gives 65536 and is held to 65535. The cap applies to the indent
        // alone: a 70000-character prefix or separator is still printed in full on the first line.
        size_t indent;       // spaces before each continuation line
    } cases[] = {
        {INT_MIN, "", "", kWidest, kWidest}, {INT_MIN + 1, "", "", kWidest, kWidest},
        {INT_MAX, "", "", kWidest, kWidest}, {-70000, "  ", " ", kWidest, kWidest},
        {70000, "", "", kWidest, kWidest},   {65535, "", "", kWidest, kWidest},
        {-65534, "", "", 65534, 65534},      {65534, "  ", "", 65534, kWidest},
        {-2, longText, "", 2, kWidest},      {3, "", longText, 3, kWidest},
    };
    for (const Case& c : cases) {
        CQxCommandLineHelpPrinter printer(c.column, 1, c.prefix.c_str(), c.separator.c_str());
        const Printed got = print(printer, "x", word.c_str(), false, 1);
        EXPECT_EQ(got.lines, 60) << c.column;
        std::vector<std::string> lines;
        size_t begin = 0;
        // Collects only text that a line feed ends. The printer is set to one line feed per entry,
        // so the last line is collected too and 60 lines are expected rather than 59.
        for (size_t end = got.out.find('\n'); end != std::string::npos; end = got.out.find('\n', begin)) {
            lines.push_back(got.out.substr(begin, end - begin));
            begin = end + 1;
        }
        // Must be an ASSERT: the checks below index lines[0] and rely on the count to tell the
        // last line from the others.
        ASSERT_EQ(lines.size(), 60u) << c.column;
        const std::string option = c.column < 0 ? "x" + std::string(c.columnShown - 1, ' ')
                                                : std::string(c.columnShown - 1, ' ') + "x";
        EXPECT_EQ(lines[0], c.prefix + option + c.separator + "w") << c.column;
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::string text = i + 1 < lines.size() ? "w" : word.substr(59);
            ASSERT_EQ(lines[i], std::string(c.indent, ' ') + text) << c.column << " line " << i;
        }
    }
    // The same word as the option, and as both, with the printer's other entry
    // forms: all finish within the bounds (width 0 included).
    for (int column : {INT_MIN, INT_MAX, -1, 0}) {
        CQxCommandLineHelpPrinter printer(column, 2, "", " ");
        for (size_t width : {size_t(0), size_t(1), size_t(7), size_t(-1)}) {
            // The cast is needed because a bare nullptr has its own type, and the element type of
            // the braced list could then not be deduced.
            for (const char* option : {word.c_str(), "", static_cast<const char*>(nullptr)}) {
                const Printed got = print(printer, option, word.c_str(), true, width);
                EXPECT_GE(got.lines, 1) << column << " width " << width;
                // The bound allows the word once as option and once as description, 200000 bytes,
                // plus 62 lines of the widest indent with 3 more bytes each: 4263356 in total.
                EXPECT_LE(got.out.size(), 2 * word.size() + 62 * (kWidest + 3)) << column << " width " << width;
            }
        }
    }
}

// Help printed from several threads at once, each with its own printer: the
// shared line-break iterator is used under a lock, so every entry comes out
// whole and wrapped exactly as when printed alone.
TEST(HelpPrinter, ThreadsWrapAtTheSameTime)
{
    const char* descriptions[] = {
        "the quick brown fox jumps over the lazy dog again and again",
        "w\xC3\xA4hlt die Sprache der Verwaltungstexte aus, zum Beispiel de_DE oder fr_FR",
        "a-very-long-hyphenated-word-that-needs-several-lines-to-fit",
        "short words only: a b c d e f g h i j k l m n o p q r s t u v w x y z",
    };
    std::vector<std::string> alone;
    for (const char* description : descriptions) {
        CQxCommandLineHelpPrinter printer(-8, 1, "  ", " ");
        alone.push_back(print(printer, "--opt", description, false, 17).out);
    }
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::string out;
    {
        // Opened before the first thread starts and read after the last join, so it holds the
        // output of all threads. The inner block closes the capture before the results are
        // checked.
        StdoutCapture capture;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value because the loop changes it while threads run; the rest is
            // shared by reference and outlives the join. Starting at a different description per
            // thread makes the threads wrap different texts in the same round.
            threads.emplace_back([&, t] {
                CQxCommandLineHelpPrinter printer(-8, 1, "  ", " ");
                for (int round = 0; round < kRounds; ++round) {
                    printer.formatOption("--opt", descriptions[(t + round) % 4], 17, false);
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        out = capture.take();
    }
    size_t total = 0;
    for (const std::string& entry : alone) {
        size_t found = 0;
        for (size_t at = out.find(entry); at != std::string::npos; at = out.find(entry, at + entry.size())) {
            ++found;
        }
        // Each thread goes through the four descriptions 10 times in 40 rounds, so each entry must
        // occur 4 * 40 / 4 = 40 times. kRounds has to stay a multiple of 4 for this count to hold.
        EXPECT_EQ(found, static_cast<size_t>(kThreads * kRounds / 4)) << entry;
        total += found * entry.size();
    }
    // Finding every entry isn't enough: equal sizes also show that there are no stray bytes
    // between the entries.
    EXPECT_EQ(total, out.size());
}

}  // namespace
