// The formatter caches when memory runs out while they resolve a locale: a
// result is the requested locale's text or empty, never another locale's, no
// formatter made for another locale stays cached, and the next request on the
// thread formats right.
#include "FixedTimeZone.h"
#include "support/FaultInjection.h"
#include "support/Threads.h"

#include <qxi18n/frame.h>
#include <qxi18n/localeformat.h>

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <functional>
#include <new>
#include <string>
#include <thread>

namespace {

using qxtest::FaultMode;
using qxtest::kInstant;

const bool kDefaultIsUs = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getUS(), status);
    return U_SUCCESS(status);
}();

using qxtest::onFreshThread;

template <class Result>
std::string textOf(const Result& result)
{
    qxtest::Unarmed unarmed;
    return result.c_str();
}

TEST(FormatterCaches, NeverKeepAFormatterForAnotherLocale)
{
    ASSERT_TRUE(kDefaultIsUs);
    struct Case {
        const char* locale;
        std::function<std::string(const char*)> format;
    } cases[] = {
        {"de_DE", [](const char* locale) { return textOf(CQxFormatNumber(1234567, locale)); }},
        {"ar_EG", [](const char* locale) { return textOf(CQxFormatNumber(987654L, locale)); }},
        {"ja_JP", [](const char* locale) { return textOf(CQxFormatTime(kInstant, locale, true)); }},
        {"fr_FR",
         [](const char* locale) {
             tm fields = tm();
             fields.tm_year = 124;
             fields.tm_mday = 5;
             return textOf(CQxFormatDate(&fields, locale, false));
         }},
    };
    for (const Case& c : cases) {
        std::string expected;
        onFreshThread([&] { expected = c.format(c.locale); });
        ASSERT_FALSE(expected.empty()) << c.locale;
        // The allocations of the locale's resolution come first in a formatter
        // cache's first request: only those fail here.
        long resolving = 0;
        onFreshThread([&] {
            qxtest::armFaults(0, FaultMode::Once);
            GetICULocale(c.locale);
            resolving = qxtest::disarmFaults().allocations;
        });
        for (FaultMode mode : {FaultMode::Once, FaultMode::FromThen}) {
            for (long k = 1; k <= resolving; ++k) {
                onFreshThread([&] {
                    std::string first = "std::bad_alloc";
                    qxtest::armFaults(k, mode);
                    try {
                        first = c.format(c.locale);
                    } catch (const std::bad_alloc&) {
                    }
                    qxtest::disarmFaults();
                    EXPECT_TRUE(first == expected || first.empty() || first == "std::bad_alloc")
                        << c.locale << " allocation " << k << ": " << first;
                    EXPECT_EQ(c.format(c.locale), expected) << c.locale << " again, " << k;
                });
            }
        }
    }
}

}  // namespace
