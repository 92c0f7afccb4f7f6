// The per-thread cache of compiled-pattern records, by pattern text. Only the
// owning thread touches its map; each entry owns one reference to its record,
// so a record outlives its eviction, the map and the thread while any other
// holder keeps it.
#include "pattern/MatcherCache.h"

#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

namespace {

void releaseEntry(qx::QXMatcher*& record)
{
    qx::releaseReference(record);
}

// Records are handed out, not lent: whoever gets one, from a hit or a new
// entry, holds a reference of its own, and a record the cache cannot keep goes
// to its caller with the reference it was made with.
struct SharedRecords {
    static constexpr std::size_t kEvictAbove = qx::kMatcherCacheEvictAbove;
    static constexpr bool kReleaseUnstored = false;
    static void handOut(qx::QXMatcher*& record) { qx::addReference(record); }
};

using MatcherCache = qx::ThreadMapCache<qx::QXMatcher*, releaseEntry, SharedRecords>;

}  // namespace

qx::QXMatcher* qx::GetQXMatcher(const char* pattern)
{
    // A pattern that does not compile is not cached: its record goes to the
    // caller alone, as does a valid one whose key cannot be copied.
    QXMatcher* created = nullptr;
    QXMatcher** cached = MatcherCache::findOrCreate(gbTlsQXMatcher, pattern, [pattern, &created](QXMatcher*& record) {
        record = created = compilePattern(pattern);
        return record->valid;
    });
    return cached != nullptr ? *cached : created;
}

std::size_t qx::matcherCacheSize()
{
    const auto* entries = static_cast<const MatcherCache::Map*>(qx::gbTlsQXMatcher.get());
    return entries != nullptr ? entries->size() : 0;
}

extern "C" void TlsQXMatcherCleanUpFunc(void* value)
{
    MatcherCache::destroy(value);
}
