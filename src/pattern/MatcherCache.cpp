// The per-thread cache of compiled-pattern records, by pattern text. Only the
// owning thread touches its map; each entry owns one reference to its record,
// so a record outlives its eviction, the map and the thread while any other
// holder keeps it.
#include "pattern/MatcherCache.h"

#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <cstring>

namespace {

void releaseEntry(qx::QXMatcher*& record)
{
    qx::releaseReference(record);
}

// Records are lent: a hit or a new entry is handed out without a reference of
// its own (GetQXMatcher adds the caller's), and a record the cache cannot keep
// goes to its caller with the reference it was made with.
struct LentRecords {
    static constexpr std::size_t kEvictAbove = qx::kMatcherCacheEvictAbove;
    static constexpr bool kReleaseUnstored = false;
    static void handOut(qx::QXMatcher*&) {}
};

using MatcherCache = qx::ThreadMapCache<qx::QXMatcher*, releaseEntry, LentRecords>;

// The thread's last record found or stored in its cache: a repeat of the same
// pattern is found with one string compare against the record's own copy of
// its pattern, without hashing it or walking the map. Only records the cache
// holds are remembered; every miss forgets first, since only a miss evicts,
// and the thread-exit clean-up forgets before it releases the entries.
thread_local qx::QXMatcher* tLastRecord = nullptr;

qx::QXMatcher*& lastRecord()
{
    // Taken once per call: the compilers would otherwise look the thread-local
    // address up again after every call they cannot see through.
    qx::QXMatcher** memo = &tLastRecord;
    __asm__("" : "+r"(memo));
    return *memo;
}

// Whether `pattern` is the text of `cached`. A short pattern is compared byte
// by byte: on a few bytes that costs less than setting up strcmp's vectors.
// The loop stops at the first byte that differs, the pattern's terminator at
// the latest, so it reads no byte beyond it.
bool samePattern(const std::string& cached, const char* pattern)
{
    const size_t length = cached.size();
    if (length > 32) {
        return strcmp(cached.c_str(), pattern) == 0;
    }
    const char* text = cached.data();
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != pattern[i]) {
            return false;
        }
    }
    return pattern[length] == '\0';
}

// The record for `pattern` without a reference for the caller when the cache
// holds it (`owned` false), else with one (`owned` true).
qx::QXMatcher* findOrCompile(const char* pattern, bool& owned)
{
    qx::QXMatcher*& last = lastRecord();
    if (last != nullptr && samePattern(last->pattern, pattern)) {
        owned = false;
        return last;
    }
    last = nullptr;
    // A pattern that does not compile is not cached: its record goes to the
    // caller alone, as does a valid one whose key cannot be copied.
    qx::QXMatcher* created = nullptr;
    qx::QXMatcher** cached = MatcherCache::findOrCreate(qx::gbTlsQXMatcher, pattern,
                                                        [pattern, &created](qx::QXMatcher*& record) {
                                                            record = created = qx::compilePattern(pattern);
                                                            return record->valid;
                                                        });
    if (cached == nullptr) {
        owned = true;
        return created;
    }
    last = *cached;
    owned = false;
    return *cached;
}

}  // namespace

qx::QXMatcher* qx::GetQXMatcher(const char* pattern)
{
    bool owned = false;
    QXMatcher* record = findOrCompile(pattern, owned);
    if (!owned) {
        addReference(record);
    }
    return record;
}

qx::QXMatcher* qx::borrowQXMatcher(const char* pattern, bool& owned)
{
    return findOrCompile(pattern, owned);
}

std::size_t qx::matcherCacheSize()
{
    const auto* entries = static_cast<const MatcherCache::Map*>(qx::gbTlsQXMatcher.get());
    return entries != nullptr ? entries->size() : 0;
}

extern "C" void TlsQXMatcherCleanUpFunc(void* value)
{
    lastRecord() = nullptr;
    MatcherCache::destroy(value);
}

namespace {
const qx::ThreadExitRegistration kMatcherCleanUp(qx::UpperCacheKey::Matcher, TlsQXMatcherCleanUpFunc);
}  // namespace
