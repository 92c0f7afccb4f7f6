// The calling thread's collators: the frame's collator and the primary-strength
// clone, owned by a key of this subsystem whose clean-up deletes it at thread
// exit.
#include "text/ThreadCollators.h"

#include "frame/QxI18n.h"

namespace {

// The thread's primary-strength collator as the key holds it, read without the
// cost of pthread_getspecific on every caseless comparison. Set only together
// with the key's value and cleared by the key's clean-up, so it never outlives
// the collator.
thread_local icu::Collator* tPrimaryCollator = nullptr;

void deletePrimaryCollator(void* value)
{
    auto* collator = static_cast<icu::Collator*>(value);
    if (tPrimaryCollator == collator) {
        tPrimaryCollator = nullptr;
    }
    delete collator;
}

icu::Collator* makePrimaryCollator()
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
    return primary;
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
    if (tPrimaryCollator == nullptr) {
        tPrimaryCollator = makePrimaryCollator();
    }
    return tPrimaryCollator;
}
