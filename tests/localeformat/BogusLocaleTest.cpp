// Locale names from outside that ICU cannot use: every class gives ICU's own
// answer for the name, or an empty result where ICU has none, as a terminated
// text of the length it reports, never a crash, and again on a second try.
#include "FixedTimeZone.h"
#include "support/IcuVersion.h"

#include <qxi18n/localeformat.h>

#include <gtest/gtest.h>

#include <unicode/datefmt.h>
#include <unicode/dtintrv.h>
#include <unicode/dtitvfmt.h>
#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using qxtest::kInstant;

struct Results {
    std::vector<int> sizes;
    std::vector<std::string> texts;
};

template <class Result>
void collect(Results& results, const Result& result)
{
    results.sizes.push_back(result.size());
    results.texts.push_back(result.c_str());
}

// One result of every class for `locale`, each checked to be terminated
// within its array and consistent with its size.
Results formatEverything(const char* locale)
{
    Results results;
    tm fields = tm();
    fields.tm_year = 124;
    fields.tm_mday = 5;
    collect(results, CQxFormatNumber(1234567, locale));
    collect(results, CQxFormatNumber(1234567LL, locale));
    collect(results, CQxFormatNumber(1234567L, locale));
    collect(results, CQxFormatNumber(1234.5, locale));
    for (bool shortStyle : {false, true}) {
        collect(results, CQxFormatDate(&fields, locale, shortStyle));
        collect(results, CQxFormatTime(kInstant, locale, shortStyle));
        collect(results, CQxFormatDateTime(kInstant, locale, shortStyle));
    }
    collect(results, CQxFormatInterval(kInstant, kInstant + 3600, locale));
    for (size_t i = 0; i < results.sizes.size(); ++i) {
        EXPECT_EQ(results.texts[i].size(), static_cast<size_t>(results.sizes[i])) << i;
    }
    return results;
}

// ICU's own answer for each result of formatEverything, straight from its
// factories; "" where ICU gives no formatter, and for the time, date-time and
// interval factories given a bogus locale, which crash in ICU 72. Dates of a
// bogus locale are root's: ICU's own answer for one changes with what the
// process formatted before (BogusLocaleHistoryTest.cpp).
std::vector<std::string> icuAnswers(const char* name)
{
    const icu::Locale locale = icu::Locale::createCanonical(name);
    std::vector<std::string> answers;
    auto add = [&answers](const icu::UnicodeString& text) {
        std::string utf8;
        answers.push_back(text.toUTF8String(utf8));
    };
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> number(icu::NumberFormat::createInstance(locale, status));
    for (int i = 0; i < 4; ++i) {
        icu::UnicodeString text;
        if (number != nullptr && U_SUCCESS(status)) {
            if (i < 3) {
                number->format(static_cast<int64_t>(1234567), text);
            } else {
                number->format(1234.5, text);
            }
        }
        add(text);
    }
    for (bool shortStyle : {false, true}) {
        const icu::DateFormat::EStyle style = shortStyle ? icu::DateFormat::kShort : icu::DateFormat::kLong;
        icu::UnicodeString text;
        const icu::Locale dateLocale = locale.isBogus() ? icu::Locale::getRoot() : locale;
        std::unique_ptr<icu::DateFormat> date(icu::DateFormat::createDateInstance(style, dateLocale));
        status = U_ZERO_ERROR;
        icu::GregorianCalendar calendar(dateLocale, status);
        calendar.set(2024, 0, 5, 0, 0, 0);
        if (date != nullptr && U_SUCCESS(status)) {
            icu::FieldPosition position(0);
            date->format(calendar, text, position);
        }
        add(text);
        for (bool withDate : {false, true}) {
            text.remove();
            if (!locale.isBogus()) {
                std::unique_ptr<icu::DateFormat> format(
                    withDate ? icu::DateFormat::createDateTimeInstance(style, style, locale)
                             : icu::DateFormat::createTimeInstance(style, locale));
                if (format != nullptr) {
                    format->format(kInstant * 1000.0, text);
                }
            }
            add(text);
        }
    }
    icu::UnicodeString text;
    if (!locale.isBogus()) {
        status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateIntervalFormat> interval(
            icu::DateIntervalFormat::createInstance(icu::UnicodeString(u"yMdHms"), locale, status));
        if (interval != nullptr && U_SUCCESS(status)) {
            const icu::DateInterval span(kInstant * 1000.0, (kInstant + 3600) * 1000.0);
            icu::FieldPosition position(0);
            interval->format(&span, text, position, status);
        }
    }
    add(text);
    return answers;
}

// Names from outside that ICU cannot use as they are: each class gives ICU's
// answer for the name (root's rules for a name ICU reads as a bogus locale), an
// empty result where ICU has none or would crash, and the same again on a
// second try.
TEST(BogusLocale, EveryClassGivesIcusAnswer)
{
    const std::string names[] = {
        std::string(200, 'a'),          // overlong language: a bogus locale
        std::string(157, 'a'),          // just past ICU's full-name capacity
        std::string(100, 'd') + "_DE",  // overlong language with a region
        std::string(10000, 'z'),
        "de_DE@" + std::string(300, 'k'),  // overlong keywords: ICU refuses every formatter
        "en_" + std::string(300, 'U'),     // overlong region
    };
    for (const std::string& name : names) {
        const std::vector<std::string> expected = icuAnswers(name.c_str());
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Results results = formatEverything(name.c_str());
            EXPECT_EQ(results.texts, expected) << name.size() << " attempt " << attempt;
        }
    }
    // Numbers and dates of a bogus locale come out in root's rules; times,
    // date-times and intervals are empty.
    const Results bogus = formatEverything(names[0].c_str());
    EXPECT_EQ(bogus.texts[0], "1,234,567");
    EXPECT_EQ(bogus.texts[3], "1,234.5");
    EXPECT_GT(bogus.sizes[4], 0);
    EXPECT_EQ(bogus.sizes[5] + bogus.sizes[6] + bogus.sizes[8] + bogus.sizes[9] + bogus.sizes[10], 0);
}

TEST(BogusLocale, DatesInRootsRulesOfIcu72)
{
    QX_SKIP_UNLESS_ICU(72);
    const Results bogus = formatEverything(std::string(200, 'a').c_str());
    EXPECT_EQ(bogus.texts[4], "2024 M01 5");
    EXPECT_EQ(bogus.texts[7], "2024-01-05");
}

TEST(BogusLocale, GarbageThatIcuResolvesFormatsWithItsFallback)
{
    // ICU turns these into a usable (root or fallback) locale; whatever it
    // gives must still be a well-formed, terminated result.
    for (const char* name : {"@@@", "=;;", "_", "-", "\xFF\xFE", "%s%n", "a b", "en_US@a=b=c", "de__@", "zz_ZZ"}) {
        const Results results = formatEverything(name);
        EXPECT_GT(results.sizes[0], 0) << name;
    }
}

}  // namespace
