// qxi18n: command-line access to the library's conversions, comparisons,
// pattern matching, formatting and operating-system helpers.
#include "Command.h"
#include "HelpPrint.h"

#include <qxi18n/frame.h>

#include <unicode/uversion.h>

#include <cstdio>
#include <cstring>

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
    const Command* command = argc == 3 ? findCommand(argv[2]) : nullptr;
    if (command == nullptr) {
        return usageError(argc == 3 ? "help: no such command" : "help takes one COMMAND");
    }
    printCommandHelp(command->help);
    return kSuccess;
}

}  // namespace

int main(int argc, char** argv)
{
    prepareOutput();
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
        const Command* command = findCommand(name);
        if (command == nullptr) {
            fprintf(stderr, "qxi18n: unknown command '%s'\nTry 'qxi18n --help' for the list of commands.\n", name);
            return kTrouble;
        }
        setCommandName(name);
        status = command->run(command->help, argc - 1, argv + 1);
    }
    return finishOutput(status);
}
