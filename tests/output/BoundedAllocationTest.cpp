// The bounded entry point allocates nothing, whatever the directives (the heap,
// operator new and the malloc family, is counted in plain builds).
#include "support/AllocationCounter.h"

#include <qxi18n/output.h>

#include <gtest/gtest.h>

namespace {

TEST(SafeSnprintf, AllocatesNothing)
{
#ifndef QX_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted in plain builds only";
#else
    const char* args[] = {"text", "-42", "255", nullptr, "\xC3\x28", "h\xC3\xA9llo", "12x"};
    char buffer[16];
    const long before = qxHeapAllocationCount();
    const int length = safe_snprintf_impl(buffer, sizeof buffer, "%s|%+08d|%#x|%8s|%5s|%-9.3s|%3d|%s %%", 7, args);
    EXPECT_EQ(qxHeapAllocationCount(), before);
    EXPECT_GT(length, static_cast<int>(sizeof buffer));
#endif
}

}  // namespace
