// The per-thread cache of date-formatter holders, by locale name.
#include "frame/AllocationWatch.h"
#include "frame/LastNameMemo.h"
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"
#include "localeformat/FormatterCaches.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// What the map keeps per locale name: the six formatters GetDateFormatter
// hands out, and the calendar CQxFormatDate reuses, with the locale it was
// made for and whether that locale names its own zone.
struct DateFormatHolder : QxDateFormat {
    DateFormatHolder() : QxDateFormat() {}
    std::unique_ptr<icu::Calendar> calendar;
    icu::Locale calendarLocale;
    bool zoneOfLocale = false;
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

// Whether a calendar made for `locale` takes the zone its "timezone" keyword
// names rather than the default zone: the test ICU's own choice makes.
bool namesItsZone(const icu::Locale& locale)
{
    char zone[ULOC_KEYWORDS_CAPACITY] = "";
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = locale.getKeywordValue("timezone", zone, sizeof zone, status);
    return U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING && length > 0;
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
    // A locale that memory ran short for gets no formatter, so none is kept
    // for the wrong locale. ICU 72's time and date-time factories dereference
    // null when given a bogus locale; its date factory serves one with root's
    // patterns.
    bool localeResolved = false;
    const icu::Locale resolved = qx::threadLocale(name, localeResolved);
    if (!localeResolved || (resolved.isBogus() && static_cast<int>(type) != QxDateFormat::Date)) {
        return nullptr;
    }
    const icu::DateFormat::EStyle style = shortStyle ? icu::DateFormat::kShort : icu::DateFormat::kLong;
    // A formatter made while memory ran out may have ICU's last-resort pattern
    // or damaged parts: it is not kept, and the next request tries again.
    const qx::AllocationWatch watch;
    icu::DateFormat* made = nullptr;
    switch (static_cast<int>(type)) {
    case QxDateFormat::Date:
        made = icu::DateFormat::createDateInstance(style, resolved);
        break;
    case QxDateFormat::Time:
        made = icu::DateFormat::createTimeInstance(style, resolved);
        break;
    default:
        made = icu::DateFormat::createDateTimeInstance(style, style, resolved);
        break;
    }
    if (made != nullptr) {
        qx::settleFormatter(*made);
    }
    if (watch.failed()) {
        delete made;
        return nullptr;
    }
    *field = made;
    return made;
}

// The holder's calendar, cleared and given the zone a new one would take now.
icu::Calendar* reuse(DateFormatHolder& holder)
{
    icu::Calendar* calendar = holder.calendar.get();
    if (!holder.zoneOfLocale) {
        icu::TimeZone* zone = icu::TimeZone::createDefault();
        if (zone == nullptr) {
            return nullptr;
        }
        calendar->adoptTimeZone(zone);
    }
    // Cleared, so that no field a former date left (one whose formatting
    // stopped halfway among them) takes part in resolving the next one.
    calendar->clear();
    return calendar;
}

// The holder's calendar for `resolved`: its own if made for that locale (the
// empty name follows ICU's default locale, which may change), else a new one.
icu::Calendar* calendarOf(DateFormatHolder& holder, const icu::Locale& resolved)
{
    if (holder.calendar != nullptr && holder.calendarLocale == resolved &&
        holder.calendarLocale.isBogus() == resolved.isBogus()) {
        return reuse(holder);
    }
    holder.calendar.reset();
    // A calendar made while memory ran out may lack its week data or zone: it
    // is not kept, and the call has no calendar, as a call whose own
    // allocation watch fails has no text.
    const qx::AllocationWatch watch;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> made(new icu::GregorianCalendar(resolved, status));
    if (U_FAILURE(status) || made == nullptr) {
        return nullptr;
    }
    holder.zoneOfLocale = namesItsZone(resolved);
    holder.calendarLocale = resolved;
    if (watch.failed()) {
        return nullptr;
    }
    holder.calendar = std::move(made);
    return holder.calendar.get();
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

icu::DateFormat* qx::threadDateFormat(QxDateFormat::Type type, bool shortStyle, const char* locale)
{
    const char* name = locale != nullptr ? locale : "";
    DateFormatHolder* holder = holderFor(name);
    return holder != nullptr ? formatterOf(*holder, type, shortStyle, name) : nullptr;
}

qx::DateFormatting qx::threadDateFormatting(bool shortStyle, const char* locale)
{
    const char* name = locale != nullptr ? locale : "";
    DateFormatHolder* holder = holderFor(name);
    if (holder == nullptr) {
        return {};
    }
    icu::Calendar* calendar = nullptr;
    if (holder->calendar != nullptr && *name != '\0') {
        // Any other name resolved to this calendar's locale once, and does so
        // for the thread's life.
        calendar = reuse(*holder);
    } else {
        bool localeResolved = false;
        const icu::Locale resolved = qx::threadLocale(name, localeResolved);
        if (localeResolved) {
            calendar = calendarOf(*holder, resolved);
        }
    }
    if (calendar == nullptr) {
        return {};
    }
    return {calendar, formatterOf(*holder, QxDateFormat::Date, shortStyle, name)};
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
