/*
 * Starts the tool directly or through /bin/sh and turns differences from the expected status and
 * output into GoogleTest failures. Both ways end in runProgram, and shell scripts find their
 * commands through a PATH that begins with a directory chosen here. For grep scripts that
 * directory is a temporary one holding a small wrapper, so one script can be run against the tool
 * and against GNU grep and both held to the same table row. Facts about the machine, such as where
 * GNU grep is, are worked out once per process and kept in function-local statics.
 */
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qx::test {

namespace {

// Each argument adds at least its two quotes, so `text` is empty only before the first one, even
// when that argument is itself empty: {"", "b c"} gives '' 'b c'. Quotes inside an argument are
// not escaped, as the result is for messages.
std::string describe(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args) {
        text += (text.empty() ? "'" : " '") + arg + "'";
    }
    return text;
}

}  // namespace

std::string toolPath()
{
    return QX_TOOL_PATH;
}

Outcome runTool(const std::vector<std::string>& args, const RunOptions& options)
{
    return runProgram(toolPath(), args, options);
}

std::string toolSearchPath()
{
    const std::string tool = toolPath();
    const std::string path = tool.substr(0, tool.rfind('/')) + ":" + getenv("PATH");
    if (targetEmulator().empty()) {
        return path;
    }
    // Where the kernel cannot start the tool, the shell finds a launcher
    // first, one for each test process.
    static const TempDirectory launchers;
    // Initialised after `launchers`, whose path it needs, and only on the first call; the
    // expectation below runs on each call, so a failed write is reported by every test that asks
    // for the path.
    static const bool written = writeEmulatedLauncher(tool, launchers.path() + "/qxi18n");
    EXPECT_TRUE(written) << "cannot write the tool's launcher into " << launchers.path();
    return launchers.path() + ":" + path;
}

Outcome runShell(const std::string& script, const std::string& directory)
{
    RunOptions options;
    options.env = {{"PATH", toolSearchPath()}};
    options.directory = directory;
    return runProgram("/bin/sh", {"-c", script}, options);
}

void checkCases(const std::vector<ToolCase>& cases, const std::string& directory)
{
    for (const ToolCase& c : cases) {
        RunOptions options;
        options.input = c.input;
        options.env = c.env;
        options.directory = directory;
        const Outcome run = runTool(c.args, options);
        const std::string what = "qxi18n " + describe(c.args);
        EXPECT_EQ(run.status, c.status) << what << "\nstderr: " << run.err;
        EXPECT_EQ(run.out, c.out) << what;
        // An empty `err` with `errContains` accepts whatever is printed, because find("") returns
        // 0.
        if (c.errContains) {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << what << "\nstderr: " << run.err;
        } else {
            EXPECT_EQ(run.err, c.err) << what;
        }
    }
}

TempDirectory::TempDirectory()
{
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/qxi18n-tool-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_path = made != nullptr ? made : "/tmp";
}

TempDirectory::~TempDirectory()
{
    // The constructor falls back to /tmp itself when no directory could be made, and that shared
    // directory must not be deleted.
    if (m_path != "/tmp") {
        const std::string command = "rm -rf '" + m_path + "'";
        if (system(command.c_str()) != 0) {
            ADD_FAILURE() << "cannot remove " << m_path;
        }
    }
}

std::string TempDirectory::write(const std::string& name, const std::string& content) const
{
    const std::string path = m_path + "/" + name;
    std::ofstream file(path, std::ios::binary);
    file << content;
    return path;
}

std::string TempDirectory::read(const std::string& name) const
{
    std::ifstream file(m_path + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool haveProgram(const std::string& program)
{
    const std::string command = "command -v '" + program + "' > /dev/null 2>&1";
    return system(command.c_str()) == 0;
}

std::vector<std::string> iconvArguments(std::vector<std::string> args)
{
    if (targetEmulator().empty()) {
        return args;
    }
    for (std::string& arg : args) {
        // Only a whole argument matches, in any letter case: "ucs-2" is replaced, "UCS-2LE" is
        // left alone. The byte order below is the compile target's, fixed when this is built.
        if (strcasecmp(arg.c_str(), "UCS-2") == 0) {
            arg = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "UCS-2LE" : "UCS-2BE";
        }
    }
    return args;
}

namespace {

// GNU grep's path ("" when there is none on PATH).
const std::string& gnuGrepPath()
{
    static const std::string path = [] {
        FILE* found = popen("command -v grep 2>/dev/null", "r");
        std::string text;
        char buffer[4096];
        // A failed popen skips the loop and leaves the path empty.
        for (size_t got; found != nullptr && (got = fread(buffer, 1, sizeof buffer, found)) > 0;) {
            text.append(buffer, got);
        }
        if (found != nullptr) {
            pclose(found);
        }
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }();
    return path;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // Stepping past the inserted text keeps a `to` that contains `from` from being replaced again.
    // `from` must not be empty, since it would match forever.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

bool haveGnuGrep()
{
    // The first test guards the others from running an empty command name; the second needs a grep
    // that accepts -P, the third one that calls itself GNU.
    static const bool have =
        !gnuGrepPath().empty() && system(("echo x | '" + gnuGrepPath() + "' -P x > /dev/null 2>&1").c_str()) == 0 &&
        system(("'" + gnuGrepPath() + "' --version 2>/dev/null | '" + gnuGrepPath() + "' -q GNU").c_str()) == 0;
    return have;
}

Outcome runGrepScript(const std::string& script, const std::string& directory, const std::string* gnuOptions)
{
    // `grep` is a program first on PATH, so that other programs (timeout,
    // xargs) run it too.
    TempDirectory bin;
    const std::string program = gnuOptions != nullptr ? gnuGrepPath() : toolPath();
    // The options go into the wrapper unquoted, so the shell splits "-P -o" into two arguments.
    const std::string arguments = gnuOptions != nullptr ? *gnuOptions : "grep";
    // A cross build's tool runs under its emulator; GNU grep is the host's.
    std::string emulator;
    if (gnuOptions == nullptr) {
        for (const std::string& word : targetEmulator()) {
            emulator += "'" + word + "' ";
        }
    }
    // The program is named by its path, since a bare `grep` would find this wrapper again. With
    // exec, its exit status reaches the script directly, and "$@" keeps arguments with spaces
    // whole.
    const std::string wrapper = bin.write(
        "grep", "#!/bin/sh\nexec " + emulator + "'" + program + "' " + arguments + " \"$@\"\n");
    chmod(wrapper.c_str(), 0755);
    RunOptions options;
    options.env = {{"PATH", bin.path() + ":" + getenv("PATH")}};
    options.directory = directory;
    Outcome run = runProgram("/bin/sh", {"-c", script}, options);
    // Both name themselves "grep" in messages.
    replaceAll(run.err, gnuOptions != nullptr ? program : "qxi18n grep: ", gnuOptions != nullptr ? "grep" : "grep: ");
    return run;
}

void checkGrepScripts(const std::vector<GrepScriptCase>& cases, const std::string& directory)
{
    for (const GrepScriptCase& c : cases) {
        const Outcome ours = runGrepScript(c.script, directory);
        EXPECT_EQ(ours.status, c.status) << c.script << "\nstderr: " << ours.err;
        EXPECT_EQ(ours.out, c.out) << c.script;
        EXPECT_EQ(ours.err, c.err) << c.script;
        // This also ensures that gnuGrepPath() is not empty when runGrepScript builds the GNU
        // wrapper.
        if (!haveGnuGrep()) {
            continue;
        }
        const Outcome gnu = runGrepScript(c.script, directory, &c.gnu);
        const std::string what = "GNU grep " + c.gnu + ": " + c.script;
        EXPECT_EQ(gnu.status, c.status) << what << "\nstderr: " << gnu.err;
        EXPECT_EQ(gnu.out, c.out) << what;
        if (c.sameMessages) {
            EXPECT_EQ(gnu.err, c.err) << what;
        } else {
            EXPECT_EQ(gnu.err.empty(), c.err.empty()) << what << "\nstderr: " << gnu.err;
        }
    }
}

}  // namespace qx::test
