// Console input and output over libc's standard streams.
#include <qxi18n/os.h>

#include <termios.h>
#include <unistd.h>
#include <cstdio>

namespace {

void printWithLineEnds(FILE* stream, const char* text, int count)
{
    if (text == nullptr) {
        return;
    }
    fputs(text, stream);
    for (int i = 0; i < count; ++i) {
        fputs("\n", stream);
    }
}

}  // namespace

extern "C" {

void QxPrintBufferToConsole(const char* text, int count)
{
    printWithLineEnds(stdout, text, count);
}

void QxPrintBufferToError(const char* text, int count)
{
    printWithLineEnds(stderr, text, count);
}

void QxPrintBufferToFile(FILE* file, const char* text)
{
    if (file != nullptr && text != nullptr) {
        fputs(text, file);
    }
}

void QxGetStringInputFromConsole(int size, char* buffer, bool hide)
{
    if (buffer == nullptr || size <= 0) {
        return;
    }
    termios kept;
    // Echo is switched off (and later restored) only when the attributes could be
    // read: restoring attributes that were never read would corrupt the terminal.
    const bool terminal = hide && tcgetattr(STDIN_FILENO, &kept) == 0;
    if (terminal) {
        termios silent = kept;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    // End of input and read errors leave the buffer as fgets leaves it.
    char* const line = fgets(buffer, size, stdin);
    static_cast<void>(line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &kept);
    }
}

}  // extern "C"
