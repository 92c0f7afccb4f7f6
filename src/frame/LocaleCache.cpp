// Locale names to ICU locales, canonicalised once per thread and name.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <unicode/locid.h>

namespace {
using LocaleCache = qx::ThreadMapCache<icu::Locale, qx::releaseNothing<icu::Locale>>;
}

icu::Locale GetICULocale(const char* name)
{
    if (name == nullptr || *name == '\0') {
        return icu::Locale();
    }
    // The canonical form is cached as ICU gives it, bogus or not: the services
    // that receive it decide what a bogus locale means.
    const icu::Locale* cached = LocaleCache::findOrCreate(qx::gTlsLocaleData, name, [name](icu::Locale& locale) {
        locale = icu::Locale::createCanonical(name);
        return true;
    });
    return cached != nullptr ? *cached : icu::Locale();
}

extern "C" void FreeThreadLocalLocaleMapData(void* value)
{
    LocaleCache::destroy(value);
}
