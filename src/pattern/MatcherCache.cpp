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

void releaseEntry(qx::QXMatcher*& record)
{
    qx::releaseReference(record);
}

using MatcherCache = qx::ThreadMapCache<qx::QXMatcher*, releaseEntry>;

}  // namespace

qx::QXMatcher* qx::GetQXMatcher(const char* pattern)
{
    MatcherCache::Map& entries = MatcherCache::map(qx::gbTlsQXMatcher);
    const qx::NameKey key(pattern);
    if (!entries.empty()) {
        const auto found = entries.find(key);
        if (found != entries.end()) {
            qx::addReference(found->second);
            return found->second;
        }
    }
    // The bound is checked on every miss, even one whose pattern then fails to
    // compile; the victim is the map's first entry, cheap to reach.
    if (entries.size() > qx::kMatcherCacheEvictAbove) {
        const auto victim = entries.begin();
        char* victimKey = const_cast<char*>(victim->first.name());
        qx::QXMatcher* victimRecord = victim->second;
        entries.erase(victim);
        free(victimKey);
        qx::releaseReference(victimRecord);
    }
    qx::QXMatcher* record = qx::compilePattern(pattern);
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
        qx::releaseReference(record);
        throw;
    }
    qx::addReference(record);
    return record;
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
