// The per-thread cache of compiled-pattern records, by pattern text.
#pragma once

#include "pattern/QXMatcher.h"

#include <cstddef>

namespace qx {

// Most entries one thread's cache holds: a miss that finds more than
// kMatcherCacheEvictAbove entries evicts one before it inserts.
constexpr std::size_t kMatcherCacheEvictAbove = 500;

// The calling thread's record for `pattern` (not null) with one reference for
// the caller, who releases it with releaseReference. Valid patterns are
// compiled once and cached; one that does not compile gives a fresh, uncached,
// invalid record. Throws std::bad_alloc when memory runs out.
QXMatcher* GetQXMatcher(const char* pattern);

// The calling thread's record for `pattern` for the length of one call on
// this thread, without a reference of its own when the cache holds it
// (`owned` false); a record the cache does not hold comes with the caller's
// reference (`owned` true), to be released with releaseReference. Nothing the
// call does may reach the cache in between.
QXMatcher* borrowQXMatcher(const char* pattern, bool& owned);

// Entries in the calling thread's cache (0 before its first request).
std::size_t matcherCacheSize();

}  // namespace qx
