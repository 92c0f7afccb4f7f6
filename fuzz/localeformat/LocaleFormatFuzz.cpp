// Number, date, time, date-time and interval formatting against ICU called
// directly: a newly created formatter of the same kind and style for the
// locale the library's cached one was made for, the same value, and the
// result holder's rule (the whole length, at most 255 bytes kept, cut at a
// character boundary). A locale that ICU reads as bogus formats numbers with
// ICU's answer and dates in root's rules; the time, date-time and interval
// factories would crash on it, so those results are empty. Locale names come
// from a list, from the input (garbage) or are over-long.
//
// ICU's default zone and default locale are switched now and then by the
// fuzzing thread, between two calls on the worker thread. Every class follows the zone in force at the call. A cached
// formatter keeps what ICU's default locale was when it was first asked for
// on the thread (for the empty name the date classes all keep the locale of
// the name's first date-family use); the oracle remembers those defaults and
// makes its own formatter under them. The work runs on a thread that is
// replaced now and then, so the formatter and locale caches are released by
// their thread-exit clean-up.
#include "support/FuzzCheck.h"
#include "support/Worker.h"

#include <qxi18n/localeformat.h>

#include <unicode/datefmt.h>
#include <unicode/dtintrv.h>
#include <unicode/dtitvfmt.h>
#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kLocales[] = {"de_DE",
                                "en_US",
                                "ar_EG",
                                "fa_IR",
                                "hi_IN",
                                "th_TH",
                                "th_TH@calendar=buddhist",
                                "ja_JP@calendar=japanese",
                                "he_IL@calendar=hebrew",
                                "zh_Hant_TW",
                                "sr_Latn_RS",
                                "en_US_POSIX",
                                "root",
                                "",
                                "C",
                                "de-DE",
                                "en@numbers=arab",
                                "ar@numbers=latn",
                                "my_MM",
                                "bn_BD",
                                "ko_KR@calendar=dangi",
                                "fr_CA",
                                "x",
                                "_",
                                "@",
                                "en_US@foo=bar",
                                "en_US@timezone=Pacific/Apia",
                                "de_DE@timezone=America/Sao_Paulo"};

// Zones the default is switched to: ones that skipped a whole day, moved
// clocks at midnight, or have odd offsets.
const char16_t* const kZones[] = {u"Pacific/Apia",
                                  u"Pacific/Kwajalein",
                                  u"America/Sao_Paulo",
                                  u"Asia/Kathmandu",
                                  u"Australia/Lord_Howe",
                                  u"Etc/GMT+12",
                                  u"UTC",
                                  u"America/New_York"};

// Default locales switched to: other scripts, digits and calendars.
const char* const kDefaults[] = {"en_US", "de_DE", "fr_FR", "sv_SE", "ar_EG", "ja_JP", "th_TH", "hi_IN"};

// What the oracle remembers of the worker thread it serves, forgotten when a
// new worker thread starts.
struct ThreadMemory {
    std::map<std::string, icu::Locale> defaults;
    std::map<std::string, std::string> answers;
};

ThreadMemory gThreadMemory;

ThreadMemory& threadMemory()
{
    return gThreadMemory;
}

// ICU's default locale when `key` (a cache, a field and a name) was first
// asked for on this thread.
icu::Locale defaultAtFirstUse(const std::string& key)
{
    std::map<std::string, icu::Locale>& seen = threadMemory().defaults;
    auto found = seen.find(key);
    if (found == seen.end()) {
        found = seen.emplace(key, icu::Locale::getDefault()).first;
    }
    return found->second;
}

// `make()` run with ICU's default locale set to `locale` for the time of the
// call: the fallback ICU takes for a locale without data of its own.
template <class Make>
auto underDefault(const icu::Locale& locale, Make make) -> decltype(make())
{
    const icu::Locale saved = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(locale, status);
    auto made = make();
    icu::Locale::setDefault(saved, status);
    return made;
}

// The holder's text for a formatted result: all of it when it is shorter
// than 256 bytes, else at most 255 bytes ending before a character.
std::string kept(const std::string& text)
{
    if (text.size() < 256) {
        return text;
    }
    size_t keep = 255;
    while (keep > 0 && U8_IS_TRAIL(static_cast<uint8_t>(text[keep]))) {
        --keep;
    }
    return text.substr(0, keep);
}

// Whether ICU's default locale was ever switched in this process.
bool gDefaultSwitched = false;

// Whether ICU serves `resolved` with the data of the default locale in force
// (a name it has no data for, "x" or "zz_ZZ"): its formatters are then made of
// pieces ICU caches process-wide by locale name, each filled under the
// default of the moment it was first loaded, so after a switch of the default
// a new formatter need not match one made earlier. The library's answer for
// such a name is then held to one answer per question on the thread instead.
bool borrowsTheDefault(const icu::Locale& resolved, const icu::Locale& madeUnder)
{
    return underDefault(madeUnder, [&] {
        std::unique_ptr<icu::DateFormat> probe(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, resolved));
        UErrorCode status = U_ZERO_ERROR;
        return probe != nullptr &&
               strcmp(probe->getLocale(ULOC_VALID_LOCALE, status).getLanguage(), resolved.getLanguage()) != 0;
    });
}

// The library's first answer on this thread to the question `question` in
// the default zone in force.
void checkStable(const char* what, const CQxFormattedResult& result, const std::string& question,
                 const std::string& context)
{
    std::map<std::string, std::string>& answers = threadMemory().answers;
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString zoneId;
    std::string zoneName;
    zone->getID(zoneId).toUTF8String(zoneName);
    const std::string answer = std::to_string(result.size()) + " " + result.c_str();
    const auto first = answers.emplace(question + " in " + zoneName, answer).first;
    qxfuzz::expectBytes(what, answer, first->second, context + " (a later answer)");
}

void checkResult(const char* what, const CQxFormattedResult& result, bool ok, const icu::UnicodeString& text,
                 const std::string& context, const std::string* question = nullptr)
{
    if (question != nullptr) {
        checkStable(what, result, *question, context);
        return;
    }
    if (!ok) {
        qxfuzz::expectTrue(what, result.size() == 0 && result.c_str()[0] == '\0', context + " (expected empty)");
        return;
    }
    std::string utf8;
    text.toUTF8String(utf8);
    qxfuzz::expectEqual(what, result.size(), static_cast<int>(utf8.size()), context + " (size)");
    qxfuzz::expectBytes(what, std::string(result.c_str()), kept(utf8), context);
}

icu::Locale localeOf(const char* name)
{
    return name == nullptr || name[0] == '\0' ? icu::Locale() : icu::Locale::createCanonical(name);
}

std::string keyName(const char* name)
{
    return name == nullptr ? std::string() : std::string(name);
}

// The locale the thread's date holder for `name` is made for: the default of
// the name's first date-family use for the empty name, root for a bogus one.
icu::Locale dateLocaleOf(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return defaultAtFirstUse("holder ");
    }
    const icu::Locale locale = icu::Locale::createCanonical(name);
    return locale.isBogus() ? icu::Locale::getRoot() : locale;
}

template <class Value>
void checkNumber(Value value, const char* name, const std::string& context)
{
    const icu::Locale made = defaultAtFirstUse("number " + keyName(name));
    const CQxFormatNumber result(value, name);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        underDefault(made, [&] { return icu::NumberFormat::createInstance(localeOf(name), status); }));
    icu::UnicodeString text;
    const bool ok = U_SUCCESS(status) && format != nullptr;
    if (ok) {
        format->format(value, text);
    }
    const std::string question = "number " + keyName(name) + " " +
                                 std::string(reinterpret_cast<const char*>(&value), sizeof value);
    const bool borrowed = gDefaultSwitched && ok && underDefault(made, [&] {
                              UErrorCode valid = U_ZERO_ERROR;
                              return strcmp(format->getLocale(ULOC_VALID_LOCALE, valid).getLanguage(),
                                            localeOf(name).getLanguage()) != 0;
                          });
    checkResult("CQxFormatNumber", result, ok, text, context, borrowed ? &question : nullptr);
}

// A change of ICU's default zone or locale that a call asks for; the fuzzing
// thread makes it after the call, between two jobs of the worker thread.
struct Switch {
    const char16_t* zone = nullptr;
    const char* locale = nullptr;
};

void runOne(FuzzedDataProvider& input, Switch& next)
{
    std::string name;
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
    case 1:
        name = kLocales[input.ConsumeIntegralInRange<size_t>(0, sizeof kLocales / sizeof kLocales[0] - 1)];
        break;
    case 2: {
        const std::string raw = input.ConsumeRandomLengthString(48);
        name = raw.c_str();
        break;
    }
    default:
        name = std::string(input.ConsumeIntegralInRange<size_t>(100, 400), 'a') + "_DE";
        break;
    }
    const bool nullName = input.ConsumeIntegralInRange<int>(0, 15) == 0;
    const char* locale = nullName ? nullptr : name.c_str();
    const bool bogus = localeOf(locale).isBogus();
    const std::string context = "locale " +
                                (nullName ? std::string("null")
                                          : qxfuzz::hex(name.substr(0, 60)) + " (" + std::to_string(name.size()) +
                                                " bytes)") +
                                (bogus ? " bogus" : "");
    const bool shortStyle = input.ConsumeBool();
    const icu::DateFormat::EStyle style = shortStyle ? icu::DateFormat::kShort : icu::DateFormat::kLong;
    const int op = input.ConsumeIntegralInRange<int>(0, 10);
    const std::string key = (shortStyle ? " short " : " long ") + keyName(locale);
    const std::string where = context + " op " + std::to_string(op) + " short " + std::to_string(shortStyle);
    switch (op) {
    case 0:
        checkNumber(input.ConsumeIntegral<int32_t>(), locale, where);
        break;
    case 1:
        checkNumber(static_cast<int64_t>(input.ConsumeIntegral<long>()), locale, where);
        break;
    case 2: {
        const double value = input.ConsumeBool() ? input.ConsumeFloatingPoint<double>()
                                                 : input.ConsumeIntegral<int32_t>() / 64.0;
        checkNumber(value, locale, where);
        break;
    }
    case 3: {
        tm fields{};
        fields.tm_year = input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(-2000, 9000)
                                             : input.ConsumeIntegral<int>();
        fields.tm_mon = input.ConsumeIntegralInRange<int>(-13, 25);
        fields.tm_mday = input.ConsumeIntegralInRange<int>(-40, 70);
        fields.tm_hour = input.ConsumeIntegralInRange<int>(-30, 50);
        fields.tm_min = input.ConsumeIntegralInRange<int>(-70, 130);
        fields.tm_sec = input.ConsumeIntegralInRange<int>(-70, 130);
        icu::UnicodeString text;
        bool ok = fields.tm_year <= INT_MAX - 1900;
        bool borrowed = false;
        icu::Locale made;
        if (ok) {
            defaultAtFirstUse("holder " + keyName(locale));
            made = defaultAtFirstUse("date" + key);
        }
        const CQxFormatDate result(&fields, locale, shortStyle);
        if (ok) {
            const icu::Locale resolved = dateLocaleOf(locale);
            borrowed = gDefaultSwitched && borrowsTheDefault(resolved, made);
            UErrorCode status = U_ZERO_ERROR;
            icu::GregorianCalendar calendar(resolved, status);
            std::unique_ptr<icu::DateFormat> format(
                underDefault(made, [&] { return icu::DateFormat::createDateInstance(style, resolved); }));
            ok = U_SUCCESS(status) && format != nullptr;
            if (ok) {
                calendar.set(fields.tm_year + 1900, fields.tm_mon, fields.tm_mday, fields.tm_hour, fields.tm_min,
                             fields.tm_sec);
                icu::FieldPosition position(0);
                format->format(calendar, text, position);
            }
        }
        const std::string question = "date" + key + " " + std::to_string(fields.tm_year) + " " +
                                     std::to_string(fields.tm_mon) + " " + std::to_string(fields.tm_mday) + " " +
                                     std::to_string(fields.tm_hour) + " " + std::to_string(fields.tm_min) + " " +
                                     std::to_string(fields.tm_sec);
        checkResult("CQxFormatDate", result, ok, text,
                    where + " year " + std::to_string(fields.tm_year) + " month " + std::to_string(fields.tm_mon) +
                        " day " + std::to_string(fields.tm_mday),
                    borrowed ? &question : nullptr);
        break;
    }
    case 4:
    case 5: {
        const long seconds = input.ConsumeBool() ? input.ConsumeIntegralInRange<long>(-4000000000L, 8000000000L)
                                                 : input.ConsumeIntegral<long>();
        defaultAtFirstUse("holder " + keyName(locale));
        const icu::Locale made = defaultAtFirstUse((op == 4 ? "time" : "date-time") + key);
        const std::string at = where + " seconds " + std::to_string(seconds);
        const CQxFormattedResult result = op == 4 ? static_cast<CQxFormattedResult>(
                                                        CQxFormatTime(seconds, locale, shortStyle))
                                                  : CQxFormatDateTime(seconds, locale, shortStyle);
        icu::UnicodeString text;
        bool ok = !bogus;
        bool borrowed = false;
        if (ok) {
            const icu::Locale resolved = dateLocaleOf(locale);
            borrowed = gDefaultSwitched && borrowsTheDefault(resolved, made);
            std::unique_ptr<icu::DateFormat> format(underDefault(made, [&] {
                return op == 4 ? icu::DateFormat::createTimeInstance(style, resolved)
                               : icu::DateFormat::createDateTimeInstance(style, style, resolved);
            }));
            ok = format != nullptr;
            if (ok) {
                format->format(static_cast<UDate>(seconds) * 1000.0, text);
            }
        }
        const std::string question = std::to_string(op) + key + " " + std::to_string(seconds);
        checkResult(op == 4 ? "CQxFormatTime" : "CQxFormatDateTime", result, ok, text, at,
                    borrowed ? &question : nullptr);
        break;
    }
    case 6: {
        const long from = input.ConsumeIntegralInRange<long>(-4000000000L, 8000000000L);
        const long to = input.ConsumeBool() ? from + input.ConsumeIntegralInRange<long>(-100000000L, 100000000L)
                                            : input.ConsumeIntegral<long>();
        defaultAtFirstUse("holder " + keyName(locale));
        const icu::Locale made = defaultAtFirstUse("interval " + keyName(locale));
        const CQxFormatInterval result(from, to, locale);
        icu::UnicodeString text;
        bool ok = !bogus;
        bool borrowed = false;
        if (ok) {
            const icu::Locale resolved = dateLocaleOf(locale);
            borrowed = gDefaultSwitched && borrowsTheDefault(resolved, made);
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::DateIntervalFormat> format(underDefault(made, [&] {
                return icu::DateIntervalFormat::createInstance(icu::UnicodeString(u"yMdHms"), resolved, status);
            }));
            ok = U_SUCCESS(status) && format != nullptr;
            if (ok) {
                status = U_ZERO_ERROR;
                const icu::DateInterval interval(static_cast<UDate>(from) * 1000.0, static_cast<UDate>(to) * 1000.0);
                icu::FieldPosition position(0);
                format->format(&interval, text, position, status);
                ok = U_SUCCESS(status);
            }
        }
        const std::string question = "interval " + keyName(locale) + " " + std::to_string(from) + " " +
                                     std::to_string(to);
        checkResult("CQxFormatInterval", result, ok, text,
                    where + " from " + std::to_string(from) + " to " + std::to_string(to),
                    borrowed ? &question : nullptr);
        break;
    }
    case 7: {
        // The caches: one formatter per thread, name, kind and style.
        defaultAtFirstUse("number " + keyName(locale));
        icu::NumberFormat* number = GetNumberFormatter(locale);
        qxfuzz::expectTrue("GetNumberFormatter twice", GetNumberFormatter(locale) == number, where);
        const int kind = input.ConsumeIntegralInRange<int>(-1, 3);
        if (kind >= 0 && kind <= 2) {
            static const char* const kFields[] = {"date", "time", "date-time"};
            defaultAtFirstUse("holder " + keyName(locale));
            defaultAtFirstUse(kFields[kind] + key);
        }
        icu::DateFormat* date = GetDateFormatter(static_cast<QxDateFormat::Type>(kind), shortStyle, locale);
        if (kind < 0 || kind > 2 || (bogus && kind != QxDateFormat::Date)) {
            qxfuzz::expectTrue("GetDateFormatter refuses", date == nullptr, where + " kind " + std::to_string(kind));
        }
        qxfuzz::expectTrue("GetDateFormatter twice",
                           GetDateFormatter(static_cast<QxDateFormat::Type>(kind), shortStyle, locale) == date, where);
        break;
    }
    case 8:
        checkResult("CQxFormatDate of null", CQxFormatDate(nullptr, locale, shortStyle), false, icu::UnicodeString(),
                    where);
        break;
    case 9:
        next.zone = kZones[input.ConsumeIntegralInRange<size_t>(0, sizeof kZones / sizeof kZones[0] - 1)];
        break;
    default:
        next.locale = kDefaults[input.ConsumeIntegralInRange<size_t>(0, sizeof kDefaults / sizeof kDefaults[0] - 1)];
        break;
    }
}

qxfuzz::Worker worker(100, [] { gThreadMemory = ThreadMemory(); });

}  // namespace

// libFuzzer's leak checks between inputs report the caches of a worker thread
// that started during the input as lost, although the thread is alive and
// frees them when it ends (a run without those checks ends with every thread's
// caches released). Leaks are found at exit instead: every replaced thread
// has run its clean-up by then, and what it did not release is unreachable.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char noLeakChecksBetweenInputs[] = "-detect_leaks=0";
    arguments.insert(arguments.begin() + 1, noLeakChecksBetweenInputs);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const size_t calls = input.ConsumeIntegralInRange<size_t>(1, 3);
    for (size_t i = 0; i < calls; ++i) {
        Switch next;
        worker.run([&] { runOne(input, next); });
        // Made on this thread, not the worker's: every later call on the
        // worker must follow a zone changed elsewhere, and keep what it cached
        // under the former default locale.
        if (next.zone != nullptr) {
            icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(next.zone));
        }
        if (next.locale != nullptr) {
            UErrorCode status = U_ZERO_ERROR;
            icu::Locale::setDefault(icu::Locale(next.locale), status);
            gDefaultSwitched = true;
        }
    }
    return 0;
}
