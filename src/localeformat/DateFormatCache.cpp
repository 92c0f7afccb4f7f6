// The per-thread cache of date-formatter holders, by locale name.
#include "frame/AllocationWatch.h"
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"
#include "localeformat/FormatterCaches.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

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
    delete holder;
}

using DateFormatCache = qx::ThreadMapCache<QxDateFormat*, deleteHolder>;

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
    // The holder goes in before any ICU call: it stays, all fields null, even
    // when every creation for the name fails.
    QxDateFormat** holder = DateFormatCache::findOrCreate(qx::gTlsDateFormatData, name, [](QxDateFormat*& created) {
        created = new QxDateFormat();
        return true;
    });
    if (holder == nullptr) {
        return nullptr;
    }
    icu::DateFormat** field = fieldFor(**holder, static_cast<int>(type), shortStyle);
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

icu::DateFormat* GetDateFormatter(QxDateFormat::Type type, bool shortStyle, const char* locale)
{
    return qx::threadDateFormat(type, shortStyle, locale);
}

extern "C" void FreeThreadLocalDateFormatMapData(void* value)
{
    DateFormatCache::destroy(value);
}
