// The per-thread cache of compiled-pattern records, by pattern text. Only the
// owning thread touches its map; each entry owns one reference to its record,
// so a record outlives its eviction, the map and the thread while any other
// holder keeps it.
#include "pattern/MatcherCache.h"

#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <cstdlib>
#include <cstring>

namespace {

void releaseEntry(QXMatcher*& record)
{
    qxReleaseReference(record);
}

using MatcherCache = qx::ThreadMapCache<QXMatcher*, releaseEntry>;

}  // namespace

QXMatcher* GetQXMatcher(const char* pattern)
{
    MatcherCache::Map& entries = MatcherCache::map(gbTlsQXMatcher);
    const qx::NameKey key(pattern);
    if (!entries.empty()) {
        const auto found = entries.find(key);
        if (found != entries.end()) {
            qxAddReference(found->second);
            return found->second;
        }
    }
    // The bound is checked on every miss, even one whose pattern then fails to
    // compile; the victim is the map's first entry, cheap to reach.
    if (entries.size() > kMatcherCacheEvictAbove) {
        const auto victim = entries.begin();
        char* victimKey = const_cast<char*>(victim->first.name());
        QXMatcher* victimRecord = victim->second;
        entries.erase(victim);
        free(victimKey);
        qxReleaseReference(victimRecord);
    }
    QXMatcher* record = qxCompilePattern(pattern);
    if (!record->valid) {
        return record;
    }
    char* copy = strdup(pattern);
    if (copy == nullptr) {
        // Uncached but usable: the caller holds the only reference.
        return record;
    }
    try {
        entries.emplace(qx::NameKey(copy, key.hashValue()), record);
    } catch (...) {
        free(copy);
        qxReleaseReference(record);
        throw;
    }
    qxAddReference(record);
    return record;
}

std::size_t qxMatcherCacheSize()
{
    const auto* entries = static_cast<const MatcherCache::Map*>(gbTlsQXMatcher.get());
    return entries != nullptr ? entries->size() : 0;
}

extern "C" void TlsQXMatcherCleanUpFunc(void* value)
{
    MatcherCache::destroy(value);
}
