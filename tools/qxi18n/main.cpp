// qxi18n: command-line access to the library's conversions, comparisons,
// pattern matching, formatting and operating-system helpers.
#include "Command.h"
#include "HelpPrint.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <getopt.h>

using namespace qx::tool;

namespace {

int usageError(const char* message)
{
    fprintf(stderr, "qxi18n: %s\nTry 'qxi18n --help' for more information.\n", message);
    return kTrouble;
}

int unknownCommand(const char* name)
{
    fprintf(stderr, "qxi18n: unknown command '%s'\nTry 'qxi18n --help' for the list of commands.\n", name);
    return kTrouble;
}

int help(int argc, char** argv)
{
    if (argc == 1) {
        printProgramHelp();
        return kSuccess;
    }
    if (argc != 2) {
        return usageError("help takes one COMMAND");
    }
    const Command* command = findCommand(argv[1]);
    if (command == nullptr) {
        return unknownCommand(argv[1]);
    }
    printCommandHelp(command->help);
    return kSuccess;
}

enum ProgramOption { kProgramHelp = 'h', kProgramVersion = 256 };

// The options before the COMMAND, read as getopt_long reads them (so that
// --vers is --version and getopt's messages name the option); -1 when a
// COMMAND comes, else the exit status after the option's work.
int programOptions(int argc, char** argv, int& next)
{
    static char programName[] = "qxi18n";
    std::vector<char*> arguments(argv, argv + argc);
    arguments[0] = programName;
    arguments.push_back(nullptr);
    static const option kLongOptions[] = {
        {"help", no_argument, nullptr, kProgramHelp}, {"version", no_argument, nullptr, kProgramVersion}, {}};
    optind = 0;
    opterr = 1;
    const int id = getopt_long(argc, arguments.data(), "+h", kLongOptions, nullptr);
    next = optind;
    switch (id) {
    case -1:
        return -1;
    case kProgramHelp:
        printProgramHelp();
        return kSuccess;
    case kProgramVersion:
        printVersion();
        return kSuccess;
    default:
        fputs("Try 'qxi18n --help' for more information.\n", stderr);
        return kTrouble;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    prepareOutput();
    int next = 1;
    int status = programOptions(argc, argv, next);
    if (status >= 0) {
        return finishOutput(status);
    }
    if (next >= argc) {
        return usageError("missing COMMAND");
    }
    const char* name = argv[next];
    if (strcmp(name, "help") == 0) {
        status = help(argc - next, argv + next);
    } else {
        const Command* command = findCommand(name);
        if (command == nullptr) {
            return unknownCommand(name);
        }
        setCommandName(name);
        try {
            status = command->run(command->help, argc - next, argv + next);
        } catch (const std::bad_alloc&) {
            // A container grown past what the system gives, or a failed
            // realloc reported as bad_alloc.
            memoryExhausted();
        }
    }
    return finishOutput(status);
}
