// qxi18n escape: text with every character outside printable ASCII, and the
// backslash, written as a \uXXXX or \UXXXXXXXX escape.
#include "Command.h"
#include "TextFilter.h"

#include <qxi18n/conversion.h>

#include <string>

namespace qx::tool {
namespace {

// Rewrites text so that only printable ASCII other than the backslash passes through unchanged.
// runEscape gives filterText one handler, which decodes each part to code points, builds the
// escaped form in a reused string and writes it; line ends are written separately and stay as they
// are.
class EscapeHandler : public TextHandler {
public:
    bool piece(char* data, size_t size, bool) override
    {
        return forEachPart(
            data, size,
            [this](const char* text, size_t) {
                CQxUTF8ToChar32 codePoints;
                if (codePoints.set(text) == nullptr) {
                    error("cannot read the text");
                    return false;
                }
                m_out.clear();
                for (int i = 0; i < codePoints.size(); ++i) {
                    const int c = codePoints.c_str()[i];
                    // A tab (0x09) or é (0xE9) lies outside the range and is escaped. The
                    // backslash (0x5C) lies inside it but is escaped too, so that one in the input
                    // cannot be mistaken for the start of an escape.
                    if (c >= 0x20 && c <= 0x7E && c != '\\') {
                        m_out += static_cast<char>(c);
                    } else {
                        m_out += m_escape.set(c);
                    }
                }
                return write(m_out);
            },
            [] { return write("\\u0000", 6); });
    }
    bool lineEnd(bool newline) override { return !newline || write("\n", 1); }

private:
    std::string m_out;
    CQxUnicodeEscape m_escape;
};

int runEscape(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    int option = 0;
    while ((option = options.next()) >= 0) {
    }
    if (option == Options::kStop) {
        return options.status();
    }
    EscapeHandler handler;
    return filterText(options.operands(), cutAtCharacter, handler);
}

const CommandRegistration registration(kEscapeHelp, runEscape);

}  // namespace
}  // namespace qx::tool
