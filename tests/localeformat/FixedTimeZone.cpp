/*
 * Registers a gtest environment during static initialisation; gtest owns it and calls SetUp ahead
 * of the tests, which replaces ICU's default zone.
 */
#include "FixedTimeZone.h"

#include <gtest/gtest.h>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

class FixedTimeZone : public ::testing::Environment {
public:
    void SetUp() override
    {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString(u"America/New_York")));
    }
};

::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new FixedTimeZone);

}  // namespace
