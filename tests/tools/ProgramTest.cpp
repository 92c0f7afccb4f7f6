// The program as a whole: help and version, the help's examples, the manual
// page, the installed tool, GNU option style, write errors.
#include "Help.h"
#include "HelpLayout.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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
            // A long label has its text on the next line.
            const std::string label = "  " + optionLabel(*option);
            EXPECT_TRUE(own.out.find(label + " ") != std::string::npos ||
                        own.out.find(label + "\n") != std::string::npos)
                << name << " " << option->text;
        }
        EXPECT_NE(own.out.find("      --help "), std::string::npos) << name;
        EXPECT_NE(own.out.find("      --version "), std::string::npos) << name;
        if (help->differences != nullptr) {
            EXPECT_NE(own.out.find("\ndifferences from " + std::string(help->standard) + ":\n  - "), std::string::npos)
                << name;
        }
        EXPECT_EQ(runTool({"help", name}).out, own.out) << name;
        // --version, as GNU tools take it, and its abbreviation.
        EXPECT_EQ(runTool({name, "--version"}).out, runTool({"--version"}).out) << name;
        EXPECT_EQ(runTool({name, "--vers"}).status, 0) << name;
    }
    const std::string unknown = "Try 'qxi18n --help' for the list of commands.\n";
    const std::string more = "Try 'qxi18n --help' for more information.\n";
    checkCases({
        {{}, "", 2, "", "qxi18n: missing COMMAND\n" + more},
        {{"frobnicate"}, "", 2, "", "qxi18n: unknown command 'frobnicate'\n" + unknown},
        {{"help", "frobnicate"}, "", 2, "", "qxi18n: unknown command 'frobnicate'\n" + unknown},
        {{"help", "grep", "sort"}, "", 2, "", "qxi18n: help takes one COMMAND\n" + more},
        // Options before the COMMAND are qxi18n's own, read as getopt_long reads them.
        {{"--bogus"}, "", 2, "", "qxi18n: unrecognized option '--bogus'\n" + more},
        {{"-x", "grep"}, "", 2, "", "qxi18n: invalid option -- 'x'\n" + more},
        {{"--version=1"}, "", 2, "", "qxi18n: option '--version' doesn't allow an argument\n" + more},
        {{"--", "frobnicate"}, "", 2, "", "qxi18n: unknown command 'frobnicate'\n" + unknown},
        {{"grep", "-j", "x"},
         "",
         2,
         "",
         "qxi18n grep: invalid option -- 'j'\nTry 'qxi18n grep --help' for more information.\n"},
    });
    EXPECT_EQ(runTool({"--vers"}).out, runTool({"--version"}).out);
    EXPECT_EQ(runTool({"-h"}).out, all.out);
    EXPECT_EQ(runTool({"help"}).out, all.out);
}

// upper and lower each show their own language rule.
TEST(Program, EachCommandsHelpIsItsOwn)
{
    const RunOptions wide = qx::test::withEnv({{"COLUMNS", "200"}});
    EXPECT_NE(runTool({"upper", "--help"}, wide).out.find("i becomes \xC4\xB0"), std::string::npos);
    const std::string lower = runTool({"lower", "--help"}, wide).out;
    EXPECT_NE(lower.find("I becomes \xC4\xB1"), std::string::npos) << lower;
    EXPECT_EQ(lower.find("\xC4\xB0"), std::string::npos) << lower;
}

// Every line of every help, examples and usage included, fits one column
// less than the terminal, so that none reaches its last column; no line ends
// in a space. Only a word wider than a narrow terminal (a quoted text of an
// example) may stand out.
TEST(Program, HelpIsWrappedToOneColumnLessThanTheTerminal)
{
    std::vector<std::vector<std::string>> helps = {{"--help"}};
    for (const CommandHelp* help : commandHelps()) {
        helps.push_back({help->name, "--help"});
    }
    for (const size_t width : {80u, 60u, 50u, 132u}) {
        for (const std::vector<std::string>& args : helps) {
            const Outcome run = runTool(args, qx::test::withEnv({{"COLUMNS", std::to_string(width)}}));
            ASSERT_EQ(run.status, 0);
            std::istringstream lines(run.out);
            std::string line;
            while (std::getline(lines, line)) {
                const bool oneWord = line.find_first_not_of(' ') != std::string::npos &&
                                     line.find(' ', line.find_first_not_of(' ')) == line.rfind(" \\");
                EXPECT_TRUE(characterCount(line) < width || (width < 80 && oneWord))
                    << args[0] << " at " << width << ": " << line;
                EXPECT_TRUE(line.empty() || line.back() != ' ') << args[0] << " at " << width << ": '" << line << "'";
            }
        }
    }
    // Without COLUMNS, and not on a terminal: 80 columns.
    const Outcome plain = runTool({"--help"}, qx::test::withEnv({{"COLUMNS", ""}}));
    EXPECT_EQ(plain.out, runTool({"--help"}, qx::test::withEnv({{"COLUMNS", "80"}})).out);
}

TEST(Program, VersionNamesTheLibraryAndIcu)
{
    const Outcome run = runTool({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("qxi18n (Quendrel version ", 0), 0u) << run.out;
    // This accepts major versions 70 to 79 and leaves the rest of the number open.
    EXPECT_NE(run.out.find("\nICU 7"), std::string::npos) << run.out;
}

// The sessions of an example text: each "$ " command with the lines it must
// print; "# " lines say what the next one does.
std::vector<std::pair<std::string, std::string>> sessions(const char* example)
{
    std::vector<std::pair<std::string, std::string>> result;
    for (const std::string& line : splitLines(example)) {
        if (line.rfind("$ ", 0) == 0) {
            result.emplace_back(line.substr(2), "");
        } else if (line.rfind("# ", 0) != 0 && !result.empty()) {
            result.back().second += line + "\n";
        }
    }
    return result;
}

// Every example of the help and of the manual page is run in a shell, with
// the tool on PATH, and must print what the help shows.
TEST(Program, TheHelpExamplesAreTrue)
{
    const std::string path = qx::test::toolSearchPath();
    std::vector<std::pair<std::string, const char*>> examples{{"qxi18n", programHelp().examples}};
    for (const CommandHelp* help : commandHelps()) {
        examples.emplace_back(help->name, help->example);
    }
    for (const auto& [name, example] : examples) {
        TempDirectory dir;
        const auto all = sessions(example);
        EXPECT_FALSE(all.empty()) << name;
        for (const auto& [shell, output] : all) {
            RunOptions options;
            options.env = {{"PATH", path}};
            options.directory = dir.path();
            const Outcome run = runProgram("/bin/sh", {"-c", shell}, options);
            EXPECT_EQ(run.out, output) << name << ": " << shell << "\n" << run.err;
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
    for (const char* section :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS", "EXIT STATUS", "ENVIRONMENT", "EXAMPLES"}) {
        EXPECT_NE(man.out.find("\n" + std::string(section) + "\n"), std::string::npos) << section << man.out;
    }
    EXPECT_NE(man.out.find("QX_ADMIN_LOCALE"), std::string::npos);
    EXPECT_NE(man.out.find("\n       --version\n"), std::string::npos) << man.out;
    EXPECT_NE(man.out.find("Differences from iconv:"), std::string::npos);
    EXPECT_NE(man.out.find("Differences from sort:"), std::string::npos);
    // The completion goes where bash-completion looks for it.
    EXPECT_TRUE(qx::test::haveProgram("test") &&
                runProgram("/bin/sh", {"-c", "test -s " + prefix.path() + "/share/bash-completion/completions/qxi18n"})
                        .status == 0);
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
        {"upper", "abc"}, {"printf", "x"}, {"grep", "a"}, {"convert", "-t", "UTF-16"}, {"count"}, {"sort"}, {"ls", "/"},
        {"--help"},       {"escape"},      {"info"},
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

#ifndef QX_TOOL_SANITIZED
// Memory that runs out ends the command as GNU tools end: one message and
// status 2, not an abort, and a replacing output file leaves its target as it
// was. Sort holds its whole input, so 64 MiB under a 146 MiB address-space
// limit runs out, where a small input under the same limit is sorted.
TEST(Program, RunningOutOfMemoryGivesStatusTwo)
{
    if (!qx::test::targetEmulator().empty()) {
        GTEST_SKIP() << "the emulator's own address space counts against the limit";
    }
    TempDirectory dir;
    dir.write("small", "b\na\n");
    dir.write("kept", "kept\n");
    {
        std::ofstream big(dir.path() + "/big");
        const std::string chunk(1 << 20, 'a');
        for (int i = 0; i < 64; ++i) {
            big << chunk;
        }
    }
    const std::string limit = "ulimit -v 150000; ";
    const Outcome small = qx::test::runShell(limit + "qxi18n sort small", dir.path());
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(small.out, "a\nb\n");
    for (const char* command : {"qxi18n sort big > /dev/null", "qxi18n sort -o kept big"}) {
        const Outcome run = qx::test::runShell(limit + command, dir.path());
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_EQ(run.err, "qxi18n sort: memory exhausted\n") << command;
        EXPECT_EQ(dir.read("kept"), "kept\n") << command;
        EXPECT_EQ(qx::test::runShell("ls -A | grep -c qxi18n", dir.path()).out, "0\n") << command;
    }
}
#endif

}  // namespace

#ifdef QX_TOOL_MANPAGE
namespace {

// The page's date is the source's: a date in the title line, the same each
// time the page is written.
TEST(Program, ManualPageIsDatedAndReproducible)
{
    TempDirectory dir;
    std::ifstream page(QX_TOOL_MANPAGE);
    std::string title;
    std::getline(page, title);
    const std::string lead = ".TH QXI18N 1 ";
    ASSERT_EQ(title.rfind(lead, 0), 0u) << title;
    const std::string date = title.substr(lead.size(), 10);
    EXPECT_TRUE(date.size() == 10 && date[4] == '-' && date[7] == '-' &&
                date.find_first_not_of("0123456789-") == std::string::npos)
        << title;
    for (const char* copy : {"one.1", "two.1"}) {
        EXPECT_EQ(runProgram(QX_MANPAGE_PROGRAM, {"1.2.0000.0003", "2026-05-04", dir.path() + "/" + copy}).status, 0);
    }
    EXPECT_EQ(dir.read("one.1"), dir.read("two.1"));
    EXPECT_EQ(dir.read("one.1").rfind(".TH QXI18N 1 2026-05-04 \"qxi18n 1.2.0000.0003\"", 0), 0u);
}

// The completion, sourced in bash with bash-completion, completes commands,
// options, the words of option arguments and operands.
TEST(Program, BashCompletionOffersCommandsOptionsAndArguments)
{
    const char* library = "/usr/share/bash-completion/bash_completion";
    ASSERT_EQ(runProgram("/bin/sh", {"-c", std::string("test -r ") + library}).status, 0)
        << "bash-completion (Debian package bash-completion) is needed";
    TempDirectory dir;
    dir.write("file1", "");
    runProgram("/bin/mkdir", {dir.path() + "/folder"});
    // Completes each line as bash would at its end, and prints the line and
    // its sorted candidates.
    const std::string script = std::string(". ") + library + "\n. " + QX_TOOL_COMPLETION + "\n" + R"BASH(
complete_line() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<< "$COMP_LINE"
    [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _qxi18n qxi18n "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2> /dev/null
    echo "$COMP_LINE|$(printf '%s
' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '
' ' ')"
}
while IFS= read -r line; do complete_line "$line"; done
)BASH";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"qxi18n con", "convert "},
        {"qxi18n -", "--help --version "},
        {"qxi18n help gr", "grep "},
        {"qxi18n sort --ig", "--ignore-case --ignore-nonprinting "},
        {"qxi18n sort --lo", "--locale= "},
        {"qxi18n grep --color=al", "always "},
        {"qxi18n wildcard -m ", "ampersand both question "},
        {"qxi18n convert -t UTF-16L", "UTF-16LE UTF-16LE,version=1 "},
        {"qxi18n format --locale de ", "date datetime interval number time "},
        {"qxi18n grep f", " "},
        {"qxi18n grep -i x f", "file1 folder "},
        {"qxi18n ls f", "folder "},
        {"qxi18n convert -o f", "file1 folder "},
    };
    std::string input;
    std::string expected;
    for (const auto& [line, candidates] : cases) {
        input += line + "\n";
        expected += line + "|" + candidates + "\n";
    }
    RunOptions options;
    options.input = input;
    options.directory = dir.path();
    options.env = {{"PATH", qx::test::toolSearchPath()}};
    const Outcome run = runProgram("/bin/bash", {"-c", script}, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected) << run.err;
    // Every command is offered after "qxi18n ".
    options.input = "qxi18n \n";
    std::string all = runProgram("/bin/bash", {"-c", script}, options).out;
    all.replace(all.find('|'), 1, " ");
    for (const CommandHelp* help : commandHelps()) {
        EXPECT_NE(all.find(" " + std::string(help->name) + " "), std::string::npos) << help->name << ": " << all;
    }
}

}  // namespace
#endif
