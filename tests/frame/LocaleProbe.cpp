// Prints the library's load-time values and the locale of the thread's collator.
#include "frame/QxI18n.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstdio>

int main()
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Collator* collator = qx::GetCollator();
    printf("encoding: %s\n", QxGetDefaultEncoding());
    printf("admin: %s\n", QxGetAdminLocale());
    printf("icu: %s\n", icu::Locale::getDefault().getName());
    printf("collator: %s\n", collator != nullptr ? collator->getLocale(ULOC_VALID_LOCALE, status).getName() : "(none)");
    printf("ctype: %s\n", GetLocaleString());
    return 0;
}
