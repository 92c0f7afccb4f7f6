/*
 * Starts a child with posix_spawn, feeds its standard input and drains its two output pipes in one
 * poll loop, then reaps it for exit status and peak memory. The helpers above runProgram prepare
 * the environment text and decide whether the program's ELF identity matches the test's own, in
 * which case the emulator's words go in front of it. The same emulator words, shell-quoted, make
 * up the launcher script for tests whose shell starts the program. The order matters throughout:
 * pointers are taken only from finished strings, the child's pipe ends are closed before the loop,
 * and the wait comes after both outputs have ended.
 */
#include "support/ProgramRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace qx::test {

namespace {

// Later steps override earlier ones: defaults, then variables inherited from this process, then
// `extra`. With `exact` false, {"TZ", ""} drops TZ altogether; with `exact` true it yields the
// entry "TZ=".
std::vector<std::string> environmentFor(const std::map<std::string, std::string>& extra, bool exact)
{
    std::map<std::string, std::string> env;
    if (!exact) {
        env = {{"LC_ALL", "C.UTF-8"}, {"TZ", "UTC"}};
    }
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        // A variable unset here stays unset in the child instead of becoming an empty one.
        if (getenv(name) != nullptr) {
            env[name] = getenv(name);
        }
    }
    for (const auto& [name, value] : extra) {
        if (value.empty() && !exact) {
            env.erase(name);
        } else {
            env[name] = value;
        }
    }
    std::vector<std::string> text;
    for (const auto& [name, value] : env) {
        text.push_back(name + "=" + value);
    }
    return text;
}

// The ELF identity of a program: its class, byte order and machine. Empty for
// what is not an ELF file (a script, a missing file).
std::string elfMachine(const std::string& path)
{
    // Twenty bytes reach just past the machine field: bytes 4 and 5 hold class and byte order, 18
    // and 19 the machine. A shorter file fails the read and counts as not ELF.
    char header[20];
    std::ifstream file(path, std::ios::binary);
    if (!file.read(header, sizeof header) || std::string(header, 4) != "\177ELF") {
        return {};
    }
    return std::string(header + 4, 2) + std::string(header + 18, 2);
}

bool isTargetProgram(const std::string& path)
{
    // Under qemu-user, /proc/self/exe is the emulated program, not qemu.
    static const std::string own = elfMachine("/proc/self/exe");
    // Without the check on `own`, an unreadable own image would compare equal to any script, since
    // both identities would be empty.
    return !own.empty() && elfMachine(path) == own;
}

// A single quote cannot be escaped inside single quotes, so each one closes the quoting, adds an
// escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace

const std::vector<std::string>& targetEmulator()
{
    static const std::vector<std::string> emulator = [] {
        std::vector<std::string> words;
#ifdef QX_TEST_EMULATOR
        // The build gives the emulator's command line with its words separated by '|'.
        const std::string line = QX_TEST_EMULATOR;
        // Empty words are skipped: "a||b" gives "a" from 0 to 1, nothing at 2, and "b" from 3 to
        // 4. After the last word `start` is one past the size, which ends the loop.
        for (size_t start = 0; start <= line.size();) {
            const size_t end = std::min(line.find('|', start), line.size());
            if (end > start) {
                words.push_back(line.substr(start, end - start));
            }
            start = end + 1;
        }
#endif
        return words;
    }();
    return emulator;
}

bool writeEmulatedLauncher(const std::string& program, const std::string& path)
{
    // With exec the shell is replaced by the program, so the exit status or fatal signal seen by
    // the caller is the program's own. Without an emulator the script simply runs the program.
    std::string command = "exec";
    for (const std::string& word : targetEmulator()) {
        command += " " + shellQuoted(word);
    }
    {
        // The inner scope closes the script before it is made executable and handed out; Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream script(path);
        script << "#!/bin/sh\n" << command << " " << shellQuoted(program) << " \"$@\"\n";
        if (!script.flush()) {
            return false;
        }
    }
    return chmod(path.c_str(), 0755) == 0;
}

Outcome runProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options)
{
    Outcome run;
    std::vector<std::string> envText = environmentFor(options.env, options.exactEnv);
    // A program of this machine's kind goes through the emulator, if the
    // build configured one; programs of the host run as they are.
    std::vector<std::string> command;
    if (!targetEmulator().empty() && isTargetProgram(program)) {
        command = targetEmulator();
    }
    command.push_back(program);
    // `command` must be complete by now: another push_back could move its strings and leave these
    // pointers dangling. `command`, `args` and `envText` all have to outlive the spawn.
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : envText) {
        envp.push_back(&entry[0]);
    }
    envp.push_back(nullptr);

    int in[2], out[2], err[2];
    // Close-on-exec keeps the unused pipe ends out of the child, which would otherwise hold the
    // write end of its own input and never see its end. The copies made by dup2 do not carry the
    // flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        return run;
    }
    // posix_spawn, not fork: a forked child would count the parent's memory
    // in its peak resident set.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.inputPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.inputPath.c_str(), O_RDONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    }
    if (!options.outputPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    }
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // File actions run in the order added, so relative input and output paths are resolved in the
    // parent's directory, while a relative program path is resolved in the new one.
    if (!options.directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, hence strerror(spawned) and not errno. The
    // outcome keeps status -1.
    if (spawned != 0) {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            close(fd);
        }
        run.err = std::string("cannot run ") + program + ": " + strerror(spawned);
        return run;
    }
    // The parent's copies of the child's ends must go: while the parent held a write end, the
    // reads below would never see end of file and the loop would not finish.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Feed standard input and drain both outputs at once, so that no pipe fills.
    signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    int inFd = in[1];
    // Closing at once gives a child that reads its input an immediate end of file.
    if (options.input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true;
    bool errOpen = true;
    char buffer[1 << 16];
    while (outOpen || errOpen) {
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        // poll ignores negative descriptors and reports no events for them, so a finished stream
        // keeps its slot. With outputPath set, the output pipe has no writer left and ends on the
        // first read.
        fds[0].fd = outOpen ? out[0] : -1;
        fds[1].fd = errOpen ? err[0] : -1;
        if (poll(fds, 3, -1) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: a hang-up without data must also reach the read,
            // whose result of 0 marks the stream as ended.
            if (fds[i].revents != 0) {
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    (i == 0 ? outOpen : errOpen) = false;
                } else {
                    (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(n));
                }
            }
        }
        if (inFd >= 0 && fds[2].revents != 0) {
            const ssize_t n = ::write(inFd, options.input.data() + written,
                                      std::min<size_t>(options.input.size() - written, sizeof buffer));
            // `written` grows only when the write succeeded, because the first test
            // short-circuits. An input of 70000 bytes goes out as at most 65536 first and the rest
            // later. If the child has stopped reading, the write fails, since SIGPIPE is ignored,
            // and the remaining input is dropped.
            if (n <= 0 || (written += static_cast<size_t>(n)) == options.input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    // Reached with input left over when the child closed both outputs before reading everything.
    if (inFd >= 0) {
        close(inFd);
    }
    close(out[0]);
    close(err[0]);
    int wstatus = 0;
    rusage usage;
    // wait4 reports the usage of this one child, where getrusage would mix in children reaped
    // earlier. For an emulated program, the figure is that of the emulator process running it.
    wait4(pid, &wstatus, 0, &usage);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

}  // namespace qx::test
