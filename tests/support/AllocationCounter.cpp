#include "support/AllocationCounter.h"

#include <unicode/uclean.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> gOperatorNews{0};
std::atomic<long> gIcuAllocations{0};

void* U_CALLCONV countingAlloc(const void*, size_t size)
{
    ++gIcuAllocations;
    return malloc(size);
}
void* U_CALLCONV countingRealloc(const void*, void* p, size_t size)
{
    ++gIcuAllocations;
    return realloc(p, size);
}
void U_CALLCONV forwardFree(const void*, void* p)
{
    free(p);
}

const bool gIcuHooksSet = [] {
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, countingAlloc, countingRealloc, forwardFree, &status);
    return U_SUCCESS(status);
}();

}  // namespace

long qxOperatorNewCount()
{
    return gOperatorNews.load();
}

bool qxIcuAllocationsCounted()
{
    return gIcuHooksSet;
}

long qxIcuAllocationCount()
{
    return gIcuAllocations.load();
}

#ifdef QX_COUNT_ALLOCATIONS
void* operator new(size_t size)
{
    ++gOperatorNews;
    if (void* p = malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    free(p);
}
void operator delete(void* p, size_t) noexcept
{
    free(p);
}
#endif
