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

// The thread's last record found or stored in its cache: a repeat of the same
// pattern is found with one string compare against the record's own copy of
// its pattern, without hashing it or walking the map. Only records the cache
// holds are remembered; every miss forgets first, since only a miss evicts,
// and the thread-exit clean-up forgets before it releases the entries.
thread_local QXMatcher* tLastRecord = nullptr;

QXMatcher*& lastRecord()
{
    // Taken once per call: the compilers would otherwise look the thread-local
    // address up again after every call they cannot see through.
    QXMatcher** memo = &tLastRecord;
    __asm__("" : "+r"(memo));
    return *memo;
}

// The remembered record when it is the one for `pattern`, else null.
QXMatcher* rememberedRecord(QXMatcher* last, const char* pattern)
{
    return last != nullptr && strcmp(last->pattern.c_str(), pattern) == 0 ? last : nullptr;
}

// The record for `pattern` without a reference for the caller when the cache
// holds it (`owned` false), else with one (`owned` true).
QXMatcher* findOrCompile(const char* pattern, bool& owned)
{
    QXMatcher*& last = lastRecord();
    if (QXMatcher* remembered = rememberedRecord(last, pattern)) {
        owned = false;
        return remembered;
    }
    last = nullptr;
    MatcherCache::Map& entries = MatcherCache::map(gbTlsQXMatcher);
    const qx::NameKey key(pattern);
    if (!entries.empty()) {
        const auto found = entries.find(key);
        if (found != entries.end()) {
            last = found->second;
            owned = false;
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
    owned = true;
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
    // The entry took the record's reference.
    last = record;
    owned = false;
    return record;
}

}  // namespace

QXMatcher* GetQXMatcher(const char* pattern)
{
    bool owned = false;
    QXMatcher* record = findOrCompile(pattern, owned);
    if (!owned) {
        qxAddReference(record);
    }
    return record;
}

QXMatcher* qxBorrowQXMatcher(const char* pattern, bool& owned)
{
    return findOrCompile(pattern, owned);
}

std::size_t qxMatcherCacheSize()
{
    const auto* entries = static_cast<const MatcherCache::Map*>(gbTlsQXMatcher.get());
    return entries != nullptr ? entries->size() : 0;
}

extern "C" void TlsQXMatcherCleanUpFunc(void* value)
{
    lastRecord() = nullptr;
    MatcherCache::destroy(value);
}
