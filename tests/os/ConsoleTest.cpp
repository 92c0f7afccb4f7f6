// Console output to the standard streams and files, and line input with and
// without echo on a pseudo-terminal.
#include <qxi18n/os.h>

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Checks console output by redirecting a standard stream or writing to a temporary file, then
// comparing the exact bytes. Input runs in forked children, because a read consumes standard input
// and may change the terminal. One helper feeds a child from a file; the other types to it through
// a pseudo-terminal and collects both the echo and the line read. Text must come out literally,
// even when it looks like a printf format.
TEST(QxPrintBufferToConsole, TextThenLineEnds)
{
    StdoutCapture capture;
    QxPrintBufferToConsole("100% %s", 0);
    QxPrintBufferToConsole("|two", 2);
    QxPrintBufferToConsole("|neg", -4);
    QxPrintBufferToConsole(nullptr, 3);
    EXPECT_EQ(capture.take(), "100% %s|two\n\n|neg");
}

TEST(QxPrintBufferToError, WritesToStandardError)
{
    // Pending output must leave before descriptor 2 is redirected, and the flush further down must
    // come before it is restored, or text would land in the wrong place.
    fflush(stderr);
    FILE* file = tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(file), STDERR_FILENO);
    QxPrintBufferToError("err %d", 1);
    QxPrintBufferToError(nullptr, 1);
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    rewind(file);
    char text[32] = {};
    // Six characters plus one line end make 7; the null text adds nothing, although a line end was
    // requested with it.
    EXPECT_EQ(fread(text, 1, sizeof text - 1, file), 7u);
    EXPECT_STREQ(text, "err %d\n");
    fclose(file);
}

TEST(QxPrintBufferToFile, NoLineEndAndNullsIgnored)
{
    FILE* file = tmpfile();
    QxPrintBufferToFile(file, "a%n");
    QxPrintBufferToFile(file, nullptr);
    QxPrintBufferToFile(nullptr, "lost");
    QxPrintBufferToFile(file, "b");
    rewind(file);
    char text[16] = {};
    EXPECT_EQ(fread(text, 1, sizeof text - 1, file), 4u);
    EXPECT_STREQ(text, "a%nb");
    fclose(file);
}

// Runs `body` in a child whose standard input is `input` (a file).
int runWithStdin(const std::string& input, void (*body)())
{
    FILE* file = tmpfile();
    fputs(input.c_str(), file);
    fflush(file);
    // The child shares this file offset, so it must be back at the start before the fork.
    rewind(file);
    // Text still buffered here would be copied into the child and printed a second time.
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        dup2(fileno(file), STDIN_FILENO);
        // A new stream over descriptor 0 carries no buffered data or end-of-file state from the
        // parent's stdin.
        stdin = fdopen(STDIN_FILENO, "r");
        body();
        // _exit does not flush stdio, so without this the child's output would be lost.
        fflush(stdout);
        _exit(0);
    }
    fclose(file);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(QxGetStringInputFromConsole, ReadsOneLineCutToTheBuffer)
{
    StdoutCapture capture;
    runWithStdin("abcdefgh\nsecond\n", [] {
        // Five bytes hold four characters and the terminator, so "abcdefgh" takes two reads and
        // its line end is left for the third.
        char buffer[5];
        QxGetStringInputFromConsole(sizeof buffer, buffer, false);
        printf("[%s]", buffer);
        QxGetStringInputFromConsole(sizeof buffer, buffer, false);  // the rest of the first line
        printf("[%s]", buffer);
        char line[32];
        QxGetStringInputFromConsole(sizeof line, line, true);  // not a terminal: read normally
        printf("[%s]", line);
        char keep[4] = "old";
        // Calls with no usable buffer must consume no input: "second" is still the next line
        // afterwards, and keep still holds "old".
        QxGetStringInputFromConsole(0, keep, false);
        QxGetStringInputFromConsole(-1, keep, false);
        QxGetStringInputFromConsole(sizeof keep, nullptr, false);
        printf("[%s]", keep);
        QxGetStringInputFromConsole(sizeof line, line, false);
        printf("[%s]", line);
        QxGetStringInputFromConsole(sizeof keep, keep, false);  // end of input
        printf("[%s]", keep);
    });
    EXPECT_EQ(capture.take(), "[abcd][efgh][\n][old][second\n][old]");
}

// A child whose standard input is the slave side of a pseudo-terminal reads a
// line; the parent types it on the master side and sees what the terminal echoes.
struct PtyRead {
    std::string echoed;
    std::string read;
    bool echoAfter = false;
};

PtyRead readThroughPty(bool hide)
{
    PtyRead result;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    const std::string slaveName = ptsname(master);
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(master);
        // Each side closes the pipe end it does not use. The parent's read loop ends only when no
        // write end remains open.
        close(report[0]);
        setsid();
        const int slave = open(slaveName.c_str(), O_RDWR);
        dup2(slave, STDIN_FILENO);
        char buffer[64] = {};
        QxGetStringInputFromConsole(sizeof buffer, buffer, hide);
        termios after;
        tcgetattr(STDIN_FILENO, &after);
        // The report is one letter for the echo state followed by the line, for example "Es3cret"
        // and its line end.
        const std::string message = std::string((after.c_lflag & ECHO) != 0 ? "E" : "-") + buffer;
        ssize_t written = write(report[1], message.data(), message.size());
        static_cast<void>(written);
        _exit(0);
    }
    close(report[1]);
    // Wait until the child's read has set the terminal up (echo off when hiding),
    // then type the line.
    termios seen;
    // Polls about once a millisecond, for roughly two seconds at most. When echo stays on there is
    // no change to wait for, so the i > 50 condition gives the child time to reach its read.
    for (int i = 0; i < 2000; ++i) {
        usleep(1000);
        if (tcgetattr(master, &seen) == 0 && ((seen.c_lflag & ECHO) == 0) == hide && i > 50) {
            break;
        }
    }
    const char typed[] = "s3cret\n";
    EXPECT_EQ(write(master, typed, sizeof typed - 1), static_cast<ssize_t>(sizeof typed - 1));
    std::string message;
    char block[128];
    ssize_t got = 0;
    while ((got = read(report[0], block, sizeof block)) > 0) {
        message.append(block, static_cast<size_t>(got));
    }
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The echo is drained until 100 ms pass without data, or the terminal reports no more input or
    // an error.
    pollfd ready = {master, POLLIN, 0};
    while (poll(&ready, 1, 100) > 0 && (ready.revents & POLLIN) != 0 && (got = read(master, block, sizeof block)) > 0) {
        result.echoed.append(block, static_cast<size_t>(got));
    }
    close(master);
    // With an empty report the defaults remain, an empty line and echo off, which the calling test
    // rejects.
    if (!message.empty()) {
        result.echoAfter = message[0] == 'E';
        result.read = message.substr(1);
    }
    return result;
}

TEST(QxGetStringInputFromConsole, HiddenReadDoesNotEchoAndRestoresTheTerminal)
{
    const PtyRead hidden = readThroughPty(true);
    EXPECT_EQ(hidden.read, "s3cret\n");
    // Only the typed text is searched for, so an echoed line end would not matter.
    EXPECT_EQ(hidden.echoed.find("s3cret"), std::string::npos) << hidden.echoed;
    EXPECT_TRUE(hidden.echoAfter);

    const PtyRead shown = readThroughPty(false);
    EXPECT_EQ(shown.read, "s3cret\n");
    EXPECT_NE(shown.echoed.find("s3cret"), std::string::npos) << shown.echoed;
    EXPECT_TRUE(shown.echoAfter);
}

}  // namespace
