// The per-thread collator of ICU's default locale.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <strings.h>

icu::Collator* qx::GetCollator()
{
    icu::Collator* collator = qx::threadObject<icu::Collator>(
        qx::gbTlsCollator,
        []() -> icu::Collator* {
            // The POSIX locales have no collation of their own worth using: C and
            // en_US_POSIX (ICU's name for C) collate as US English.
            const char* name = icu::Locale::getDefault().getName();
            UErrorCode status = U_ZERO_ERROR;
            icu::Collator* made = strcasecmp(name, "C") == 0 || strcasecmp(name, "en_US_POSIX") == 0
                                      ? icu::Collator::createInstance(icu::Locale::getUS(), status)
                                      : icu::Collator::createInstance(status);
            if (U_FAILURE(status)) {
                delete made;
                return nullptr;
            }
            return made;
        },
        [](icu::Collator* unstored) { delete unstored; });
    qx::tThreadCollator = collator != nullptr && qx::gbTlsCollator.get() == collator ? collator : nullptr;
    return collator;
}

extern "C" void TlsCollatorCleanUpFunc(void* value)
{
    if (qx::tThreadCollator == value) {
        qx::tThreadCollator = nullptr;
    }
    delete static_cast<icu::Collator*>(value);
}
