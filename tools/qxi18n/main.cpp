// qxi18n: command-line access to the library's conversions, formatting and
// operating-system helpers.
#include "Command.h"

#include <qxi18n/os.h>
#include <qxi18n/output.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kOptionColumn = 26;
constexpr char kIndent[] = "  ";
constexpr char kGap[] = "  ";

// The terminal width: COLUMNS when it holds a usable number, else 80.
size_t terminalWidth()
{
    const char* columns = getenv("COLUMNS");
    if (columns != nullptr) {
        char* end = nullptr;
        const long value = strtol(columns, &end, 10);
        if (end != columns && *end == '\0' && value >= 40 && value <= 1000) {
            return static_cast<size_t>(value);
        }
    }
    return 80;
}

// One entry per command: "NAME USAGE" in the option column, the summary
// wrapped to the terminal width beside it.
void printEntries(const QxCommand* only)
{
    const size_t width = terminalWidth() - kOptionColumn - strlen(kIndent) - strlen(kGap);
    CQxCommandLineHelpPrinter printer(-kOptionColumn, 1, kIndent, kGap);
    for (const QxCommand& command : qxCommands()) {
        if (only != nullptr && only != &command) {
            continue;
        }
        std::string option = command.name;
        if (command.usage[0] != '\0') {
            option = option + " " + command.usage;
        }
        printer.formatOption(option.c_str(), command.summary, width, false);
    }
}

void printHelp()
{
    QxPrintBufferToConsole("usage: qxi18n COMMAND [ARGUMENTS...]", 2);
    QxPrintBufferToConsole("commands:", 1);
    printEntries(nullptr);
}

void printCommandHelp(const QxCommand& command)
{
    QxPrintBufferToConsole("usage: qxi18n ", 0);
    QxPrintBufferToConsole(command.name, 0);
    QxPrintBufferToConsole(" ", 0);
    QxPrintBufferToConsole(command.usage, 2);
    printEntries(&command);
}

int usageError()
{
    QxPrintBufferToError("usage: qxi18n COMMAND [ARGUMENTS...]; 'qxi18n --help' lists the commands", 1);
    return 2;
}

bool isHelp(const char* argument)
{
    return strcmp(argument, "help") == 0 || strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return usageError();
    }
    if (isHelp(argv[1])) {
        printHelp();
        return 0;
    }
    for (const QxCommand& command : qxCommands()) {
        if (strcmp(argv[1], command.name) == 0) {
            if (argc == 3 && strcmp(argv[2], "--help") == 0) {
                printCommandHelp(command);
                return 0;
            }
            return command.run(argc - 1, argv + 1);
        }
    }
    QxPrintBufferToError("qxi18n: unknown command '", 0);
    QxPrintBufferToError(argv[1], 0);
    QxPrintBufferToError("'", 1);
    return usageError();
}
