// qxi18n grep: options, output, binary files, errors and exit statuses as
// grep -P gives them.
#include "ToolRunner.h"

#include <gtest/gtest.h>

using namespace std::string_literals;
using qx::test::checkCases;
using qx::test::checkGrepScripts;
using qx::test::haveProgram;
using qx::test::Outcome;
using qx::test::runShell;
using qx::test::TempDirectory;

namespace {

const std::string kMenu = "caf\xC3\xA9 cr\xC3\xA8me\nt\xC3\xA9\nna\xC3\xAFve CAF\xC3\x89\nthe cafeteria\n";

TEST(Grep, SelectsLinesAsGrepDoes)
{
    // The pattern "t." selects the line "té" because a dot takes a whole character, not a byte.
    // With -F the text "x\E(y" must survive as it is, though \E would end a quotation made with
    // \Q. A line feed inside the pattern separates two patterns, as two -e options do. Status 1
    // means that no line was selected, even when -c prints a 0. A last line without a line end is
    // printed with one.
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
    // "4141b" holds the digits of \x41 as plain text, and "Ab" holds the character they stand for.
    // Whoever took the escape's digits for required text would pass over "Ab". "ac" and "yy" do
    // the same for optional characters, since they lack the b or x that the pattern names.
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

// Several patterns: each numbers its groups as it would alone, and of fixed
// strings the longest that matches at a place is the match (GNU grep -P
// takes one pattern only: grep -E and grep -F answer for it).
TEST(Grep, SeveralPatternsMatchAsEachAlone)
{
    TempDirectory dir;
    checkGrepScripts(
        {
            {"echo 'aa bb' | grep -o -e '(a)\\1' -e '(b)\\1'", 0, "aa\nbb\n", "", "-E"},
            {"echo 'xaa yb' | grep -o -e 'x(a)\\1' -e 'y(b)\\1?'", 0, "xaa\nyb\n", "", "-E"},
            {"echo abcd | grep -o -F -e ab -e abc", 0, "abc\n", "", ""},
            {"echo abcd | grep -o -F -e b -e abc -e a -e abcd", 0, "abcd\n", "", ""},
            {"echo 'ab abc' | grep -o -w -F -e ab -e abc", 0, "ab\nabc\n", "", ""},
            {"echo 'xabcx' | grep --color=always -F -e ab -e abc", 0, "x\33[01;31m\33[Kabc\33[m\33[Kx\n", "", ""},
        },
        dir.path());
    checkCases({
        {{"grep", "-o", "-e", "(?<n>a)\\k<n>", "-e", "(?<m>b)\\k<m>"}, "aa bb\n", 0, "aa\nbb\n", ""},
        {{"grep", "-o", "-e", "(?<n>a)\\k<n>", "-e", "(?<n>b)\\k<n>"}, "aa bb\n", 0, "aa\nbb\n", ""},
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
        {{"grep", "ab"},
         "abc\nab\xFF"
         "c\nabd\n",
         0,
         "abc\nabd\n",
         "qxi18n grep: (standard input): binary file matches\n"},
        {{"grep", "-n", "c$"},
         "abc\nab\xFF"
         "c\n",
         0,
         "1:abc\n",
         "qxi18n grep: (standard input): binary file matches\n"},
        {{"grep", "-a", "c$"},
         "ab\xFF"
         "c\n",
         0,
         "ab\xFF"
         "c\n",
         ""},
        {{"grep", "-l", "c$"},
         "ab\xFF"
         "c\n",
         0,
         "(standard input)\n",
         ""},
        // Such lines are searched: an ill-formed byte matches nothing and no match crosses it.
        {{"grep", "-o", "b.c"},
         "ab\xFF"
         "c b\xC3\xA9"
         "c\n",
         0,
         "b\xC3\xA9"
         "c\n",
         ""},
        {{"grep", "-c", "b.c"},
         "ab\xFF"
         "c\n",
         1,
         "0\n",
         ""},
        {{"grep", "-co", "\\w+"},
         "\xFF"
         "abc\xFE"
         "de\n",
         0,
         "1\n",
         ""},
        {{"grep", "-o", "\\w+"},
         "\xFF"
         "abc\xFE"
         "de\n",
         0,
         "abc\nde\n",
         ""},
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
            {{"grep", "-l", "alpha", "one.txt", "two.txt", "sub/three.txt"},
             "",
             0,
             "one.txt\ntwo.txt\nsub/three.txt\n",
             ""},
            {{"grep", "-L", "beta", "one.txt", "two.txt"}, "", 0, "two.txt\n", ""},
            {{"grep", "-c", "a", "one.txt", "-"}, "a\n", 0, "one.txt:2\n(standard input):1\n", ""},
            {{"grep", "-r", "omega"}, "", 0, "sub/three.txt:alpha and omega\n", ""},
            {{"grep", "-r", "alpha", "."},
             "",
             0,
             "./one.txt:alpha\n./sub/three.txt:alpha and omega\n./two.txt:alphabet\n",
             ""},
            {{"grep", "alpha", "sub"}, "", 2, "", "qxi18n grep: sub: Is a directory\n"},
            {{"grep", "alpha", "missing", "one.txt"},
             "",
             2,
             "one.txt:alpha\n",
             "qxi18n grep: missing: No such file or directory\n"},
            {{"grep", "-s", "alpha", "missing", "one.txt"}, "", 2, "one.txt:alpha\n", ""},
            {{"grep", "-q", "alpha", "missing", "one.txt"},
             "",
             0,
             "",
             "qxi18n grep: missing: No such file or directory\n"},
        },
        dir.path());
}

TEST(Grep, ColorMarksMatchesNamesAndNumbers)
{
    checkCases({
        {{"grep", "--color=always", "-Hn", "b+"},
         "abbc\n",
         0,
         "\33[35m\33[K(standard input)\33[m\33[K\33[36m\33[K:\33[m\33[K\33[32m\33[K1\33[m\33[K\33[36m\33[K:"
         "\33[m\33[Ka\33[01;31m\33[Kbb\33[m\33[Kc\n",
         ""},
        {{"grep", "--color=auto", "b"}, "abc\n", 0, "abc\n", ""},
        {{"grep", "--color=never", "b"}, "abc\n", 0, "abc\n", ""},
        {{"grep", "--color=sometimes", "b"},
         "abc\n",
         2,
         "",
         "qxi18n grep: invalid argument 'sometimes' for --color (never, always or auto)\n"
         "Try 'qxi18n grep --help' for more information.\n"},
    });
}

// An empty match after the input's last line end starts no line: nothing
// is printed or counted for it (the block search found it there).
TEST(Grep, AMatchAfterTheLastLineEndIsNoLine)
{
    TempDirectory dir;
    checkGrepScripts(
        {
            {"printf 'abcd\\n' | grep -n -w ''", 1, ""},
            {"printf 'abcd\\n' | grep -c -w ''", 1, "0\n"},
            {"printf 'abcd\\n\\n' | grep -n -w ''", 0, "2:\n"},
            {"printf 'abcd' | grep -c '$'", 0, "1\n"},
            {"printf 'ab\\ncd\\n' | grep -n '(?<!d)$'", 0, "1:ab\n"},
            {"printf 'ab\\n' | grep -c -v '(?<!b)$'", 0, "1\n"},
        },
        dir.path());
}

// -m leaves a seekable standard input just after the last selected line, so
// that the next command reads on from there; a search that stopped early
// otherwise (-l) leaves it at its end, as GNU grep does.
TEST(Grep, MaxCountLeavesStandardInputAfterTheLastSelectedLine)
{
    TempDirectory dir;
    dir.write("f", "a1\nb\na2\nc\n");
    std::string numbers;
    for (int i = 1; i <= 100000; ++i) {
        numbers += std::to_string(i) + "\n";
    }
    dir.write("n", numbers);
    checkGrepScripts(
        {
            {"(grep -m1 a; echo -; cat) < f", 0, "a1\n-\nb\na2\nc\n"},
            {"(grep -m2 -c a; echo -; cat) < f", 0, "2\n-\nc\n"},
            {"(grep -m1 -v a; echo -; cat) < f", 0, "b\n-\na2\nc\n"},
            {"(grep -m 0 a; echo $?; cat) < f", 0, "1\na1\nb\na2\nc\n"},
            {"(grep -m5 a; echo -; cat) < f", 0, "a1\na2\n-\n"},
            {"(grep -l a; echo -; cat) < f", 0, "(standard input)\n-\n"},
            // Far beyond the first read.
            {"(grep -m1 '^90000$'; head -n 1) < n", 0, "90000\n90001\n"},
            {"(grep -m1 '^(90000|a1)$' - f; head -n 1) < n", 0, "(standard input):90000\nf:a1\n90001\n"},
        },
        dir.path());
}

TEST(Grep, NamesCountsAndListsAsGnuGrepPrintsThem)
{
    TempDirectory dir;
    qx::test::runProgram("/bin/mkdir", {"-p", dir.path() + "/d/s"});
    dir.write("d/x", "alpha\n");
    dir.write("d/s/y", "alpha\nalpha\n");
    dir.write("f", "beta\n");
    dir.write("g", "xyz\n");
    std::string lim(30, 'a');
    dir.write("lim", lim + "b\n");
    checkGrepScripts(
        {
            // -l and -L print names only, with -c too.
            {"grep -lc alpha d/x f", 0, "d/x\n"},
            {"grep -Lc alpha d/x f", 0, "f\n"},
            // A directory's slashes at its end are not repeated below it.
            {"grep -r alpha d/ | sort", 0, "d/s/y:alpha\nd/s/y:alpha\nd/x:alpha\n"},
            {"grep -rc alpha d// | sort", 0, "d/s/y:2\nd/x:1\n"},
            {"grep -rc alpha /./$PWD/d/ | sed \"s|$PWD|PWD|\" | sort", 0, "/./PWD/d/s/y:2\n/./PWD/d/x:1\n"},
            // -r names the files it finds below a directory, not a file given alone.
            {"grep -r alpha d/x", 0, "alpha\n"},
            {"grep -rH alpha d/x", 0, "d/x:alpha\n"},
            {"cd d && grep -r -c alpha | sort", 0, "s/y:2\nx:1\n"},
            {"grep -r -h alpha d", 0, "alpha\nalpha\nalpha\n"},
            // A directory without -r is a file whose read fails: -c and -L
            // answer for it, with the message and status 2.
            {"grep -c alpha d", 2, "0\n", "grep: d: Is a directory\n"},
            {"grep -c alpha d f", 2, "d:0\nf:0\n", "grep: d: Is a directory\n"},
            {"grep -L alpha d d/x", 2, "d\n", "grep: d: Is a directory\n"},
            {"grep -l alpha d d/x", 2, "d/x\n", "grep: d: Is a directory\n"},
            {"grep -sc alpha d", 2, "0\n"},
            // A file that cannot be opened has no count; one whose search hit
            // a resource limit has none either, and the search stops there.
            {"grep -c alpha missing f", 2, "f:0\n", "grep: missing: No such file or directory\n"},
            {"grep -c '(*LIMIT_MATCH=1000)(a+)+$' lim f", 2, "", "grep: lim: exceeded PCRE's backtracking limit\n"},
            {"grep -L '(*LIMIT_MATCH=1000)(a+)+$' g lim g", 2, "g\n",
             "grep: lim: exceeded PCRE's backtracking limit\n"},
        },
        dir.path());
}

// A zero byte makes the file binary from the block of 96 KiB that GNU grep
// reads it in: the lines that end before that block are printed.
TEST(Grep, BinaryFromTheBlockThatHoldsTheFirstZeroByte)
{
    TempDirectory dir;
    std::string numbers;
    for (int i = 1; i <= 30000; ++i) {
        numbers += std::to_string(i) + "\n";
    }
    // Line 18235 ends at offset 98303, the last byte of the first block;
    // the zero byte is in the second.
    dir.write("big", numbers + "x"s + '\0' + "\n");
    dir.write("small", "abc\nab\0c\nabd\n"s);
    const std::string binary = "grep: big: binary file matches\n";
    checkGrepScripts(
        {
            {"grep '^1823[56]$' big", 0, "18235\n", binary},
            {"grep -n '^1$' big", 0, "1:1\n"},
            {"grep '^3000.$' big", 0, "", binary},
            {"grep -c '' big", 0, "30002\n"},
            {"grep -c 'x$' big", 0, "1\n"},
            {"grep -l '^3000.$' big", 0, "big\n"},
            {"grep -q '^3000.$' big", 0, ""},
            {"grep -a -c '^2999.$' big", 0, "10\n"},
            {"grep '^30000$' - < big", 0, "", "grep: (standard input): binary file matches\n"},
            {"grep ab small", 0, "", "grep: small: binary file matches\n"},
            {"grep -v zz small", 0, "", "grep: small: binary file matches\n"},
            {"grep -a -c ab small", 0, "3\n"},
            // Bytes that are not UTF-8: the lines that hold them are not printed.
            {"printf 'abc\\nab\\377c\\nabd\\n' | grep -n ab", 0, "1:abc\n3:abd\n",
             "grep: (standard input): binary file matches\n"},
            {"printf '1\\377xy\\n' | grep -o '.*[^a]'", 0, "1\nxy\n"},
        },
        dir.path());
}

// Lines of context and byte offsets are those of the whole file, whatever
// reads and pieces it is searched in: context before a line reaches back
// into the previous read, and offsets count from the file's start.
TEST(Grep, ContextAndOffsetsSpanTheReads)
{
    TempDirectory dir;
    std::string numbers;
    std::vector<size_t> offsets(1, 0);  // of line n + 1 at [n]
    for (int i = 1; i <= 3000000; ++i) {
        numbers += std::to_string(i) + "\n";
        offsets.push_back(numbers.size());
    }
    dir.write("n", numbers);
    auto line = [&](int n, char separator) {
        return std::to_string(n) + separator + std::to_string(offsets[static_cast<size_t>(n) - 1]) + separator +
               std::to_string(n) + "\n";
    };
    std::string context;
    for (int n : {99998, 99999, 100000, 100001, 100002}) {
        context += line(n, n == 100000 ? ':' : '-');
    }
    context += "--\n";
    for (int n : {2999998, 2999999, 3000000}) {
        context += line(n, n == 3000000 ? ':' : '-');
    }
    std::string lateOffsets;
    for (int n : {1, 2500000, 3000000}) {
        lateOffsets += std::to_string(offsets[static_cast<size_t>(n) - 1]) + ":" + std::to_string(n) + "\n";
    }
    checkGrepScripts(
        {
            {"grep -n -b -B2 -A2 '^(100000|3000000)$' n", 0, context},
            {"grep -b '^(1|2500000|3000000)$' n", 0, lateOffsets},
            {"grep -c -C3 '0000$' n", 0, "300\n"},
            {"cat n | grep -n -b -B2 -A2 '^(100000|3000000)$'", 0, context},
        },
        dir.path());
}

// Scripts written for GNU grep -P run unchanged.
TEST(Grep, AcceptsGnuGrepSpellings)
{
    TempDirectory dir;
    checkGrepScripts(
        {
            {"echo ab | grep -P --silent a; echo $?", 0, "0\n"},
            {"echo ab | grep --perl-regexp -c 'a(?=b)'", 0, "1\n"},
            {"echo ab | grep --colour=always b", 0, "a\33[01;31m\33[Kb\33[m\33[K\n"},
            {"echo ab | grep --col=always b", 0, "a\33[01;31m\33[Kb\33[m\33[K\n"},
            {"echo ab | grep --colour b", 0, "ab\n"},
        },
        dir.path());
}

// GREP_COLORS (and the deprecated GREP_COLOR) as GNU grep reads them: the
// escape sequences byte for byte.
TEST(Grep, ColorsFollowGrepColors)
{
    TempDirectory dir;
    dir.write("c", "abcab\nxyz\nb\r\n");
    const std::string warning = "grep: warning: GREP_COLOR='1;32' is deprecated; use GREP_COLORS='mt=1;32'\n";
    checkGrepScripts(
        {
            {"GREP_COLORS='mt=01;32' grep --color=always -Hn b c", 0,
             "\33[35m\33[Kc\33[m\33[K\33[36m\33[K:\33[m\33[K\33[32m\33[K1\33[m\33[K\33[36m\33[K:\33[m\33[Ka\33[01;"
             "32m\33[Kb\33[m\33[Kca\33[01;32m\33[Kb\33[m\33[K\n\33[35m\33[Kc\33[m\33[K\33[36m\33[K:\33[m\33[K\33[32m"
             "\33[K3\33[m\33[K\33[36m\33[K:\33[m\33[K\33[01;32m\33[Kb\33[m\33[K\r\n"},
            // The line colour starts anew after each match; the line end and
            // a carriage return before it stay uncoloured.
            {"GREP_COLORS='sl=1:cx=2' grep --color=always b c", 0,
             "\33[1m\33[Ka\33[01;31m\33[Kb\33[m\33[K\33[1m\33[Kca\33[01;31m\33[Kb\33[m\33[K\n\33[1m\33[K\33[01;31m\33["
             "Kb\33[m\33[K\r\n"},
            {"GREP_COLORS='sl=1:cx=2' grep --color=always -v b c", 0, "\33[1m\33[Kxyz\33[m\33[K\n"},
            {"GREP_COLORS='sl=1:cx=2:rv' grep --color=always -v b c", 0, "\33[2m\33[Kxyz\33[m\33[K\n"},
            {"GREP_COLORS='ms=:sl=7' grep --color=always b c", 0,
             "\33[7m\33[Kabcab\33[m\33[K\n\33[7m\33[Kb\33[m\33[K\r\n"},
            {"GREP_COLORS='ne' grep --color=always -n b c", 0,
             "\33[32m1\33[m\33[36m:\33[ma\33[01;31mb\33[mca\33[01;31mb\33[m\n\33[32m3\33[m\33[36m:\33[m\33[01;31mb"
             "\33[m\r\n"},
            {"GREP_COLORS='fn=1:ln=2:se=4' grep --color=always -c b c c", 0,
             "\33[1m\33[Kc\33[m\33[K\33[4m\33[K:\33[m\33[K2\n\33[1m\33[Kc\33[m\33[K\33[4m\33[K:\33[m\33[K2\n"},
            {"GREP_COLORS='fn=:se=' grep --color=always -H b c", 0,
             "c:a\33[01;31m\33[Kb\33[m\33[Kca\33[01;31m\33[Kb\33[m\33[K\nc:\33[01;31m\33[Kb\33[m\33[K\r\n"},
            // A malformed entry ends the reading; unknown names are skipped.
            {"GREP_COLORS='fn=1:ms=x:ln=7' grep --color=always -Hc b c", 0,
             "\33[1m\33[Kc\33[m\33[K\33[36m\33[K:\33[m\33[K2\n"},
            {"GREP_COLORS='zz=1:fn=2:=x:ln=3' grep --color=always -l b c", 0, "\33[2m\33[Kc\33[m\33[K\n"},
            {"GREP_COLORS='ms=4:sl=1' grep --color=always -o b c", 0,
             "\33[4m\33[Kb\33[m\33[K\n\33[4m\33[Kb\33[m\33[K\n\33[4m\33[Kb\33[m\33[K\n"},
            {"GREP_COLOR='1;32' grep --color=always -o b c", 0,
             "\33[1;32m\33[Kb\33[m\33[K\n\33[1;32m\33[Kb\33[m\33[K\n\33[1;32m\33[Kb\33[m\33[K\n", warning},
            {"GREP_COLOR='1;32' GREP_COLORS='mt=4' grep --color=always -x xyz c", 0, "\33[4m\33[Kxyz\33[m\33[K\n"},
            {"GREP_COLOR='1;32' GREP_COLORS='mc=4' grep --color=always -x xyz c", 0, "\33[1;32m\33[Kxyz\33[m\33[K\n",
             warning},
            {"GREP_COLOR='1;32' grep --color=never -x xyz c", 0, "xyz\n"},
            {"GREP_COLOR='x' grep --color=always -x xyz c", 0, "\33[01;31m\33[Kxyz\33[m\33[K\n"},
        },
        dir.path());
}

TEST(Grep, ErrorsAreReportedWithStatusTwo)
{
    checkCases({
        {{"grep", "a("}, "a\n", 2, "", "qxi18n grep: invalid pattern 'a(': missing closing parenthesis at offset 2\n"},
        // The pattern as the user wrote it, whatever -w, -x and -e make of it.
        {{"grep", "-w", "[z-a]"},
         "a\n",
         2,
         "",
         "qxi18n grep: invalid pattern '[z-a]': range out of order in character class at offset 3\n"},
        {{"grep", "-x", "-i", "a)(b"},
         "a\n",
         2,
         "",
         "qxi18n grep: invalid pattern 'a)(b': unmatched closing parenthesis at offset 1\n"},
        {{"grep", "-e", "a", "-e", "(?<=a+)b"},
         "a\n",
         2,
         "",
         "qxi18n grep: invalid pattern '(?<=a+)b': lookbehind assertion is not fixed length at offset 0\n"},
        {{"grep", "-F", "a\xC3"},
         "a\n",
         2,
         "",
         "qxi18n grep: invalid pattern 'a\xC3': UTF-8 error: 1 byte missing at end at offset 1\n"},

        {{"grep"}, "", 2, "", "qxi18n grep: missing PATTERN\nTry 'qxi18n grep --help' for more information.\n"},
        {{"grep", "-m", "x", "a"},
         "",
         2,
         "",
         "qxi18n grep: invalid max count 'x'\nTry 'qxi18n grep --help' for more information.\n"},
        // A match that exceeds PCRE2's limits is an error, not "no match".
        {{"grep", "(*LIMIT_MATCH=1000)(a+)+$"},
         std::string(30, 'a') + "b\n",
         2,
         "",
         "qxi18n grep: (standard input): exceeded PCRE's backtracking limit\n"},
        {{"grep", "-o", "(*LIMIT_MATCH=1000)a$|(a+)+$"},
         "a\n" + std::string(30, 'a') + "b\n",
         2,
         "a\n",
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
            EXPECT_EQ(run.err, c.err.empty() ? "" : (program == "grep -P" ? "grep: " : "qxi18n grep: ") + c.err)
                << what;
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

// A printed line of a MiB or more is written from where it was read, not
// copied: it comes out in its place among the others, and a failed write of
// it is an error as any is.
TEST(Grep, LargePrintedLinesComeOutInTheirPlace)
{
    TempDirectory dir;
    const std::string large = std::string(3 << 20, 'x') + "TODO" + std::string(1 << 20, 'y');
    dir.write("f", "first TODO\n" + large + "\nlast TODO\n");
    dir.write("g", "TODO g\n");
    const std::string withOffsets = "0:first TODO\n11:" + large + "\n" + std::to_string(11 + large.size() + 1) +
                                    ":last TODO\n";
    checkGrepScripts(
        {
            {"grep -n -H TODO f g | tr -s xy", 0, "f:1:first TODO\nf:2:xTODOy\nf:3:last TODO\ng:1:TODO g\n"},
            {"grep -b TODO f | wc -c", 0, std::to_string(withOffsets.size()) + "\n"},
            {"grep -c TODO f", 0, "3\n"},
            {"grep TODO f > /dev/full", 2, "", "grep: write error: No space left on device\n"},
            {"grep -h TODO g f > /dev/full", 2, "", "grep: write error: No space left on device\n"},
        },
        dir.path());
}

// A line too long to hold (beyond 16 MiB) in a search that prints no lines
// is searched in pieces: counted, listed and found as the search of the
// whole line would, a match at its start, across the pieces or at its end,
// after ill-formed bytes, and with the lines around it.
TEST(Grep, LinesTooLongToHoldAreAnsweredAsOthers)
{
    const std::string filler(20 << 20, 'x');
    const std::string text = "TODO first\n" + filler + "TODO" + filler + "\n" + filler +
                             "\xFF"
                             "end\n" +
                             "short\n" + "w" + filler + "_t tail\n";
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
