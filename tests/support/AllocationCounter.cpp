/*
 * Keeps three process-wide tallies of allocation calls, for operator new, the malloc family and
 * ICU, and adds them up on request. Each counting function raises its own tally and then goes
 * straight to the raw allocator, so one request does not land in two tallies. Frees change
 * nothing, so a test compares readings taken before and after the code it checks.
 */
#include "support/AllocationCounter.h"

#include <unicode/uclean.h>

#include <atomic>
#include <cstdlib>
#include <new>

#ifdef QX_COUNT_ALLOCATIONS
// glibc's allocator under its own names: the counting functions below forward
// to it, so that nothing is counted twice.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
#define QX_RAW_MALLOC __libc_malloc
#define QX_RAW_REALLOC __libc_realloc
#else
#define QX_RAW_MALLOC malloc
#define QX_RAW_REALLOC realloc
#endif

namespace {

// Constant-initialized, so allocations made before the dynamic initializers run are counted too.
std::atomic<long> gOperatorNews{0};
std::atomic<long> gMallocs{0};
std::atomic<long> gIcuAllocations{0};

void* U_CALLCONV countingAlloc(const void*, size_t size)
{
    ++gIcuAllocations;
    return QX_RAW_MALLOC(size);
}
void* U_CALLCONV countingRealloc(const void*, void* p, size_t size)
{
    ++gIcuAllocations;
    return QX_RAW_REALLOC(p, size);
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

long qxHeapAllocationCount()
{
    return gOperatorNews.load() + gMallocs.load() + gIcuAllocations.load();
}

long qxOperatorNewCount()
{
    return gOperatorNews.load();
}

long qxMallocCount()
{
    return gMallocs.load();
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
extern "C" void* malloc(size_t size)
{
    ++gMallocs;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size)
{
    ++gMallocs;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size)
{
    // Counted before the call, so a resize that fails or stays in place still adds one.
    ++gMallocs;
    return __libc_realloc(block, size);
}

void* operator new(size_t size)
{
    ++gOperatorNews;
    // Zero bytes become one, because null here means failure. The default new[] calls this
    // operator, so arrays are counted too.
    if (void* p = __libc_malloc(size == 0 ? 1 : size)) {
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
