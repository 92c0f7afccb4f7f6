// Formats the same number, date and instant for several locales:
//   format_values [LOCALE...]      (default: en_US de_DE fr_FR hi_IN ja_JP)
// Times are shown in ICU's default time zone, which follows TZ.
#include <qxi18n/localeformat.h>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    static const char* const defaults[] = {"en_US", "de_DE", "fr_FR", "hi_IN", "ja_JP"};
    const char* const* locales = argc > 1 ? argv + 1 : defaults;
    int count = argc > 1 ? argc - 1 : 5;

    std::tm day = {};
    day.tm_year = 2024 - 1900;  // 15 March 2024
    day.tm_mon = 2;
    day.tm_mday = 15;
    const long instant = 1710498645;  // 2024-03-15 10:30:45 UTC
    const long later = instant + 3 * 24 * 3600;

    for (int i = 0; i < count; ++i) {
        const char* locale = locales[i];
        // Each result lives in the object, on the stack; the ICU formatters
        // behind them are created once per thread and locale.
        CQxFormatNumber amount(1234567.891, locale);
        CQxFormatNumber total(-42000L, locale);
        CQxFormatDate date(&day, locale, false);
        CQxFormatDateTime dateTime(instant, locale, true);
        CQxFormatInterval interval(instant, later, locale);
        std::printf("%s\n  number:    %s\n  integer:   %s\n  date:      %s\n  date-time: %s\n  interval:  %s\n", locale,
                    amount.c_str(), total.c_str(), date.c_str(), dateTime.c_str(), interval.c_str());
    }
    return 0;
}
