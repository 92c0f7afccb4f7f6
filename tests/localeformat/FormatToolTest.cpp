// qxi18n format, run as a child process with TZ=America/New_York: one line per
// value, and status 2 with nothing on standard output for what it cannot read.
#include "support/ChildProcess.h"
#include "support/IcuVersion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ChildResult runFormat(const std::vector<std::string>& args)
{
    std::vector<std::string> all{"format"};
    all.insert(all.end(), args.begin(), args.end());
    return runChild(QX_TOOL_PATH, all, {{"TZ", "America/New_York"}, {"LC_ALL", "C"}});
}

struct ToolCase {
    std::vector<std::string> args;
    const char* out;
};

TEST(FormatTool, FormatsEveryKind)
{
    QX_SKIP_UNLESS_ICU(72);
    const ToolCase cases[] = {
        {{"number", "1234567", "-2.5", "9223372036854775807", "--locale", "de_DE"},
         "1.234.567\n-2,5\n9.223.372.036.854.775.807\n"},
        {{"number", "--locale=fr_FR", "1e6"}, "1\u202F000\u202F000\n"},
        {{"date", "2024-01-05", "1704485045", "--locale", "en_US"}, "January 5, 2024\nJanuary 5, 2024\n"},
        {{"date", "--short", "2024-01-05T23:59:59", "--locale", "de_DE"}, "05.01.24\n"},
        {{"time", "2024-01-05T15:04:05", "--locale", "en_US"}, "3:04:05\u202FPM EST\n"},
        {{"time", "0", "--short", "--locale", "ja_JP"}, "19:00\n"},
        {{"datetime", "1704485045", "--locale", "en_US", "--short"}, "1/5/24, 3:04\u202FPM\n"},
        // CLDR names New York's zone "EST" only from 1970 on.
        {{"datetime", "-86400", "--locale", "en_US"}, "December 30, 1969 at 7:00:00\u202FPM GMT-5\n"},
        {{"interval", "2024-01-05T15:04:05", "1704488645", "--locale", "en_US"},
         "1/5/2024, 15:04:05\u2009\u2013\u200916:04:05\n"},
    };
    for (const ToolCase& c : cases) {
        const ChildResult result = runFormat(c.args);
        EXPECT_EQ(result.status, 0) << c.args[1];
        EXPECT_EQ(result.out, c.out) << c.args[1];
    }
}

TEST(FormatTool, UnreadableValuesAndBadUsageGiveStatusTwo)
{
    const std::vector<std::string> cases[] = {
        {"number", "abc"},
        {"number", "12abc"},
        {"number", " 12"},
        {"number", "1e999"},
        {"number", ""},
        {"date", "2024-02-30"},             // no such day
        {"date", "2024-13-01"},
        {"date", "24-01-05"},
        {"date", "2024-01-05T25:00:00"},
        {"date", "2024-01-05 10:00:00"},
        {"time", "12:00"},
        {"datetime", "99999999999999999999"},  // beyond long
        {"interval", "0"},                     // intervals take pairs
        {"interval", "0", "soon"},
        {"number", "1", "--locale"},           // option without its value
        {"number", "1", "--bogus"},
        {"number", "1", "--short"},
        {"weekday", "1"},
        {"date"},
        {},
        {"number", "1", "--locale", std::string(200, 'a')},  // no formatter for a bogus locale
    };
    for (const std::vector<std::string>& args : cases) {
        const ChildResult result = runFormat(args);
        EXPECT_EQ(result.status, 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_EQ(result.out, "") << (args.empty() ? "(none)" : args.back());
    }
}

TEST(FormatTool, NegativeNumbersAreValuesNotOptions)
{
    const ChildResult result = runFormat({"number", "-5", "--locale", "en_US", "--", "--7"});
    EXPECT_EQ(result.status, 2);  // "--7" after "--" is a value, and not a number
    EXPECT_EQ(result.out, "-5\n");
}

}  // namespace
