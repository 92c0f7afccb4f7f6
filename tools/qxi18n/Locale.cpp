#include "Locale.h"

#include "Command.h"

#include <unicode/uloc.h>
#include <unicode/ures.h>

#include <strings.h>
#include <cstring>

namespace qx::tool {

bool checkLocale(const char* name)
{
    // C and POSIX, with a code set or modifier (C.UTF-8) too.
    const size_t language = strcspn(name, ".@");
    if ((language == 1 && strncasecmp(name, "C", 1) == 0) || (language == 5 && strncasecmp(name, "POSIX", 5) == 0)) {
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    char canonical[ULOC_FULLNAME_CAPACITY];
    char base[ULOC_FULLNAME_CAPACITY];
    uloc_canonicalize(name, canonical, sizeof canonical, &status);
    uloc_getBaseName(canonical, base, sizeof base, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || name[0] == '\0') {
        error("invalid locale '%s'", name);
        return false;
    }
    if (base[0] == '\0') {
        return true;  // root (und): ICU's language-neutral rules
    }
    // The locale data ICU opens for the name: the named locale, a more
    // general one (fallback), or, for a language it lacks, the default.
    UResourceBundle* bundle = ures_open(nullptr, base, &status);
    UErrorCode actualStatus = U_ZERO_ERROR;
    const char* actual = U_SUCCESS(status) ? ures_getLocaleByType(bundle, ULOC_ACTUAL_LOCALE, &actualStatus) : "";
    bool known = U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING && U_SUCCESS(actualStatus);
    if (known && status == U_USING_FALLBACK_WARNING) {
        if (strcmp(actual, "root") == 0) {
            known = false;
        } else {
            error("ICU has no locale '%s'; using '%s'", name, actual);
        }
    }
    ures_close(bundle);
    if (!known) {
        error("unknown locale '%s'", name);
    }
    return known;
}

bool useLocale(const char* name)
{
    if (!checkLocale(name)) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    char canonical[ULOC_FULLNAME_CAPACITY];
    uloc_canonicalize(name, canonical, sizeof canonical, &status);
    uloc_setDefault(canonical, &status);
    if (U_FAILURE(status)) {
        error("invalid locale '%s'", name);
        return false;
    }
    return true;
}

}  // namespace qx::tool
