// CQxFormatDate: the date of a broken-down local time, through a calendar made
// for the object and the thread's cached date formatter.
#include "localeformat/FormattedResult.h"
#include "localeformat/FormatterCaches.h"

#include "frame/AllocationWatch.h"
#include "frame/QxI18n.h"

#include <unicode/datefmt.h>
#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>

#include <climits>
#include <memory>

CQxFormatDate::CQxFormatDate(tm* time, const char* locale, bool shortStyle)
{
    // tm_year counts from 1900; a year that int cannot hold has no date.
    if (time == nullptr || time->tm_year > INT_MAX - 1900) {
        return;
    }
    bool localeResolved = false;
    const icu::Locale resolved = qx::threadLocale(locale, localeResolved);
    if (!localeResolved) {
        return;
    }
    // The fields of a tm are Gregorian whatever the locale's own calendar
    // system: a Buddhist, Persian or Islamic calendar would read 2024 as a year
    // of its own era. The formatter still shows the date in the locale's calendar.
    // ICU leaves a field out of the text when memory runs out inside it.
    const qx::AllocationWatch watch;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> calendar(new icu::GregorianCalendar(resolved, status));
    if (U_FAILURE(status) || calendar == nullptr) {
        return;
    }
    // Lenient: fields out of range roll over (day 32 is a day of the next month).
    calendar->set(time->tm_year + 1900, time->tm_mon, time->tm_mday, time->tm_hour, time->tm_min, time->tm_sec);
    const icu::DateFormat* format = qx::threadDateFormat(QxDateFormat::Date, shortStyle, locale);
    if (format == nullptr) {
        return;
    }
    icu::UnicodeString text;
    icu::FieldPosition position(0);
    format->format(*calendar, text, position);
    if (!watch.failed()) {
        qx::FormattedResultAccess::store(*this, text);
    }
}
