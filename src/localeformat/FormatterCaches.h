// The per-thread formatter caches behind GetNumberFormatter and
// GetDateFormatter, under internal names so that the result classes bind to
// them directly rather than through the interposable exported symbols.
#pragma once

#include <qxi18n/localeformat.h>

namespace qx {

icu::NumberFormat* threadNumberFormat(const char* locale);
icu::DateFormat* threadDateFormat(QxDateFormat::Type type, bool shortStyle, const char* locale);

}  // namespace qx
