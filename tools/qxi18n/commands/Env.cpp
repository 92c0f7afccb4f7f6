// qxi18n env: environment variables as the library reads them.
#include "Command.h"

#include <qxi18n/os.h>

#include <cstring>

namespace qx::tool {
namespace {

int runEnv(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    int option = 0;
    while ((option = options.next()) >= 0) {
    }
    if (option == Options::kStop) {
        return options.status();
    }
    if (options.operands().empty()) {
        return options.usage("missing NAME");
    }
    int status = kSuccess;
    for (const char* name : options.operands()) {
        CQxGetEnv value(name);
        if (value.size() == 0) {
            error("%s: not set", name);
            status = kNegative;
            continue;
        }
        // A set but empty variable reads as size 1 and an empty text.
        write(value.c_str(), strlen(value.c_str()));
        write("\n", 1);
    }
    return status;
}

const CommandRegistration registration(kEnvHelp, runEnv);

}  // namespace
}  // namespace qx::tool
