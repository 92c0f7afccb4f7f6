#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gOperatorNews{0};
}

long qxOperatorNewCount()
{
    return gOperatorNews.load();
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
