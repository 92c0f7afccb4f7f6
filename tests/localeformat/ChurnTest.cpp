// Threads that fill both formatter caches and exit leave nothing behind: every
// formatter, holder, key copy and map goes at thread exit. Leaks are reported
// by the run itself (LeakSanitizer in the address build, valgrind in the plain
// build).
#include "FixedTimeZone.h"
#include "support/Threads.h"

#include <qxi18n/localeformat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using qxtest::kInstant;

void fillBothCaches()
{
    const std::string overlong(300, 'q');
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "ja_JP", "ar_EG", "", overlong.c_str(), "de_DE@x=y"}) {
        GetNumberFormatter(locale);
        for (int kind = -1; kind <= 3; ++kind) {
            GetDateFormatter(static_cast<QxDateFormat::Type>(kind), false, locale);
            GetDateFormatter(static_cast<QxDateFormat::Type>(kind), true, locale);
        }
    }
    tm fields = tm();
    fields.tm_year = 124;
    fields.tm_mday = 1;
    EXPECT_GT(CQxFormatNumber(12.5, "ja_JP").size(), 0);
    EXPECT_GT(CQxFormatDate(&fields, "ar_EG", true).size(), 0);
    EXPECT_GT(CQxFormatInterval(kInstant, kInstant + 60, "fr_FR").size(), 0);
}

TEST(FormatterChurn, ExitingThreadsReleaseBothCaches)
{
    // QX_CHURN_THREADS lowers the count for slow leak checkers.
    const char* requested = getenv("QX_CHURN_THREADS");
    const int threads = requested != nullptr ? atoi(requested) : 128;
    qxtest::churnThreads(threads, 4, fillBothCaches);
}

}  // namespace
