// CQxFormatNumber: a number in the locale's default decimal style, through the
// thread's cached formatter.
#include "frame/AllocationWatch.h"
#include "localeformat/FormattedResult.h"
#include "localeformat/FormatterCaches.h"

#include <unicode/numfmt.h>

#include <cstdint>

namespace {

template <class Value>
void formatNumber(CQxFormattedResult& result, Value value, const char* locale)
{
    const icu::NumberFormat* format = qx::threadNumberFormat(locale);
    if (format == nullptr) {
        return;
    }
    // ICU leaves a part out of the text when memory runs out inside it.
    const qx::AllocationWatch watch;
    icu::UnicodeString text;
    format->format(value, text);
    if (!watch.failed()) {
        qx::FormattedResultAccess::store(result, text);
    }
}

}  // namespace

CQxFormatNumber::CQxFormatNumber(int value, const char* locale)
{
    formatNumber(*this, static_cast<int32_t>(value), locale);
}

CQxFormatNumber::CQxFormatNumber(long long value, const char* locale)
{
    formatNumber(*this, static_cast<int64_t>(value), locale);
}

CQxFormatNumber::CQxFormatNumber(long value, const char* locale)
{
    formatNumber(*this, static_cast<int64_t>(value), locale);
}

CQxFormatNumber::CQxFormatNumber(double value, const char* locale)
{
    formatNumber(*this, value, locale);
}
