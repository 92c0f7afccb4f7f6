// CQxFormatter: the engine with character-counted widths, the copy modes of
// fprint, and the single-field appenders.
#include <qxi18n/output.h>

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Reads the stream from its start whatever was written to it before, and leaves it open, so the
// caller still closes it. The rewind is also what makes it legal to switch from writing to reading
// on the same stream.
std::string readAll(FILE* file)
{
    std::string text;
    rewind(file);
    // An int keeps EOF apart from the byte 0xFF.
    int byte = 0;
    while ((byte = fgetc(file)) != EOF) {
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

TEST(CQxFormatter, FormatCountsCharacters)
{
    CQxFormatter formatter;
    const char* args[] = {"h\xC3\xA9llo", "e\xCC\x81", "h\xC3\xA9llo", "7"};
    // "h\xC3\xA9llo" is five characters in six bytes, so width 7 adds two spaces where byte
    // counting would add one. The combining accent in "e\xCC\x81" adds no width, which leaves two
    // spaces for "%-3s".
    formatter.format("[%7s][%-3s][%.2s][%03d]", 4, args);
    EXPECT_EQ(formatter.output(), "[  h\xC3\xA9llo][e\xCC\x81  ][h\xC3\xA9][007]");
    EXPECT_STREQ(formatter.c_str(), formatter.output().c_str());
    EXPECT_EQ(formatter.size(), formatter.output().size());
    formatter.format("again", 0, nullptr);
    EXPECT_EQ(formatter.output(), "again");  // format replaces the output
}

TEST(CQxFormatter, ModeZeroCopiesTheFormat)
{
    CQxFormatter formatter;
    // The stored argument must stay unused: modes of zero or below copy "%%" and "%s" as they
    // stand.
    formatter.addArg("x");
    formatter.sprintf("100%% %s");
    EXPECT_EQ(formatter.output(), "100%% %s");
    formatter.fprint(nullptr, -3, "%d");
    EXPECT_EQ(formatter.output(), "%d");
}

TEST(CQxFormatter, PositiveModeFormatsTheStoredArguments)
{
    CQxFormatter formatter;
    formatter.addArg("ab");
    formatter.fprint(nullptr, 1, "100%%");
    EXPECT_EQ(formatter.output(), "100%");
    formatter.addArg("");
    // Arguments pile up between calls, and mode 7 acts like mode 1.
    formatter.fprint(nullptr, 7, "[%s][%s]");
    EXPECT_EQ(formatter.output(), "[ab][]");
    formatter.addArg(nullptr);  // stored as the empty text
    formatter.fprint(nullptr, 1, "[%s][%s][%s][%s]");
    EXPECT_EQ(formatter.output(), "[ab][][][%s]");
    formatter.clearArgs();
    formatter.fprint(nullptr, 1, "%d");
    EXPECT_EQ(formatter.output(), "%d");
}

TEST(CQxFormatter, WritesToFilesAndKeepsTheOutput)
{
    CQxFormatter formatter;
    formatter.addArg("v");
    FILE* file = tmpfile();
    formatter.fprint(file, 1, "<%3s>");
    formatter.fprintf(file, "|%s");
    // The file collects both writes, while output() holds just the last one.
    EXPECT_EQ(readAll(file), "<  v>|%s");
    EXPECT_EQ(formatter.output(), "|%s");
    fclose(file);

    StdoutCapture capture;
    formatter.printf("50%% done\n");
    EXPECT_EQ(capture.take(), "50%% done\n");
    EXPECT_EQ(formatter.output(), "50%% done\n");
}

TEST(CQxFormatter, PrintNumberAndPrintStringAppend)
{
    CQxFormatter formatter;
    const char* args[] = {"n"};
    formatter.format("%s=", 1, args);
    EXPECT_TRUE(formatter.printNumber(255, 16, -1, -1, QX_FMT_ALT));
    EXPECT_EQ(formatter.output(), "n=0xff");
    // An unsupported base returns false and leaves the output as it was.
    EXPECT_FALSE(formatter.printNumber(255, 20, -1, -1, 0));
    EXPECT_EQ(formatter.output(), "n=0xff");
    EXPECT_TRUE(formatter.printNumber(-3, 10, 4, -1, QX_FMT_SIGNED | QX_FMT_ZERO));
    EXPECT_EQ(formatter.output(), "n=0xff-003");
    // The appenders never reset the output, so an empty format clears it here.
    formatter.sprintf("");
    // The result counts the characters of the text without the padding: 5, although 7 columns are
    // appended.
    EXPECT_EQ(formatter.printString("h\xC3\xA9llo", 7, -1, QX_FMT_LEFT), 5);
    EXPECT_EQ(formatter.output(), "h\xC3\xA9llo  ");
    EXPECT_EQ(formatter.printString(nullptr, 7, -1, 0), 0);
    // The precision keeps one character, yet the result is 2, the length of the whole text.
    EXPECT_EQ(formatter.printString("\xF0\x9F\x98\x80\xF0\x9F\x98\x80", -1, 1, 0), 2);
    EXPECT_EQ(formatter.output(), "h\xC3\xA9llo  \xF0\x9F\x98\x80");
}

TEST(CQxFormatter, TextsNotUtf8WithAWidthAreMarked)
{
    CQxFormatter formatter;
    const char* args[] = {"\xC3\x28", nullptr};
    // The marker goes before the invalid bytes, with no padding, while "<null>" is padded from 6
    // to 8.
    formatter.format("%5s|%8s", 2, args);
    EXPECT_EQ(formatter.output(), "<Not a UTF-8 string>\xC3\x28|  <null>");
}

}  // namespace
