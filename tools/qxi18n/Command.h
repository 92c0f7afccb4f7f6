// What every command of the qxi18n tool shares: the command table, messages
// and exit statuses, with option parsing (Options.h) and the checked standard
// output (Output.h).
#pragma once

#include "Help.h"
#include "Options.h"
#include "Output.h"

#include <cstdarg>

namespace qx::tool {

// The exit statuses of every command.
constexpr int kSuccess = 0;
constexpr int kNegative = 1;  // no match, not equal, missing, a conversion stopped by its input
constexpr int kTrouble = 2;   // bad usage, unusable input, an I/O error

// Runs a command: argv[0] is its name; the result is the exit status.
using RunFunction = int (*)(const CommandHelp& help, int argc, char** argv);

struct Command {
    const CommandHelp& help;
    RunFunction run;
};

// A command file defines one static registration per command it implements:
// its help (which holds its name) and its run function.
struct CommandRegistration {
    CommandRegistration(const CommandHelp& help, RunFunction run);
};

// The command of that name, or null.
const Command* findCommand(const char* name);

// The running command's name, for messages ("grep"; "" before dispatch).
const char* commandName();
void setCommandName(const char* name);

// Writes "qxi18n COMMAND: " and the message, and a line end, to standard error.
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same from a va_list.
void verror(const char* format, va_list arguments);

// The message of an errno value, as strerror gives it.
const char* errorText(int number);

}  // namespace qx::tool
