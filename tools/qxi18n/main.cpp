// qxi18n: command-line access to the library's conversions, formatting and
// operating-system helpers.
#include "Command.h"

#include <cstdio>
#include <cstring>

namespace {

void printHelp(FILE* out)
{
    fprintf(out, "usage: qxi18n COMMAND [ARGUMENTS...]\n\ncommands:\n");
    for (const QxCommand& command : qxCommands()) {
        fprintf(out, "  %s %s\n      %s\n", command.name, command.usage, command.summary);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        printHelp(stderr);
        return 2;
    }
    if (strcmp(argv[1], "help") == 0 || strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
        printHelp(stdout);
        return 0;
    }
    for (const QxCommand& command : qxCommands()) {
        if (strcmp(argv[1], command.name) == 0) {
            return command.run(argc - 1, argv + 1);
        }
    }
    fprintf(stderr, "qxi18n: unknown command '%s'\n", argv[1]);
    printHelp(stderr);
    return 2;
}
