// qxi18n convert: one stream per input as iconv converts it, iconv's error
// behaviour, dropping and transliteration, bounded memory.
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdio>
#include <random>

using namespace std::string_literals;
using qx::test::checkCases;
using qx::test::haveProgram;
using qx::test::iconvArguments;
using qx::test::Outcome;
using qx::test::RunOptions;
using qx::test::runProgram;
using qx::test::runShell;
using qx::test::runTool;
using qx::test::TempDirectory;

namespace {

TEST(Convert, EachInputIsOneStream)
{
    checkCases({
        // One byte-order mark, in iconv's little-endian order, however many lines.
        {{"convert", "-t", "UTF-16"},
         "a\nb\n",
         0,
         "\xFF\xFE"
         "a\0\n\0b\0\n\0"s,
         ""},
        {{"convert", "-t", "UTF-32"}, "a\nb\n", 0, "\xFF\xFE\0\0a\0\0\0\n\0\0\0b\0\0\0\n\0\0\0"s, ""},
        {{"convert", "-t", "UTF-16"}, "", 0, "", ""},
        // A stateful encoding announces itself once and keeps its shift state across lines.
        {{"convert", "-t", "ISO-2022-KR"}, "a\nb\n", 0, "\x1b$)Ca\nb\n", ""},
        {{"convert", "-t", "ISO-2022-KR"},
         "\xED\x95\x9C\n\xEA\xB5\xAD\n",
         0,
         "\x1b$)C\x0eGQ\x0f\n\x0e"
         "19\x0f\n",
         ""},
        {{"convert", "-f", "ISO-2022-KR", "-t", "UTF-8"},
         "\x1b$)C\x0eGQ\x0f\n\x0e"
         "19\x0f\n",
         0,
         "\xED\x95\x9C\n\xEA\xB5\xAD\n",
         ""},
    });
}

TEST(Convert, ReadsUtf16AndUtf32)
{
    checkCases({
        {{"convert", "-f", "UTF-16LE", "-t", "UTF-8"}, "c\0a\0f\0\xE9\0\n\0"s, 0, "caf\xC3\xA9\n", ""},
        {{"convert", "-f", "UTF-16BE", "-t", "UTF-8"}, "\0c\xD8\x3D\xDE\x00"s, 0, "c\xF0\x9F\x98\x80", ""},
        // The unmarked forms take their order from a byte-order mark, else little-endian.
        {{"convert", "-f", "UTF-16", "-t", "UTF-8"},
         "\xFF\xFE"
         "a\0"s,
         0,
         "a",
         ""},
        {{"convert", "-f", "UTF-16", "-t", "UTF-8"}, "\xFE\xFF\0a"s, 0, "a", ""},
        {{"convert", "-f", "UTF-16", "-t", "UTF-8"}, "a\0b\0"s, 0, "ab", ""},
        {{"convert", "-f", "UTF-32", "-t", "UTF-8"}, "\xFF\xFE\0\0a\0\0\0"s, 0, "a", ""},
        {{"convert", "-f", "UTF-32LE", "-t", "UTF-8"}, "\x00\xF6\x01\0"s, 0, "\xF0\x9F\x98\x80", ""},
        {{"convert", "-f", "UTF-16LE", "-t", "UTF-8"},
         "a\0b"s,
         1,
         "a",
         "qxi18n convert: (standard input): incomplete character or shift sequence at end of input\n"},
    });
}

TEST(Convert, StopsAtInputItCannotConvertAsIconvDoes)
{
    checkCases({
        {{"convert", "-f", "UTF-8", "-t", "UTF-16LE"},
         "ab\xFF"
         "cd\n",
         1,
         "a\0b\0"s,
         "qxi18n convert: (standard input): illegal input sequence at position 2\n"},
        {{"convert", "-f", "UTF-8", "-t", "ISO-8859-1"},
         "ab\xE2\x82\xAC"
         "d\n",
         1,
         "ab",
         "qxi18n convert: (standard input): cannot convert U+20AC at position 2 to ISO-8859-1\n"},
        {{"convert", "-t", "ASCII"},
         "\xF0\x9F\x98\x80",
         1,
         "",
         "qxi18n convert: (standard input): cannot convert U+1F600 at position 0 to ASCII\n"},
        {{"convert", "-t", "latin1"},
         "ab\xE2\x82",
         1,
         "ab",
         "qxi18n convert: (standard input): incomplete character or shift sequence at end of input\n"},
        // -c and //IGNORE drop what cannot be converted and succeed.
        {{"convert", "-c", "-t", "ISO-8859-1"},
         "ab\xE2\x82\xAC"
         "d\xFF\n",
         0,
         "abd\n",
         ""},
        {{"convert", "-t", "ISO-8859-1//IGNORE"},
         "ab\xE2\x82\xAC"
         "d\xFF\n",
         0,
         "abd\n",
         ""},
        {{"convert", "-c", "-t", "UTF-16LE"},
         "a\xFF"
         "b",
         0,
         "a\0b\0"s,
         ""},
        // //TRANSLIT writes what the target lacks as its nearest equivalent, else "?".
        {{"convert", "-t", "ISO-8859-1//TRANSLIT"}, "caf\xC3\xA9 \xE2\x82\xAC \xC5\x91\n", 0, "caf\xE9 EUR o\n", ""},
        {{"convert", "-t", "ASCII//TRANSLIT"},
         "\xE4\xB8\xAD \xC3\x86 \xE2\x80\xA6 \xF0\x9F\x98\x80\n",
         0,
         "zhong AE ... ?\n",
         ""},
        {{"convert", "-t", "ASCII//TRANSLIT//IGNORE"},
         "a\xF0\x9F\x98\x80"
         "b\n",
         0,
         "ab\n",
         ""},
    });
}

// A character followed by stray continuation bytes keeps its lead byte, and
// the stop is reported where they begin: on short inputs as on long ones,
// whose pieces are cut only where the decoder's state is known.
TEST(Convert, InvalidBytesAfterAWholeCharacterLoseNothing)
{
    const std::string input = "yy\xC3\xA9\x80\x80\x80xxxxxxxxxxxxxxxxxx";
    checkCases({
        {{"convert", "-c", "-f", "UTF-8", "-t", "ISO-8859-1"}, input, 0, "yy\xE9xxxxxxxxxxxxxxxxxx", ""},
        {{"convert", "-f", "UTF-8", "-t", "ISO-8859-1"},
         input,
         1,
         "yy\xE9",
         "qxi18n convert: (standard input): illegal input sequence at position 4\n"},
        {{"convert", "-f", "UTF-8", "-t", "UTF-16LE"},
         "\xE6\x97\xA5\xBF"
         "a",
         1,
         "\xE5\x65"s,
         "qxi18n convert: (standard input): illegal input sequence at position 3\n"},
    });
}

// The position of a stop in a message ("" when there is none).
std::string stopPosition(const std::string& message)
{
    const std::string words = " at position ";
    const size_t at = message.find(words);
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + words.size();
    return message.substr(start, message.find_first_not_of("0123456789", start) - start);
}

// Runs convert and iconv with the same arguments on the file; their status,
// output and stop position must agree.
void sameAsIconv(const std::vector<std::string>& args, const std::string& path, const std::string& what)
{
    std::vector<std::string> ours = {"convert"};
    ours.insert(ours.end(), args.begin(), args.end());
    ours.push_back(path);
    std::vector<std::string> theirs = args;
    theirs.push_back(path);
    RunOptions options;
    options.outputPath = path + ".ours";
    const Outcome a = runTool(ours, options);
    options.outputPath = path + ".theirs";
    const Outcome b = runProgram("/usr/bin/iconv", iconvArguments(theirs), options);
    EXPECT_EQ(a.status, b.status) << what << "\n" << a.err << b.err;
    EXPECT_EQ(stopPosition(a.err), stopPosition(b.err)) << what << "\n" << a.err << b.err;
    const Outcome diff = runProgram("/usr/bin/cmp", {path + ".ours", path + ".theirs"});
    EXPECT_EQ(diff.status, 0) << what << ": outputs differ: " << diff.out;
}

TEST(Convert, InvalidBytesAfterAWholeCharacterAsIconv)
{
    if (!haveProgram("iconv")) {
        GTEST_SKIP() << "no iconv";
    }
    TempDirectory dir;
    // Every prefix and tail length of such input, with and without -c.
    for (size_t prefix = 0; prefix <= 4; ++prefix) {
        for (const size_t stray : {1u, 3u, 4u}) {
            for (const size_t tail : {0u, 1u, 5u, 18u}) {
                const std::string input = std::string(prefix, 'y') + "\xC3\xA9" + std::string(stray, '\x80') +
                                          std::string(tail, 'x');
                const std::string path = dir.write("short.txt", input);
                const std::string what = std::to_string(prefix) + " " + std::to_string(stray) + " " +
                                         std::to_string(tail);
                sameAsIconv({"-f", "UTF-8", "-t", "ISO-8859-1"}, path, what);
                sameAsIconv({"-c", "-f", "UTF-8", "-t", "ISO-8859-1"}, path, what + " -c");
            }
        }
    }
    // Inputs of several batches without a line end, where every cut falls
    // among valid, invalid and unmappable characters, and a run of
    // characters longer than a batch with no place to cut at all.
    const char* const parts[] = {"y",    "x",    "\xC3\xA9", "\xE2\x82\xAC", "\xE6\x97\xA5", "\xF0\x9F\x98\x80",
                                 "\x80", "\xC3", "\xE2\x82", "\xC0\x80",     "\xED\xA0\x80", "\xFF"};
    std::mt19937 random(7);
    std::string mixed;
    while (mixed.size() < (11u << 20)) {
        mixed += parts[random() % (sizeof parts / sizeof parts[0])];
    }
    mixed += "end\n";
    const std::string mixedPath = dir.write("mixed.txt", mixed);
    for (const char* target : {"ISO-8859-1", "UTF-16LE", "SHIFT_JIS"}) {
        sameAsIconv({"-c", "-f", "UTF-8", "-t", target}, mixedPath, std::string("mixed -c ") + target);
    }
    std::string run;
    while (run.size() < (9u << 20)) {
        run += "\xE6\x97\xA5\xC3\xA9";
    }
    const std::string runPath = dir.write("run.txt", "abc" + run + "\x80" + run + "\xC3 tail\n");
    sameAsIconv({"-c", "-f", "UTF-8", "-t", "UTF-16LE"}, runPath, "run -c");
    sameAsIconv({"-f", "UTF-8", "-t", "UTF-16LE"}, runPath, "run");
    // Stretches without a place to cut around every place a piece or a batch
    // may end, one with a stop inside.
    std::string stop;
    for (size_t k = 1; k <= 15; ++k) {
        while (stop.size() + 1000 < k * (512u << 10)) {
            stop += "caf\xC3\xA9 ";
        }
        stop += run.substr(0, 1000) + (k == 7 ? "\xA9\xA9" : "") + run.substr(0, 1000);
    }
    const std::string stopPath = dir.write("stop.txt", stop + "end\n");
    sameAsIconv({"-f", "UTF-8", "-t", "UTF-16LE"}, stopPath, "stop");
    sameAsIconv({"-c", "-f", "UTF-8", "-t", "UTF-16LE"}, stopPath, "stop -c");
    sameAsIconv({"-f", "UTF-8", "-t", "ISO-8859-1"}, stopPath, "stop latin1");
}

// UCS-2 and UCS-4 are glibc's: fixed byte order without a byte-order mark
// (UCS-2 the machine's, UCS-4 big-endian), UCS-2 with nothing beyond U+FFFF.
TEST(Convert, UcsFormsAreIconvs)
{
    const bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    const std::string smile = "\xF0\x9F\x98\x80";
    checkCases({
        {{"convert", "-t", "UCS-2"}, "a\xC3\xA9", 0, little ? "a\0\xE9\0"s : "\0a\0\xE9"s, ""},
        {{"convert", "-t", "UCS-2LE"}, "a", 0, "a\0"s, ""},
        {{"convert", "-t", "ucs-2be"}, "a", 0, "\0a"s, ""},
        {{"convert", "-t", "UCS-4"}, "a" + smile, 0, "\0\0\0a\0\x01\xF6\0"s, ""},
        {{"convert", "-t", "UCS-4BE"}, "a", 0, "\0\0\0a"s, ""},
        {{"convert", "-t", "UCS-4LE"}, "a" + smile, 0, "a\0\0\0\0\xF6\x01\0"s, ""},
        // Beyond U+FFFF, UCS-2 has no form: a stop, dropped with -c, "?" with //TRANSLIT.
        {{"convert", "-t", "UCS-2LE"},
         "a" + smile + "b",
         1,
         "a\0"s,
         "qxi18n convert: (standard input): cannot convert U+1F600 at position 1 to UCS-2LE\n"},
        {{"convert", "-c", "-t", "UCS-2LE"}, "a" + smile + "b", 0, "a\0b\0"s, ""},
        {{"convert", "-t", "UCS-2BE//TRANSLIT"}, "a" + smile + "b", 0, "\0a\0?\0b"s, ""},
        {{"convert", "-t", "UCS-2BE//TRANSLIT//IGNORE"}, "a" + smile + "b", 0, "\0a\0b"s, ""},
        // As input, a byte-order mark is a character, and a surrogate is invalid.
        {{"convert", "-f", "UCS-2LE", "-t", "UTF-8"},
         "\xFF\xFE"
         "a\0"s,
         0,
         "\xEF\xBB\xBF"
         "a",
         ""},
        {{"convert", "-f", "UCS-2LE", "-t", "UTF-8"},
         "a\0\x3D\xD8\0\xDE"
         "b\0"s,
         1,
         "a",
         "qxi18n convert: (standard input): illegal input sequence at position 2\n"},
        {{"convert", "-c", "-f", "UCS-2LE", "-t", "UTF-8"},
         "a\0\x3D\xD8\0\xDE"
         "b\0"s,
         0,
         "ab",
         ""},
        {{"convert", "-f", "UCS-4", "-t", "UTF-8"}, "\0\0\xFE\xFF\0\x01\xF6\0"s, 0, "\xEF\xBB\xBF" + smile, ""},
        {{"convert", "-f", "UCS-4", "-t", "UTF-8"},
         "\0\0\0a\0\0\xD8\0"s,
         1,
         "a",
         "qxi18n convert: (standard input): illegal input sequence at position 4\n"},
    });
}

// A character that the end of the input cuts short is reported even where
// invalid input is dropped, and stops as iconv stops.
TEST(Convert, ACharacterCutShortStopsEvenWhenDropping)
{
    TempDirectory dir;
    const std::string cut = dir.write("cut.txt", "ab\xE2\x82");
    const std::string next = dir.write("next.txt", "c\n");
    const std::string message = "qxi18n convert: " + cut + ": incomplete character or shift sequence at end of input\n";
    // "a" in UCS-2, the machine's byte order, then half of "b".
    const std::string cutUcs2 = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "a\0b"s : "\0ab"s;
    checkCases({
        {{"convert", "-c", "-t", "ISO-8859-1", cut, next}, "", 1, "ab", message},
        {{"convert", "-t", "ISO-8859-1//IGNORE", cut, next}, "", 1, "ab", message},
        {{"convert", "-c", "-t", "ISO-8859-1//TRANSLIT", cut}, "", 1, "ab", message},
        {{"convert", "-c", "-f", "UCS-2", "-t", "UTF-8"},
         cutUcs2,
         1,
         "a",
         "qxi18n convert: (standard input): incomplete character or shift sequence at end of input\n"},
        // Invalid input inside stays dropped.
        {{"convert", "-c", "-t", "ISO-8859-1"}, "a\xE2\x82z\xFF", 0, "az", ""},
    });
}

TEST(Convert, UcsFormsAndCutShortCharactersAsIconv)
{
    if (!haveProgram("iconv")) {
        GTEST_SKIP() << "no iconv";
    }
    TempDirectory dir;
    // Several batches of text with characters beyond U+FFFF among others.
    const char* const parts[] = {"y", "\xC3\xA9", "\xE2\x82\xAC", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\n"};
    std::mt19937 random(11);
    std::string text;
    while (text.size() < (5u << 20)) {
        text += parts[random() % (sizeof parts / sizeof parts[0])];
    }
    const std::string textPath = dir.write("text.txt", text);
    for (const char* target : {"UCS-4", "UCS-4LE", "UCS-4BE", "UCS-2", "UCS-2BE"}) {
        sameAsIconv({"-f", "UTF-8", "-t", target}, textPath, std::string("to ") + target);
        sameAsIconv({"-c", "-f", "UTF-8", "-t", target}, textPath, std::string("-c to ") + target);
    }
    // UCS-2 input with surrogates among its units, UCS-4 input of the text.
    const Outcome utf16 = runProgram("/usr/bin/iconv", {"-f", "UTF-8", "-t", "UTF-16LE", textPath});
    const std::string ucs2Path = dir.write("ucs2.txt", utf16.out);
    sameAsIconv({"-f", "UCS-2LE", "-t", "UTF-8"}, ucs2Path, "from UCS-2LE");
    sameAsIconv({"-c", "-f", "UCS-2LE", "-t", "UTF-8"}, ucs2Path, "-c from UCS-2LE");
    const Outcome ucs4 = runProgram("/usr/bin/iconv", {"-f", "UTF-8", "-t", "UCS-4", textPath});
    const std::string ucs4Path = dir.write("ucs4.txt", ucs4.out);
    sameAsIconv({"-f", "UCS-4", "-t", "UTF-8"}, ucs4Path, "from UCS-4");
    // Cut short at the end, with and without dropping.
    for (const char* tail : {"\xC3", "\xE2\x82", "\xF0\x9F\x98"}) {
        const std::string path = dir.write("short.txt", "ab\xFF"
                                                        "c" +
                                                            std::string(tail));
        sameAsIconv({"-c", "-f", "UTF-8", "-t", "ISO-8859-1"}, path, std::string("-c cut ") + tail);
        sameAsIconv({"-f", "UTF-8", "-t", "UTF-16LE"}, path, std::string("cut ") + tail);
    }
    const std::string odd = dir.write("odd.txt", "a\0b\0c"s);
    sameAsIconv({"-c", "-f", "UCS-2LE", "-t", "UTF-8"}, odd, "odd UCS-2");
}

TEST(Convert, PositionsCountFromTheStartOfEachInput)
{
    TempDirectory dir;
    const std::string good = dir.write("good.txt", "\xC3\xA9t\xC3\xA9\n");
    const std::string bad = dir.write("bad.txt", std::string(300000, 'x') + "\xE2\x82\xAC" + "tail");
    checkCases({
        {{"convert", "-t", "latin1", good, bad, good},
         "",
         1,
         "\xE9t\xE9\n" + std::string(300000, 'x'),
         "qxi18n convert: " + bad + ": cannot convert U+20AC at position 300000 to latin1\n"},
        // Options may follow the files, and "-" is standard input.
        {{"convert", good, "-", "-f", "UTF-8", "-tlatin1"}, "\xC3\xBC\n", 0, "\xE9t\xE9\n\xFC\n", ""},
    });
}

TEST(Convert, UsageAndFileErrorsGiveStatusTwo)
{
    TempDirectory dir;
    checkCases({
        {{"convert", "-f", "no-such-encoding"}, "", 2, "", "qxi18n convert: unknown encoding 'no-such-encoding'\n"},
        {{"convert", "-t", "no-such-encoding"}, "", 2, "", "qxi18n convert: unknown encoding 'no-such-encoding'\n"},
        {{"convert", dir.path() + "/missing"},
         "",
         2,
         "",
         "qxi18n convert: " + dir.path() + "/missing: No such file or directory\n"},
        {{"convert", dir.path()}, "", 2, "", "qxi18n convert: " + dir.path() + ": Is a directory\n"},
        {{"convert", "-f"},
         "",
         2,
         "",
         "qxi18n convert: option requires an argument -- 'f'\nTry 'qxi18n convert --help' for more information.\n"},
        {{"convert", "--bogus"},
         "",
         2,
         "",
         "qxi18n convert: unrecognized option '--bogus'\nTry 'qxi18n convert --help' for more information.\n"},
    });
}

TEST(Convert, WritesToAFileAndListsEncodings)
{
    TempDirectory dir;
    const std::string target = dir.path() + "/out.txt";
    const qx::test::Outcome run = runTool({"convert", "-o", target, "-t", "UTF-16BE"}, qx::test::withInput("hi"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const qx::test::Outcome written = qx::test::runProgram("/bin/cat", {target});
    EXPECT_EQ(written.out, "\0h\0i"s);

    const qx::test::Outcome list = runTool({"convert", "-l"});
    EXPECT_EQ(list.status, 0);
    for (const char* name : {"\nUTF-16LE ", "\nISO-8859-1 ", " Shift_JIS ", "\nISO_2022,locale=ko,version=0 "}) {
        EXPECT_NE(("\n" + list.out).find(name), std::string::npos) << name;
    }
}

// An output that is one of the inputs is refused before anything is written:
// -o would empty it, >> would read back what was written.
TEST(Convert, RefusesAnOutputThatIsOneOfTheInputs)
{
    TempDirectory dir;
    const std::string text = "caf\xC3\xA9\n";
    const std::string refused = ": input file is also the output\n";
    struct Case {
        std::string script;
        std::string err;
    };
    const Case cases[] = {
        {"qxi18n convert -t UTF-16 -o f f", "qxi18n convert: f" + refused},
        {"qxi18n convert -t UTF-16 other f -o f", "qxi18n convert: f" + refused},
        {"qxi18n convert -t UTF-16 f >> f", "qxi18n convert: f" + refused},
        {"qxi18n convert -t UTF-16 < f >> f", "qxi18n convert: (standard input)" + refused},
        {"qxi18n convert -t UTF-16 - 1<> f < f", "qxi18n convert: (standard input)" + refused},
        {"ln -sf f link && qxi18n convert -t UTF-16 -o link f", "qxi18n convert: f" + refused},
        {"ln -f f hard && qxi18n convert -t UTF-16 -o hard f", "qxi18n convert: f" + refused},
    };
    for (const Case& c : cases) {
        dir.write("f", text);
        dir.write("other", "x\n");
        const Outcome run = runShell(c.script, dir.path());
        EXPECT_EQ(run.status, 1) << c.script;
        EXPECT_EQ(run.err, c.err) << c.script;
        EXPECT_EQ(dir.read("f"), text) << c.script;
    }
    // Standard output that is no regular file is not compared.
    dir.write("f", text);
    EXPECT_EQ(runShell("qxi18n convert -t UTF-16 f > /dev/null", dir.path()).status, 0);
}

// -o writes a new file beside FILE, which takes FILE's place (with FILE's
// permissions) only when everything converted; otherwise FILE stays as it
// was, and no new file is left behind.
TEST(Convert, OutputFileReplacesItsTargetOnlyOnSuccess)
{
    TempDirectory dir;
    dir.write("good", "caf\xC3\xA9\n");
    dir.write("bad", "ab\xFF"
                     "cd\n");
    dir.write("out", "before\n");
    ASSERT_EQ(chmod((dir.path() + "/out").c_str(), 0640), 0);
    const auto mode = [&dir](const std::string& name) {
        struct stat status;
        return stat((dir.path() + "/" + name).c_str(), &status) == 0 ? status.st_mode & 07777 : 0u;
    };
    const auto leftOver = [&dir] { return runShell("ls -A | grep -c qxi18n", dir.path()).out; };
    checkCases(
        {
            {{"convert", "-t", "ISO-8859-1", "-o", "out", "bad"},
             "",
             1,
             "",
             "qxi18n convert: bad: illegal input sequence at position 2\n"},
            {{"convert", "-t", "ISO-8859-1", "-o", "out", "good", "missing"},
             "",
             2,
             "",
             "qxi18n convert: missing: No such file or directory\n"},
        },
        dir.path());
    EXPECT_EQ(dir.read("out"), "before\n");
    EXPECT_EQ(leftOver(), "0\n");
    checkCases({{{"convert", "-t", "ISO-8859-1", "-o", "out", "good"}, "", 0, "", ""}}, dir.path());
    EXPECT_EQ(dir.read("out"), "caf\xE9\n");
    EXPECT_EQ(mode("out"), 0640u);
    EXPECT_EQ(leftOver(), "0\n");
    // Through a link the file it names is replaced, and the link stays.
    qx::test::runProgram("/bin/ln", {"-s", "out", dir.path() + "/link"});
    checkCases({{{"convert", "-t", "UTF-16BE", "-o", "link", "good"}, "", 0, "", ""}}, dir.path());
    EXPECT_EQ(dir.read("out"), "\0c\0a\0f\0\xE9\0\n"s);
    EXPECT_EQ(runShell("test -L link && echo link", dir.path()).out, "link\n");
    // A new file gets the permissions a created file gets; a place that
    // cannot be written gets one message.
    checkCases(
        {
            {{"convert", "-o", "new", "good"}, "", 0, "", ""},
            {{"convert", "-o", "no/such/dir/out", "good"},
             "",
             2,
             "",
             "qxi18n convert: no/such/dir/out: No such file or directory\n"},
            {{"convert", "-o", "/dev/null", "good"}, "", 0, "", ""},
        },
        dir.path());
    EXPECT_EQ(mode("new"), 0644u);
    EXPECT_EQ(leftOver(), "0\n");
}

// A conversion ended by a signal leaves its target as it was, and no new file.
TEST(Convert, OutputFileIsRemovedWhenASignalEndsTheConversion)
{
    TempDirectory dir;
    dir.write("out", "before\n");
    const Outcome run = runShell("mkfifo pipe && (qxi18n convert -o out pipe & echo $! > pid; wait) & "
                                 "for i in $(seq 100); do ls -A | grep -q qxi18n- && break; sleep 0.05; done; "
                                 "ls -A | grep -c qxi18n-; kill $(cat pid); wait; ls -A | grep -c qxi18n-",
                                 dir.path());
    EXPECT_EQ(run.out, "1\n0\n") << run.err;
    EXPECT_EQ(dir.read("out"), "before\n");
}

#ifndef QX_TOOL_SANITIZED
// A line of 64 MiB is converted in blocks: memory does not grow with it.
TEST(Convert, MemoryStaysBoundedOnOneHugeLine)
{
    if (!qx::test::targetEmulator().empty()) {
        GTEST_SKIP() << "the tool runs under an emulator, whose resident set grows with every thread the tool "
                        "starts (code buffers per emulated thread): its peak is not the tool's";
    }
    TempDirectory dir;
    auto peakFor = [&dir](int mebibytes, const char* target) {
        const std::string path = dir.path() + "/line.txt";
        FILE* file = fopen(path.c_str(), "w");
        const std::string chunk(1 << 20, 'a');
        for (int i = 0; i < mebibytes; ++i) {
            fwrite(chunk.data(), 1, chunk.size(), file);
        }
        fclose(file);
        RunOptions options;
        options.inputPath = path;
        options.outputPath = "/dev/null";
        const qx::test::Outcome run = runTool({"convert", "-f", "UTF-8", "-t", target}, options);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.peakKilobytes;
    };
    for (const char* target : {"UTF-16LE", "ISO-8859-1", "ISO-2022-KR"}) {
        const long small = peakFor(8, target);
        const long large = peakFor(64, target);
        EXPECT_LT(large, small + 8 * 1024) << target << ": " << small << " KiB for 8 MiB, " << large << " for 64";
        EXPECT_LT(large, 64 * 1024) << target;
    }
}
#endif

}  // namespace
