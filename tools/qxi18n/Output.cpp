#include "Output.h"

#include "Command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qx::tool {

namespace {

// The errno of the first failed write.
int writeErrno = 0;

// Makes the descriptor standard output.
bool becomeOutput(int fd)
{
    fflush(stdout);
    if (fd != STDOUT_FILENO) {
        const bool moved = dup2(fd, STDOUT_FILENO) >= 0;
        const int number = errno;
        close(fd);
        errno = number;
        return moved;
    }
    return true;
}

}  // namespace

void prepareOutput()
{
    static char outputBuffer[1 << 16];
    if (isatty(STDOUT_FILENO) == 0) {
        setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    }
}

bool write(const char* data, size_t length)
{
    if ((length != 0 && fwrite(data, 1, length, stdout) != length) || ferror(stdout)) {
        writeErrno = writeErrno != 0 ? writeErrno : errno;
        return false;
    }
    return true;
}

bool outputFailed()
{
    return ferror(stdout) != 0;
}

bool redirectOutput(const char* path)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || !becomeOutput(fd)) {
        error("%s: %s", path, errorText(errno));
        return false;
    }
    return true;
}

int finishOutput(int status)
{
    // A stream error, or one that shows only when the last buffer is written or
    // the descriptor closed (a full disk, a quota), is an I/O error.
    const bool failed = ferror(stdout) != 0;
    errno = 0;
    const bool closed = fclose(stdout) == 0;
    const int number = writeErrno != 0 ? writeErrno : errno;
    if (!closed || failed) {
        error("write error: %s", number != 0 ? errorText(number) : "the output could not be written");
        status = kTrouble;
    }
    return status;
}

}  // namespace qx::tool
