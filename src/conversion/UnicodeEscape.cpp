// Unicode escapes: \uXXXX for values up to 0xFFFF, \UXXXXXXXX for the others.
#include "frame/ScalarValue.h"

#include <qxi18n/conversion.h>

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

const char* CQxUnicodeEscape::set(int codePoint)
{
    static const char kDigits[] = "0123456789ABCDEF";
    clear();
    // The whole inline array reads as zero bytes after the escape.
    memset(m_inline, 0, sizeof m_inline);
    const uint32_t value = static_cast<uint32_t>(codePoint);
    const int digits = value > 0xFFFF ? 8 : 4;
    m_inline[0] = '\\';
    m_inline[1] = digits == 8 ? 'U' : 'u';
    for (int i = 0; i < digits; ++i) {
        m_inline[2 + i] = kDigits[(value >> (4 * (digits - 1 - i))) & 0xF];
    }
    m_inline[2 + digits] = '\0';
    m_length = 2 + digits;
    return m_inline;
}

int CQxUnicodeUnescape::convertFromHexEscape(const char* digits, unsigned long maximum, unsigned long& count)
{
    count = 0;
    if (digits == nullptr) {
        return 0;
    }
    uint32_t value = 0;
    int digit;
    while (count < maximum && (digit = hexDigitValue(digits[count])) >= 0) {
        value = value * 16 + static_cast<uint32_t>(digit);
        ++count;
    }
    return static_cast<int>(value);
}

const char* CQxUnicodeUnescape::set(const char* text, unsigned long& consumed)
{
    clear();
    consumed = 0;
    // A null text reads as one without an escape.
    if (text == nullptr || text[0] != '\\') {
        return m_inline;
    }
    unsigned long digits;
    if (text[1] == 'u') {
        digits = 4;
    } else if (text[1] == 'U') {
        digits = 8;
    } else {
        return m_inline;
    }
    // Parsing stops at the text's NUL, which is no hexadecimal digit.
    unsigned long found = 0;
    const int value = convertFromHexEscape(text + 2, digits, found);
    if (found < digits) {
        return m_inline;
    }
    consumed = digits + 2;
    if (value <= 0) {
        return m_inline;
    }
    const UChar32 c = qx::isScalarValue(value) ? value : 0xFFFD;
    int32_t length = 0;
    U8_APPEND_UNSAFE(m_inline, length, c);
    m_inline[length] = '\0';
    m_length = length;
    return m_inline;
}
