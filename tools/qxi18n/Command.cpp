#include "Command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::vector<QxCommand>& registry()
{
    static std::vector<QxCommand> commands;
    return commands;
}

}  // namespace

const std::vector<QxCommand>& qxCommands()
{
    return registry();
}

QxCommandRegistration::QxCommandRegistration(const QxCommand& command)
{
    auto& commands = registry();
    auto at = std::lower_bound(commands.begin(), commands.end(), command,
                               [](const QxCommand& a, const QxCommand& b) { return strcmp(a.name, b.name) < 0; });
    commands.insert(at, command);
}

int qxUsageError(const QxCommand& command)
{
    fprintf(stderr, "usage: qxi18n %s %s\n", command.name, command.usage);
    return 2;
}
