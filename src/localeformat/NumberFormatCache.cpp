// The per-thread cache of number formatters, by locale name.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"
#include "localeformat/FormatterCaches.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>

namespace {
using NumberFormatCache = qx::ThreadMapCache<icu::NumberFormat*, qx::deleteValue<icu::NumberFormat*>>;
}

icu::NumberFormat* qx::threadNumberFormat(const char* locale)
{
    const char* name = locale != nullptr ? locale : "";
    icu::NumberFormat** cached = NumberFormatCache::findOrCreate(qx::gTlsNumFormatData, name, [name](icu::NumberFormat*& format) {
        // A bogus locale (an overlong or malformed name) is refused before ICU
        // sees it: its formatter would silently be root's.
        const icu::Locale resolved = GetICULocale(name);
        if (resolved.isBogus()) {
            return false;
        }
        UErrorCode status = U_ZERO_ERROR;
        format = icu::NumberFormat::createInstance(resolved, status);
        if (U_FAILURE(status)) {
            delete format;
            format = nullptr;
        }
        return format != nullptr;
    });
    return cached != nullptr ? *cached : nullptr;
}

icu::NumberFormat* GetNumberFormatter(const char* locale)
{
    return qx::threadNumberFormat(locale);
}

extern "C" void FreeThreadLocalNumFormatMapData(void* value)
{
    NumberFormatCache::destroy(value);
}
