// Conversion of a formatted text into the 256-byte array of a result holder.
#include "localeformat/FormattedResult.h"

#include <unicode/bytestream.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

void qx::FormattedResultAccess::store(CQxFormattedResult& result, const icu::UnicodeString& text)
{
    constexpr int32_t kCapacity = static_cast<int32_t>(sizeof result.m_text);
    // An ASCII text that fits, most numbers, is its own UTF-8, one byte per
    // unit; any other text goes to ICU's conversion from its start.
    const int32_t units = text.length();
    if (units < kCapacity) {
        const UChar* from = text.getBuffer();
        int32_t ascii = 0;
        while (ascii < units && from[ascii] < 0x80) {
            result.m_text[ascii] = static_cast<char>(from[ascii]);
            ++ascii;
        }
        if (ascii == units) {
            result.m_text[units] = '\0';
            result.m_length = units;
            return;
        }
    }
    // A text that fits converts in one pass straight into the array, with the
    // substitution toUTF8 makes (U+FFFD for an unpaired surrogate).
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(result.m_text, kCapacity, &length, text.getBuffer(), text.length(), 0xFFFD, nullptr, &status);
    if (U_SUCCESS(status) && length < kCapacity) {
        result.m_text[length] = '\0';
        result.m_length = length;
        return;
    }
    icu::CheckedArrayByteSink sink(result.m_text, kCapacity);
    text.toUTF8(sink);
    length = sink.NumberOfBytesAppended();
    int32_t kept = length;
    if (kept >= kCapacity) {
        // The sink filled the whole array, so the byte at kept is valid: a
        // trail byte there means the last character would be split.
        kept = kCapacity - 1;
        while (kept > 0 && U8_IS_TRAIL(result.m_text[kept])) {
            --kept;
        }
    }
    result.m_text[kept] = '\0';
    result.m_length = length;
}
