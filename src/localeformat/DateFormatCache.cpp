// The per-thread cache of date-formatter holders, by locale name.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"
#include "localeformat/FormatterCaches.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>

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
    // ICU 72's date-format factories dereference null when given a bogus locale.
    const icu::Locale resolved = GetICULocale(name);
    if (resolved.isBogus()) {
        return nullptr;
    }
    const icu::DateFormat::EStyle style = shortStyle ? icu::DateFormat::kShort : icu::DateFormat::kLong;
    switch (static_cast<int>(type)) {
    case QxDateFormat::Date:
        *field = icu::DateFormat::createDateInstance(style, resolved);
        break;
    case QxDateFormat::Time:
        *field = icu::DateFormat::createTimeInstance(style, resolved);
        break;
    default:
        *field = icu::DateFormat::createDateTimeInstance(style, style, resolved);
        break;
    }
    return *field;
}

icu::DateFormat* GetDateFormatter(QxDateFormat::Type type, bool shortStyle, const char* locale)
{
    return qx::threadDateFormat(type, shortStyle, locale);
}

extern "C" void FreeThreadLocalDateFormatMapData(void* value)
{
    DateFormatCache::destroy(value);
}
