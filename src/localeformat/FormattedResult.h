// How the formatting code fills a formatted-result holder: ICU formats into a
// UnicodeString, and store() converts it into the holder's array.
#pragma once

#include <qxi18n/localeformat.h>

#include <unicode/unistr.h>

#include <cstddef>

namespace qx {

struct FormattedResultAccess {
    // The holder's layout, which callers may rely on: the byte count, then the
    // text array, with nothing else in the object.
    static_assert(offsetof(CQxFormattedResult, m_length) == 0, "the byte count comes first");
    static_assert(offsetof(CQxFormattedResult, m_text) == sizeof(int), "the text array follows the byte count");
    static_assert(sizeof(CQxFormattedResult) == sizeof(int) + 256, "a 256-byte text array and nothing more");

    // Records the complete UTF-8 length of `text` and keeps at most 255 bytes
    // of it, cut before a partial character and always terminated.
    static void store(CQxFormattedResult& result, const icu::UnicodeString& text);
};

}  // namespace qx
