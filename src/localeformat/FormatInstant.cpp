// CQxFormatTime and CQxFormatDateTime: an instant in seconds since the epoch,
// through the thread's cached time or date-time formatter, in the zone a new
// formatter would take now.
#include "frame/AllocationWatch.h"
#include "localeformat/FormattedResult.h"
#include "localeformat/FormatterCaches.h"

#include <unicode/datefmt.h>

namespace {

void formatInstant(CQxFormattedResult& result, QxDateFormat::Type type, long seconds, const char* locale,
                   bool shortStyle)
{
    // ICU leaves a field out of the text when memory runs out inside it.
    const qx::AllocationWatch watch;
    const icu::DateFormat* format = qx::threadInstantFormat(type, shortStyle, locale);
    if (format == nullptr) {
        return;
    }
    icu::UnicodeString text;
    format->format(static_cast<UDate>(seconds) * 1000.0, text);
    if (!watch.failed()) {
        qx::FormattedResultAccess::store(result, text);
    }
}

}  // namespace

CQxFormatTime::CQxFormatTime(long seconds, const char* locale, bool shortStyle)
{
    formatInstant(*this, QxDateFormat::Time, seconds, locale, shortStyle);
}

CQxFormatDateTime::CQxFormatDateTime(long seconds, const char* locale, bool shortStyle)
{
    formatInstant(*this, QxDateFormat::DateTime, seconds, locale, shortStyle);
}
