#include "Output.h"

#include "Command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace qx::tool {

namespace {

// The errno of the first failed write.
int writeErrno = 0;

// The file that replaces its target when the command succeeds. The path of
// the new file is kept in a plain array for the signal handler.
struct Replacement {
    char temporary[PATH_MAX + 32] = "";
    std::string target;
    volatile sig_atomic_t pending = 0;
};
Replacement replacement;

constexpr int kCleanUpSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};

// Removes the new file, then ends the process as the signal would have.
void removeTemporary(int number)
{
    if (replacement.pending != 0) {
        unlink(replacement.temporary);
    }
    signal(number, SIG_DFL);
    raise(number);
}

// The signals after which the new file is removed, blocked or not.
void blockSignals(int how)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int number : kCleanUpSignals) {
        sigaddset(&set, number);
    }
    sigprocmask(how, &set, nullptr);
}

void handleSignals()
{
    for (const int number : kCleanUpSignals) {
        struct sigaction previous;
        // A signal the caller ignores (nohup) stays ignored.
        if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            struct sigaction action;
            memset(&action, 0, sizeof action);
            action.sa_handler = removeTemporary;
            sigemptyset(&action.sa_mask);
            sigaction(number, &action, nullptr);
        }
    }
}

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

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void memoryExhausted()
{
    if (replacement.pending != 0) {
        unlink(replacement.temporary);
    }
    // Neither stdio nor an allocation: the other threads may hold stdout,
    // and there is no memory to spare.
    const char* const pieces[] = {"qxi18n", *commandName() != '\0' ? " " : "", commandName(), ": memory exhausted\n"};
    for (const char* piece : pieces) {
        if (::write(STDERR_FILENO, piece, strlen(piece)) < 0) {
            break;
        }
    }
    _exit(kTrouble);
}

void prepareOutput()
{
    std::set_new_handler(memoryExhausted);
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

bool replaceOutput(const char* path)
{
    // A link is followed: the file it names is replaced, not the link.
    std::string target = path;
    struct stat status;
    if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode)) {
        char* resolved = realpath(path, nullptr);
        if (resolved == nullptr) {
            return redirectOutput(path);  // a dangling link: written through, as open(2) does
        }
        target = resolved;
        free(resolved);
    }
    const bool exists = stat(target.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        return redirectOutput(path);
    }
    const std::string name = directoryOf(target) + "/.qxi18n-XXXXXX";
    if (name.size() >= sizeof replacement.temporary) {
        error("%s: %s", path, errorText(ENAMETOOLONG));
        return false;
    }
    handleSignals();
    // A signal comes before the file is made, or after it is known.
    blockSignals(SIG_BLOCK);
    memcpy(replacement.temporary, name.c_str(), name.size() + 1);
    const int fd = mkostemp(replacement.temporary, O_CLOEXEC);
    const int number = errno;
    replacement.pending = fd >= 0 ? 1 : 0;
    blockSignals(SIG_UNBLOCK);
    if (fd < 0) {
        error("%s: %s", path, errorText(number));
        return false;
    }
    replacement.target = target;
    // The new file gets the permissions (and, where allowed, the owner) of the
    // file it replaces, or those a newly created file would get.
    if (exists) {
        if (fchown(fd, status.st_uid, status.st_gid) != 0) {
            // Only the owner may differ then; the permissions still hold.
        }
        fchmod(fd, status.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    if (!becomeOutput(fd)) {
        error("%s: %s", path, errorText(errno));
        replacement.pending = 0;
        unlink(replacement.temporary);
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
    if (replacement.pending != 0) {
        if (status == kSuccess && rename(replacement.temporary, replacement.target.c_str()) != 0) {
            error("%s: %s", replacement.target.c_str(), errorText(errno));
            status = kTrouble;
        }
        if (status != kSuccess) {
            unlink(replacement.temporary);
        }
        replacement.pending = 0;
    }
    return status;
}

}  // namespace qx::tool
