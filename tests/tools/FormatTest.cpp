// qxi18n format, printf and wildcard.
#include "ToolRunner.h"
#include "support/IcuVersion.h"

#include <gtest/gtest.h>

using namespace std::string_literals;
using qx::test::checkCases;
using qx::test::ToolCase;

namespace {

// Dates in New York's zone, as the library's own date tests pin them.
std::vector<ToolCase> inNewYork(std::vector<ToolCase> cases)
{
    // The table is taken by value, so the caller's copy stays as it was and a braced list can be
    // passed directly.
    for (ToolCase& c : cases) {
        // Tables start at the kind of value. An empty argument list therefore still runs "format",
        // with nothing after it.
        c.args.insert(c.args.begin(), "format");
        // This replaces any environment a case had set. The expected times depend on the zone:
        // 1704485045 is 20:04:05 UTC, which has to print as 15:04:05 in New York.
        c.env = {{"TZ", "America/New_York"}, {"LC_ALL", "C"}};
    }
    return cases;
}

// Bare integers are seconds since the epoch, while ISO dates and times are read in the zone of TZ.
// So "0" prints as 19:00, the evening before in New York, and the interval's end, 1704488645, is
// exactly one hour after its start at 15:04:05.
TEST(Format, FormatsEveryKind)
{
    // The expected strings are compared with ICU's locale data, which differs between releases:
    // the narrow no-break space U+202F before PM, for one, is absent from older data.
    QX_SKIP_UNLESS_ICU(72);
    checkCases(inNewYork({
        {{"number", "1234567", "-2.5", "9223372036854775807", "--locale", "de_DE"},
         "",
         0,
         "1.234.567\n-2,5\n9.223.372.036.854.775.807\n",
         ""},
        {{"number", "--locale=fr_FR", "1e6"}, "", 0, "1\u202F000\u202F000\n", ""},
        {{"date", "2024-01-05", "1704485045", "--locale", "en_US"}, "", 0, "January 5, 2024\nJanuary 5, 2024\n", ""},
        {{"date", "--short", "2024-01-05T23:59:59", "--locale", "de_DE"}, "", 0, "05.01.24\n", ""},
        {{"time", "2024-01-05T15:04:05", "--locale", "en_US"}, "", 0, "3:04:05\u202FPM EST\n", ""},
        {{"time", "0", "--short", "--locale", "ja_JP"}, "", 0, "19:00\n", ""},
        {{"datetime", "1704485045", "--locale", "en_US", "--short"}, "", 0, "1/5/24, 3:04\u202FPM\n", ""},
        // CLDR names New York's zone "EST" only from 1970 on; a negative instant is a value.
        {{"datetime", "-86400", "--locale", "en_US"}, "", 0, "December 30, 1969 at 7:00:00\u202FPM GMT-5\n", ""},
        {{"interval", "2024-01-05T15:04:05", "1704488645", "--locale", "en_US"},
         "",
         0,
         "1/5/2024, 15:04:05\u2009\u2013\u200916:04:05\n",
         ""},
        // A locale ICU has no data for is refused; one it serves through a
        // more general locale is used, and the message names that.
        {{"number", "1234567", "--locale", std::string(200, 'a')},
         "",
         2,
         "",
         "qxi18n format: invalid locale '" + std::string(200, 'a') + "'\n"},
        {{"number", "1", "--locale=xx_YY"}, "", 2, "", "qxi18n format: unknown locale 'xx_YY'\n"},
        {{"number", "1234.5", "--locale=fr_US"},
         "",
         0,
         "1\u202F234,5\n",
         "qxi18n format: ICU has no locale 'fr_US'; using 'fr'\n"},
    }));
}

// Covers values that overflow (1e999, or twenty nines as a time), impossible dates, partly numeric
// text, an interval without its second value, and --short, which number refuses though date, time
// and datetime take it.
TEST(Format, UnreadableValuesAndBadUsageGiveStatusTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {"number", "abc"},
        {"number", "12abc"},
        {"number", " 12"},
        {"number", "1e999"},
        {"number", ""},
        {"date", "2024-02-30"},
        {"date", "2024-13-01"},
        {"date", "24-01-05"},
        {"date", "2024-01-05T25:00:00"},
        {"date", "2024-01-05 10:00:00"},
        {"time", "12:00"},
        {"datetime", "99999999999999999999"},
        {"interval", "0"},
        {"interval", "0", "soon"},
        {"number", "1", "--locale"},
        {"number", "1", "--bogus"},
        {"number", "1", "--short"},
        {"weekday", "1"},
        {"date"},
        {},
        {"time", "0", "--locale", std::string(200, 'a')},  // no time formatter for a bogus locale
    };
    std::vector<ToolCase> table;
    for (const auto& args : cases) {
        // The final true loosens the comparison of the error text, since only the prefix common to
        // these messages is given. Standard output must still be empty.
        table.push_back({args, "", 2, "", "qxi18n format: ", true});
    }
    checkCases(inNewYork(table));
    // Here the messages are given in full. The first case also shows that values are printed as
    // they are read: -5 is already out when --7, a value and not an option after "--", fails with
    // status 2.
    checkCases(inNewYork({
        {{"number", "-5", "--locale", "en_US", "--", "--7"},
         "",
         2,
         "-5\n",
         "qxi18n format: cannot read '--7' as a number\n"},
        {{"weekday", "1"},
         "",
         2,
         "",
         "qxi18n format: unknown kind 'weekday' (number, date, time, datetime or interval)\n"
         "Try 'qxi18n format --help' for more information.\n"},
    }));
}

// Widths count what a reader sees, not bytes: the six bytes of the first argument are five
// characters and get two spaces to fill seven, and e with a combining accent counts as one, so %3s
// adds two. A conversion left without an argument is printed as written.
TEST(Printf, FormatsTextArgumentsWithCharacterWidths)
{
    // An escape that yields a percent sign starts no conversion, so \045d prints %d and leaves '7'
    // unused. A format that consumes no arguments is not repeated, only warned about. The s suffix
    // on the expected "a\0b" keeps the bytes after the NUL.
    checkCases({
        {{"printf", "[%-7s|%3s|%05d|%#x|%s]", "h\xC3\xA9llo", "e\xCC\x81", "42", "255"},
         "",
         0,
         "[h\xC3\xA9llo  |  e\xCC\x81|00042|0xff|%s]",
         ""},
        // Backslash escapes as printf(1) reads them.
        {{"printf", "a\\tb\\n\\\\\\x41\\101\\u00e9\\U0001F600\\e\\045d\\n", "7"},
         "",
         0,
         "a\tb\n\\AA\xC3\xA9\xF0\x9F\x98\x80\33%d\n",
         "qxi18n printf: warning: ignoring excess arguments, starting with '7'\n"},
        {{"printf", "one\\ctwo"}, "", 0, "one", ""},
        {{"printf", "a\\0b"}, "", 0, "a\0b"s, ""},
        // The format is used again while arguments remain.
        {{"printf", "%s=%d\\n", "a", "1", "b", "2", "c"}, "", 0, "a=1\nb=2\nc=%d\n", ""},
        {{"printf", "x\\n", "extra"},
         "",
         0,
         "x\n",
         "qxi18n printf: warning: ignoring excess arguments, starting with 'extra'\n"},
        {{"printf", "%d|%5d|%u", "12x", "12x", "-1"}, "", 0, "12x|<NAN>|18446744073709551615", ""},
        {{"printf", "%-5d|", "-3"}, "", 0, "-3   |", ""},
        {{"printf", "%%|%b|%o|%p", "5", "8", "ff"}, "", 0, "%|101|10|255", ""},
        {{"printf"}, "", 2, "", "qxi18n printf: missing FORMAT\nTry 'qxi18n printf --help' for more information.\n"},
    });
}

// Each argument gives one anchored line, with regex metacharacters escaped. The mode picks which
// of ? and & stands for a single character; the other stays literal, so a&b? becomes ^a.b\?$ under
// ampersand and ^a.b.$ under both.
TEST(Wildcard, PrintsTheTranslation)
{
    checkCases({
        {{"wildcard", "*.log", "file?.txt", "a&b"}, "", 0, "^.*\\.log$\n^file.\\.txt$\n^a&b$\n", ""},
        {{"wildcard", "-m", "ampersand", "a&b?"}, "", 0, "^a.b\\?$\n", ""},
        {{"wildcard", "--mode=both", "a&b?"}, "", 0, "^a.b.$\n", ""},
        {{"wildcard", "(x)|[y]+$^"}, "", 0, "^\\(x\\)\\|\\[y\\]\\+\\$\\^$\n", ""},
        {{"wildcard", "-m", "x", "a"},
         "",
         2,
         "",
         "qxi18n wildcard: unknown mode 'x' (question, ampersand or both)\nTry 'qxi18n wildcard --help' for more "
         "information.\n"},
    });
}

}  // namespace
