// A thread pool that churns must not grow: every thread fills each per-thread
// cache through the library's own entry points, exits, and leaves nothing
// behind. Leak checking comes from the run (LeakSanitizer in sanitized builds,
// valgrind in the plain build).
#include "frame/QxI18n.h"
#include "support/Threads.h"

#include <qxi18n/conversion.h>
#include <qxi18n/localeformat.h>
#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

#include <unicode/locid.h>

namespace {

void fillEveryCache()
{
    for (const char* name : {"de_DE", "fr_FR", "ja_JP", "de_de"}) {
        GetICULocale(name);  // locale cache
    }
    ASSERT_NE(GetCaseMap(), nullptr);
    ASSERT_NE(qx::GetCollator(), nullptr);
    for (const char* encoding : {"UTF-8", "ISO-8859-1", "Shift_JIS"}) {
        ASSERT_NE(GetConverter(encoding), nullptr);
    }
    EXPECT_EQ(GetConverter("no-such-encoding"), nullptr);  // a failed creation caches nothing
    ASSERT_NE(GetNumberFormatter("de_DE"), nullptr);
    ASSERT_NE(GetDateFormatter(QxDateFormat::Date, true, "de_DE"), nullptr);
    ASSERT_NE(GetDateFormatter(QxDateFormat::DateTime, false, "fr_FR"), nullptr);
    EXPECT_EQ(Match("^qx[0-9]+$", "qx42"), 1);  // matcher cache
    EXPECT_EQ(Match("a(", "a"), 5);             // a pattern that does not compile is not cached
    CQxRegExp held("h(e)llo");                  // a record that outlives its cache entry until here
    EXPECT_EQ(held.RegFind("say hello"), 4);
}

TEST(ThreadChurn, ThousandThreadsLeaveNothingBehind)
{
    qxtest::churnThreads(1000, 8, fillEveryCache);
}

}  // namespace
