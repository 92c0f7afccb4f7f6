// The two collators a thread compares with. The first is the thread's collator
// of the frame (slot gbTlsCollator). The second is a clone of the first held at
// primary strength, so that the caseless comparisons need not change the first
// collator's strength on every call (setAttribute is costly in ICU); it answers
// exactly as the first would at primary strength, since the first keeps its
// other attributes between calls. Both belong to the thread and are released at
// its exit: the first by the frame's key, the second by a key of this
// subsystem (read through a thread-local mirror, as pthread_getspecific would
// cost a caseless comparison of short strings a fifth of its time).
#pragma once

#include <qxi18n/frame.h>

#include "frame/QxI18n.h"

#include <unicode/coll.h>
#include <unicode/stringpiece.h>

#include <cstring>

namespace qx {

// The calling thread's collator, read from its slot and created there on first
// use; null when ICU cannot create one.
inline icu::Collator* threadCollator()
{
    if (icu::Collator* collator = tThreadCollator) {
        return collator;
    }
    return GetCollator();
}

// The thread's primary-strength collator as its key holds it (null before the
// first caseless comparison): set only together with the key's value and
// cleared by the key's clean-up, so it never outlives the collator. Defined
// here with its constant initialiser so that a read is a plain thread-local
// load, without a check for a dynamic initialiser.
inline thread_local icu::Collator* tPrimaryCollator = nullptr;

// Makes the thread's primary-strength collator and stores it under its key.
icu::Collator* makePrimaryCollator();

// The calling thread's primary-strength collator, cloned from the thread's
// collator on first use; null when there is no collator, no key or the clone
// cannot be made, and a later call tries again.
inline icu::Collator* threadPrimaryCollator()
{
    if (icu::Collator* primary = tPrimaryCollator) {
        return primary;
    }
    return makePrimaryCollator();
}

// What icu::StringPiece(text) gives (null is "", the length is strlen's cut to
// int32_t), built inline: the comparisons then pay one strlen per string, not
// a call into ICU that calls strlen.
inline icu::StringPiece wholePiece(const char* text)
{
    if (text == nullptr) {
        return icu::StringPiece();
    }
    return icu::StringPiece(text, static_cast<int32_t>(std::strlen(text)));
}

// The key under which each thread keeps its primary-strength collator; its
// clean-up deletes the collator at thread exit. Created on first use; when the
// process has no key left it holds nothing, and the caseless comparisons set
// and restore the strength of the thread's collator instead.
class PrimaryCollatorKey {
public:
    PrimaryCollatorKey();
    ~PrimaryCollatorKey();
    PrimaryCollatorKey(const PrimaryCollatorKey&) = delete;
    PrimaryCollatorKey& operator=(const PrimaryCollatorKey&) = delete;

    bool created() const { return m_created; }
    void* get() const { return m_created ? pthread_getspecific(m_key) : nullptr; }
    // False when the key could not be created or the value not stored.
    bool set(const void* value) const { return m_created && pthread_setspecific(m_key, value) == 0; }

private:
    pthread_key_t m_key;
    bool m_created;
};

const PrimaryCollatorKey& primaryCollatorKey();

// Runs `compare(collator, status)` with `collator` at primary strength, then
// gives it back the strength it had on entry, on every path (also when the
// comparison fails). A failure to change the strength is the call's failure.
template <class Compare>
UCollationResult compareAtPrimaryStrength(icu::Collator& collator, UErrorCode& status, Compare&& compare)
{
    UErrorCode attributeStatus = U_ZERO_ERROR;
    const UColAttributeValue kept = collator.getAttribute(UCOL_STRENGTH, attributeStatus);
    if (U_FAILURE(attributeStatus)) {
        status = attributeStatus;
        return UCOL_EQUAL;
    }
    collator.setAttribute(UCOL_STRENGTH, UCOL_PRIMARY, attributeStatus);
    UCollationResult result = UCOL_EQUAL;
    if (U_SUCCESS(attributeStatus)) {
        result = compare(collator, status);
    } else {
        status = attributeStatus;
    }
    UErrorCode restoreStatus = U_ZERO_ERROR;
    collator.setAttribute(UCOL_STRENGTH, kept, restoreStatus);
    return result;
}

}  // namespace qx
