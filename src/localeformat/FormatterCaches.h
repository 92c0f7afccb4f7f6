// The per-thread formatter caches behind GetNumberFormatter and
// GetDateFormatter, under internal names so that the result classes bind to
// them directly rather than through the interposable exported symbols.
#pragma once

#include <qxi18n/localeformat.h>

namespace qx {

icu::NumberFormat* threadNumberFormat(const char* locale);
icu::DateFormat* threadDateFormat(QxDateFormat::Type type, bool shortStyle, const char* locale);

// Format with a new formatter three times before it is cached. ICU makes some
// parts of a formatter on its first uses (it compiles a number formatter at
// its third) and, when memory runs out then, keeps them damaged for good; made
// here, under the caller's allocation watch, such a failure discards the
// formatter instead.
void settleFormatter(const icu::NumberFormat& format);
void settleFormatter(const icu::DateFormat& format);

}  // namespace qx
