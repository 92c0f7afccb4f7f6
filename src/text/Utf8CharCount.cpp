// Code-point count of a UTF-8 string. The count is taken on the bytes: every
// unit U8_NEXT yields is one code point of the UTF-16 copy (a character, or the
// one U+FFFD that replaces an ill-formed unit), so no copy is needed and the
// count cannot fail. An ASCII start is counted while its end is searched; the
// well-formed part after it is counted by its lead bytes, a vector at a time;
// from the first ill-formed sequence on, unit by unit.
#include <qxi18n/text.h>

#include "text/Utf8Steps.h"
#include "unicode/AsciiWords.h"
#include "unicode/Kernels.h"

#include <cstdint>
#include <cstring>

size_t QxUTF8GetCharCount(const char* utf8, int* status)
{
    *status = 0;
    if (utf8 == nullptr) {
        return 0;
    }
    const qx::AsciiRun ascii = qx::asciiRunOfString(utf8);
    if (ascii.terminated) {
        return ascii.length;
    }
    const size_t length = ascii.length + strlen(utf8 + ascii.length);
    size_t i = ascii.length + qx::validUtf8Prefix(utf8 + ascii.length, length - ascii.length);
    size_t count = ascii.length + qx::countLeadBytes(utf8 + ascii.length, i - ascii.length);
    while (length - i >= sizeof(uint64_t)) {
        if (qx::isAsciiWord(utf8 + i)) {
            i += sizeof(uint64_t);
            count += sizeof(uint64_t);
            continue;
        }
        // Text that is not ASCII tends to stay so: decode at least the next
        // eight bytes before testing a word again.
        for (const size_t stop = i + sizeof(uint64_t); i < stop; ++count) {
            qx::nextChar(utf8, i, length);
        }
    }
    while (i < length) {
        qx::nextChar(utf8, i, length);
        ++count;
    }
    return count;
}
