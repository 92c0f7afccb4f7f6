// qxi18n escape: text with every character outside printable ASCII, and the
// backslash, written as a \uXXXX or \UXXXXXXXX escape.
#include "Command.h"
#include "commands/TextInput.h"

#include <qxi18n/conversion.h>

#include <cstdio>

namespace {

bool escapeText(const char* text, std::string& output)
{
    CQxUTF8ToChar32 codePoints;
    if (codePoints.set(text) == nullptr) {
        fprintf(stderr, "qxi18n escape: cannot read the text\n");
        return false;
    }
    CQxUnicodeEscape escape;
    for (int i = 0; i < codePoints.size(); ++i) {
        const int c = codePoints.c_str()[i];
        if (c >= 0x20 && c <= 0x7E && c != '\\') {
            output += static_cast<char>(c);
        } else {
            output += escape.set(c);
        }
    }
    return true;
}

int runEscape(int argc, char** argv)
{
    return qxTransformText(argc, argv, "\\u0000", escapeText);
}

const QxCommand kEscape = {"escape", "[TEXT...]",
                           "print each TEXT (or each line of standard input) with Unicode escapes for all but printable ASCII",
                           runEscape};
const QxCommandRegistration registration(kEscape);

}  // namespace
