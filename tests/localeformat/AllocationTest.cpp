// A cache hit allocates nothing: the getters return the cached formatter
// without touching the heap, and the result classes add no allocation of
// their own to what ICU's formatting does. Counted through operator new and,
// where ICU accepts them before its first allocation, ICU's memory functions;
// sanitizer runtimes replace operator new, so plain builds only.
#include "FixedTimeZone.h"
#include "support/AllocationCounter.h"

#include <qxi18n/localeformat.h>

#include <gtest/gtest.h>

#include <unicode/uclean.h>

#include <atomic>
#include <cstdlib>
#include <new>

#ifdef QX_COUNT_ALLOCATIONS
namespace {
std::atomic<long> gIcuAllocations{0};

void* U_CALLCONV icuAlloc(const void*, size_t size)
{
    ++gIcuAllocations;
    return malloc(size);
}
void* U_CALLCONV icuRealloc(const void*, void* p, size_t size)
{
    ++gIcuAllocations;
    return realloc(p, size);
}
void U_CALLCONV icuFree(const void*, void* p)
{
    free(p);
}

bool countIcuAllocations()
{
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, icuAlloc, icuRealloc, icuFree, &status);
    return U_SUCCESS(status);
}
const bool gIcuCounted = countIcuAllocations();
}  // namespace

#endif

namespace {

using qxtest::kInstant;

TEST(CacheHit, GettersAllocateNothing)
{
#ifndef QX_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted in plain builds only";
#else
    for (const char* locale : {"de_DE", "ar_EG", ""}) {
        ASSERT_NE(GetNumberFormatter(locale), nullptr);
        ASSERT_NE(GetDateFormatter(QxDateFormat::DateTime, true, locale), nullptr);
        const long news = qxOperatorNewCount();
        const long icu = gIcuAllocations.load();
        GetNumberFormatter(locale);
        GetDateFormatter(QxDateFormat::DateTime, true, locale);
        EXPECT_EQ(qxOperatorNewCount(), news) << locale;
        EXPECT_EQ(gIcuAllocations.load(), icu) << locale;
    }
    if (!gIcuCounted) {
        GTEST_SKIP() << "ICU allocated before its memory functions could be set; operator new counted only";
    }
#endif
}

TEST(CacheHit, ResultClassesAddNoAllocationOfTheirOwn)
{
#ifndef QX_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted in plain builds only";
#else
    CQxFormatNumber warmNumber(1, "fr_FR");
    CQxFormatTime warmTime(kInstant, "fr_FR", true);
    const long news = qxOperatorNewCount();
    for (int i = 0; i < 100; ++i) {
        CQxFormatNumber number(1234567 + i, "fr_FR");
        CQxFormatNumber decimal(0.5 + i, "fr_FR");
        CQxFormatTime time(kInstant + i, "fr_FR", true);
        EXPECT_GT(number.size() + decimal.size() + time.size(), 0);
    }
    EXPECT_EQ(qxOperatorNewCount(), news);
#endif
}

}  // namespace
