// Date, time, date-time and interval formatting in America/New_York: locale
// texts, the struct tm rules, instants around the epoch, and the per-thread
// holder of six formatters per locale name.
#include "FixedTimeZone.h"

#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"
#include "support/IcuVersion.h"

#include <qxi18n/localeformat.h>

#include <gtest/gtest.h>

#include <unicode/datefmt.h>
#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <climits>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

namespace {

using qxtest::kInstant;

// Looks a name up in the calling thread's own date cache without going through the getter, so a
// check never creates the holder it is looking for. Null means either that this thread has no map
// yet or that the map has no entry for the name.
QxDateFormat* holderOf(const char* name)
{
    // The static_cast checks nothing at run time, so the map type named here must stay exactly the
    // one the cache stores in this slot.
    auto* map = static_cast<qx::NameMap<QxDateFormat*>*>(qx::gTlsDateFormatData.get());
    if (map == nullptr) {
        return nullptr;
    }
    auto found = map->find(qx::NameKey(name));
    return found != map->end() ? found->second : nullptr;
}

// Tells a holder that exists but has nothing cached from one in use. A formatter field added to
// QxDateFormat has to be added here too, or the tests for failed creation would overlook it.
bool allFieldsNull(const QxDateFormat& holder)
{
    return holder.timeLong == nullptr && holder.timeShort == nullptr && holder.dateLong == nullptr &&
           holder.dateShort == nullptr && holder.dateTimeLong == nullptr && holder.dateTimeShort == nullptr;
}

// Takes the year and month as people write them and shifts them to struct tm's offsets: 2024 and 1
// become tm_year 124 and tm_mon 0. Nothing is range-checked or normalised, so month 13 passes
// through as tm_mon 12 and day 0 stays 0, which the rollover cases rely on. The default time of
// day makes 5 January 2024 the same moment as kInstant in New York.
tm dateFields(int year, int month, int day, int hour = 15, int minute = 4, int second = 5)
{
    // Value-initialising zeroes the fields not set below, among them tm_wday, tm_yday and
    // tm_isdst.
    tm fields = tm();
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return fields;
}

struct LocaleTexts {
    const char* locale;
    const char* dateLong;
    const char* dateShort;
    const char* timeLong;
    const char* timeShort;
    const char* dateTimeLong;
    const char* dateTimeShort;
    const char* hour;   // kInstant to one hour later
    const char* weeks;  // kInstant to forty days later
};

// Fixes the exact wording per locale. The patterns, separators and zone names come from ICU's
// locale data, which changes between releases, so the table holds for one ICU version and is
// skipped on others.
TEST(FormatDateTime, LocaleTextsOfIcu72)
{
    QX_SKIP_UNLESS_ICU(72);
    // The last two columns show how an interval drops what both ends share: one hour later is
    // still the same day, so the date appears once, while forty days later (26 to the end of
    // January, then 14) is 14 February and both dates are written out.
    const LocaleTexts cases[] = {
        {"en_US", "January 5, 2024", "1/5/24", "3:04:05\u202FPM EST", "3:04\u202FPM",
         "January 5, 2024 at 3:04:05\u202FPM EST", "1/5/24, 3:04\u202FPM",
         "1/5/2024, 15:04:05\u2009\u2013\u200916:04:05", "1/5/2024, 15:04:05\u2009\u2013\u20092/14/2024, 15:04:05"},
        {"de_DE", "5. Januar 2024", "05.01.24", "15:04:05 GMT-5", "15:04", "5. Januar 2024 um 15:04:05 GMT-5",
         "05.01.24, 15:04", "5.1.2024, 15:04:05\u2009\u2013\u200916:04:05",
         "5.1.2024, 15:04:05\u2009\u2013\u200914.2.2024, 15:04:05"},
        {"fr_FR", "5 janvier 2024", "05/01/2024", "15:04:05 UTC\u22125", "15:04",
         "5 janvier 2024 \u00E0 15:04:05 UTC\u22125", "05/01/2024 15:04",
         "05/01/2024, 15:04:05\u2009\u2013\u200916:04:05", "05/01/2024 15:04:05\u2009\u2013\u200914/02/2024 15:04:05"},
        {"ja_JP", "2024\u5E741\u67085\u65E5", "2024/01/05", "15:04:05 GMT-5", "15:04",
         "2024\u5E741\u67085\u65E5 15:04:05 GMT-5", "2024/01/05 15:04", "2024/1/5 15:04:05\uFF5E16:04:05",
         "2024/1/5 15:04:05\uFF5E2024/2/14 15:04:05"},
        {"ar_EG", "\u0665 \u064A\u0646\u0627\u064A\u0631 \u0662\u0660\u0662\u0664",
         "\u0665\u200F/\u0661\u200F/\u0662\u0660\u0662\u0664",
         "\u0663:\u0660\u0664:\u0660\u0665 \u0645 \u063A\u0631\u064A\u0646\u062A\u0634-\u0665",
         "\u0663:\u0660\u0664 \u0645",
         "\u0665 \u064A\u0646\u0627\u064A\u0631 \u0662\u0660\u0662\u0664 \u0641\u064A \u0663:\u0660\u0664:\u0660\u0665 \u0645 "
         "\u063A\u0631\u064A\u0646\u062A\u0634-\u0665",
         "\u0665\u200F/\u0661\u200F/\u0662\u0660\u0662\u0664\u060C \u0663:\u0660\u0664 \u0645",
         "\u0665\u200F/\u0661\u200F/\u0662\u0660\u0662\u0664\u060C \u0661\u0665:\u0660\u0664:\u0660\u0665 \u2013 "
         "\u0661\u0666:\u0660\u0664:\u0660\u0665",
         "\u0665\u200F/\u0661\u200F/\u0662\u0660\u0662\u0664\u060C \u0661\u0665:\u0660\u0664:\u0660\u0665 \u2013 "
         "\u0661\u0664\u200F/\u0662\u200F/\u0662\u0660\u0662\u0664\u060C \u0661\u0665:\u0660\u0664:\u0660\u0665"},
    };
    for (const LocaleTexts& c : cases) {
        tm fields = dateFields(2024, 1, 5);
        EXPECT_STREQ(CQxFormatDate(&fields, c.locale, false).c_str(), c.dateLong) << c.locale;
        EXPECT_STREQ(CQxFormatDate(&fields, c.locale, true).c_str(), c.dateShort) << c.locale;
        EXPECT_STREQ(CQxFormatTime(kInstant, c.locale, false).c_str(), c.timeLong) << c.locale;
        EXPECT_STREQ(CQxFormatTime(kInstant, c.locale, true).c_str(), c.timeShort) << c.locale;
        EXPECT_STREQ(CQxFormatDateTime(kInstant, c.locale, false).c_str(), c.dateTimeLong) << c.locale;
        EXPECT_STREQ(CQxFormatDateTime(kInstant, c.locale, true).c_str(), c.dateTimeShort) << c.locale;
        EXPECT_STREQ(CQxFormatInterval(kInstant, kInstant + 3600, c.locale).c_str(), c.hour) << c.locale;
        EXPECT_STREQ(CQxFormatInterval(kInstant, kInstant + 40 * 86400, c.locale).c_str(), c.weeks) << c.locale;
    }
}

// Out-of-range fields must be carried into the next larger one, not rejected or clamped. The time
// of day matters even though only the date is printed, because hour 24 moves the date on by a day.
TEST(FormatDate, BrokenDownFieldsAreCalendarFieldsRolledOver)
{
    QX_SKIP_UNLESS_ICU(72);
    struct Case {
        tm fields;
        const char* text;
    };
    // The three fields set here contradict the date: 5 January 2024 was a Friday in winter, on day
    // 4 of the year counted from 0. The text must come out as if they were not set.
    tm ignored = dateFields(2024, 1, 5);
    ignored.tm_wday = 6;  // a Saturday would be wrong; weekday, day of year and DST flag are not read
    ignored.tm_yday = 300;
    ignored.tm_isdst = 1;
    const Case cases[] = {
        {dateFields(2024, 1, 5), "January 5, 2024"},            // tm_mon 0 is January, tm_year 124 is 2024
        {dateFields(2024, 1, 32), "February 1, 2024"},          // day 32 rolls into February
        {dateFields(2024, 13, 1), "January 1, 2025"},           // tm_mon 12 rolls into the next year
        {dateFields(2024, 3, 0), "February 29, 2024"},          // day 0 is the last day of the month before
        {dateFields(2024, 1, 5, 24, 0, 0), "January 6, 2024"},  // hour 24 is the next day
        {dateFields(1900, 1, 1, 0, 0, 0), "January 1, 1900"},   // tm_year 0
        {ignored, "January 5, 2024"},
    };
    for (const Case& c : cases) {
        // Works on a copy, so the constructor gets no access to the table entry itself.
        tm fields = c.fields;
        EXPECT_STREQ(CQxFormatDate(&fields, "en_US", false).c_str(), c.text);
    }
}

// The zone offset has to follow the instant, not be fixed once: January dates come out five hours
// behind UTC (EST), while 1720000000, which is 09:46:40 UTC in July, comes out four hours behind
// (EDT).
TEST(FormatTime, InstantsAroundTheEpochInTheDefaultZone)
{
    QX_SKIP_UNLESS_ICU(72);
    EXPECT_STREQ(CQxFormatTime(0, "en_US", false).c_str(), "7:00:00\u202FPM EST");  // evening of 31 December 1969
    EXPECT_STREQ(CQxFormatDateTime(0, "en_US", false).c_str(), "December 31, 1969 at 7:00:00\u202FPM EST");
    EXPECT_STREQ(CQxFormatDateTime(-86400, "en_US", true).c_str(), "12/30/69, 7:00\u202FPM");
    EXPECT_STREQ(CQxFormatDateTime(1720000000L, "en_US", false).c_str(), "July 3, 2024 at 5:46:40\u202FAM EDT");
    // The width of long differs between platforms, and -2208988800 lies below the 32-bit minimum
    // of -2147483648. This is not a template, so the branch not taken is still compiled; hence the
    // long long constant and the explicit cast.
    if constexpr (sizeof(long) >= 8) {
        const long long newYear1900 = -2208988800LL;  // 1900-01-01 00:00 UTC
        // Midnight UTC on 1 January 1900 is 19:00 the evening before in New York, so the 99 in the
        // short year stands for 1899.
        EXPECT_STREQ(CQxFormatDateTime(static_cast<long>(newYear1900), "de_DE", true).c_str(), "31.12.99, 19:00");
    } else {
        // A 32-bit long spans 1901-12-13 20:45:52 to 2038-01-19 03:14:07 UTC.
        EXPECT_STREQ(CQxFormatDateTime(LONG_MIN, "en_US", false).c_str(), "December 13, 1901 at 3:45:52\u202FPM GMT-5");
        EXPECT_STREQ(CQxFormatDateTime(LONG_MAX, "en_US", false).c_str(), "January 18, 2038 at 10:14:07\u202FPM EST");
    }
}

TEST(FormatDate, FieldsAreGregorianInLocalesWithAnotherCalendar)
{
    // 2024-01-05 15:04:05 in the default zone is kInstant: the date shown must
    // be that day in the locale's own calendar, as for the instant itself.
    for (const char* locale :
         {"th_TH", "fa_IR", "ar_SA", "ja_JP@calendar=japanese", "en_US@calendar=hebrew", "en_US"}) {
        for (bool shortStyle : {false, true}) {
            // The expected text comes from the cached formatter itself, applied to the instant, so
            // the test holds for any ICU version and needs no table of calendar texts.
            const icu::DateFormat* format = GetDateFormatter(QxDateFormat::Date, shortStyle, locale);
            ASSERT_NE(format, nullptr) << locale;
            icu::UnicodeString expected;
            // UDate counts milliseconds as a double, while the result classes take whole seconds.
            format->format(static_cast<UDate>(kInstant) * 1000.0, expected);
            std::string text;
            // toUTF8String appends to its argument, so the string has to be a new, empty one on
            // each pass.
            expected.toUTF8String(text);
            tm fields = dateFields(2024, 1, 5);
            EXPECT_EQ(CQxFormatDate(&fields, locale, shortStyle).c_str(), text) << locale << shortStyle;
        }
    }
}

// The date as a Gregorian calendar made for this one date gives it, in the
// zone and locale in force now.
std::string dateWithNewCalendar(const tm& fields, const char* locale, bool shortStyle)
{
    // Only the calendar is new here; the formatter below is the cached one. A difference from
    // CQxFormatDate therefore points to state left in the reused calendar.
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(GetICULocale(locale), status);
    EXPECT_TRUE(U_SUCCESS(status)) << locale;
    // ICU months count from 0 like tm_mon, so only the year needs shifting. The sum is not checked
    // for overflow, so callers must keep tm_year at or below INT_MAX - 1900.
    calendar.set(fields.tm_year + 1900, fields.tm_mon, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    const icu::DateFormat* format = GetDateFormatter(QxDateFormat::Date, shortStyle, locale);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded by
    // hand and an empty text returned.
    if (format == nullptr) {
        ADD_FAILURE() << locale;
        return "";
    }
    icu::UnicodeString text;
    icu::FieldPosition position(0);
    // Formatting from a calendar uses that calendar's time zone, not the formatter's, so the
    // cached formatter still gives the right day after the default zone has changed.
    format->format(calendar, text, position);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

// adoptDefault takes ownership of the new zone, so nothing is deleted here. The default is
// process-wide and outlives the test that sets it, so the caller must put New York back.
// createTimeZone answers an unknown ID with GMT instead of null, so a misspelt name shows up only
// as wrong dates.
void useDefaultZone(const char16_t* zone)
{
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString(zone)));
}

// The thread keeps one calendar per locale name for all its dates: whatever
// came before (an era, a rolled-over field, another default zone or default
// locale), each date must read as with a calendar made for it alone.
TEST(FormatDate, ReusedCalendarAgreesWithANewOneForEveryDate)
{
    QX_SKIP_UNLESS_ICU(72);
    // A step runs in the state the earlier ones left, both in the calendar and in the default
    // zone, so the order of the table is part of the test.
    struct Step {
        const char16_t* zone;  // the default zone from this step on; null: unchanged
        const char* locale;
        tm fields;
        const char* longText;  // what the long style must show; null: not fixed here
    };
    // Year 0 is 1 BC in this count, so -500 is 501 BC. The date switches the calendar's era, which
    // the next date must not inherit.
    tm beforeChrist = dateFields(-500, 3, 15);  // year 501 BC
    // 23:59:61 is one second past midnight, so the carry runs through minute, hour, day, month and
    // year to 1 January 2025.
    tm secondsOver = dateFields(2024, 12, 31, 23, 59, 61);
    const Step steps[] = {
        {nullptr, "en_US", dateFields(2024, 1, 5), "January 5, 2024"},
        {nullptr, "en_US", beforeChrist, nullptr},
        {nullptr, "en_US", dateFields(2024, 1, 5), "January 5, 2024"},  // not in the era before Christ
        {nullptr, "en_US", dateFields(2024, 1, 32), "February 1, 2024"},
        {nullptr, "en_US", secondsOver, "January 1, 2025"},
        {nullptr, "en_US", dateFields(2024, 3, 10, 2, 30, 0), "March 10, 2024"},  // in the skipped hour
        // Samoa skipped 30 December 2011; New York did not.
        {u"Pacific/Apia", "en_US", dateFields(2011, 12, 30, 12, 0, 0), "December 31, 2011"},
        {u"America/New_York", "en_US", dateFields(2011, 12, 30, 12, 0, 0), "December 30, 2011"},
        {u"Pacific/Apia", "en_US", dateFields(2011, 12, 30, 12, 0, 0), "December 31, 2011"},
        {u"America/New_York", "en_US@timezone=Pacific/Apia", dateFields(2011, 12, 30, 12, 0, 0), "December 31, 2011"},
        {nullptr, "en_US@timezone=Pacific/Apia", dateFields(2011, 12, 29, 12, 0, 0), "December 29, 2011"},
        {nullptr, "th_TH", beforeChrist, nullptr},
        {nullptr, "th_TH", dateFields(2024, 1, 5), nullptr},
        {nullptr, "ar_SA", dateFields(2024, 1, 5), nullptr},
        {nullptr, "ja_JP@calendar=japanese", beforeChrist, nullptr},
        {nullptr, "ja_JP@calendar=japanese", dateFields(1989, 1, 7), nullptr},
        {nullptr, "de_DE", dateFields(2024, 2, 29, 24, 0, 0), "1. M\u00E4rz 2024"},
        {nullptr, "", dateFields(2024, 1, 5), nullptr},
    };
    for (const Step& step : steps) {
        if (step.zone != nullptr) {
            useDefaultZone(step.zone);
        }
        for (bool shortStyle : {false, true}) {
            // Each style starts from a new copy of the step's fields, so the second date cannot
            // depend on anything done to the first one's struct.
            tm fields = step.fields;
            const std::string text = CQxFormatDate(&fields, step.locale, shortStyle).c_str();
            EXPECT_EQ(text, dateWithNewCalendar(step.fields, step.locale, shortStyle)) << step.locale << shortStyle;
            if (!shortStyle && step.longText != nullptr) {
                EXPECT_EQ(text, step.longText) << step.locale;
            }
        }
    }
    // The empty name keeps ICU's default locale of its first date on the
    // thread, calendar and formatter alike (DefaultsTest.cpp).
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale before = icu::Locale::getDefault();
    tm first = dateFields(2024, 1, 5);
    // Taken before the default locale changes. The last step above has already formatted a date
    // under the empty name, so its calendar and formatter exist by now.
    const std::string firstText = CQxFormatDate(&first, "", false).c_str();
    for (const char* locale : {"de_DE", "ar_EG", "en_US"}) {
        // setDefault does nothing when the status passed in is already a failure, so one failed
        // call would turn the later ones, including the restore below, into no-ops.
        icu::Locale::setDefault(icu::Locale(locale), status);
        tm fields = dateFields(2024, 1, 5);
        EXPECT_EQ(CQxFormatDate(&fields, "", false).c_str(), firstText) << locale;
    }
    // Both defaults are process-wide and later tests expect the old ones. The checks above are
    // EXPECTs, which do not return early, so a mismatch still reaches these two lines.
    icu::Locale::setDefault(before, status);
    useDefaultZone(u"America/New_York");
}

// The Buddhist era runs 543 years ahead, so 2024 has to appear as 2567 although the fields passed
// in are Gregorian.
TEST(FormatDate, BuddhistYearInThaiOfIcu72)
{
    QX_SKIP_UNLESS_ICU(72);
    tm fields = dateFields(2024, 1, 5);
    EXPECT_STREQ(CQxFormatDate(&fields, "th_TH", false).c_str(), "5 \u0E21\u0E01\u0E23\u0E32\u0E04\u0E21 2567");
}

TEST(FormatDate, NullTimeAndUnrepresentableYearGiveEmptyResults)
{
    const CQxFormatDate none(nullptr, "en_US", false);
    EXPECT_EQ(none.size(), 0);
    EXPECT_STREQ(none.c_str(), "");
    tm fields = dateFields(2024, 1, 5);
    fields.tm_year = INT_MAX;  // tm_year + 1900 does not fit an int
    EXPECT_EQ(CQxFormatDate(&fields, "en_US", false).size(), 0);
    // The largest year that still fits: adding 1900 gives exactly INT_MAX. Only a non-empty result
    // is required, not a particular text.
    fields.tm_year = INT_MAX - 1900;
    EXPECT_GT(CQxFormatDate(&fields, "en_US", false).size(), 0);
}

TEST(FormatDateTime, StylesDifferAndAreStable)
{
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "ja_JP", "ar_EG", ""}) {
        // The result object is a temporary that ends with the statement, so its text is copied
        // into a string for the later comparisons.
        const std::string longText = CQxFormatDateTime(kInstant, locale, false).c_str();
        const std::string shortText = CQxFormatDateTime(kInstant, locale, true).c_str();
        EXPECT_FALSE(shortText.empty()) << locale;
        EXPECT_NE(longText, shortText) << locale;
        EXPECT_EQ(CQxFormatDateTime(kInstant, locale, false).c_str(), longText) << locale;
        EXPECT_EQ(CQxFormatDateTime(kInstant, locale, true).c_str(), shortText) << locale;
        // A null name must act like the empty one. One side is wrapped in std::string so that the
        // texts are compared; two char pointers would be compared by address.
        EXPECT_EQ(CQxFormatDateTime(kInstant, nullptr, true).c_str(),
                  std::string(CQxFormatDateTime(kInstant, "", true).c_str()));
    }
}

// An end before the start is neither refused nor swapped. Comparing the results with each other
// instead of with fixed texts lets this run on any ICU version.
TEST(FormatInterval, SameArgumentsSameTextInTheCallersOrder)
{
    const std::string first = CQxFormatInterval(kInstant, kInstant + 3600, "en_US").c_str();
    EXPECT_EQ(CQxFormatInterval(kInstant, kInstant + 3600, "en_US").c_str(), first);
    const CQxFormatInterval reversed(kInstant + 3600, kInstant, "en_US");
    EXPECT_GT(reversed.size(), 0);
    EXPECT_NE(reversed.c_str(), first);
}

TEST(FormatInterval, ReversedAndEmptySpansOfIcu72)
{
    QX_SKIP_UNLESS_ICU(72);
    EXPECT_STREQ(CQxFormatInterval(kInstant + 3600, kInstant, "en_US").c_str(),
                 "1/5/2024, 16:04:05\u2009\u2013\u200915:04:05");
    // With equal ends the interval collapses to a single date and time without a dash.
    EXPECT_STREQ(CQxFormatInterval(kInstant, kInstant, "en_US").c_str(), "1/5/2024, 15:04:05");
}

TEST(DateFormatterCache, SixFormattersPerLocaleHolder)
{
    using Type = QxDateFormat::Type;
    const Type kinds[] = {QxDateFormat::Date, QxDateFormat::Time, QxDateFormat::DateTime};
    icu::DateFormat* seen[6] = {};
    int n = 0;
    // Fills seen by kind, long style before short, so an entry's index is twice the kind's
    // position plus one for short: DateTime short lands at 2 * 2 + 1 = 5. The holder checks below
    // depend on this order.
    for (Type kind : kinds) {
        for (bool shortStyle : {false, true}) {
            icu::DateFormat* format = GetDateFormatter(kind, shortStyle, "fr_FR");
            ASSERT_NE(format, nullptr);
            EXPECT_EQ(GetDateFormatter(kind, shortStyle, "fr_FR"), format);
            // Compares each new formatter with all earlier ones, so no two of the six fields can
            // share an object.
            for (int i = 0; i < n; ++i) {
                EXPECT_NE(seen[i], format);
            }
            seen[n++] = format;
        }
    }
    const QxDateFormat* holder = holderOf("fr_FR");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->dateLong, seen[0]);
    EXPECT_EQ(holder->dateShort, seen[1]);
    EXPECT_EQ(holder->timeLong, seen[2]);
    EXPECT_EQ(holder->timeShort, seen[3]);
    EXPECT_EQ(holder->dateTimeLong, seen[4]);
    EXPECT_EQ(holder->dateTimeShort, seen[5]);
    // The name is used as the key just as it was passed, so a spelling that differs only in case
    // gets a formatter of its own.
    EXPECT_NE(GetDateFormatter(QxDateFormat::Date, false, "fr_fr"), seen[0]);  // another key

    icu::DateFormat* other = nullptr;
    // Another thread must build its own formatter. Its cache goes when it exits, so after the join
    // the pointer may only be compared, not used.
    std::thread([&other] { other = GetDateFormatter(QxDateFormat::Date, false, "fr_FR"); }).join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, seen[0]);
}

TEST(DateFormatterCache, KindOutsideTheThreeValuesGivesNullAndLeavesAnEmptyHolder)
{
    for (int kind : {3, -1, 100, INT_MIN}) {
        // A separate name for each value means every pass starts without a holder, so the one
        // found afterwards was created by the rejected call.
        const std::string name = "de_AT@kind" + std::to_string(kind);
        EXPECT_EQ(GetDateFormatter(static_cast<QxDateFormat::Type>(kind), false, name.c_str()), nullptr);
        const QxDateFormat* holder = holderOf(name.c_str());
        ASSERT_NE(holder, nullptr) << kind;
        EXPECT_TRUE(allFieldsNull(*holder)) << kind;
    }
    // The empty holder left by kind 3 must not block the name: a valid kind asked for later still
    // gets its formatter.
    EXPECT_NE(GetDateFormatter(QxDateFormat::Time, true, "de_AT@kind3"), nullptr);
}

// All six requests fail, yet the holder stays in the map with every field null. Null thus means
// only that no formatter is there; the holder keeps no record of the failure.
TEST(DateFormatterCache, FailedCreationKeepsTheHolderAndRetries)
{
    const std::string rejected = "de_DE@" + std::string(300, 'k');  // ICU refuses every formatter
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(GetDateFormatter(static_cast<QxDateFormat::Type>(kind), true, rejected.c_str()), nullptr);
        EXPECT_EQ(GetDateFormatter(static_cast<QxDateFormat::Type>(kind), false, rejected.c_str()), nullptr);
    }
    const QxDateFormat* holder = holderOf(rejected.c_str());
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(allFieldsNull(*holder));
}

// A name ICU reads as a bogus locale: ICU's date factory serves it with root's
// patterns; its time and date-time factories would crash on it, so those
// kinds give null and leave their fields empty.
TEST(DateFormatterCache, BogusLocaleGetsDatesOnly)
{
    const std::string overlong(200, 'a');
    for (bool shortStyle : {true, false}) {
        icu::DateFormat* date = GetDateFormatter(QxDateFormat::Date, shortStyle, overlong.c_str());
        ASSERT_NE(date, nullptr);
        // The same pointer on a second call shows that the date formatter of a bogus locale is
        // cached like any other.
        EXPECT_EQ(GetDateFormatter(QxDateFormat::Date, shortStyle, overlong.c_str()), date);
        EXPECT_EQ(GetDateFormatter(QxDateFormat::Time, shortStyle, overlong.c_str()), nullptr);
        EXPECT_EQ(GetDateFormatter(QxDateFormat::DateTime, shortStyle, overlong.c_str()), nullptr);
    }
    const QxDateFormat* holder = holderOf(overlong.c_str());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->timeLong, nullptr);
    EXPECT_EQ(holder->timeShort, nullptr);
    EXPECT_EQ(holder->dateTimeLong, nullptr);
    EXPECT_EQ(holder->dateTimeShort, nullptr);
}

TEST(DateFormatterCache, NullAndEmptyNamesShareTheDefaultHolder)
{
    // Equal pointers show that both names reach one cache entry, not two entries with equal
    // contents.
    EXPECT_EQ(GetDateFormatter(QxDateFormat::Date, true, nullptr), GetDateFormatter(QxDateFormat::Date, true, ""));
    EXPECT_NE(holderOf(""), nullptr);
}

}  // namespace
