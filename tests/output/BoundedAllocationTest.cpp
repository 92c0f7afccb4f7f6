// The bounded entry point allocates nothing, whatever the directives. Counted
// through operator new; sanitizer runtimes replace it themselves, so the count
// is kept only in plain builds.
#include <qxi18n/output.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define QX_COUNT_ALLOCATIONS 1
namespace {
std::atomic<long> gAllocations{0};
}
void* operator new(size_t size)
{
    ++gAllocations;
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

namespace {

TEST(SafeSnprintf, AllocatesNothing)
{
#ifndef QX_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted in plain builds only";
#else
    const char* args[] = {"text", "-42", "255", nullptr, "\xC3\x28", "h\xC3\xA9llo", "12x"};
    char buffer[16];
    const long before = gAllocations.load();
    const int length = safe_snprintf_impl(buffer, sizeof buffer, "%s|%+08d|%#x|%8s|%5s|%-9.3s|%3d|%s %%", 7, args);
    EXPECT_EQ(gAllocations.load(), before);
    EXPECT_GT(length, static_cast<int>(sizeof buffer));
#endif
}

}  // namespace
