#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <strings.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qx::test {

namespace {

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
        if (c.errContains) {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << what << "\nstderr: " << run.err;
        } else {
            EXPECT_EQ(run.err, c.err) << what;
        }
    }
}

TempDirectory::TempDirectory()
{
    char pattern[] = "/tmp/qxi18n-tool-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_path = made != nullptr ? made : "/tmp";
}

TempDirectory::~TempDirectory()
{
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
        if (strcasecmp(arg.c_str(), "UCS-2") == 0) {
            arg = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "UCS-2LE" : "UCS-2BE";
        }
    }
    return args;
}

}  // namespace qx::test
