// The calling thread's collators: the frame's collator and the primary-strength
// clone, owned by a key of this subsystem whose clean-up deletes it at thread
// exit.
#include "text/ThreadCollators.h"

#include "frame/QxI18n.h"

thread_local icu::Collator* qx::tPrimaryCollator = nullptr;

namespace {

void deletePrimaryCollator(void* value)
{
    auto* collator = static_cast<icu::Collator*>(value);
    if (qx::tPrimaryCollator == collator) {
        qx::tPrimaryCollator = nullptr;
    }
    delete collator;
}

}  // namespace

icu::Collator* qx::threadCollator()
{
    if (auto* collator = static_cast<icu::Collator*>(qx::gbTlsCollator.get())) {
        return collator;
    }
    return qx::GetCollator();
}

const CpaTls& qx::primaryCollatorKey()
{
    // Made on first use so that loading the library creates no key beyond the
    // frame's; the key lives until unload.
    static const CpaTls key(deletePrimaryCollator);
    return key;
}

icu::Collator* qx::makePrimaryCollator()
{
    const icu::Collator* first = qx::threadCollator();
    if (first == nullptr) {
        return nullptr;
    }
    icu::Collator* primary = first->clone();
    if (primary == nullptr) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    primary->setAttribute(UCOL_STRENGTH, UCOL_PRIMARY, status);
    if (U_FAILURE(status) || qx::primaryCollatorKey().set(primary) != 0) {
        delete primary;
        return nullptr;
    }
    tPrimaryCollator = primary;
    return primary;
}

