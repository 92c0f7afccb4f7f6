// A module that uses the library the way a plug-in does: each call fills the
// calling thread's caches (comparison, converters, number and date formatting,
// matching). The unload probe loads it, and with it the library.
#include <qxi18n/conversion.h>
#include <qxi18n/localeformat.h>
#include <qxi18n/pattern.h>
#include <qxi18n/text.h>

#include <ctime>

extern "C" __attribute__((visibility("default"))) int qxUnloadWork(int seed)
{
    int failures = 0;
    failures += QxUTF8StrICmp("stra\xC3\x9F"
                              "e",
                              "STRASSE") == 0
                    ? 0
                    : 1;
    failures += QxUTF8StrCmp("a", "b") < 0 ? 0 : 1;
    CQxToUTF8 fromLatin1("\xE9t\xE9", "ISO-8859-1");
    failures += fromLatin1.size() == 5 ? 0 : 1;
    CQxFromUTF8 toShiftJis("\xE6\x97\xA5\xE6\x9C\xAC", "Shift_JIS");
    failures += toShiftJis.size() == 4 ? 0 : 1;
    CQxUTF8ToUpper upper("qx");
    failures += upper.size() == 2 ? 0 : 1;
    CQxFormatNumber number(1234567 + seed, "de_DE");
    failures += number.size() > 0 ? 0 : 1;
    tm fields = tm();
    fields.tm_year = 124;
    fields.tm_mday = 5;
    // Many date formatters make the date-format cache's clean-up the longest.
    for (const char* locale : {"fr_FR", "ja_JP", "en_US", "ar_EG", "ru_RU", "th_TH"}) {
        for (bool shortStyle : {false, true}) {
            failures += CQxFormatDate(&fields, locale, shortStyle).size() > 0 ? 0 : 1;
            failures += CQxFormatTime(86400L * seed, locale, shortStyle).size() > 0 ? 0 : 1;
            failures += CQxFormatDateTime(86400L * seed, locale, shortStyle).size() > 0 ? 0 : 1;
        }
    }
    failures += Match("^qx[0-9]+$", "qx42") == 1 ? 0 : 1;
    CQxRegExp held("h(e)llo");
    failures += held.RegFind("say hello") == 4 ? 0 : 1;
    return failures;
}
