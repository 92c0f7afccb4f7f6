// CQxFormatDate: the date of a broken-down local time, through the thread's
// calendar and date formatter for the locale name.
#include "localeformat/FormattedResult.h"
#include "localeformat/FormatterCaches.h"

#include "frame/AllocationWatch.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/fieldpos.h>

#include <climits>

CQxFormatDate::CQxFormatDate(tm* time, const char* locale, bool shortStyle)
{
    // tm_year counts from 1900; a year that int cannot hold has no date.
    if (time == nullptr || time->tm_year > INT_MAX - 1900) {
        return;
    }
    // The fields of a tm are Gregorian whatever the locale's own calendar
    // system: a Buddhist, Persian or Islamic calendar would read 2024 as a year
    // of its own era. The formatter still shows the date in the locale's calendar.
    // ICU leaves a field out of the text when memory runs out inside it.
    const qx::AllocationWatch watch;
    const qx::DateFormatting formatting = qx::threadDateFormatting(shortStyle, locale);
    if (formatting.calendar == nullptr || formatting.format == nullptr) {
        return;
    }
    // Lenient: fields out of range roll over (day 32 is a day of the next month).
    formatting.calendar->set(time->tm_year + 1900, time->tm_mon, time->tm_mday, time->tm_hour, time->tm_min,
                             time->tm_sec);
    icu::UnicodeString text;
    icu::FieldPosition position(0);
    formatting.format->format(*formatting.calendar, text, position);
    if (!watch.failed()) {
        qx::FormattedResultAccess::store(*this, text);
    }
}
