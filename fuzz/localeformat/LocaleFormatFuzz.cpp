// Number, date, time, date-time and interval formatting against ICU called
// directly: the locale made by Locale::createCanonical from the name (ICU's
// default locale for an empty one), a newly created formatter of the same
// kind and style, the same value, and the result holder's rule (the whole
// length, at most 255 bytes kept, cut at a character boundary). A locale that
// ICU reads as bogus still formats numbers and dates with ICU's answer; the
// time, date-time and interval factories would crash on it, so those results
// are empty. Locale names come from a list, from the input (garbage) or are
// over-long. The work runs on a thread that is replaced now and then, so the
// formatter and locale caches are released by their thread-exit clean-up.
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
#include <ctime>
#include <memory>
#include <string>

namespace {

const char* const kLocales[] = {"de_DE", "en_US", "ar_EG", "fa_IR", "hi_IN", "th_TH", "th_TH@calendar=buddhist",
                                "ja_JP@calendar=japanese", "he_IL@calendar=hebrew", "zh_Hant_TW", "sr_Latn_RS",
                                "en_US_POSIX", "root", "", "C", "de-DE", "en@numbers=arab", "ar@numbers=latn",
                                "my_MM", "bn_BD", "ko_KR@calendar=dangi", "fr_CA", "x", "_", "@", "en_US@foo=bar",
                                "en_US@timezone=Pacific/Apia", "de_DE@timezone=America/Sao_Paulo"};

// Zones a date is now and then read in: ones that skipped a whole day, moved
// clocks at midnight, or have odd offsets.
const char16_t* const kZones[] = {u"Pacific/Apia", u"Pacific/Kwajalein", u"America/Sao_Paulo", u"Asia/Kathmandu",
                                  u"Australia/Lord_Howe", u"Etc/GMT+12", u"UTC"};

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

void checkResult(const char* what, const CQxFormattedResult& result, bool ok, const icu::UnicodeString& text,
                 const std::string& context)
{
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

template <class Value>
void checkNumber(Value value, const char* name, const std::string& context)
{
    const CQxFormatNumber result(value, name);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(localeOf(name), status));
    icu::UnicodeString text;
    const bool ok = U_SUCCESS(status) && format != nullptr;
    if (ok) {
        format->format(value, text);
    }
    checkResult("CQxFormatNumber", result, ok, text, context);
}

void runOne(FuzzedDataProvider& input)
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
    const std::string context = "locale " + (nullName ? std::string("null")
                                                      : qxfuzz::hex(name.substr(0, 60)) + " (" +
                                                            std::to_string(name.size()) + " bytes)") +
                                (bogus ? " bogus" : "");
    const bool shortStyle = input.ConsumeBool();
    const icu::DateFormat::EStyle style = shortStyle ? icu::DateFormat::kShort : icu::DateFormat::kLong;
    const int op = input.ConsumeIntegralInRange<int>(0, 8);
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
        // The thread's date calendar outlives a change of the default zone.
        // The zone is back before any time formatter, which keeps the zone it
        // was made in, is asked for.
        std::unique_ptr<icu::TimeZone> savedZone;
        const bool otherZone = input.ConsumeIntegralInRange<int>(0, 3) == 0;
        if (otherZone) {
            savedZone.reset(icu::TimeZone::createDefault());
            icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(
                kZones[input.ConsumeIntegralInRange<size_t>(0, sizeof kZones / sizeof kZones[0] - 1)]));
        }
        const CQxFormatDate result(&fields, locale, shortStyle);
        icu::UnicodeString text;
        bool ok = fields.tm_year <= INT_MAX - 1900;
        if (ok) {
            const icu::Locale resolved = localeOf(locale);
            UErrorCode status = U_ZERO_ERROR;
            icu::GregorianCalendar calendar(resolved, status);
            std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(style, resolved));
            ok = U_SUCCESS(status) && format != nullptr;
            if (ok) {
                calendar.set(fields.tm_year + 1900, fields.tm_mon, fields.tm_mday, fields.tm_hour, fields.tm_min,
                             fields.tm_sec);
                icu::FieldPosition position(0);
                format->format(calendar, text, position);
            }
        }
        if (otherZone) {
            icu::TimeZone::adoptDefault(savedZone.release());
        }
        checkResult("CQxFormatDate", result, ok, text,
                    where + " year " + std::to_string(fields.tm_year) + " month " + std::to_string(fields.tm_mon) +
                        " day " + std::to_string(fields.tm_mday) + (otherZone ? " in another zone" : ""));
        break;
    }
    case 4:
    case 5: {
        const long seconds = input.ConsumeBool() ? input.ConsumeIntegralInRange<long>(-4000000000L, 8000000000L)
                                                 : input.ConsumeIntegral<long>();
        icu::UnicodeString text;
        bool ok = !bogus;
        if (ok) {
            std::unique_ptr<icu::DateFormat> format(op == 4 ? icu::DateFormat::createTimeInstance(style, localeOf(locale))
                                                            : icu::DateFormat::createDateTimeInstance(
                                                                  style, style, localeOf(locale)));
            ok = format != nullptr;
            if (ok) {
                format->format(static_cast<UDate>(seconds) * 1000.0, text);
            }
        }
        const std::string at = where + " seconds " + std::to_string(seconds);
        if (op == 4) {
            checkResult("CQxFormatTime", CQxFormatTime(seconds, locale, shortStyle), ok, text, at);
        } else {
            checkResult("CQxFormatDateTime", CQxFormatDateTime(seconds, locale, shortStyle), ok, text, at);
        }
        break;
    }
    case 6: {
        const long from = input.ConsumeIntegralInRange<long>(-4000000000L, 8000000000L);
        const long to = input.ConsumeBool() ? from + input.ConsumeIntegralInRange<long>(-100000000L, 100000000L)
                                            : input.ConsumeIntegral<long>();
        const CQxFormatInterval result(from, to, locale);
        icu::UnicodeString text;
        bool ok = !bogus;
        if (ok) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::DateIntervalFormat> format(
                icu::DateIntervalFormat::createInstance(icu::UnicodeString(u"yMdHms"), localeOf(locale), status));
            ok = U_SUCCESS(status) && format != nullptr;
            if (ok) {
                status = U_ZERO_ERROR;
                const icu::DateInterval interval(static_cast<UDate>(from) * 1000.0, static_cast<UDate>(to) * 1000.0);
                icu::FieldPosition position(0);
                format->format(&interval, text, position, status);
                ok = U_SUCCESS(status);
            }
        }
        checkResult("CQxFormatInterval", result, ok, text,
                    where + " from " + std::to_string(from) + " to " + std::to_string(to));
        break;
    }
    case 7: {
        // The caches: one formatter per thread, name, kind and style.
        icu::NumberFormat* number = GetNumberFormatter(locale);
        qxfuzz::expectTrue("GetNumberFormatter twice", GetNumberFormatter(locale) == number, where);
        const int kind = input.ConsumeIntegralInRange<int>(-1, 3);
        icu::DateFormat* date = GetDateFormatter(static_cast<QxDateFormat::Type>(kind), shortStyle, locale);
        if (kind < 0 || kind > 2 || (bogus && kind != QxDateFormat::Date)) {
            qxfuzz::expectTrue("GetDateFormatter refuses", date == nullptr, where + " kind " + std::to_string(kind));
        }
        qxfuzz::expectTrue("GetDateFormatter twice",
                           GetDateFormatter(static_cast<QxDateFormat::Type>(kind), shortStyle, locale) == date, where);
        break;
    }
    default:
        checkResult("CQxFormatDate of null", CQxFormatDate(nullptr, locale, shortStyle), false, icu::UnicodeString(),
                    where);
        break;
    }
}

qxfuzz::Worker worker(100);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    worker.run([&] {
        const size_t calls = input.ConsumeIntegralInRange<size_t>(1, 3);
        for (size_t i = 0; i < calls; ++i) {
            runOne(input);
        }
    });
    return 0;
}
