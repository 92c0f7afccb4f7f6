// qxi18n: command-line access to the library's conversions, comparisons,
// pattern matching, formatting and operating-system helpers.
#include "Command.h"

#include <qxi18n/frame.h>

#include <unicode/uversion.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace qx::tool;

namespace {

int usageError(const char* message)
{
    fprintf(stderr, "qxi18n: %s\nTry 'qxi18n --help' for more information.\n", message);
    return kTrouble;
}

int printVersion()
{
    UVersionInfo version;
    char versionText[U_MAX_VERSION_STRING_LENGTH];
    u_getVersion(version);
    u_versionToString(version, versionText);
    printf("qxi18n (%s)\nICU %s\n", getProductVersion(), versionText);
    return kSuccess;
}

int help(int argc, char** argv)
{
    if (argc == 2) {
        printProgramHelp();
        return kSuccess;
    }
    // argc counts the program name and "help", so 3 means one COMMAND. A larger count leaves
    // command null as well, and the message is then chosen by argc.
    const CommandHelp* command = argc == 3 ? findCommandHelp(argv[2]) : nullptr;
    if (command == nullptr) {
        return usageError(argc == 3 ? "help: no such command" : "help takes one COMMAND");
    }
    printCommandHelp(*command);
    return kSuccess;
}

}  // namespace

int main(int argc, char** argv)
{
    // Output to a file or a pipe goes in large blocks; a terminal keeps its lines.
    static char outputBuffer[1 << 16];
    // setvbuf has to come before the first output to stdout. The buffer is static because stdout
    // still uses it when it is flushed at exit, after main has returned.
    if (isatty(STDOUT_FILENO) == 0) {
        setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    }
    if (argc < 2) {
        return usageError("missing COMMAND");
    }
    const char* name = argv[1];
    int status = kSuccess;
    if (strcmp(name, "--help") == 0 || strcmp(name, "-h") == 0) {
        printProgramHelp();
    } else if (strcmp(name, "--version") == 0) {
        status = printVersion();
    } else if (strcmp(name, "help") == 0) {
        status = help(argc, argv);
    } else {
        const RunFunction run = findCommand(name);
        // Both lookups must succeed: handlers such as runWildcard dereference the result of
        // findCommandHelp without a check of their own.
        if (run == nullptr || findCommandHelp(name) == nullptr) {
            fprintf(stderr, "qxi18n: unknown command '%s'\nTry 'qxi18n --help' for the list of commands.\n", name);
            return kTrouble;
        }
        setCommandName(name);
        // The command's own name becomes its argv[0]: for "qxi18n upper abc", run gets argc 2 and
        // argv {"upper", "abc"}.
        status = run(argc - 1, argv + 1);
    }
    return finishOutput(status);
}
