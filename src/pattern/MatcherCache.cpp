// The per-thread cache of compiled-pattern records, by pattern text.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"
#include "pattern/QXMatcher.h"

namespace {

void releaseEntry(QXMatcher*& record)
{
    qxReleaseReference(record);
}

using MatcherCache = qx::ThreadMapCache<QXMatcher*, releaseEntry>;

}  // namespace

extern "C" void TlsQXMatcherCleanUpFunc(void* value)
{
    MatcherCache::destroy(value);
}
