// The cost of a cached format. For each class three routes in one run:
//   Class    the library's result class (cache hit after the first call);
//   Cached   the same ICU formatter made once, used and converted to UTF-8 by hand;
//   PerCall  a new ICU formatter for every value.
// Goals: Class within 1.1x of Cached, and at least 15x faster than PerCall.
#include <qxi18n/localeformat.h>

#include <benchmark/benchmark.h>

#include <unicode/datefmt.h>
#include <unicode/dtintrv.h>
#include <unicode/dtitvfmt.h>
#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <ctime>
#include <memory>

namespace {

const char* const kLocale = "de_DE";
constexpr long kInstant = 1704485045L;

struct Utf8Text {
    int length;
    char text[256];
};

// Converts into a 256-byte array as a caller would without the library.
void toUtf8(const icu::UnicodeString& text, Utf8Text& out)
{
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.text, sizeof out.text, &out.length, text.getBuffer(), text.length(), &status);
    benchmark::DoNotOptimize(out);
}

template <class Value>
Value valueAt(int i);
template <>
int valueAt<int>(int i)
{
    return 1234567 + i % 1000;
}
template <>
double valueAt<double>(int i)
{
    return 1234.5678 + i % 1000;
}

template <class Value>
void NumberClass(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        CQxFormatNumber result(valueAt<Value>(i++), kLocale);
        benchmark::DoNotOptimize(result);
    }
}

template <class Value>
void NumberCached(benchmark::State& state)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale(kLocale), status));
    Utf8Text out;
    int i = 0;
    for (auto _ : state) {
        icu::UnicodeString text;
        format->format(valueAt<Value>(i++), text);
        toUtf8(text, out);
    }
}

template <class Value>
void NumberPerCall(benchmark::State& state)
{
    Utf8Text out;
    int i = 0;
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::NumberFormat> format(
            icu::NumberFormat::createInstance(icu::Locale(kLocale), status));
        icu::UnicodeString text;
        format->format(valueAt<Value>(i++), text);
        toUtf8(text, out);
    }
}

BENCHMARK_TEMPLATE(NumberClass, int);
BENCHMARK_TEMPLATE(NumberCached, int);
BENCHMARK_TEMPLATE(NumberPerCall, int);
BENCHMARK_TEMPLATE(NumberClass, double);
BENCHMARK_TEMPLATE(NumberCached, double);
BENCHMARK_TEMPLATE(NumberPerCall, double);

tm fieldsAt(int i)
{
    tm fields = tm();
    fields.tm_year = 124;
    fields.tm_mday = 1 + i % 300;
    return fields;
}

// CQxFormatDate keeps a calendar per thread and locale name, which it clears
// and gives the default zone for every date; the cached by-hand route does the
// same. The per-call route makes the formatter and the calendar for every date.
void DateClass(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        tm fields = fieldsAt(i++);
        CQxFormatDate result(&fields, kLocale, false);
        benchmark::DoNotOptimize(result);
    }
}

void formatDateByHand(const icu::DateFormat& format, icu::Calendar& calendar, const tm& fields, Utf8Text& out)
{
    calendar.set(fields.tm_year + 1900, fields.tm_mon, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    icu::UnicodeString text;
    icu::FieldPosition position(0);
    format.format(calendar, text, position);
    toUtf8(text, out);
}

void DateCached(benchmark::State& state)
{
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icu::Locale(kLocale)));
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::Locale(kLocale), status);
    Utf8Text out;
    int i = 0;
    for (auto _ : state) {
        calendar.adoptTimeZone(icu::TimeZone::createDefault());
        calendar.clear();
        formatDateByHand(*format, calendar, fieldsAt(i++), out);
    }
}

// The cached formatter with a calendar made for every date: what the calendar costs.
void DateCachedNewCalendar(benchmark::State& state)
{
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icu::Locale(kLocale)));
    Utf8Text out;
    int i = 0;
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        icu::GregorianCalendar calendar(icu::Locale(kLocale), status);
        formatDateByHand(*format, calendar, fieldsAt(i++), out);
    }
}

void DatePerCall(benchmark::State& state)
{
    Utf8Text out;
    int i = 0;
    for (auto _ : state) {
        const std::unique_ptr<icu::DateFormat> format(
            icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icu::Locale(kLocale)));
        UErrorCode status = U_ZERO_ERROR;
        icu::GregorianCalendar calendar(icu::Locale(kLocale), status);
        formatDateByHand(*format, calendar, fieldsAt(i++), out);
    }
}

BENCHMARK(DateClass);
BENCHMARK(DateCached);
BENCHMARK(DateCachedNewCalendar);
BENCHMARK(DatePerCall);

icu::DateFormat* createInstantFormat(bool dateToo)
{
    return dateToo ? icu::DateFormat::createDateTimeInstance(icu::DateFormat::kLong, icu::DateFormat::kLong,
                                                             icu::Locale(kLocale))
                   : icu::DateFormat::createTimeInstance(icu::DateFormat::kLong, icu::Locale(kLocale));
}

template <bool DateToo>
void InstantClass(benchmark::State& state)
{
    long seconds = kInstant;
    for (auto _ : state) {
        if (DateToo) {
            CQxFormatDateTime result(seconds++, kLocale, false);
            benchmark::DoNotOptimize(result);
        } else {
            CQxFormatTime result(seconds++, kLocale, false);
            benchmark::DoNotOptimize(result);
        }
    }
}

template <bool DateToo>
void InstantCached(benchmark::State& state)
{
    const std::unique_ptr<icu::DateFormat> format(createInstantFormat(DateToo));
    Utf8Text out;
    long seconds = kInstant;
    for (auto _ : state) {
        icu::UnicodeString text;
        format->format(static_cast<UDate>(seconds++) * 1000.0, text);
        toUtf8(text, out);
    }
}

template <bool DateToo>
void InstantPerCall(benchmark::State& state)
{
    Utf8Text out;
    long seconds = kInstant;
    for (auto _ : state) {
        const std::unique_ptr<icu::DateFormat> format(createInstantFormat(DateToo));
        icu::UnicodeString text;
        format->format(static_cast<UDate>(seconds++) * 1000.0, text);
        toUtf8(text, out);
    }
}

BENCHMARK_TEMPLATE(InstantClass, false)->Name("TimeClass");
BENCHMARK_TEMPLATE(InstantCached, false)->Name("TimeCached");
BENCHMARK_TEMPLATE(InstantPerCall, false)->Name("TimePerCall");
BENCHMARK_TEMPLATE(InstantClass, true)->Name("DateTimeClass");
BENCHMARK_TEMPLATE(InstantCached, true)->Name("DateTimeCached");
BENCHMARK_TEMPLATE(InstantPerCall, true)->Name("DateTimePerCall");

// CQxFormatInterval reuses the thread's interval formatter for the locale and
// gives it the default zone for every span; the cached route formats with one
// ICU formatter, the per-call route makes one for every span.
void IntervalClass(benchmark::State& state)
{
    long seconds = kInstant;
    for (auto _ : state) {
        CQxFormatInterval result(seconds, seconds + 3600, kLocale);
        benchmark::DoNotOptimize(result);
        ++seconds;
    }
}

void formatIntervalByHand(const icu::DateIntervalFormat& format, long seconds, Utf8Text& out)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateInterval interval(static_cast<UDate>(seconds) * 1000.0, static_cast<UDate>(seconds + 3600) * 1000.0);
    icu::UnicodeString text;
    icu::FieldPosition position(0);
    format.format(&interval, text, position, status);
    toUtf8(text, out);
}

icu::DateIntervalFormat* createIntervalFormat()
{
    UErrorCode status = U_ZERO_ERROR;
    return icu::DateIntervalFormat::createInstance(icu::UnicodeString(u"yMdHms"), icu::Locale(kLocale), status);
}

void IntervalCached(benchmark::State& state)
{
    const std::unique_ptr<icu::DateIntervalFormat> format(createIntervalFormat());
    Utf8Text out;
    long seconds = kInstant;
    for (auto _ : state) {
        formatIntervalByHand(*format, seconds++, out);
    }
}

void IntervalPerCall(benchmark::State& state)
{
    Utf8Text out;
    long seconds = kInstant;
    for (auto _ : state) {
        const std::unique_ptr<icu::DateIntervalFormat> format(createIntervalFormat());
        formatIntervalByHand(*format, seconds++, out);
    }
}

BENCHMARK(IntervalClass);
BENCHMARK(IntervalCached);
BENCHMARK(IntervalPerCall);

}  // namespace
