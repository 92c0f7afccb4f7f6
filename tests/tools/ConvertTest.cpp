// qxi18n convert: one stream per input as iconv converts it, iconv's error
// behaviour, dropping and transliteration, bounded memory.
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace std::string_literals;
using qx::test::checkCases;
using qx::test::RunOptions;
using qx::test::runTool;
using qx::test::TempDirectory;

namespace {

TEST(Convert, EachInputIsOneStream)
{
    checkCases({
        // One byte-order mark, in iconv's little-endian order, however many lines.
        {{"convert", "-t", "UTF-16"}, "a\nb\n", 0, "\xFF\xFE" "a\0\n\0b\0\n\0"s, ""},
        {{"convert", "-t", "UTF-32"}, "a\nb\n", 0, "\xFF\xFE\0\0a\0\0\0\n\0\0\0b\0\0\0\n\0\0\0"s, ""},
        {{"convert", "-t", "UTF-16"}, "", 0, "", ""},
        // A stateful encoding announces itself once and keeps its shift state across lines.
        {{"convert", "-t", "ISO-2022-KR"}, "a\nb\n", 0, "\x1b$)Ca\nb\n", ""},
        {{"convert", "-t", "ISO-2022-KR"}, "\xED\x95\x9C\n\xEA\xB5\xAD\n", 0,
         "\x1b$)C\x0eGQ\x0f\n\x0e" "19\x0f\n", ""},
        {{"convert", "-f", "ISO-2022-KR", "-t", "UTF-8"}, "\x1b$)C\x0eGQ\x0f\n\x0e" "19\x0f\n", 0,
         "\xED\x95\x9C\n\xEA\xB5\xAD\n", ""},
    });
}

TEST(Convert, ReadsUtf16AndUtf32)
{
    checkCases({
        {{"convert", "-f", "UTF-16LE", "-t", "UTF-8"}, "c\0a\0f\0\xE9\0\n\0"s, 0, "caf\xC3\xA9\n", ""},
        {{"convert", "-f", "UTF-16BE", "-t", "UTF-8"}, "\0c\xD8\x3D\xDE\x00"s, 0, "c\xF0\x9F\x98\x80", ""},
        // The unmarked forms take their order from a byte-order mark, else little-endian.
        {{"convert", "-f", "UTF-16", "-t", "UTF-8"}, "\xFF\xFE" "a\0"s, 0, "a", ""},
        {{"convert", "-f", "UTF-16", "-t", "UTF-8"}, "\xFE\xFF\0a"s, 0, "a", ""},
        {{"convert", "-f", "UTF-16", "-t", "UTF-8"}, "a\0b\0"s, 0, "ab", ""},
        {{"convert", "-f", "UTF-32", "-t", "UTF-8"}, "\xFF\xFE\0\0a\0\0\0"s, 0, "a", ""},
        {{"convert", "-f", "UTF-32LE", "-t", "UTF-8"}, "\x00\xF6\x01\0"s, 0, "\xF0\x9F\x98\x80", ""},
        {{"convert", "-f", "UTF-16LE", "-t", "UTF-8"}, "a\0b"s, 1, "a",
         "qxi18n convert: (standard input): incomplete character or shift sequence at end of input\n"},
    });
}

TEST(Convert, StopsAtInputItCannotConvertAsIconvDoes)
{
    checkCases({
        {{"convert", "-f", "UTF-8", "-t", "UTF-16LE"}, "ab\xFF" "cd\n", 1, "a\0b\0"s,
         "qxi18n convert: (standard input): illegal input sequence at position 2\n"},
        {{"convert", "-f", "UTF-8", "-t", "ISO-8859-1"}, "ab\xE2\x82\xAC" "d\n", 1, "ab",
         "qxi18n convert: (standard input): cannot convert U+20AC at position 2 to ISO-8859-1\n"},
        {{"convert", "-t", "ASCII"}, "\xF0\x9F\x98\x80", 1, "",
         "qxi18n convert: (standard input): cannot convert U+1F600 at position 0 to ASCII\n"},
        {{"convert", "-t", "latin1"}, "ab\xE2\x82", 1, "ab",
         "qxi18n convert: (standard input): incomplete character or shift sequence at end of input\n"},
        // -c and //IGNORE drop what cannot be converted and succeed.
        {{"convert", "-c", "-t", "ISO-8859-1"}, "ab\xE2\x82\xAC" "d\xFF\n", 0, "abd\n", ""},
        {{"convert", "-t", "ISO-8859-1//IGNORE"}, "ab\xE2\x82\xAC" "d\xFF\n", 0, "abd\n", ""},
        {{"convert", "-c", "-t", "UTF-16LE"}, "a\xFF" "b", 0, "a\0b\0"s, ""},
        // //TRANSLIT writes what the target lacks as its nearest equivalent, else "?".
        {{"convert", "-t", "ISO-8859-1//TRANSLIT"}, "caf\xC3\xA9 \xE2\x82\xAC \xC5\x91\n", 0, "caf\xE9 EUR o\n", ""},
        {{"convert", "-t", "ASCII//TRANSLIT"}, "\xE4\xB8\xAD \xC3\x86 \xE2\x80\xA6 \xF0\x9F\x98\x80\n", 0,
         "zhong AE ... ?\n", ""},
        {{"convert", "-t", "ASCII//TRANSLIT//IGNORE"}, "a\xF0\x9F\x98\x80" "b\n", 0, "ab\n", ""},
    });
}

TEST(Convert, PositionsCountFromTheStartOfEachInput)
{
    TempDirectory dir;
    const std::string good = dir.write("good.txt", "\xC3\xA9t\xC3\xA9\n");
    const std::string bad = dir.write("bad.txt", std::string(300000, 'x') + "\xE2\x82\xAC" + "tail");
    checkCases({
        {{"convert", "-t", "latin1", good, bad, good}, "", 1, "\xE9t\xE9\n" + std::string(300000, 'x'),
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
        {{"convert", dir.path() + "/missing"}, "", 2, "",
         "qxi18n convert: " + dir.path() + "/missing: No such file or directory\n"},
        {{"convert", dir.path()}, "", 2, "", "qxi18n convert: " + dir.path() + ": Is a directory\n"},
        {{"convert", "-f"}, "", 2, "",
         "qxi18n convert: option requires an argument -- 'f'\nTry 'qxi18n convert --help' for more information.\n"},
        {{"convert", "--bogus"}, "", 2, "",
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
