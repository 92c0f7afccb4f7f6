// The locale cache when memory runs out: for every allocation of a first
// request that may fail, the answer is the requested locale or a bogus one
// (never ICU's default locale or another), nothing wrong stays cached, and
// the next request on the thread answers right.
#include "frame/QxI18n.h"
#include "support/FaultInjection.h"
#include "support/Threads.h"

#include <qxi18n/frame.h>

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <new>
#include <string>
#include <thread>

namespace {

using qxtest::FaultMode;

// ICU's default locale is not among the names asked for below.
const bool kDefaultIsUs = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getUS(), status);
    return U_SUCCESS(status);
}();

using qxtest::onFreshThread;

std::string nameOf(const icu::Locale& locale)
{
    return locale.isBogus() ? "(bogus)" : locale.getName();
}

TEST(LocaleCache, NeverAnswersWithAnotherLocaleWhenMemoryRunsOut)
{
    ASSERT_TRUE(kDefaultIsUs);
    for (const char* name : {"de_DE", "ja_JP", "sr_Latn_RS", "ar_EG@numbers=arab"}) {
        const std::string expected = nameOf(icu::Locale::createCanonical(name));
        long allocations = 0;
        onFreshThread([&] {
            qxtest::armFaults(0, FaultMode::Once);
            GetICULocale(name);
            allocations = qxtest::disarmFaults().allocations;
        });
        ASSERT_GT(allocations, 0) << name;
        for (FaultMode mode : {FaultMode::Once, FaultMode::FromThen}) {
            for (long k = 1; k <= allocations; ++k) {
                onFreshThread([&] {
                    std::string answer = "std::bad_alloc";
                    qxtest::armFaults(k, mode);
                    try {
                        const icu::Locale locale = GetICULocale(name);
                        qxtest::Unarmed unarmed;
                        answer = nameOf(locale);
                    } catch (const std::bad_alloc&) {
                    }
                    qxtest::disarmFaults();
                    EXPECT_TRUE(answer == expected || answer == "(bogus)" || answer == "std::bad_alloc")
                        << name << " allocation " << k << ": " << answer;
                    bool resolved = false;
                    EXPECT_EQ(nameOf(qx::threadLocale(name, resolved)), expected) << name << " again, " << k;
                    EXPECT_TRUE(resolved);
                    EXPECT_EQ(nameOf(GetICULocale(name)), expected) << name << " from the cache, " << k;
                });
            }
        }
    }
}

// A name ICU reads as a bogus locale is ICU's answer, not a failure: it is
// resolved, the same on every request.
TEST(LocaleCache, BogusAnswerForAnOverlongNameIsResolved)
{
    const std::string overlong(200, 'a');
    onFreshThread([&] {
        for (int i = 0; i < 2; ++i) {
            bool resolved = false;
            EXPECT_TRUE(qx::threadLocale(overlong.c_str(), resolved).isBogus());
            EXPECT_TRUE(resolved);
        }
    });
}

}  // namespace
