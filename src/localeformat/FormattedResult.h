// How the formatting code fills a formatted-result holder: ICU writes the text
// into a UnicodeString over a stack array (no heap for texts up to 256 UTF-16
// units), and store() converts it into the holder's array.
#pragma once

#include <qxi18n/localeformat.h>

#include <unicode/unistr.h>

struct QxFormattedResultAccess {
    // Records the complete UTF-8 length of `text` and keeps at most 255 bytes
    // of it, cut before a partial character and always terminated.
    static void store(CQxFormattedResult& result, const icu::UnicodeString& text);
};

namespace qx {

// An empty UnicodeString writing into its own stack array; a longer text moves
// to ICU's heap as usual.
class FormatText {
public:
    FormatText() : m_text(m_units, 0, kCapacity) {}
    FormatText(const FormatText&) = delete;
    FormatText& operator=(const FormatText&) = delete;

    icu::UnicodeString& text() { return m_text; }

private:
    static constexpr int32_t kCapacity = 256;
    UChar m_units[kCapacity];
    icu::UnicodeString m_text;
};

}  // namespace qx
