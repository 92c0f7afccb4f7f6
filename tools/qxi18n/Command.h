// The commands of the qxi18n tool. Each command file defines one static
// QxCommandRegistration; main() dispatches on the first argument.
#pragma once

#include <vector>

struct QxCommand {
    const char* name;
    const char* usage;    // arguments, shown after the name
    const char* summary;  // one line
    // argv[0] is the command name. Returns the exit status: 0 success,
    // 1 a negative answer, 2 bad usage or input.
    int (*run)(int argc, char** argv);
};

// The registered commands, sorted by name.
const std::vector<QxCommand>& qxCommands();

struct QxCommandRegistration {
    explicit QxCommandRegistration(const QxCommand& command);
};

// Prints "usage: qxi18n NAME USAGE" to standard error and returns 2.
int qxUsageError(const QxCommand& command);
