// The per-thread formatter caches behind GetNumberFormatter and
// GetDateFormatter, under internal names so that the result classes bind to
// them directly rather than through the interposable exported symbols.
#pragma once

#include <qxi18n/localeformat.h>

#include <unicode/dtitvfmt.h>

namespace qx {

icu::NumberFormat* threadNumberFormat(const char* locale);
icu::DateFormat* threadDateFormat(QxDateFormat::Type type, bool shortStyle, const char* locale);

// The formatters below and the calendar are made for one locale per thread
// and name, fixed at the name's first use on the thread (for the empty name,
// ICU's default locale then; root's rules for a name ICU reads as a bogus
// locale). Before each use the calendar and the formatters of the result
// classes are given the zone a new one would take now: the locale's
// "timezone" keyword, or ICU's default zone as it is at the call.

// CQxFormatTime's or CQxFormatDateTime's formatter, in that zone; null when
// threadDateFormat's would be, or when ICU cannot give the default zone.
icu::DateFormat* threadInstantFormat(QxDateFormat::Type type, bool shortStyle, const char* locale);

// What CQxFormatDate formats with: the thread's Gregorian calendar and date
// formatter for a locale name. The calendar is in the state a calendar made
// now for the name's locale has, as far as the fields it is then set to can
// tell: every field cleared, and the zone such a calendar takes. The calendar
// is null when the locale cannot be resolved or ICU cannot make the calendar
// or its zone, and then no formatter is asked for; the formatter is null when
// GetDateFormatter's would be. Nothing made while memory ran out is kept.
struct DateFormatting {
    icu::Calendar* calendar = nullptr;
    const icu::DateFormat* format = nullptr;
};
DateFormatting threadDateFormatting(bool shortStyle, const char* locale);

// CQxFormatInterval's formatter (skeleton yMdHms), in that zone; null for a
// bogus locale (ICU 72's factory cannot make one), or when ICU cannot make it
// or give the default zone.
icu::DateIntervalFormat* threadIntervalFormat(const char* locale);

// Format with a new formatter three times before it is cached. ICU makes some
// parts of a formatter on its first uses (it compiles a number formatter at
// its third) and, when memory runs out then, keeps them damaged for good; made
// here, under the caller's allocation watch, such a failure discards the
// formatter instead.
void settleFormatter(const icu::NumberFormat& format);
void settleFormatter(const icu::DateFormat& format);
void settleFormatter(const icu::DateIntervalFormat& format);

}  // namespace qx
