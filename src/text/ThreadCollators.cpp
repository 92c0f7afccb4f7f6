// The calling thread's collators: the frame's collator and the primary-strength
// clone under a key of this subsystem.
#include "text/ThreadCollators.h"

#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

namespace {

void deletePrimaryCollator(void* value)
{
    delete static_cast<icu::Collator*>(value);
}

}  // namespace

icu::Collator* qx::threadCollator()
{
    if (auto* collator = static_cast<icu::Collator*>(gbTlsCollator.get())) {
        return collator;
    }
    return GetCollator();
}

const CpaTls& qx::primaryCollatorKey()
{
    // Made on first use so that loading the library creates no key beyond the
    // frame's; the key lives until unload.
    static const CpaTls key(deletePrimaryCollator);
    return key;
}

icu::Collator* qx::threadPrimaryCollator()
{
    return qx::threadObject<icu::Collator>(primaryCollatorKey(), []() -> icu::Collator* {
        const icu::Collator* first = threadCollator();
        if (first == nullptr) {
            return nullptr;
        }
        icu::Collator* primary = first->clone();
        if (primary == nullptr) {
            return nullptr;
        }
        UErrorCode status = U_ZERO_ERROR;
        primary->setAttribute(UCOL_STRENGTH, UCOL_PRIMARY, status);
        if (U_FAILURE(status)) {
            delete primary;
            return nullptr;
        }
        return primary;
    });
}
