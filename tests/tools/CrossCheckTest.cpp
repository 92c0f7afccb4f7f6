// Side by side with the standard tools, where they are installed: convert
// with iconv, grep with grep -P, count with wc -m and sort with sort, all in
// C.UTF-8, on a generated mixed-script corpus and on hand-made fixtures.
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace std::string_literals;
using qx::test::haveProgram;
using qx::test::iconvArguments;
using qx::test::Outcome;
using qx::test::RunOptions;
using qx::test::runProgram;
using qx::test::runTool;
using qx::test::TempDirectory;

namespace {

// The bytes as \xHH escapes, to name a case.
std::string hexBytes(const std::string& bytes)
{
    std::string text;
    for (const unsigned char byte : bytes) {
        char escape[8];
        snprintf(escape, sizeof escape, "\\x%02X", byte);
        text += escape;
    }
    return text;
}

// The generated corpus, with lines that are long, empty, not UTF-8 or without
// a line end added.
class CrossCheck : public ::testing::Test {
protected:
    // Runs once before the first test, so the corpus is generated a single time and shared. The
    // fixed size and seed give each run the same input.
    static void SetUpTestSuite()
    {
        directory = new TempDirectory();
        const Outcome corpus = runProgram(QX_CORPUS_PROGRAM, {"3000000", "7"});
        ASSERT_EQ(corpus.status, 0);
        std::string text = corpus.out;
        // The corpus already ends with a newline, so the one added here makes an empty line. The
        // long line after it has 600007 bytes, with its only non-ASCII character in the middle.
        text += "\n" + std::string(300000, 'x') + " caf\xC3\xA9 " + std::string(300000, 'y') + "\n";
        corpusPath = directory->write("corpus.txt", text);
        // The first bad byte is at offset 200000, which ConvertAgreesWithIconv looks for in both
        // messages. That holds only while the cut falls between two characters, so another seed or
        // a change to the generator's draws can break it.
        invalidPath = directory->write("invalid.txt", text.substr(0, 200000) + "\xFF\xFE caf\xC3 \xE2\x82 tail\n" +
                                                          "last line without an end caf\xC3\xA9");
    }
    static void TearDownTestSuite()
    {
        delete directory;
        directory = nullptr;
    }

    // Runs both and compares status and standard output, and standard error
    // once each program's name is taken off its messages.
    static void same(const std::vector<std::string>& ours, const std::string& program,
                     const std::vector<std::string>& theirs, const std::string& what)
    {
        const Outcome a = runTool(ours);
        const Outcome b = runProgram(program, theirs);
        EXPECT_EQ(a.status, b.status) << what << "\n" << a.err << b.err;
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of both outputs;
        // the sizes are reported instead.
        EXPECT_TRUE(a.out == b.out) << what << ": outputs differ (" << a.out.size() << " and " << b.out.size()
                                    << " bytes)";
        // After the names are removed, such as "qxi18n grep: " on one side and "/bin/grep: " on
        // the other, the rest of each message must match exactly. Each pass shortens the text, so
        // the loops end.
        const std::string ourName = "qxi18n " + ours[0] + ": ";
        std::string ourErr = a.err;
        for (size_t at; (at = ourErr.find(ourName)) != std::string::npos;) {
            ourErr.replace(at, ourName.size(), "");
        }
        std::string theirErr = b.err;
        const std::string theirName = program + ": ";
        for (size_t at; (at = theirErr.find(theirName)) != std::string::npos;) {
            theirErr.replace(at, theirName.size(), "");
        }
        EXPECT_EQ(ourErr, theirErr) << what;
    }

    // Set once for the suite and read by the tests, which also write their own files into this
    // directory. Those files need names of their own, since overwriting corpus.txt would change
    // the input of other tests.
    static TempDirectory* directory;
    static std::string corpusPath;
    static std::string invalidPath;
};

TempDirectory* CrossCheck::directory = nullptr;
std::string CrossCheck::corpusPath;
std::string CrossCheck::invalidPath;

TEST_F(CrossCheck, ConvertAgreesWithIconv)
{
    if (!haveProgram("iconv")) {
        GTEST_SKIP() << "no iconv";
    }
    // These targets can encode all of Unicode, so the conversion needs no -c.
    for (const char* target : {"UTF-16LE", "UTF-16BE", "UTF-16", "UTF-32", "UTF-32BE", "GB18030", "UTF-8"}) {
        same({"convert", "-f", "UTF-8", "-t", target, corpusPath}, "/usr/bin/iconv",
             {"-f", "UTF-8", "-t", target, corpusPath}, target);
    }
    // Each of these character sets lacks some of the corpus's scripts, so -c is needed to get past
    // the first such character. Without -f both programs must take the input as UTF-8.
    for (const char* target : {"ISO-8859-1", "ISO-8859-7", "KOI8-R", "SHIFT_JIS", "EUC-JP"}) {
        same({"convert", "-c", "-t", target, corpusPath}, "/usr/bin/iconv", {"-c", "-t", target, corpusPath}, target);
    }
    // Every byte of latin1 to UTF-8 and back; UTF-16 and Shift_JIS text back to UTF-8.
    std::string bytes;
    // Starts at 1, so the zero byte is left out. Each of the other values is a character in
    // latin1, so no byte can be rejected.
    for (int b = 1; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    const std::string latin1 = directory->write("latin1.txt", bytes + "\n\nlast line \xFF");
    same({"convert", "-f", "latin1", latin1}, "/usr/bin/iconv", {"-f", "LATIN1", latin1}, "latin1");
    // iconv makes the UTF-16 and Shift_JIS files, so reading them back does not depend on the
    // tool's own encoder. For Shift_JIS, -c drops the characters it lacks.
    const Outcome utf16 = runProgram("/usr/bin/iconv", {"-f", "UTF-8", "-t", "UTF-16", corpusPath});
    const std::string utf16Path = directory->write("utf16.txt", utf16.out);
    same({"convert", "-f", "UTF-16", "-t", "UTF-8", utf16Path}, "/usr/bin/iconv",
         {"-f", "UTF-16", "-t", "UTF-8", utf16Path}, "from UTF-16");
    const Outcome sjis = runProgram("/usr/bin/iconv", {"-c", "-f", "UTF-8", "-t", "SHIFT_JIS", corpusPath});
    const std::string sjisPath = directory->write("sjis.txt", sjis.out);
    same({"convert", "-f", "SHIFT_JIS", "-t", "UTF-8", sjisPath}, "/usr/bin/iconv",
         {"-f", "SHIFT_JIS", "-t", "UTF-8", sjisPath}, "from Shift_JIS");
    // Where iconv stops, the output before it is the same.
    const Outcome ours = runTool({"convert", "-t", "UTF-16LE", invalidPath});
    // Called directly and not through same(), because only the position is compared in the
    // messages, not their whole wording.
    const Outcome theirs = runProgram("/usr/bin/iconv", {"-f", "UTF-8", "-t", "UTF-16LE", invalidPath});
    EXPECT_EQ(ours.status, 1);
    EXPECT_EQ(theirs.status, 1);
    EXPECT_TRUE(ours.out == theirs.out);
    EXPECT_NE(theirs.err.find("position 200000"), std::string::npos) << theirs.err;
    EXPECT_NE(ours.err.find("position 200000"), std::string::npos) << ours.err;
}

// Encodings whose tables ICU and glibc share, both ways, on text of many
// scripts: valid, with and without -c and //IGNORE (which then give what -c
// gives), cut short at the end, and with bytes invalid in the encoding.
// Short texts are one piece; the long one crosses batches and pieces, with
// threads and without.
TEST_F(CrossCheck, ConvertAgreesWithIconvAcrossEncodings)
{
    if (!haveProgram("iconv")) {
        GTEST_SKIP() << "no iconv";
    }
    const char* const encodings[] = {"ISO-8859-1",  "ISO-8859-2", "ISO-8859-5", "ISO-8859-7", "ISO-8859-9",
                                     "ISO-8859-15", "CP1250",     "CP1251",     "CP1252",     "CP1256",
                                     "KOI8-R",      "KOI8-U",     "GB18030",    "ASCII",      "UTF-16",
                                     "UTF-16BE",    "UTF-32LE",   "UCS-2",      "UCS-4LE",    "EUC-JP"};
    const Outcome corpus = runProgram("/usr/bin/head", {"-c", "600000", corpusPath});
    const std::string shortPath = directory->write("short.txt", corpus.out.substr(0, 200000));
    const std::string longPath = directory->write("long.txt", corpus.out + corpus.out.substr(0, 5 << 20));
    // Output and status the same, and the position of a stop.
    const auto same = [](const std::vector<std::string>& args, const std::vector<std::string>& theirs,
                         const std::string& what) {
        std::vector<std::string> ours = {"convert"};
        ours.insert(ours.end(), args.begin(), args.end());
        const Outcome a = runTool(ours);
        const Outcome b = runProgram("/usr/bin/iconv", iconvArguments(theirs));
        EXPECT_EQ(a.status, b.status) << what << "\n" << a.err << b.err;
        EXPECT_TRUE(a.out == b.out) << what << ": outputs differ (" << a.out.size() << " and " << b.out.size()
                                    << " bytes)";
        const auto position = [](const std::string& message) {
            const size_t at = message.find(" at position ");
            if (at != std::string::npos) {
                return message.substr(at + 13, message.find_first_not_of("0123456789", at + 13) - at - 13);
            }
            return std::string(message.find("incomplete") != std::string::npos ? "incomplete" : "");
        };
        EXPECT_EQ(position(a.err), position(b.err)) << what;
    };
    for (const char* encoding : encodings) {
        const std::string e = encoding;
        for (const std::string& path : {shortPath, longPath}) {
            same({"-f", "UTF-8", "-t", e, path}, {"-f", "UTF-8", "-t", e, path}, "to " + e);
            same({"-c", "-f", "UTF-8", "-t", e, path}, {"-c", "-f", "UTF-8", "-t", e, path}, "-c to " + e);
            same({"-f", "UTF-8", "-t", e + "//IGNORE", path}, {"-c", "-f", "UTF-8", "-t", e, path}, "//IGNORE to " + e);
        }
        // Back: whole, cut short, and with invalid bytes.
        const Outcome encoded = runProgram("/usr/bin/iconv", iconvArguments({"-c", "-f", "UTF-8", "-t", e, shortPath}));
        std::string bytes = encoded.out;
        const std::string encodedPath = directory->write("encoded.txt", bytes);
        same({"-f", e, "-t", "UTF-8", encodedPath}, {"-f", e, "-t", "UTF-8", encodedPath}, "from " + e);
        const std::string cutPath = directory->write("cut.txt", bytes.substr(0, bytes.size() * 2 / 3 + 1));
        same({"-f", e, "-t", "UTF-16LE", cutPath}, {"-f", e, "-t", "UTF-16LE", cutPath}, "cut from " + e);
        // ICU's and glibc's decoders of multibyte encodings may judge a byte
        // more or less invalid, and glibc's UCS-4 reads values beyond U+10FFFF.
        if (e == "GB18030" || e == "EUC-JP" || e == "UCS-4LE") {
            continue;
        }
        for (size_t at = 997; at < bytes.size(); at += 7919) {
            bytes[at] = "\x80\xFF\xC3\xA1\x8E"[at % 5];
        }
        const std::string brokenPath = directory->write("broken.txt", bytes);
        same({"-f", e, "-t", "UTF-8", brokenPath}, {"-f", e, "-t", "UTF-8", brokenPath}, "broken from " + e);
        same({"-c", "-f", e, "-t", "UTF-8", brokenPath}, {"-c", "-f", e, "-t", "UTF-8", brokenPath},
             "-c broken from " + e);
    }
    // One CPU: the long input in order, as with threads.
    for (const char* encoding : {"UTF-16LE", "ISO-8859-1", "GB18030"}) {
        const std::string script = std::string("taskset -c 0 qxi18n convert -c -t ") + encoding + " " + longPath +
                                   " | cmp - " + directory->path() + "/threads." + encoding;
        RunOptions threaded;
        threaded.outputPath = directory->path() + "/threads." + encoding;
        runTool({"convert", "-c", "-t", encoding, longPath}, threaded);
        if (haveProgram("taskset")) {
            EXPECT_EQ(qx::test::runShell(script, directory->path()).status, 0) << encoding;
        }
    }
}

TEST_F(CrossCheck, GrepAgreesWithGrepP)
{
    if (!haveProgram("grep") || runProgram("/bin/sh", {"-c", "echo x | grep -P x"}).status != 0) {
        GTEST_SKIP() << "no grep -P";
    }
    const std::string fixture = QX_FIXTURES "/grep-corpus.txt";
    const std::string other = QX_FIXTURES "/grep-other.txt";
    const char* const lineModes[] = {"INFO",
                                     "\\d+",
                                     "\\w+",
                                     "[[:upper:]]+",
                                     "\xC3\xB6",
                                     "\\p{Han}+",
                                     "\\p{Greek}+",
                                     "a+",
                                     "b*",
                                     "\\bfile\\d+",
                                     "(x)\\|",
                                     "log(\\.\\d)?$",
                                     "^\\s",
                                     "\\s+$",
                                     "[\xF0\x9F\x98\x80\xF0\x9F\x91\x8D]",
                                     "stra\u00DFe",
                                     "(?i)strasse",
                                     "K\xC3\xB6ln|caf\xC3\xA9",
                                     "\\t",
                                     "no such text",
                                     ".",
                                     "^$",
                                     "e\\b",
                                     "timeout",
                                     "\\d{5} \\p{Greek}",
                                     "(?<=\\s)\\w+ing$",
                                     "^\\p{Lu}",
                                     "\\x{e9}t\\x{e9}",
                                     "\\x66ile",
                                     "fil?e\\d",
                                     "\\Qfile\\E\\d+\\.log",
                                     "lo{0}g",
                                     "\\N{U+41}",
                                     "(\\w)\\1"};
    for (const std::string& file : {fixture, corpusPath, invalidPath}) {
        for (const char* pattern : lineModes) {
            same({"grep", pattern, file}, "/bin/grep", {"-P", "(*UCP)" + std::string(pattern), file}, pattern);
            same({"grep", "-n", "-c", pattern, file}, "/bin/grep", {"-nc", "-P", "(*UCP)" + std::string(pattern), file},
                 pattern);
        }
        for (const char* pattern : {"INFO", "caf\xC3\xA9", "\\w+ing", "^\\d"}) {
            const std::string p = pattern;
            same({"grep", "-i", p, file}, "/bin/grep", {"-iP", "(*UCP)" + p, file}, "-i " + p);
            same({"grep", "-v", "-n", p, file}, "/bin/grep", {"-vnP", "(*UCP)" + p, file}, "-v " + p);
            same({"grep", "-x", p, file}, "/bin/grep", {"-P", "(*UCP)^(?:" + p + ")$", file}, "-x " + p);
            same({"grep", "-w", p, file}, "/bin/grep", {"-P", "(*UCP)(?<!\\w)(?:" + p + ")(?!\\w)", file}, "-w " + p);
            same({"grep", "-F", p, file}, "/bin/grep", {"-F", p, file}, "-F " + p);
        }
    }
    // Matched texts, including later matches that depend on the text before them.
    const char* const onlyModes[] = {
        "INFO",         "\\d+",    "\\w+",          "[[:upper:]]+", "\xC3\xB6",  "\\p{Han}+", "a+",   "b*",  "(x)\\|",
        "\\s+",         "[^ ]+",   "\\d{2}:\\d{2}", "^a",           "^\\w",      "\\ba",      "a\\b", "\\b", "(?<=a)a",
        "(?<=\\s)\\w+", "(?<!a)b", "(\\w)\\1",      "\\Ba",         "(?m)^\\S+", "\\Qa",      "b*$",  "x+",  "\\K\\w"};
    for (const std::string& file : {fixture, corpusPath, invalidPath}) {
        for (const char* pattern : onlyModes) {
            same({"grep", "-o", "-n", pattern, file}, "/bin/grep", {"-onP", "(*UCP)" + std::string(pattern), file},
                 std::string("-o ") + pattern);
        }
    }
    same({"grep", "caf.", fixture, other}, "/bin/grep", {"-P", "(*UCP)caf.", fixture, other}, "two files");
    same({"grep", "-l", "log", fixture, other, corpusPath}, "/bin/grep", {"-lP", "log", fixture, other, corpusPath},
         "-l");
    same({"grep", "--wildcard", "*.log", other}, "/bin/grep", {"-P", "^.*\\.log$", other}, "wildcard");
    // Zero bytes: a binary file, unless -a.
    const std::string binary = directory->write("binary.bin", "text line\nwith\0zero\nlast\n"s);
    same({"grep", "with", binary}, "/bin/grep", {"-P", "with", binary}, "binary");
    same({"grep", "-a", "zero", binary}, "/bin/grep", {"-aP", "zero", binary}, "binary -a");
    same({"grep", "-c", "e", binary}, "/bin/grep", {"-cP", "e", binary}, "binary -c");
}

TEST_F(CrossCheck, CountAgreesWithWc)
{
    if (!haveProgram("wc")) {
        GTEST_SKIP() << "no wc";
    }
    // The invalid file also checks that both programs treat ill-formed bytes alike when counting
    // characters. With two files, wc adds a line for the total.
    for (const std::string& file : {corpusPath, invalidPath}) {
        same({"count", file}, "/usr/bin/wc", {"-m", file}, file);
    }
    same({"count", corpusPath, invalidPath}, "/usr/bin/wc", {"-m", corpusPath, invalidPath}, "two files");
}

// Any bytes, binary files included, count as wc -m counts them in a UTF-8
// locale: sequences beyond U+10FFFF (up to six bytes) are characters to
// glibc's decoder, overlong forms and surrogates are not, and a sequence
// broken off counts nothing but the byte that broke it. Each input also
// crosses the end of a read block at every offset of its sequence.
TEST_F(CrossCheck, CountAgreesWithWcOnAnyBytes)
{
    if (!haveProgram("wc")) {
        GTEST_SKIP() << "no wc";
    }
    const char* const sequences[] = {"\xF4\x8F\xBF\xBF",
                                     "\xF4\x90\x80\x80",
                                     "\xF7\xBF\xBF\xBF",
                                     "\xF8\x88\x80\x80\x80",
                                     "\xF8\x87\xBF\xBF\xBF",
                                     "\xFC\x84\x80\x80\x80\x80",
                                     "\xFC\x83\xBF\xBF\xBF\xBF",
                                     "\xFD\xBF\xBF\xBF\xBF\xBF",
                                     "\xFE",
                                     "\xFF",
                                     "\xED\x9F\xBF",
                                     "\xED\xA0\x80",
                                     "\xED\xBF\xBF",
                                     "\xC0\x80",
                                     "\xC1\xBF",
                                     "\xE0\x80\x80",
                                     "\xF0\x8F\xBF\xBF",
                                     "\xF8\x88\x80\x80!",
                                     "\xFC\x84\x80\xE2\x82\xAC",
                                     "\xE2\x82\xE2\x82\xAC",
                                     "\xF0\x9F\x98",
                                     "\x80\x80",
                                     "\xC3",
                                     "\xEF\xBF\xBE"};
    TempDirectory dir;
    for (const char* sequence : sequences) {
        for (const size_t before : {0u, 3u, (1u << 18) - 1, (1u << 18) - 3}) {
            const std::string path = dir.write("bytes",
                                               std::string(before, 'x') + sequence + "|" + sequence + "\n" + sequence);
            same({"count", path}, "/usr/bin/wc", {"-m", path}, hexBytes(sequence) + " after " + std::to_string(before));
        }
    }
    // Binary data: random bytes, and this machine's compressed documents.
    std::mt19937 random(3);
    std::string noise;
    for (int i = 0; i < 3000000; ++i) {
        noise += static_cast<char>(random());
    }
    const std::string noisePath = dir.write("noise", noise);
    same({"count", noisePath}, "/usr/bin/wc", {"-m", noisePath}, "random bytes");
    const Outcome compressed = runProgram("/bin/sh",
                                          {"-c", "ls /usr/share/doc/*/changelog*.gz 2>/dev/null | head -100"});
    for (size_t at = 0, end; (end = compressed.out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string file = compressed.out.substr(at, end - at);
        same({"count", file}, "/usr/bin/wc", {"-m", file}, file);
    }
    // A directory counts what was read, 0, after the message (wc exits with 1).
    const Outcome ours = runTool({"count", noisePath, dir.path()});
    const Outcome theirs = runProgram("/usr/bin/wc", {"-m", noisePath, dir.path()});
    EXPECT_EQ(ours.status, 2);
    EXPECT_EQ(ours.out, theirs.out);
    EXPECT_EQ(ours.err, "qxi18n count: " + dir.path() + ": Is a directory\n");
}

TEST_F(CrossCheck, SortAgreesWithSort)
{
    if (!haveProgram("sort")) {
        GTEST_SKIP() << "no sort";
    }
    // Collation and code point order agree on lower-case words and spaces.
    std::string words;
    unsigned state = 12345;
    for (int line = 0; line < 30000; ++line) {
        const int count = 1 + static_cast<int>((state = state * 1103515245 + 12345) >> 16) % 4;
        for (int w = 0; w < count; ++w) {
            words += w == 0 ? "" : " ";
            const int length = 1 + static_cast<int>((state = state * 1103515245 + 12345) >> 16) % 6;
            for (int k = 0; k < length; ++k) {
                words += static_cast<char>('a' + ((state = state * 1103515245 + 12345) >> 16) % 26);
            }
        }
        words += "\n";
    }
    const std::string wordsPath = directory->write("words.txt", words);
    same({"sort", wordsPath}, "/usr/bin/sort", {wordsPath}, "sort");
    same({"sort", "-r", wordsPath}, "/usr/bin/sort", {"-r", wordsPath}, "sort -r");
    same({"sort", "-u", wordsPath}, "/usr/bin/sort", {"-u", wordsPath}, "sort -u");
    // Letters of both cases for -f, control characters among lower-case
    // letters for -i (the collation ignores them, code point order does
    // not): with -u too (the first of equal lines in input order), and -r,
    // they answer as sort's do.
    std::string cases;
    std::string controls;
    for (const char c : words) {
        const unsigned r = (state = state * 1103515245 + 12345) >> 16;
        cases += c >= 'a' && c <= 'z' && r % 3 == 0 ? static_cast<char>(c - 'a' + 'A') : c;
        controls += c;
        if (c != '\n' && r % 17 == 0) {
            controls += r % 2 == 0 ? '\x01' : '\x7F';
        }
    }
    const std::string casesPath = directory->write("cases.txt", cases);
    const std::string controlsPath = directory->write("controls.txt", controls);
    for (const char* options : {"-f", "-fu", "-fr", "-fur"}) {
        same({"sort", options, casesPath}, "/usr/bin/sort", {options, casesPath}, std::string("sort ") + options);
    }
    for (const char* options : {"-i", "-iu", "-ir", "-fi"}) {
        same({"sort", options, controlsPath}, "/usr/bin/sort", {options, controlsPath}, std::string("sort ") + options);
    }
    // On the mixed corpus the orders differ, but not the lines.
    const std::string sorted = directory->write("sorted.txt", runTool({"sort", corpusPath}).out);
    same({"sort", "-o", directory->path() + "/resorted.txt", corpusPath}, "/usr/bin/sort",
         {"-o", directory->path() + "/resorted-gnu.txt", corpusPath}, "sort -o");
    // Lines with zero bytes, which sort(1) collates part by part.
    std::string zeros;
    for (int line = 0; line < 30000; ++line) {
        const int length = static_cast<int>((state = state * 1103515245 + 12345) >> 16) % 7;
        for (int k = 0; k < length; ++k) {
            zeros += "abc\0"[((state = state * 1103515245 + 12345) >> 16) % 4];
        }
        zeros += "\n";
    }
    const std::string zerosPath = directory->write("zeros.txt", zeros);
    for (const char* options : {"-r", "-u", "-ru", "-i", "-iu", "-f", "-fu"}) {
        same({"sort", options, zerosPath}, "/usr/bin/sort", {options, zerosPath}, std::string("zeros ") + options);
    }
    const Outcome ours = runProgram("/usr/bin/sort", {sorted});
    const Outcome theirs = runProgram("/usr/bin/sort", {corpusPath});
    EXPECT_TRUE(ours.out == theirs.out) << "the sorted lines are not the input's lines";
}

}  // namespace
