// How the formatting code fills a formatted-result holder: ICU formats into a
// UnicodeString, and store() converts it into the holder's array.
#pragma once

#include <qxi18n/localeformat.h>

#include <unicode/unistr.h>

namespace qx {

struct FormattedResultAccess {
    // Records the complete UTF-8 length of `text` and keeps at most 255 bytes
    // of it, cut before a partial character and always terminated.
    static void store(CQxFormattedResult& result, const icu::UnicodeString& text);
};

}  // namespace qx
