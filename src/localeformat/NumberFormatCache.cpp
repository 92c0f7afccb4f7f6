// The per-thread cache of number formatters, by locale name.
#include "frame/AllocationWatch.h"
#include "frame/LastNameMemo.h"
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"
#include "localeformat/FormatterCaches.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

namespace {
using NumberFormatCache = qx::ThreadMapCache<icu::NumberFormat*, qx::deleteValue<icu::NumberFormat*>>;

// The thread's last formatter and its locale name; the map keeps every
// formatter until the thread-exit clean-up, which forgets the memo first.
thread_local qx::LastNameMemo<icu::NumberFormat*> tLast = {{}, nullptr};
}  // namespace

void qx::settleFormatter(const icu::NumberFormat& format)
{
    // A fraction takes ICU's general route, which the compiled formatter serves.
    for (int use = 0; use < 3; ++use) {
        icu::UnicodeString text;
        format.format(0.5 + use, text);
    }
}

icu::NumberFormat* qx::threadNumberFormat(const char* locale)
{
    const char* name = locale != nullptr ? locale : "";
    qx::LastNameMemo<icu::NumberFormat*>* memo = &tLast;
    // Through an opaque register the thread-local address is taken once, not
    // again for every byte compared.
    __asm__("" : "+r"(memo));
    if (icu::NumberFormat* format = memo->find(name)) {
        return format;
    }
    icu::NumberFormat** cached = NumberFormatCache::findOrCreate(
        qx::gTlsNumFormatData, name, [name](icu::NumberFormat*& format) {
            // A name ICU reads as a bogus locale (an overlong language, say) gets
            // ICU's own answer, root's rules; a locale that memory ran short for
            // gets no formatter, so none is cached for the wrong locale.
            bool resolved = false;
            const icu::Locale icuLocale = qx::threadLocale(name, resolved);
            if (!resolved) {
                return false;
            }
            UErrorCode status = U_ZERO_ERROR;
            const qx::AllocationWatch watch;
            format = icu::NumberFormat::createInstance(icuLocale, status);
            if (format != nullptr && U_SUCCESS(status)) {
                qx::settleFormatter(*format);
            }
            if (U_FAILURE(status) || watch.failed()) {
                delete format;
                format = nullptr;
            }
            return format != nullptr;
        });
    if (cached == nullptr) {
        return nullptr;
    }
    memo->remember(name, *cached);
    return *cached;
}

icu::NumberFormat* GetNumberFormatter(const char* locale)
{
    return qx::threadNumberFormat(locale);
}

extern "C" void FreeThreadLocalNumFormatMapData(void* value)
{
    tLast.forget();
    NumberFormatCache::destroy(value);
}

namespace {
const qx::ThreadExitRegistration kNumberFormatCleanUp(qx::UpperCacheKey::NumFormat, FreeThreadLocalNumFormatMapData);
}  // namespace
