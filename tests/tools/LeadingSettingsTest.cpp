// Where PCRE2's leading settings end: only the names PCRE2 takes at a
// pattern's front count, a limit needs its digits, and a verb or an unclosed
// item ends the run.
#include "grep/LeadingSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* pattern;
    size_t end;
    bool limits;
};

const Case kCases[] = {
    {"abc", 0, false},
    {"(*UCP)abc", 6, false},
    {"(*UTF)(*UCP)(*NO_START_OPT)x", 27, false},
    {"(*LIMIT_MATCH=10)a+", 17, true},
    {"(*UCP)(*LIMIT_DEPTH=5)(*CRLF)a", 29, true},
    {"(*LIMIT_MATCH=)a", 0, false},
    {"(*LIMIT_MATCH=1x)a", 0, false},
    {"(*ACCEPT)a", 0, false},
    {"(*UCP)(*ACCEPT)a", 6, false},
    {"(*UCP", 0, false},
    {"a(*UCP)", 0, false},
    {"(*ucp)a", 0, false},
};

TEST(LeadingSettings, EndAfterTheSettingsPcreTakesAtTheFront)
{
    for (const Case& c : kCases) {
        bool limits = !c.limits;
        EXPECT_EQ(qx::tool::leadingSettingsEnd(c.pattern, limits), c.end) << c.pattern;
        EXPECT_EQ(limits, c.limits) << c.pattern;
    }
}

}  // namespace
