// qxi18n info: the library's version banner and locale defaults.
#include "Command.h"

#include <qxi18n/frame.h>

#include <unicode/uloc.h>
#include <unicode/uversion.h>

#include <cstdio>

namespace qx::tool {
namespace {

// Options are read first, then operands are refused, and only then is the report printed, so a bad
// command line yields none of it.
int runInfo(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    int option = 0;
    // The body is empty because no option sets anything here; the loop runs next() to its negative
    // end value, which tells kStop from a normal end.
    while ((option = options.next()) >= 0) {
    }
    if (option == Options::kStop) {
        return options.status();
    }
    if (!options.operands().empty()) {
        return options.usage("no operand expected");
    }
    UVersionInfo version;
    char versionText[U_MAX_VERSION_STRING_LENGTH];
    u_getVersion(version);
    u_versionToString(version, versionText);
    printf("version: %s\n", getProductVersion());
    printf("default encoding: %s\n", QxGetDefaultEncoding());
    printf("administrative locale: %s\n", QxGetAdminLocale());
    printf("ICU default locale: %s\n", uloc_getDefault());
    printf("ICU version: %s\n", versionText);
    return kSuccess;
}

const CommandRegistration registration(kInfoHelp, runInfo);

}  // namespace
}  // namespace qx::tool
