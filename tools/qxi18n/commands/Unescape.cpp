// qxi18n unescape: text with each \uXXXX and \UXXXXXXXX escape replaced by its
// character in UTF-8; a surrogate pair of two \u escapes becomes the one
// character it encodes. Other bytes are copied.
#include "Command.h"
#include "TextFilter.h"

#include <qxi18n/conversion.h>

#include <cctype>
#include <cstring>
#include <string>

namespace qx::tool {
namespace {

// The length of the escape at `at` that the library reads (\uXXXX, 6 bytes,
// or \UXXXXXXXX, 10), or 0 for none before `length`.
size_t escapeLength(const char* data, size_t at, size_t length)
{
    if (data[at] != '\\' || at + 1 >= length || (data[at + 1] != 'u' && data[at + 1] != 'U')) {
        return 0;
    }
    const size_t digits = data[at + 1] == 'u' ? 4 : 8;
    if (at + 2 + digits > length) {
        return 0;
    }
    for (size_t i = 0; i < digits; ++i) {
        if (isxdigit(static_cast<unsigned char>(data[at + 2 + i])) == 0) {
            return 0;
        }
    }
    return 2 + digits;
}

// Whether the 6-byte escape at `at` is of a surrogate of the given half.
bool surrogateEscape(const char* data, size_t at, bool lead)
{
    unsigned value = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        const unsigned char digit = static_cast<unsigned char>(data[i]);
        value = value * 16 + (isdigit(digit) != 0 ? digit - '0' : (digit | 0x20) - 'a' + 10);
    }
    return lead ? value >= 0xD800 && value <= 0xDBFF : value >= 0xDC00 && value <= 0xDFFF;
}

// Pieces end where the text is read afresh: the piece, which starts at such
// a place, is walked as unescape() walks it (an escape, a surrogate pair of
// two escapes, or one byte), and it ends before the first of these that
// starts within the last 12 bytes, the length of a pair, so that neither an
// escape nor a pair is split.
size_t cutBeforeEscape(const char* data, size_t length)
{
    constexpr size_t kPair = 12;
    size_t at = 0;
    while (at + kPair <= length) {
        size_t step = escapeLength(data, at, length);
        if (step == 6 && surrogateEscape(data, at, true) && escapeLength(data, at + 6, length) == 6 &&
            surrogateEscape(data, at + 6, false)) {
            step = kPair;
        }
        at += step != 0 ? step : 1;
    }
    return at != 0 ? at : length;
}

class UnescapeHandler : public TextHandler {
public:
    bool piece(char* data, size_t size, bool) override
    {
        m_out.clear();
        forEachPart(
            data, size,
            [this](const char* text, size_t) {
                unescape(text);
                return true;
            },
            [this] {
                m_out += '\0';
                return true;
            });
        return write(m_out);
    }
    bool lineEnd(bool newline) override { return !newline || write("\n", 1); }

private:
    // The value of the \u escape at `p` (which the library read as six bytes).
    int value(const char* p)
    {
        unsigned long digits = 0;
        return m_unescape.convertFromHexEscape(p + 2, 4, digits);
    }

    void unescape(const char* text)
    {
        const char* p = text;
        while (*p != '\0') {
            unsigned long consumed = 0;
            const char* character = m_unescape.set(p, consumed);
            if (consumed == 0) {
                m_out += *p++;
                continue;
            }
            if (consumed == 6) {
                const int high = value(p);
                if (high >= 0xD800 && high <= 0xDBFF) {
                    unsigned long next = 0;
                    CQxUnicodeUnescape low;
                    low.set(p + 6, next);
                    const int lowValue = next == 6 ? value(p + 6) : 0;
                    if (lowValue >= 0xDC00 && lowValue <= 0xDFFF) {
                        const int codePoint = 0x10000 + ((high - 0xD800) << 10) + (lowValue - 0xDC00);
                        m_out += CQxChar32ToUTF8(&codePoint, 1).c_str();
                        p += 12;
                        continue;
                    }
                }
            }
            // The escape of U+0000 stands for a zero byte; escapes of negative
            // values give no text.
            unsigned long digits = 0;
            const size_t length = strlen(character);
            if (length == 0 && m_unescape.convertFromHexEscape(p + 2, consumed - 2, digits) == 0) {
                m_out += '\0';
            }
            m_out.append(character, length);
            p += consumed;
        }
    }

    std::string m_out;
    CQxUnicodeUnescape m_unescape;
};

int runUnescape(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    int option = 0;
    while ((option = options.next()) >= 0) {
    }
    if (option == Options::kStop) {
        return options.status();
    }
    UnescapeHandler handler;
    return filterText(options.operands(), cutBeforeEscape, handler);
}

const CommandRegistration registration(kUnescapeHelp, runUnescape);

}  // namespace
}  // namespace qx::tool
