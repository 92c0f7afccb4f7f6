// The per-thread cache of named-encoding converters.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <unicode/ucnv.h>

namespace {

void closeConverter(UConverter*& converter)
{
    ucnv_close(converter);
}

using ConverterCache = qx::ThreadMapCache<UConverter*, closeConverter>;

}  // namespace

extern "C" void FreeThreadLocalConverterData(void* value)
{
    ConverterCache::destroy(value);
}
