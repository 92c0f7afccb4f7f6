// qxi18n unescape: text with each \uXXXX and \UXXXXXXXX escape replaced by its
// character in UTF-8; a surrogate pair of two \u escapes becomes the one
// character it encodes. Other bytes are copied.
#include "Command.h"
#include "TextFilter.h"

#include <qxi18n/conversion.h>

#include <cstring>
#include <string>

namespace qx::tool {
namespace {

// Pieces end before an escape, or before both halves of a surrogate pair.
size_t cutBeforeEscape(const char* data, size_t length)
{
    constexpr size_t kPair = 12;
    for (size_t at = length; at > 0 && at + kPair > length; --at) {
        if (data[at - 1] == '\\') {
            const size_t start = at - 1;
            if (start >= 6 && data[start - 6] == '\\') {
                return start - 6 > 0 ? start - 6 : length;
            }
            return start > 0 ? start : length;
        }
    }
    return cutAtCharacter(data, length);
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
