// A cache hit allocates nothing: the getters return the cached formatter
// without touching the heap, and the result classes add no allocation of
// their own to what ICU's formatting does. Counted through operator new, the
// malloc family and, where ICU accepts them before its first allocation,
// ICU's memory functions; sanitizer runtimes replace the first two, so plain
// builds only.
#include "FixedTimeZone.h"
#include "support/AllocationCounter.h"

#include <qxi18n/localeformat.h>

#include <gtest/gtest.h>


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
        const long before = qxHeapAllocationCount();
        GetNumberFormatter(locale);
        GetDateFormatter(QxDateFormat::DateTime, true, locale);
        EXPECT_EQ(qxHeapAllocationCount(), before) << locale;
    }
    if (!qxIcuAllocationsCounted()) {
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
    const long mallocs = qxMallocCount();
    for (int i = 0; i < 100; ++i) {
        CQxFormatNumber number(1234567 + i, "fr_FR");
        CQxFormatNumber decimal(0.5 + i, "fr_FR");
        CQxFormatTime time(kInstant + i, "fr_FR", true);
        EXPECT_GT(number.size() + decimal.size() + time.size(), 0);
    }
    EXPECT_EQ(qxOperatorNewCount(), news);
    EXPECT_EQ(qxMallocCount(), mallocs);
#endif
}

}  // namespace
