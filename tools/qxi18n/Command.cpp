/*
 * Keeps the table of commands that registrations fill as they are constructed, and writes error
 * messages headed by the name last given to setCommandName.
 */
#include "Command.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qx::tool {

namespace {

std::vector<Command>& registry()
{
    // Built on first use, so a registration in another file can run before this file's own statics
    // would be initialized.
    static std::vector<Command> commands;
    return commands;
}

std::string& currentName()
{
    static std::string name;
    return name;
}

}  // namespace

CommandRegistration::CommandRegistration(const CommandHelp& help, RunFunction run)
{
    registry().push_back({help, run});
}

const Command* findCommand(const char* name)
{
    for (const Command& command : registry()) {
        if (strcmp(command.help.name, name) == 0) {
            return &command;
        }
    }
    return nullptr;
}

const char* commandName()
{
    return currentName().c_str();
}

void setCommandName(const char* name)
{
    currentName() = name;
}

void verror(const char* format, va_list arguments)
{
    // Whatever standard output still buffers goes out first, so the message follows it when both
    // streams reach the same terminal or file.
    fflush(stdout);
    if (currentName().empty()) {
        fputs("qxi18n: ", stderr);
    } else {
        fprintf(stderr, "qxi18n %s: ", currentName().c_str());
    }
    vfprintf(stderr, format, arguments);
    fputc('\n', stderr);
}

void error(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    verror(format, arguments);
    va_end(arguments);
}

const char* errorText(int number)
{
    return strerror(number);
}

}  // namespace qx::tool
