// Locale names to ICU locales, canonicalised once per thread and name.
#include "frame/AllocationWatch.h"
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <unicode/locid.h>

#include <optional>
#include <utility>

namespace {

using LocaleCache = qx::ThreadMapCache<icu::Locale, qx::releaseNothing<icu::Locale>>;

// createCanonical's locale for `name`. ICU answers a name it cannot read with
// a bogus locale, and it also gives a bogus locale when an allocation fails
// inside it. A bogus locale counts as ICU's answer only when a second attempt
// gives it again and neither attempt ran out of memory; `resolved` is false
// otherwise.
icu::Locale canonicalLocale(const char* name, bool& resolved)
{
    resolved = false;
    icu::Locale locale;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const qx::AllocationWatch watch;
        locale = icu::Locale::createCanonical(name);
        if (!locale.isBogus()) {
            resolved = true;
            break;
        }
        if (watch.failed()) {
            break;
        }
        resolved = attempt == 1;
    }
    return locale;
}

}  // namespace

icu::Locale qx::threadLocale(const char* name, bool& resolved)
{
    if (name == nullptr || *name == '\0') {
        icu::Locale fallback;
        resolved = !fallback.isBogus() || icu::Locale::getDefault().isBogus();
        return fallback;
    }
    // The canonical form is cached as ICU gives it, bogus or not: the services
    // that receive it decide what a bogus locale means. A locale made without
    // enough memory is handed back uncached, as is one whose name could not be
    // copied for its key.
    std::optional<icu::Locale> made;
    bool madeResolved = false;
    const icu::Locale* cached = LocaleCache::findOrCreate(qx::gTlsLocaleData, name, [&](icu::Locale& locale) {
        made.emplace(canonicalLocale(name, madeResolved));
        if (!madeResolved) {
            return false;
        }
        locale = *made;
        return locale.isBogus() == made->isBogus();
    });
    if (cached != nullptr) {
        icu::Locale copy(*cached);
        resolved = copy.isBogus() == cached->isBogus();
        return copy;
    }
    if (made) {
        resolved = madeResolved;
        return std::move(*made);
    }
    resolved = false;
    icu::Locale none;
    none.setToBogus();
    return none;
}

icu::Locale GetICULocale(const char* name)
{
    bool resolved = false;
    return qx::threadLocale(name, resolved);
}

extern "C" void FreeThreadLocalLocaleMapData(void* value)
{
    LocaleCache::destroy(value);
}
