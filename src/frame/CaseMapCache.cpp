// The per-thread UTF-8 case map; ICU's default locale decides its language rules.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <unicode/ucasemap.h>

// Returns the map in the thread's slot, opening one if the slot is empty; a failed open or store
// gives null, and the next call tries again.
UCaseMap* GetCaseMap()
{
    return qx::threadObject<UCaseMap>(
        qx::gTlsUCaseData,
        []() -> UCaseMap* {
            UErrorCode status = U_ZERO_ERROR;
            UCaseMap* caseMap = ucasemap_open(nullptr, 0, &status);
            if (U_FAILURE(status)) {
                ucasemap_close(caseMap);
                return nullptr;
            }
            return caseMap;
        },
        ucasemap_close);
}

// Closes the slot's map at thread exit, so callers of GetCaseMap must not close it.
extern "C" void FreeThreadLocalCaseMapData(void* value)
{
    if (value != nullptr) {
        ucasemap_close(static_cast<UCaseMap*>(value));
    }
}
