// The per-thread cache of number formatters, by locale name.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <unicode/numfmt.h>

namespace {
using NumberFormatCache = qx::ThreadMapCache<icu::NumberFormat*, qx::deleteValue<icu::NumberFormat*>>;
}

extern "C" void FreeThreadLocalNumFormatMapData(void* value)
{
    NumberFormatCache::destroy(value);
}
