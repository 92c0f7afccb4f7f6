// The tests' allocation counter sees every way onto the heap, each allocation
// once: a path that calls malloc cannot pass for one that allocates nothing.
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Volatile pointers keep the compiler from removing an allocation it can see
// is freed at once.
void* volatile gKeep;

TEST(AllocationCounter, CountsEveryAllocationFunctionOnce)
{
#ifndef QX_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the malloc family and operator new are counted in plain builds only";
#else
    struct Case {
        const char* name;
        void (*allocate)();
    } cases[] = {
        {"malloc",
         [] {
             gKeep = malloc(64);
             free(gKeep);
         }},
        {"calloc",
         [] {
             gKeep = calloc(4, 16);
             free(gKeep);
         }},
        {"realloc",
         [] {
             gKeep = realloc(nullptr, 64);
             free(gKeep);
         }},
        {"strdup",
         [] {
             gKeep = strdup("copied");
             free(gKeep);
         }},
        {"operator new",
         [] {
             gKeep = new int(1);
             delete static_cast<int*>(gKeep);
         }},
        {"std::string",
         [] {
             std::string text(100, 'x');
             gKeep = &text[0];
         }},
    };
    for (const Case& c : cases) {
        const long before = qxHeapAllocationCount();
        c.allocate();
        EXPECT_EQ(qxHeapAllocationCount() - before, 1) << c.name;
    }
    const long before = qxHeapAllocationCount();
    free(nullptr);
    EXPECT_EQ(qxHeapAllocationCount(), before) << "free is not an allocation";
#endif
}

TEST(AllocationCounter, CountsIcusHeapOnce)
{
    ASSERT_TRUE(qxIcuAllocationsCounted());
    const long before = qxHeapAllocationCount();
    const long icuBefore = qxIcuAllocationCount();
    {
        icu::UnicodeString text(200, U'x', 200);  // beyond the inline capacity
        ASSERT_FALSE(text.isBogus());
    }
    EXPECT_EQ(qxIcuAllocationCount() - icuBefore, 1);
    EXPECT_EQ(qxHeapAllocationCount() - before, 1);
}

}  // namespace
