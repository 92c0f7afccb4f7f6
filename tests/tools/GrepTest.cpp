// qxi18n grep: options, output, binary files, errors and exit statuses as
// grep -P gives them.
#include "ToolRunner.h"

#include <gtest/gtest.h>

using namespace std::string_literals;
using qx::test::checkCases;
using qx::test::haveProgram;
using qx::test::Outcome;
using qx::test::runShell;
using qx::test::TempDirectory;

namespace {

const std::string kMenu = "caf\xC3\xA9 cr\xC3\xA8me\nt\xC3\xA9\nna\xC3\xAFve CAF\xC3\x89\nthe cafeteria\n";

TEST(Grep, SelectsLinesAsGrepDoes)
{
    checkCases({
        {{"grep", "caf\\w"}, kMenu, 0, "caf\xC3\xA9 cr\xC3\xA8me\nthe cafeteria\n", ""},
        {{"grep", "-i", "caf\xC3\xA9"}, kMenu, 0, "caf\xC3\xA9 cr\xC3\xA8me\nna\xC3\xAFve CAF\xC3\x89\n", ""},
        {{"grep", "-v", "caf"}, kMenu, 0, "t\xC3\xA9\nna\xC3\xAFve CAF\xC3\x89\n", ""},
        {{"grep", "-c", "\xC3\xA9"}, kMenu, 0, "2\n", ""},
        {{"grep", "-n", "-w", "caf\xC3\xA9"}, kMenu, 0, "1:caf\xC3\xA9 cr\xC3\xA8me\n", ""},
        {{"grep", "-x", "t\xC3\xA9"}, kMenu, 0, "t\xC3\xA9\n", ""},
        {{"grep", "-nx", "t."}, kMenu, 0, "2:t\xC3\xA9\n", ""},
        {{"grep", "-F", "a.v"}, "a.v\nabv\n", 0, "a.v\n", ""},
        {{"grep", "-F", "x\\E(y"}, "x\\E(y\n", 0, "x\\E(y\n", ""},
        {{"grep", "-e", "cr", "-e", "^t\\X$"}, kMenu, 0, "caf\xC3\xA9 cr\xC3\xA8me\nt\xC3\xA9\n", ""},
        {{"grep", "cr\n^t\\X$"}, kMenu, 0, "caf\xC3\xA9 cr\xC3\xA8me\nt\xC3\xA9\n", ""},
        {{"grep", "--wildcard", "t?"}, kMenu, 0, "t\xC3\xA9\n", ""},
        {{"grep", "-m", "1", "caf"}, kMenu, 0, "caf\xC3\xA9 cr\xC3\xA8me\n", ""},
        {{"grep", "-q", "caf"}, kMenu, 0, "", ""},
        {{"grep", "nothing"}, kMenu, 1, "", ""},
        {{"grep", "-c", "nothing"}, kMenu, 1, "0\n", ""},
        {{"grep", "-H", "t\xC3\xA9$"}, kMenu, 0, "(standard input):t\xC3\xA9\n", ""},
        {{"grep", "^$"}, "a\n\nb\n", 0, "\n", ""},
        {{"grep", "b"}, "a\nb", 0, "b\n", ""},
    });
}

// The search skips lines without the text that every match holds: escapes
// that stand for other text, optional characters and quotations must not
// make it skip a line that matches.
TEST(Grep, LiteralPartsOfPatternsNeverHideAMatch)
{
    const std::string lines = "Ab\n4141b\nac\nabbbc\na.b.bc\nxy\nyy\n\xC3\xA9t\xC3\xA9\n";
    checkCases({
        {{"grep", "\\x41b"}, lines, 0, "Ab\n", ""},
        {{"grep", "\\101b"}, lines, 0, "Ab\n", ""},
        {{"grep", "\\N{U+41}b"}, lines, 0, "Ab\n", ""},
        {{"grep", "\\x{e9}t"}, lines, 0, "\xC3\xA9t\xC3\xA9\n", ""},
        {{"grep", "ab?c"}, lines, 0, "ac\n", ""},
        {{"grep", "ab*c"}, lines, 0, "ac\nabbbc\n", ""},
        {{"grep", "ab{0,3}c"}, lines, 0, "ac\nabbbc\n", ""},
        {{"grep", "\\Qa.b\\E+\\.bc"}, lines, 0, "a.b.bc\n", ""},
        {{"grep", "x{0}y"}, lines, 0, "xy\nyy\n", ""},
        {{"grep", "(?i)AB"}, lines, 0, "Ab\nabbbc\n", ""},
        {{"grep", "\\p{Lu}b"}, lines, 0, "Ab\n", ""},
        {{"grep", "(a)\\1"}, "aa\n", 0, "aa\n", ""},
        // A match found across lines in a block leads to each line alone.
        {{"grep", "-c", "a\\s*\\Kb?"}, "a\nb\n", 0, "1\n", ""},
        {{"grep", "-c", "a\\s+b"}, "a\nb\na b\n", 0, "1\n", ""},
    });
}

TEST(Grep, OnlyMatchingFindsEveryMatchInContext)
{
    checkCases({
        {{"grep", "-o", "\\d+"}, "x=12, y=345\n", 0, "12\n345\n", ""},
        {{"grep", "-on", "b*"}, "abba\nc\nb\n", 0, "1:bb\n3:b\n", ""},
        {{"grep", "-o", "(?<=a)a"}, "aaa\n", 0, "a\na\n", ""},
        {{"grep", "-o", "^a"}, "aaa\n", 0, "a\n", ""},
        {{"grep", "-o", "\\ba"}, "aa a\n", 0, "a\na\n", ""},
        {{"grep", "-o", "(\\w)\\1"}, "aabbc\n", 0, "aa\nbb\n", ""},
        {{"grep", "-o", "\xC3\xA9\\K."}, "\xC3\xA9x\xC3\xA9y\n", 0, "x\ny\n", ""},
        {{"grep", "-ov", "a"}, "b\n", 0, "", ""},
    });
}

TEST(Grep, BinaryFilesAsGrepReportsThem)
{
    checkCases({
        // A zero byte makes the file binary from its block on; a zero byte then ends a line.
        {{"grep", "ab"}, "abc\nab\0c\nabd\n"s, 0, "", "qxi18n grep: (standard input): binary file matches\n"},
        {{"grep", "-c", "ab"}, "abc\nab\0ab\n"s, 0, "3\n", ""},
        {{"grep", "-v", "ab"}, "ab\0c\n"s, 0, "", "qxi18n grep: (standard input): binary file matches\n"},
        {{"grep", "-a", "cd"}, "ab\0cd\n"s, 0, "ab\0cd\n"s, ""},
        // A selected line that is not UTF-8 is not printed; the others are.
        {{"grep", "ab"}, "abc\nab\xFF" "c\nabd\n", 0, "abc\nabd\n", "qxi18n grep: (standard input): binary file matches\n"},
        {{"grep", "-n", "c$"}, "abc\nab\xFF" "c\n", 0, "1:abc\n", "qxi18n grep: (standard input): binary file matches\n"},
        {{"grep", "-a", "c$"}, "ab\xFF" "c\n", 0, "ab\xFF" "c\n", ""},
        {{"grep", "-l", "c$"}, "ab\xFF" "c\n", 0, "(standard input)\n", ""},
        // Such lines are searched: an ill-formed byte matches nothing and no match crosses it.
        {{"grep", "-o", "b.c"}, "ab\xFF" "c b\xC3\xA9" "c\n", 0, "b\xC3\xA9" "c\n", ""},
        {{"grep", "-c", "b.c"}, "ab\xFF" "c\n", 1, "0\n", ""},
        {{"grep", "-co", "\\w+"}, "\xFF" "abc\xFE" "de\n", 0, "1\n", ""},
        {{"grep", "-o", "\\w+"}, "\xFF" "abc\xFE" "de\n", 0, "abc\nde\n", ""},
    });
}

TEST(Grep, FilesDirectoriesAndNames)
{
    TempDirectory dir;
    dir.write("one.txt", "alpha\nbeta\n");
    dir.write("two.txt", "gamma\nalphabet\n");
    qx::test::runProgram("/bin/mkdir", {dir.path() + "/sub"});
    dir.write("sub/three.txt", "alpha and omega\n");
    checkCases(
        {
            {{"grep", "alpha", "one.txt", "two.txt"}, "", 0, "one.txt:alpha\ntwo.txt:alphabet\n", ""},
            {{"grep", "-h", "alpha", "one.txt", "two.txt"}, "", 0, "alpha\nalphabet\n", ""},
            {{"grep", "-l", "alpha", "one.txt", "two.txt", "sub/three.txt"}, "", 0,
             "one.txt\ntwo.txt\nsub/three.txt\n", ""},
            {{"grep", "-L", "beta", "one.txt", "two.txt"}, "", 0, "two.txt\n", ""},
            {{"grep", "-c", "a", "one.txt", "-"}, "a\n", 0, "one.txt:2\n(standard input):1\n", ""},
            {{"grep", "-r", "omega"}, "", 0, "sub/three.txt:alpha and omega\n", ""},
            {{"grep", "-r", "alpha", "."}, "", 0,
             "./one.txt:alpha\n./sub/three.txt:alpha and omega\n./two.txt:alphabet\n", ""},
            {{"grep", "alpha", "sub"}, "", 2, "", "qxi18n grep: sub: Is a directory\n"},
            {{"grep", "alpha", "missing", "one.txt"}, "", 2, "one.txt:alpha\n",
             "qxi18n grep: missing: No such file or directory\n"},
            {{"grep", "-s", "alpha", "missing", "one.txt"}, "", 2, "one.txt:alpha\n", ""},
            {{"grep", "-q", "alpha", "missing", "one.txt"}, "", 0, "", "qxi18n grep: missing: No such file or directory\n"},
        },
        dir.path());
}

TEST(Grep, ColorMarksMatchesNamesAndNumbers)
{
    checkCases({
        {{"grep", "--color=always", "-Hn", "b+"}, "abbc\n", 0,
         "\33[35m\33[K(standard input)\33[m\33[K\33[36m\33[K:\33[m\33[K\33[32m\33[K1\33[m\33[K\33[36m\33[K:"
         "\33[m\33[Ka\33[01;31m\33[Kbb\33[m\33[Kc\n",
         ""},
        {{"grep", "--color=auto", "b"}, "abc\n", 0, "abc\n", ""},
        {{"grep", "--color=never", "b"}, "abc\n", 0, "abc\n", ""},
        {{"grep", "--color=sometimes", "b"}, "abc\n", 2, "",
         "qxi18n grep: invalid argument 'sometimes' for --color (never, always or auto)\n"
         "Try 'qxi18n grep --help' for more information.\n"},
    });
}

TEST(Grep, ErrorsAreReportedWithStatusTwo)
{
    checkCases({
        {{"grep", "a("}, "a\n", 2, "", "qxi18n grep: invalid pattern 'a(': missing closing parenthesis at offset 2\n"},
        {{"grep", "-w", "[z-a]"}, "a\n", 2, "",
         "qxi18n grep: invalid pattern '(?<!\\w)(?:[z-a])(?!\\w)': range out of order in character class at offset 13\n"},
        {{"grep"}, "", 2, "", "qxi18n grep: missing PATTERN\nTry 'qxi18n grep --help' for more information.\n"},
        {{"grep", "-m", "x", "a"}, "", 2, "",
         "qxi18n grep: invalid max count 'x'\nTry 'qxi18n grep --help' for more information.\n"},
        // A match that exceeds PCRE2's limits is an error, not "no match".
        {{"grep", "(*LIMIT_MATCH=1000)(a+)+$"}, std::string(30, 'a') + "b\n", 2, "",
         "qxi18n grep: (standard input): exceeded PCRE's backtracking limit\n"},
        {{"grep", "-o", "(*LIMIT_MATCH=1000)a$|(a+)+$"}, "a\n" + std::string(30, 'a') + "b\n", 2, "a\n",
         "qxi18n grep: (standard input): exceeded PCRE's backtracking limit\n"},
    });
}

// An input that is also the output file would be read back as it is written,
// without end (grep alpha f >> f): it is refused, with status 2, as GNU grep
// refuses it (its test in-eq-out-infloop), unless grep prints only counts or
// names, or stops at the first selected line. GNU grep lets -m below 0 (no
// limit) through; it is refused here.
TEST(Grep, RefusesAnInputThatIsAlsoTheOutput)
{
    const std::string text = "alpha\nbeta\n";
    const std::string refused = ": input file is also the output\n";
    struct Case {
        std::string command;  // after "grep"; f holds `text`, g holds "alpha\n", e is empty
        int status;
        std::string err;
        std::string appended;  // to f
    };
    const Case cases[] = {
        {"alpha f >> f", 2, "f" + refused, ""},
        {"alpha < f >> f", 2, "(standard input)" + refused, ""},
        {"alpha - < f >> f", 2, "(standard input)" + refused, ""},
        {"alpha g f >> f", 2, "f" + refused, "g:alpha\n"},
        {"-v zzz f 1<> f", 2, "f" + refused, ""},
        {"-o alpha f >> f", 2, "f" + refused, ""},
        {"-m2 alpha f >> f", 2, "f" + refused, ""},
        {"-s alpha f >> f", 2, "", ""},
        {"-r alpha . >> f", 2, "./f" + refused, "./g:alpha\n"},
        {"alpha e >> e", 2, "e" + refused, ""},
        {"-c alpha f >> f", 0, "", "1\n"},
        {"-l alpha f >> f", 0, "", "f\n"},
        {"-L beta f >> f", 0, "", ""},
        {"-L gamma f >> f", 1, "", "f\n"},
        {"-q alpha f >> f", 0, "", ""},
        {"-m1 alpha f >> f", 0, "", "alpha\n"},
        {"alpha f > /dev/null", 0, "", ""},
    };
    TempDirectory dir;
    const bool gnu = haveProgram("grep") && runShell("echo x | grep -P x", dir.path()).status == 0;
    for (const Case& c : cases) {
        for (const std::string program : {"qxi18n grep", "grep -P"}) {
            if (program == "grep -P" && !gnu) {
                continue;
            }
            dir.write("f", text);
            dir.write("g", "alpha\n");
            dir.write("e", "");
            // A search that reads its own output ends only when the disk is full.
            const Outcome run = runShell("timeout 20 " + program + " " + c.command, dir.path());
            const std::string what = program + " " + c.command;
            EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
            EXPECT_EQ(run.err, c.err.empty() ? "" : (program == "grep -P" ? "grep: " : "qxi18n grep: ") + c.err) << what;
            EXPECT_EQ(dir.read("f"), text + c.appended) << what;
        }
    }
    dir.write("f", text);
    const Outcome unlimited = runShell("timeout 20 qxi18n grep -m -1 alpha f >> f", dir.path());
    EXPECT_EQ(unlimited.status, 2);
    EXPECT_EQ(unlimited.err, "qxi18n grep: f" + refused);
    EXPECT_EQ(dir.read("f"), text);
}

}  // namespace

// A line too long to hold (beyond 16 MiB) in a search that prints no lines
// is searched in pieces: counted, listed and found as the search of the
// whole line would, a match at its start, across the pieces or at its end,
// after ill-formed bytes, and with the lines around it.
TEST(Grep, LinesTooLongToHoldAreAnsweredAsOthers)
{
    const std::string filler(20 << 20, 'x');
    const std::string text = "TODO first\n" + filler + "TODO" + filler + "\n" + filler + "\xFF" "end\n" + "short\n" +
                             "w" + filler + "_t tail\n";
    checkCases({
        {{"grep", "-c", "TODO"}, text, 0, "2\n", ""},
        {{"grep", "-vc", "TODO"}, text, 0, "3\n", ""},
        {{"grep", "-c", "^x+end$"}, text, 1, "0\n", ""},
        {{"grep", "-c", "end$"}, text, 0, "1\n", ""},
        {{"grep", "-c", "\\bend\\b"}, text, 0, "1\n", ""},
        {{"grep", "-c", "\\w+_t\\b"}, text, 0, "1\n", ""},
        {{"grep", "-c", "x{5}TODOx{5}"}, text, 0, "1\n", ""},
        {{"grep", "-l", "short"}, text, 0, "(standard input)\n", ""},
        {{"grep", "-L", "absent"}, text, 1, "(standard input)\n", ""},
        {{"grep", "-q", "_t tail"}, text, 0, "", ""},
    });
}
