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

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <ctime>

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
    tm day = tm();
    day.tm_year = 124;
    CQxFormatNumber warmNumber(1, "fr_FR");
    CQxFormatTime warmTime(kInstant, "fr_FR", true);
    CQxFormatDate warmDate(&day, "fr_FR", false);
    CQxFormatInterval warmInterval(kInstant, kInstant + 60, "fr_FR");
    const long news = qxOperatorNewCount();
    const long mallocs = qxMallocCount();
    for (int i = 0; i < 100; ++i) {
        CQxFormatNumber number(1234567 + i, "fr_FR");
        CQxFormatNumber decimal(0.5 + i, "fr_FR");
        CQxFormatTime time(kInstant + i, "fr_FR", true);
        day.tm_mday = 1 + i;
        CQxFormatDate date(&day, "fr_FR", false);
        CQxFormatInterval interval(kInstant, kInstant + 60 * i, "fr_FR");
        EXPECT_GT(number.size() + decimal.size() + time.size() + date.size() + interval.size(), 0);
    }
    EXPECT_EQ(qxOperatorNewCount(), news);
    EXPECT_EQ(qxMallocCount(), mallocs);
#endif
}

// A time or date-time on a cache hit allocates what ICU's own formatting with
// the cached formatter does, plus the copy of the default zone through which
// alone ICU tells whether the default changed since the last call.
TEST(CacheHit, InstantsAddOnlyTheDefaultZonesCopy)
{
#ifndef QX_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted in plain builds only";
#else
    if (!qxIcuAllocationsCounted()) {
        GTEST_SKIP() << "ICU allocated before its memory functions could be set";
    }
    long before = qxHeapAllocationCount();
    delete icu::TimeZone::createDefault();
    const long zoneCopy = qxHeapAllocationCount() - before;
    for (const QxDateFormat::Type type : {QxDateFormat::Time, QxDateFormat::DateTime}) {
        for (const bool shortStyle : {false, true}) {
            const icu::DateFormat* format = GetDateFormatter(type, shortStyle, "de_DE");
            ASSERT_NE(format, nullptr);
            CQxFormatTime warm(kInstant, "de_DE", shortStyle);
            CQxFormatDateTime warmToo(kInstant, "de_DE", shortStyle);
            before = qxHeapAllocationCount();
            {
                icu::UnicodeString text;
                format->format((kInstant + 1) * 1000.0, text);
            }
            const long raw = qxHeapAllocationCount() - before;
            before = qxHeapAllocationCount();
            if (type == QxDateFormat::Time) {
                CQxFormatTime result(kInstant + 1, "de_DE", shortStyle);
            } else {
                CQxFormatDateTime result(kInstant + 1, "de_DE", shortStyle);
            }
            EXPECT_EQ(qxHeapAllocationCount() - before, raw + zoneCopy) << type << " short " << shortStyle;
        }
    }
#endif
}

}  // namespace
