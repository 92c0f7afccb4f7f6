// qxi18n wildcard: the regular expression a wildcard translates to.
#include "Command.h"

#include <qxi18n/pattern.h>

#include <cstring>

namespace qx::tool {
namespace {

int runWildcard(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    // Holds when no -m is given. A repeated -m overwrites it, so "-m ampersand -m both" ends as
    // both.
    CQxWildcard2RegExp::QxSingleCharWild mode = CQxWildcard2RegExp::QX_WILD_QUESTION;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'm': {
            const char* value = options.value();
            if (strcmp(value, "question") == 0) {
                mode = CQxWildcard2RegExp::QX_WILD_QUESTION;
            } else if (strcmp(value, "ampersand") == 0) {
                mode = CQxWildcard2RegExp::QX_WILD_AMPERSAND;
            } else if (strcmp(value, "both") == 0) {
                mode = CQxWildcard2RegExp::QX_WILD_BOTH;
            } else {
                // An unknown mode ends the command here, before any expression is written.
                return options.usage("unknown mode '%s' (question, ampersand or both)", value);
            }
            break;
        }
        }
    }
    // The loop ends on any negative value; kStop is the one whose exit status has already been
    // settled by the option parser.
    if (option == Options::kStop) {
        return options.status();
    }
    if (options.operands().empty()) {
        return options.usage("missing WILDCARD");
    }
    // Runs after all options are read, so one mode applies to every operand; each gives one line,
    // in operand order.
    for (const char* wildcard : options.operands()) {
        write(CQxWildcard2RegExp(wildcard, mode).str() + "\n");
    }
    return kSuccess;
}

const CommandRegistration registration(kWildcardHelp, runWildcard);

}  // namespace
}  // namespace qx::tool
