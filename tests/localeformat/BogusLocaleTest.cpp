// Locale names from outside that ICU cannot use: every class gives an empty,
// terminated result (or, for names ICU resolves to some fallback, a terminated
// text of the length it reports), never a crash, and again on a second try.
#include "FixedTimeZone.h"

#include <qxi18n/localeformat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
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

TEST(BogusLocale, EveryClassGivesAnEmptyResult)
{
    const std::string names[] = {
        std::string(200, 'a'),               // overlong language
        std::string(157, 'a'),               // just past ICU's full-name capacity
        std::string(100, 'd') + "_DE",       // overlong language with a region
        std::string(10000, 'z'),
        "de_DE@" + std::string(300, 'k'),    // overlong keywords: ICU refuses every formatter
        "en_" + std::string(300, 'U'),       // overlong region
    };
    for (const std::string& name : names) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Results results = formatEverything(name.c_str());
            for (size_t i = 0; i < results.sizes.size(); ++i) {
                EXPECT_EQ(results.sizes[i], 0) << name.size() << " result " << i;
            }
        }
        EXPECT_EQ(GetNumberFormatter(name.c_str()), nullptr);
        EXPECT_EQ(GetDateFormatter(QxDateFormat::DateTime, true, name.c_str()), nullptr);
    }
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
