// The per-thread cache of date-formatter holders, by locale name.
#include "frame/AllocationWatch.h"
#include "frame/LastNameMemo.h"
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"
#include "localeformat/DefaultZone.h"
#include "localeformat/FormatterCaches.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtintrv.h>
#include <unicode/dtitvfmt.h>
#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// What the map keeps per locale name: the six formatters GetDateFormatter
// hands out, the calendar CQxFormatDate reuses and the interval formatter of
// CQxFormatInterval. All are made for one locale, fixed when the name is first
// resolved on the thread, so that every class answers for the same locale from
// its first call on: for the empty name, ICU's default locale of that moment.
struct DateFormatHolder : QxDateFormat {
    DateFormatHolder() : QxDateFormat() {}
    bool resolved = false;  // the three fields below are set
    icu::Locale locale;
    bool bogusName = false;     // ICU read the name as a bogus locale; `locale` is root
    bool zoneOfLocale = false;  // the locale names its own zone
    std::unique_ptr<icu::Calendar> calendar;
    std::unique_ptr<icu::DateIntervalFormat> interval;
};

void deleteHolder(QxDateFormat*& holder)
{
    if (holder == nullptr) {
        return;
    }
    delete holder->timeLong;
    delete holder->timeShort;
    delete holder->dateLong;
    delete holder->dateShort;
    delete holder->dateTimeLong;
    delete holder->dateTimeShort;
    delete static_cast<DateFormatHolder*>(holder);
}

using DateFormatCache = qx::ThreadMapCache<QxDateFormat*, deleteHolder>;

// The thread's last holder and its locale name; the map keeps every holder
// until the thread-exit clean-up, which forgets the memo first.
thread_local qx::LastNameMemo<QxDateFormat*> tLast = {{}, nullptr};

// The holder goes in before any ICU call: it stays, all fields null, even
// when every creation for the name fails.
DateFormatHolder* holderFor(const char* name)
{
    qx::LastNameMemo<QxDateFormat*>* memo = &tLast;
    // Through an opaque register the thread-local address is taken once, not
    // again for every byte compared.
    __asm__("" : "+r"(memo));
    if (QxDateFormat* holder = memo->find(name)) {
        return static_cast<DateFormatHolder*>(holder);
    }
    QxDateFormat** holder = DateFormatCache::findOrCreate(qx::gTlsDateFormatData, name, [](QxDateFormat*& created) {
        created = new DateFormatHolder();
        return true;
    });
    if (holder == nullptr) {
        return nullptr;
    }
    memo->remember(name, *holder);
    return static_cast<DateFormatHolder*>(*holder);
}

// Whether objects made for `locale` take the zone its "timezone" keyword
// names rather than the default zone: the test ICU's own choice makes.
bool namesItsZone(const icu::Locale& locale)
{
    char zone[ULOC_KEYWORDS_CAPACITY] = "";
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = locale.getKeywordValue("timezone", zone, sizeof zone, status);
    return U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING && length > 0;
}

// Fixes the holder's locale on first use. A locale that memory ran short for
// fixes nothing, so the next use tries again.
//
// ICU serves a bogus locale with the patterns of its default locale of the
// moment and with the date symbols its process-wide cache holds under the
// empty name, which root's and every bogus locale's share: whichever was made
// first decides. Such a name formats in root's rules instead, one answer
// whatever the process did before.
bool resolve(DateFormatHolder& holder, const char* name)
{
    if (holder.resolved) {
        return true;
    }
    bool localeResolved = false;
    const icu::Locale resolved = qx::threadLocale(name, localeResolved);
    if (!localeResolved) {
        return false;
    }
    holder.bogusName = resolved.isBogus();
    holder.locale = holder.bogusName ? icu::Locale::getRoot() : resolved;
    if (holder.locale.isBogus()) {
        return false;  // the copy ran out of memory
    }
    holder.zoneOfLocale = namesItsZone(holder.locale);
    holder.resolved = true;
    return true;
}

// ICU's cache keeps date symbols by locale name, and a bogus locale's name is
// empty like root's: a bogus locale formatted through ICU anywhere in the
// process before root's first formatter would give root its month names. Root's
// formatters take symbols made from root's own data instead.
void useOwnRootSymbols(icu::DateFormat& format, const icu::Locale& locale)
{
    if (locale.getName()[0] != '\0') {
        return;
    }
    icu::SimpleDateFormat* simple = dynamic_cast<icu::SimpleDateFormat*>(&format);
    if (simple == nullptr) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormatSymbols> symbols(new icu::DateFormatSymbols(locale, status));
    if (symbols != nullptr && U_SUCCESS(status)) {
        simple->adoptDateFormatSymbols(symbols.release());
    }
}

// The holder's field for a kind and style, or null for a kind outside 0..2.
icu::DateFormat** fieldFor(QxDateFormat& holder, int type, bool shortStyle)
{
    switch (type) {
    case QxDateFormat::Date:
        return shortStyle ? &holder.dateShort : &holder.dateLong;
    case QxDateFormat::Time:
        return shortStyle ? &holder.timeShort : &holder.timeLong;
    case QxDateFormat::DateTime:
        return shortStyle ? &holder.dateTimeShort : &holder.dateTimeLong;
    default:
        return nullptr;
    }
}

// The holder's formatter of a kind and style, made on its first request.
icu::DateFormat* formatterOf(DateFormatHolder& holder, QxDateFormat::Type type, bool shortStyle, const char* name)
{
    icu::DateFormat** field = fieldFor(holder, static_cast<int>(type), shortStyle);
    if (field == nullptr) {
        return nullptr;
    }
    if (*field != nullptr) {
        return *field;
    }
    // ICU 72's time and date-time factories dereference null when given a
    // bogus locale; a bogus name keeps that answer, no formatter, although its
    // dates are formatted in root's rules.
    if (!resolve(holder, name) || (holder.bogusName && static_cast<int>(type) != QxDateFormat::Date)) {
        return nullptr;
    }
    const icu::DateFormat::EStyle style = shortStyle ? icu::DateFormat::kShort : icu::DateFormat::kLong;
    // A formatter made while memory ran out may have ICU's last-resort pattern
    // or damaged parts: it is not kept, and the next request tries again.
    const qx::AllocationWatch watch;
    icu::DateFormat* made = nullptr;
    switch (static_cast<int>(type)) {
    case QxDateFormat::Date:
        made = icu::DateFormat::createDateInstance(style, holder.locale);
        break;
    case QxDateFormat::Time:
        made = icu::DateFormat::createTimeInstance(style, holder.locale);
        break;
    default:
        made = icu::DateFormat::createDateTimeInstance(style, style, holder.locale);
        break;
    }
    if (made != nullptr) {
        useOwnRootSymbols(*made, holder.locale);
        qx::settleFormatter(*made);
    }
    if (watch.failed()) {
        delete made;
        return nullptr;
    }
    *field = made;
    return made;
}

// The holder's calendar, made on first use, cleared (so that no field a former
// date left, one whose formatting stopped halfway among them, takes part in
// resolving the next) and in the zone a new calendar would take now.
icu::Calendar* calendarOf(DateFormatHolder& holder, const char* name)
{
    if (holder.calendar == nullptr) {
        if (!resolve(holder, name)) {
            return nullptr;
        }
        // A calendar made while memory ran out may lack its week data or zone:
        // it is not kept, and the call has no calendar, as a call whose own
        // allocation watch fails has no text.
        const qx::AllocationWatch watch;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> made(new icu::GregorianCalendar(holder.locale, status));
        if (U_FAILURE(status) || made == nullptr || watch.failed()) {
            return nullptr;
        }
        holder.calendar = std::move(made);
    }
    icu::Calendar* calendar = holder.calendar.get();
    if (!holder.zoneOfLocale && !qx::followDefaultZone(*calendar)) {
        return nullptr;
    }
    calendar->clear();
    return calendar;
}

// The holder's interval formatter, made on first use; null for a bogus name,
// whose interval ICU 72's factory cannot make.
icu::DateIntervalFormat* intervalOf(DateFormatHolder& holder, const char* name)
{
    if (holder.interval == nullptr) {
        if (!resolve(holder, name) || holder.bogusName) {
            return nullptr;
        }
        const qx::AllocationWatch watch;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateIntervalFormat> made(
            icu::DateIntervalFormat::createInstance(icu::UnicodeString(u"yMdHms"), holder.locale, status));
        if (made != nullptr && U_SUCCESS(status)) {
            qx::settleFormatter(*made);
        }
        if (U_FAILURE(status) || made == nullptr || watch.failed()) {
            return nullptr;
        }
        holder.interval = std::move(made);
    }
    if (!holder.zoneOfLocale && !qx::followDefaultZone(*holder.interval)) {
        holder.interval.reset();
        return nullptr;
    }
    return holder.interval.get();
}

}  // namespace

void qx::settleFormatter(const icu::DateFormat& format)
{
    // Each use formats every number field of the pattern once.
    for (int use = 0; use < 3; ++use) {
        icu::UnicodeString text;
        format.format(1704485045000.0 + 1000.0 * use, text);
    }
}

void qx::settleFormatter(const icu::DateIntervalFormat& format)
{
    // Spans within a second, a day, a month and across years take each of the
    // formatter's patterns; every number field is formatted at least three times.
    const double from = 1704485045000.0;
    for (const double length : {0.0, 3600000.0, 86400000.0 * 40, 86400000.0 * 400}) {
        icu::UnicodeString text;
        icu::FieldPosition position(0);
        UErrorCode status = U_ZERO_ERROR;
        const icu::DateInterval interval(from, from + length);
        format.format(&interval, text, position, status);
    }
}

icu::DateFormat* qx::threadDateFormat(QxDateFormat::Type type, bool shortStyle, const char* locale)
{
    const char* name = locale != nullptr ? locale : "";
    DateFormatHolder* holder = holderFor(name);
    return holder != nullptr ? formatterOf(*holder, type, shortStyle, name) : nullptr;
}

icu::DateFormat* qx::threadInstantFormat(QxDateFormat::Type type, bool shortStyle, const char* locale)
{
    const char* name = locale != nullptr ? locale : "";
    DateFormatHolder* holder = holderFor(name);
    if (holder == nullptr) {
        return nullptr;
    }
    icu::DateFormat* format = formatterOf(*holder, type, shortStyle, name);
    if (format == nullptr || (!holder->zoneOfLocale && !qx::followDefaultZone(*format))) {
        return nullptr;
    }
    return format;
}

qx::DateFormatting qx::threadDateFormatting(bool shortStyle, const char* locale)
{
    const char* name = locale != nullptr ? locale : "";
    DateFormatHolder* holder = holderFor(name);
    if (holder == nullptr) {
        return {};
    }
    icu::Calendar* calendar = calendarOf(*holder, name);
    if (calendar == nullptr) {
        return {};
    }
    return {calendar, formatterOf(*holder, QxDateFormat::Date, shortStyle, name)};
}

icu::DateIntervalFormat* qx::threadIntervalFormat(const char* locale)
{
    const char* name = locale != nullptr ? locale : "";
    DateFormatHolder* holder = holderFor(name);
    return holder != nullptr ? intervalOf(*holder, name) : nullptr;
}

icu::DateFormat* GetDateFormatter(QxDateFormat::Type type, bool shortStyle, const char* locale)
{
    return qx::threadDateFormat(type, shortStyle, locale);
}

extern "C" void FreeThreadLocalDateFormatMapData(void* value)
{
    tLast.forget();
    DateFormatCache::destroy(value);
}

namespace {
const qx::ThreadExitRegistration kDateFormatCleanUp(qx::UpperCacheKey::DateFormat, FreeThreadLocalDateFormatMapData);
}  // namespace
