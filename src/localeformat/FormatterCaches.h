// The per-thread formatter caches behind GetNumberFormatter and
// GetDateFormatter, under internal names so that the result classes bind to
// them directly rather than through the interposable exported symbols.
#pragma once

#include <qxi18n/localeformat.h>


namespace qx {

icu::NumberFormat* threadNumberFormat(const char* locale);
icu::DateFormat* threadDateFormat(QxDateFormat::Type type, bool shortStyle, const char* locale);

// What CQxFormatDate formats with: the thread's Gregorian calendar and date
// formatter for a locale name. The calendar is in the state a calendar made
// now for the name's locale has, as far as the fields it is then set to can
// tell: every field cleared, and the zone such a calendar takes (the locale's
// "timezone" keyword, or ICU's default zone as it is now). The calendar is
// null when the locale cannot be resolved or ICU cannot make the calendar or
// its zone, and then no formatter is asked for; the formatter is null when
// GetDateFormatter's would be. Nothing made while memory ran out is kept.
struct DateFormatting {
    icu::Calendar* calendar = nullptr;
    const icu::DateFormat* format = nullptr;
};
DateFormatting threadDateFormatting(bool shortStyle, const char* locale);

// Format with a new formatter three times before it is cached. ICU makes some
// parts of a formatter on its first uses (it compiles a number formatter at
// its third) and, when memory runs out then, keeps them damaged for good; made
// here, under the caller's allocation watch, such a failure discards the
// formatter instead.
void settleFormatter(const icu::NumberFormat& format);
void settleFormatter(const icu::DateFormat& format);

}  // namespace qx
