// Runs a program as a child process with a given standard input and
// environment, capturing its exit status, standard output, standard error and
// peak memory.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qx::test {

struct Outcome {
    int status = -1;  // exit status, or -1 when the child did not exit
    std::string out;
    std::string err;
    // The child's maximum resident set. It includes the parent's at the time
    // of the spawn: measure with a small parent (inputPath, not input).
    long peakKilobytes = 0;
};

struct RunOptions {
    std::string input;                       // standard input
    std::map<std::string, std::string> env;  // added to the base environment
    std::string directory;                   // working directory ("" : the current one)
    std::string outputPath;                  // standard output to this file instead of a pipe
    std::string inputPath;                   // standard input from this file instead of `input`
    // Only PATH and the sanitizer options under `env`, whose "" values are
    // then variables set to the empty string.
    bool exactEnv = false;
};

inline RunOptions withInput(std::string input)
{
    RunOptions options;
    options.input = std::move(input);
    return options;
}

inline RunOptions withEnv(std::map<std::string, std::string> env)
{
    RunOptions options;
    options.env = std::move(env);
    return options;
}

// The command that runs a program built for this test's machine where the
// kernel cannot (the tests of a cross build, under a user-mode emulator that
// the build configured), for example {"qemu-aarch64-static", "-L", SYSROOT};
// empty where programs run natively. runProgram puts it before every such
// program; a test that lets a shell start one puts a launcher in its way.
const std::vector<std::string>& targetEmulator();

// Writes an executable shell script at `path` that runs `program` with its
// arguments through targetEmulator(), for a test whose shell finds the
// program on PATH. False when the script cannot be written.
bool writeEmulatedLauncher(const std::string& program, const std::string& path);

// The base environment: PATH, the sanitizer options, LC_ALL=C.UTF-8 and TZ=UTC
// (not with exactEnv); `options.env` adds to it or replaces ("" removes a
// variable, unless exactEnv).
Outcome runProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});

}  // namespace qx::test
