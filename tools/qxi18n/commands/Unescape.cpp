// qxi18n unescape: text with each \uXXXX and \UXXXXXXXX escape replaced by its
// character in UTF-8; other bytes are copied.
#include "Command.h"
#include "commands/TextInput.h"

#include <qxi18n/conversion.h>

namespace {

bool unescapeText(const char* text, std::string& output)
{
    CQxUnicodeUnescape unescape;
    const char* p = text;
    while (*p != '\0') {
        unsigned long consumed = 0;
        const char* character = unescape.set(p, consumed);
        if (consumed == 0) {
            output += *p++;
            continue;
        }
        // The escape of U+0000 stands for a zero byte; escapes of negative
        // values give no text.
        unsigned long digits = 0;
        if (unescape.size() == 0 && unescape.convertFromHexEscape(p + 2, consumed - 2, digits) == 0) {
            output += '\0';
        }
        output.append(character, static_cast<size_t>(unescape.size()));
        p += consumed;
    }
    return true;
}

int runUnescape(int argc, char** argv)
{
    return qxTransformText(argc, argv, std::string(1, '\0'), unescapeText);
}

const QxCommand kUnescape = {"unescape", "[TEXT...]",
                             "print each TEXT (or each line of standard input) with its Unicode escapes decoded",
                             runUnescape};
const QxCommandRegistration registration(kUnescape);

}  // namespace
