// The per-thread cache of named-encoding converters.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <qxi18n/conversion.h>

#include <unicode/ucnv.h>

namespace {

void closeConverter(UConverter*& converter)
{
    ucnv_close(converter);
}

using ConverterCache = qx::ThreadMapCache<UConverter*, closeConverter>;

}  // namespace

UConverter* GetConverter(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    // An ICU warning (status below zero) opens a usable converter; an error
    // caches nothing, so the name is tried again on the next request.
    UConverter** cached = ConverterCache::findOrCreate(qx::gTlsConverterData, name, [name](UConverter*& converter) {
        UErrorCode status = U_ZERO_ERROR;
        converter = ucnv_open(name, &status);
        if (U_FAILURE(status)) {
            ucnv_close(converter);
            converter = nullptr;
            return false;
        }
        return true;
    });
    return cached != nullptr ? *cached : nullptr;
}

extern "C" void FreeThreadLocalConverterData(void* value)
{
    ConverterCache::destroy(value);
}
