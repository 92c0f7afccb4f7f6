// Matching and checking a pattern without keeping an object: each call holds
// the thread's cached record for the length of the call only.
#include <qxi18n/pattern.h>

#include "pattern/MatcherCache.h"

#include <cstring>
#include <new>

namespace {

// The thread's record for `pattern`, or null when memory runs out before one
// is made: the one-shot functions answer that with their no-record results.
qx::QXMatcher* borrowRecord(const char* pattern, bool& owned)
{
    try {
        return qx::borrowQXMatcher(pattern, owned);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Whether `pattern` matches `subject`; -1 when no record could be obtained.
int matchOnce(const char* pattern, const char* subject)
{
    if (pattern == nullptr || subject == nullptr) {
        return -1;
    }
    // The call holds the record only while it runs on this thread, and the
    // match cannot reach the cache: a cached record needs no reference of its own.
    bool owned = false;
    qx::QXMatcher* record = borrowRecord(pattern, owned);
    if (record == nullptr) {
        return -1;
    }
    const bool found = qx::matchRecord(record, subject, strlen(subject)) >= 0;
    if (owned) {
        qx::releaseReference(record);
    }
    return found ? 1 : 0;
}

}  // namespace

int Match(const char* pattern, const char* subject)
{
    const int found = matchOnce(pattern, subject);
    return found < 0 ? 0 : (found == 1 ? 1 : 5);
}

bool CQxRegExp::IsMatch(const char* pattern, const char* subject)
{
    return matchOnce(pattern, subject) == 1;
}

bool CQxRegExp::IsPatternValid(const char* pattern, PATTERN_ERROR& error, int* offset)
{
    bool owned = false;
    qx::QXMatcher* record = pattern != nullptr ? borrowRecord(pattern, owned) : nullptr;
    if (record == nullptr) {
        error = PATTERN_INVALID;
        if (offset != nullptr) {
            *offset = -1;
        }
        return false;
    }
    error = static_cast<PATTERN_ERROR>(record->parseError);
    if (offset != nullptr) {
        *offset = record->lastStatus;
    }
    const bool valid = record->valid;
    if (owned) {
        qx::releaseReference(record);
    }
    return valid;
}

bool IsPatternValid(const char* pattern)
{
    CQxRegExp::PATTERN_ERROR error = CQxRegExp::PATTERN_OK;
    return CQxRegExp::IsPatternValid(pattern, error, nullptr);
}
