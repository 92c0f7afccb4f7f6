// The per-thread cache of named-encoding converters.
#include "conversion/ConverterCache.h"
#include "frame/LastNameMemo.h"
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <qxi18n/conversion.h>

#include <unicode/ucnv.h>

#include <cstring>

namespace {

void closeConverter(UConverter*& converter)
{
    ucnv_close(converter);
}

using ConverterCache = qx::ThreadMapCache<UConverter*, closeConverter>;

// The thread's last converter and the name it was asked for. The converter
// belongs to the thread's map, which outlives the memo: the thread-exit
// clean-up forgets it before it closes the converters.
thread_local qx::LastNameMemo<UConverter*> tLast = {{}, nullptr};
thread_local UConverter* tStrictUtf8 = nullptr;

// The thread's converter for `name`, opened on first use. An ICU warning
// (status below zero) opens a usable converter; an error caches nothing, so
// the name is tried again on the next request.
UConverter* cachedConverter(const char* name)
{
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

}  // namespace

UConverter* GetConverter(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    // The compilers otherwise look the thread-local address up again for
    // every byte compared; through an opaque register it is taken once.
    qx::LastNameMemo<UConverter*>* memo = &tLast;
    __asm__("" : "+r"(memo));
    if (UConverter* converter = memo->find(name)) {
        return converter;
    }
    UConverter* converter = cachedConverter(name);
    if (converter != nullptr) {
        memo->remember(name, converter);
    }
    return converter;
}

UConverter* qx::threadStrictUtf8Converter()
{
    if (UConverter* converter = tStrictUtf8) {
        return converter;
    }
    // The cache's clean-up closes it, and runs only for a thread whose cache exists.
    if (qx::gTlsConverterData.get() == nullptr) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("UTF-8", &status);
    if (U_SUCCESS(status)) {
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    if (U_FAILURE(status)) {
        ucnv_close(converter);
        return nullptr;
    }
    tStrictUtf8 = converter;
    return converter;
}

extern "C" void FreeThreadLocalConverterData(void* value)
{
    tLast.forget();
    ucnv_close(tStrictUtf8);
    tStrictUtf8 = nullptr;
    ConverterCache::destroy(value);
}

namespace {
const qx::ThreadExitRegistration kConverterCleanUp(qx::UpperCacheKey::Converter, FreeThreadLocalConverterData);
}  // namespace
