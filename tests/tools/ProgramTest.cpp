// The program as a whole: help and version, the help's examples, the manual
// page, the installed tool, GNU option style, write errors.
#include "Help.h"
#include "HelpLayout.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <sstream>

using qx::test::checkCases;
using qx::test::Outcome;
using qx::test::RunOptions;
using qx::test::runProgram;
using qx::test::runTool;
using qx::test::TempDirectory;
using namespace qx::tool;

namespace {

TEST(Program, HelpListsEveryCommandAndEachCommandHasItsOwn)
{
    const Outcome all = runTool({"--help"});
    EXPECT_EQ(all.status, 0);
    for (const char* section : {"usage: qxi18n COMMAND", "\ncommands:\n", "\nexit status:\n", "\nenvironment:\n",
                                "\n  QX_ADMIN_LOCALE ", "\n  KLOR_PS_ROOT "}) {
        EXPECT_NE(all.out.find(section), std::string::npos) << section;
    }
    for (const CommandHelp* help : commandHelps()) {
        const std::string name = help->name;
        EXPECT_NE(all.out.find("\n  " + name + " "), std::string::npos) << name;
        const Outcome own = runTool({name, "--help"});
        EXPECT_EQ(own.status, 0) << name;
        EXPECT_EQ(own.out.rfind("usage: qxi18n " + name, 0), 0u) << own.out;
        EXPECT_NE(own.out.find("\noptions:\n"), std::string::npos) << name;
        EXPECT_NE(own.out.find("\nexample:\n  $ "), std::string::npos) << name;
        for (const OptionHelp* option = help->options; option->id != 0; ++option) {
            EXPECT_NE(own.out.find("  " + optionLabel(*option) + " "), std::string::npos) << name << " " << option->text;
        }
        EXPECT_NE(own.out.find("      --help "), std::string::npos) << name;
        EXPECT_EQ(runTool({"help", name}).out, own.out) << name;
    }
    checkCases({
        {{}, "", 2, "", "qxi18n: missing COMMAND\nTry 'qxi18n --help' for more information.\n"},
        {{"frobnicate"}, "", 2, "", "qxi18n: unknown command 'frobnicate'\nTry 'qxi18n --help' for the list of commands.\n"},
        {{"help", "frobnicate"}, "", 2, "", "qxi18n: help: no such command\nTry 'qxi18n --help' for more information.\n"},
        {{"grep", "-Z", "x"}, "", 2, "",
         "qxi18n grep: invalid option -- 'Z'\nTry 'qxi18n grep --help' for more information.\n"},
    });
}

TEST(Program, HelpIsWrappedToTheTerminalWidth)
{
    for (const char* columns : {"80", "50"}) {
        const Outcome run = runTool({"grep", "--help"}, qx::test::withEnv({{"COLUMNS", columns}}));
        std::istringstream lines(run.out);
        std::string line;
        const size_t width = static_cast<size_t>(std::stoi(columns));
        while (std::getline(lines, line)) {
            if (line.rfind("  $ ", 0) == 0 || line.rfind("usage:", 0) == 0 || line.rfind("   or:", 0) == 0 ||
                line.find("\xC3") != std::string::npos) {
                continue;  // examples and usage lines are not wrapped; accents count as one column each
            }
            // A line may end in the space at which it was broken.
            EXPECT_LE(line.size(), width + 1) << line;
        }
    }
}

TEST(Program, VersionNamesTheLibraryAndIcu)
{
    const Outcome run = runTool({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("qxi18n (Quendrel version ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\nICU 7"), std::string::npos) << run.out;
}

// Every example of the help is run in a shell, with the tool on PATH, and
// must print what the help shows.
TEST(Program, TheHelpExamplesAreTrue)
{
    const std::string path = qx::test::toolSearchPath();
    for (const CommandHelp* help : commandHelps()) {
        TempDirectory dir;
        std::string command;
        std::string expected;
        std::vector<std::pair<std::string, std::string>> sessions;
        for (const std::string& line : splitLines(help->example)) {
            if (line.rfind("$ ", 0) == 0) {
                if (!command.empty()) {
                    sessions.emplace_back(command, expected);
                }
                command = line.substr(2);
                expected.clear();
            } else {
                expected += line + "\n";
            }
        }
        sessions.emplace_back(command, expected);
        for (const auto& [shell, output] : sessions) {
            RunOptions options;
            options.env = {{"PATH", path}};
            options.directory = dir.path();
            const Outcome run = runProgram("/bin/sh", {"-c", shell}, options);
            EXPECT_EQ(run.out, output) << help->name << ": " << shell << "\n" << run.err;
        }
    }
}

// The tool installed into a fresh prefix starts from there, and its manual
// page renders a section for every command.
TEST(Program, InstalledToolRunsAndItsManualPageRenders)
{
    TempDirectory prefix;
    const Outcome install = runProgram(QX_CMAKE_COMMAND, {"--install", QX_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    RunOptions options;
    options.env = {{"LD_LIBRARY_PATH", ""}};
    const Outcome info = runProgram(prefix.path() + "/bin/qxi18n", {"info"}, options);
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("version: Quendrel version"), std::string::npos) << info.out;

    const std::string page = prefix.path() + "/share/man/man1/qxi18n.1";
    ASSERT_TRUE(qx::test::haveProgram("man")) << "man (Debian package man-db) is needed to render the page";
    options.env = {{"MANPAGER", "cat"}, {"PAGER", "cat"}, {"MANWIDTH", "100"}, {"LC_ALL", "C"}};
    const Outcome man = runProgram("/bin/sh", {"-c", "man -l " + page}, options);
    EXPECT_EQ(man.status, 0) << man.err;
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "EXIT STATUS", "ENVIRONMENT"}) {
        EXPECT_NE(man.out.find("\n" + std::string(section) + "\n"), std::string::npos) << section << man.out;
    }
    EXPECT_NE(man.out.find("QX_ADMIN_LOCALE"), std::string::npos);
    EXPECT_NE(man.out.find("KLOR_PS_ROOT"), std::string::npos);
    for (const CommandHelp* help : commandHelps()) {
        const std::string usage = "qxi18n " + std::string(help->name) + " " + splitLines(help->usage)[0];
        EXPECT_NE(man.out.find("\n   " + std::string(help->name) + "\n"), std::string::npos) << help->name;
        EXPECT_NE(man.out.find(usage), std::string::npos) << usage;
        for (const OptionHelp* option = help->options; option->id != 0; ++option) {
            if (option->longName != nullptr) {
                EXPECT_NE(man.out.find("--" + std::string(option->longName)), std::string::npos) << option->longName;
            }
        }
    }
}

TEST(Program, WriteErrorsGiveStatusTwo)
{
    const std::vector<std::vector<std::string>> commands = {
        {"upper", "abc"}, {"printf", "x"}, {"grep", "a"}, {"convert", "-t", "UTF-16"}, {"count"}, {"sort"},
        {"ls", "/"},      {"--help"},      {"escape"},     {"info"},
    };
    for (const std::vector<std::string>& args : commands) {
        RunOptions options;
        options.input = "a\n";
        options.outputPath = "/dev/full";
        const Outcome run = runTool(args, options);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find("write error: No space left on device"), std::string::npos) << args[0] << run.err;
    }
}

}  // namespace
