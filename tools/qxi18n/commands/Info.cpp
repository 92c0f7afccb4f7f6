// qxi18n info: the library's version banner and locale defaults.
#include "Command.h"

#include <qxi18n/frame.h>

#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/uversion.h>

#include <cstdio>

namespace {

int runInfo(int argc, char** argv);

const QxCommand kInfo = {"info", "", "print the version banner and the locale defaults", runInfo};
const QxCommandRegistration registration(kInfo);

int runInfo(int argc, char**)
{
    if (argc != 1) {
        return qxUsageError(kInfo);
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
    return 0;
}

}  // namespace
