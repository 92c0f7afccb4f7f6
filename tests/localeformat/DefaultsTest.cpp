// The two defaults behind the formatting classes, changed while a thread's
// formatters are cached:
// - ICU's default time zone: every class formats in the zone in force at the
//   call (set on any thread), as a formatter made for that call would, unless
//   the locale names its own zone;
// - ICU's default locale: what the empty name means is fixed on a thread by
//   its first use there, as for the thread's collator and case map; a thread
//   started later takes the default of its own first use.
#include "FixedTimeZone.h"
#include "support/IcuVersion.h"
#include "support/Threads.h"

#include <qxi18n/conversion.h>
#include <qxi18n/frame.h>
#include <qxi18n/localeformat.h>
#include <qxi18n/text.h>

#include <gtest/gtest.h>

#include <unicode/datefmt.h>
#include <unicode/dtintrv.h>
#include <unicode/dtitvfmt.h>
#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using qxtest::kInstant;

void useDefaultZone(const char16_t* zone)
{
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString(zone)));
}

tm dateAt(int hour)
{
    tm fields = tm();
    fields.tm_year = 124;
    fields.tm_mon = 2;
    fields.tm_mday = 31;
    fields.tm_hour = hour;
    return fields;
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    return text.toUTF8String(out);
}

// What each class gives for `locale`: a number, the long date, the long time,
// the short date-time and an interval of an hour and a half.
std::vector<std::string> libraryTexts(const char* locale)
{
    tm fields = dateAt(23);
    return {CQxFormatNumber(1234.5, locale).c_str(), CQxFormatDate(&fields, locale, false).c_str(),
            CQxFormatTime(kInstant, locale, false).c_str(), CQxFormatDateTime(kInstant, locale, true).c_str(),
            CQxFormatInterval(kInstant, kInstant + 5400, locale).c_str()};
}

// The same from objects ICU makes now for `locale`, in the zone in force now.
std::vector<std::string> icuTexts(const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> number(icu::NumberFormat::createInstance(locale, status));
    icu::UnicodeString numberText;
    number->format(1234.5, numberText);

    icu::GregorianCalendar calendar(locale, status);
    const tm fields = dateAt(23);
    calendar.set(fields.tm_year + 1900, fields.tm_mon, fields.tm_mday, fields.tm_hour, 0, 0);
    std::unique_ptr<icu::DateFormat> date(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, locale));
    icu::UnicodeString dateText;
    icu::FieldPosition position(0);
    date->format(calendar, dateText, position);

    std::unique_ptr<icu::DateFormat> time(icu::DateFormat::createTimeInstance(icu::DateFormat::kLong, locale));
    icu::UnicodeString timeText;
    time->format(kInstant * 1000.0, timeText);
    std::unique_ptr<icu::DateFormat> dateTime(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort, icu::DateFormat::kShort, locale));
    icu::UnicodeString dateTimeText;
    dateTime->format(kInstant * 1000.0, dateTimeText);

    std::unique_ptr<icu::DateIntervalFormat> interval(
        icu::DateIntervalFormat::createInstance(icu::UnicodeString(u"yMdHms"), locale, status));
    const icu::DateInterval span(kInstant * 1000.0, (kInstant + 5400) * 1000.0);
    icu::UnicodeString intervalText;
    interval->format(&span, intervalText, position, status);
    EXPECT_TRUE(U_SUCCESS(status)) << locale.getName();
    return {utf8(numberText), utf8(dateText), utf8(timeText), utf8(dateTimeText), utf8(intervalText)};
}

// Zones with odd offsets, one that skipped a whole day and one without DST,
// each set after the thread's formatters were made, some from another thread.
TEST(DefaultZone, EveryClassFollowsTheZoneInForceAtTheCall)
{
    const char* const locales[] = {"en_US", "de_DE", "ja_JP@calendar=japanese", "ar_EG", ""};
    for (const char* locale : locales) {
        libraryTexts(locale);  // every formatter made in New York
    }
    struct Step {
        const char16_t* zone;
        bool fromAnotherThread;
    } steps[] = {
        {u"Asia/Kathmandu", false}, {u"Pacific/Apia", true},      {u"Australia/Lord_Howe", false},
        {u"Etc/GMT+12", true},      {u"America/New_York", false}, {u"Pacific/Kiritimati", false},
    };
    for (const Step& step : steps) {
        if (step.fromAnotherThread) {
            std::thread([&step] { useDefaultZone(step.zone); }).join();
        } else {
            useDefaultZone(step.zone);
        }
        for (const char* locale : locales) {
            EXPECT_EQ(libraryTexts(locale), icuTexts(GetICULocale(locale)))
                << utf8(icu::UnicodeString(step.zone)) << " " << locale;
        }
    }
    useDefaultZone(u"America/New_York");
}

TEST(DefaultZone, LocaleThatNamesItsZoneKeepsIt)
{
    const char* const locale = "en_US@timezone=Asia/Tokyo";
    const std::vector<std::string> inTokyo = libraryTexts(locale);
    EXPECT_EQ(inTokyo, icuTexts(GetICULocale(locale)));
    useDefaultZone(u"Pacific/Apia");
    EXPECT_EQ(libraryTexts(locale), inTokyo);
    EXPECT_EQ(libraryTexts(locale), icuTexts(GetICULocale(locale)));
    useDefaultZone(u"America/New_York");
}

TEST(DefaultZone, TimeInKathmanduOfIcu72)
{
    QX_SKIP_UNLESS_ICU(72);
    useDefaultZone(u"UTC");
    EXPECT_STREQ(CQxFormatTime(1700000000, "en_US", false).c_str(), "10:13:20\u202FPM UTC");
    useDefaultZone(u"Asia/Kathmandu");
    EXPECT_STREQ(CQxFormatTime(1700000000, "en_US", false).c_str(), "3:58:20\u202F"
                                                                    "AM GMT+5:45");
    EXPECT_STREQ(CQxFormatDateTime(1700000000, "en_US", true).c_str(), "11/15/23, 3:58\u202F"
                                                                       "AM");
    EXPECT_STREQ(CQxFormatInterval(1700000000, 1700003600, "en_US").c_str(),
                 "11/15/2023, 03:58:20\u2009\u2013\u200904:58:20");
    useDefaultZone(u"America/New_York");
}

// Everything the empty name (or a null one) means on a thread stays with the
// default locale of its first use there: numbers, the four date classes, the
// collator and the case map.
TEST(DefaultLocale, EmptyNameKeepsTheDefaultOfTheThreadsFirstUse)
{
    const icu::Locale saved = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    // "\xC3\xA4" (a with diaeresis) sorts before "z" in English, after it in Swedish.
    const auto collation = [] { return QxUTF8StrCmp("\xC3\xA4", "z"); };
    // "i" upper-cases to a dotted capital I in Turkish.
    const auto upper = [] { return std::string(CQxUTF8ToUpper("i").c_str()); };
    qxtest::onFreshThread([&] {
        const std::vector<std::string> first = libraryTexts("");
        EXPECT_EQ(first, icuTexts(icu::Locale("en_US")));
        EXPECT_EQ(libraryTexts(nullptr), first);
        EXPECT_EQ(collation(), -1);
        EXPECT_EQ(upper(), "I");
        for (const char* locale : {"de_DE", "fr_FR", "sv_SE", "tr_TR"}) {
            std::thread([locale] {
                UErrorCode changed = U_ZERO_ERROR;
                icu::Locale::setDefault(icu::Locale(locale), changed);
            }).join();
            EXPECT_EQ(libraryTexts(""), first) << locale;
            EXPECT_EQ(libraryTexts(nullptr), first) << locale;
            EXPECT_EQ(collation(), -1) << locale;
            EXPECT_EQ(upper(), "I") << locale;
        }
    });
    // A thread whose first use comes after the change takes the new default.
    for (const char* locale : {"sv_SE", "tr_TR"}) {
        icu::Locale::setDefault(icu::Locale(locale), status);
        qxtest::onFreshThread([locale, &collation, &upper] {
            EXPECT_EQ(libraryTexts(""), icuTexts(icu::Locale(locale))) << locale;
            EXPECT_EQ(collation(), std::string(locale) == "sv_SE" ? 1 : -1) << locale;
            EXPECT_EQ(upper(), std::string(locale) == "tr_TR" ? "\xC4\xB0" : "I") << locale;
        });
    }
    icu::Locale::setDefault(saved, status);
}

}  // namespace
