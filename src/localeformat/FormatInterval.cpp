// CQxFormatInterval: the span between two instants, through the thread's
// cached interval formatter, in the zone a new formatter would take now.
#include "localeformat/FormattedResult.h"
#include "localeformat/FormatterCaches.h"

#include "frame/AllocationWatch.h"

#include <unicode/dtintrv.h>
#include <unicode/dtitvfmt.h>
#include <unicode/fieldpos.h>

CQxFormatInterval::CQxFormatInterval(long from, long to, const char* locale)
{
    // ICU leaves a field out of the text when memory runs out inside it.
    const qx::AllocationWatch watch;
    const icu::DateIntervalFormat* format = qx::threadIntervalFormat(locale);
    if (format == nullptr) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateInterval interval(static_cast<UDate>(from) * 1000.0, static_cast<UDate>(to) * 1000.0);
    icu::UnicodeString text;
    icu::FieldPosition position(0);
    format->format(&interval, text, position, status);
    if (U_SUCCESS(status) && !watch.failed()) {
        qx::FormattedResultAccess::store(*this, text);
    }
}
