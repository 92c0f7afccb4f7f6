// CQxFormatInterval: the span between two instants, through an interval
// formatter made for the object.
#include "localeformat/FormattedResult.h"

#include "frame/AllocationWatch.h"
#include "frame/QxI18n.h"

#include <unicode/dtintrv.h>
#include <unicode/dtitvfmt.h>
#include <unicode/fieldpos.h>
#include <unicode/locid.h>

#include <memory>

CQxFormatInterval::CQxFormatInterval(long from, long to, const char* locale)
{
    // ICU 72's interval factory dereferences null when given a bogus locale.
    bool localeResolved = false;
    const icu::Locale resolved = qx::threadLocale(locale, localeResolved);
    if (!localeResolved || resolved.isBogus()) {
        return;
    }
    // ICU leaves a field out of the text when memory runs out inside it.
    const qx::AllocationWatch watch;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateIntervalFormat> format(
        icu::DateIntervalFormat::createInstance(icu::UnicodeString(u"yMdHms"), resolved, status));
    if (U_FAILURE(status) || format == nullptr) {
        return;
    }
    status = U_ZERO_ERROR;
    const icu::DateInterval interval(static_cast<UDate>(from) * 1000.0, static_cast<UDate>(to) * 1000.0);
    icu::UnicodeString text;
    icu::FieldPosition position(0);
    format->format(&interval, text, position, status);
    if (U_SUCCESS(status) && !watch.failed()) {
        qx::FormattedResultAccess::store(*this, text);
    }
}
