// The calling thread's collators: the frame's collator and the primary-strength
// clone, owned by a key of this subsystem whose clean-up deletes it at thread
// exit.
#include "text/ThreadCollators.h"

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

qx::PrimaryCollatorKey::PrimaryCollatorKey()
    : m_key(), m_created(pthread_key_create(&m_key, deletePrimaryCollator) == 0)
{
}

qx::PrimaryCollatorKey::~PrimaryCollatorKey()
{
    if (m_created) {
        pthread_key_delete(m_key);
    }
}

const qx::PrimaryCollatorKey& qx::primaryCollatorKey()
{
    // Made on first use so that loading the library creates no key beyond the
    // frame's; the key lives until unload.
    static const PrimaryCollatorKey key;
    return key;
}

icu::Collator* qx::makePrimaryCollator()
{
    const icu::Collator* first = qx::threadCollator();
    if (first == nullptr || !qx::primaryCollatorKey().created()) {
        return nullptr;
    }
    icu::Collator* primary = first->clone();
    if (primary == nullptr) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    primary->setAttribute(UCOL_STRENGTH, UCOL_PRIMARY, status);
    if (U_FAILURE(status) || !qx::primaryCollatorKey().set(primary)) {
        delete primary;
        return nullptr;
    }
    tPrimaryCollator = primary;
    return primary;
}
