// qxi18n trim: text without the white space (or the given characters) at its
// start and end, and with -a between its words too.
#include "Command.h"
#include "TextFilter.h"

#include <qxi18n/conversion.h>
#include <qxi18n/text.h>

#include <cstring>
#include <string>
#include <vector>

namespace qx::tool {
namespace {

// A line goes out piece by piece: the leading run is dropped while the line
// has shown nothing else, and a trailing run is held back until the next piece
// shows whether the line goes on after it.
class TrimHandler : public TextHandler {
public:
    TrimHandler(unsigned flags, std::vector<int32_t> set) : m_flags(flags), m_set(std::move(set)) {}

    bool piece(char* data, size_t size, bool first) override
    {
        if (first) {
            m_started = false;
            m_pending.clear();
        }
        bool ok = true;
        forEachPart(
            data, size,
            [&](const char* text, size_t length) {
                ok = add(std::string(text, length)) && ok;
                return ok;
            },
            [&] {
                // A zero byte is never a trim character: it ends any run.
                ok = add(std::string(1, '\0')) && ok;
                return ok;
            });
        return ok;
    }

    bool lineEnd(bool newline) override
    {
        std::string rest = m_pending;
        m_pending.clear();
        if ((m_flags & QX_TRIM_TRAILING) == 0 || !allTrim(rest)) {
            if (!write(rest)) {
                return false;
            }
        }
        m_started = false;
        return !newline || write("\n", 1);
    }

private:
    // Whether every character of the text is a trim character.
    bool allTrim(const std::string& text) const { return text.empty() || *trim(text, QX_TRIM_LEADING).c_str() == '\0'; }

    std::string trim(std::string text, unsigned flags) const
    {
        if (text.find('\0') != std::string::npos) {
            return text;
        }
        QxUTF8Trim(&text[0], flags, m_set.empty() ? nullptr : m_set.data(), m_set.size());
        text.resize(strlen(text.c_str()));
        return text;
    }

    bool add(std::string text)
    {
        if (!m_started && (m_flags & QX_TRIM_LEADING) != 0) {
            text = trim(text, QX_TRIM_LEADING);
            if (text.empty()) {
                return true;
            }
        }
        m_started = true;
        text = m_pending + text;
        m_pending.clear();
        if ((m_flags & QX_TRIM_INNER) != 0) {
            // Every run inside the line goes; one at its end waits for the line end.
            const std::string body = trim(text, QX_TRIM_TRAILING);
            m_pending = text.substr(body.size());
            return write(trim(body, QX_TRIM_LEADING | QX_TRIM_INNER));
        }
        if ((m_flags & QX_TRIM_TRAILING) != 0) {
            const std::string body = trim(text, QX_TRIM_TRAILING);
            m_pending = text.substr(body.size());
            return write(body);
        }
        return write(text);
    }

    unsigned m_flags;
    std::vector<int32_t> m_set;
    bool m_started = false;
    std::string m_pending;
};

int runTrim(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    unsigned flags = 0;
    std::vector<int32_t> set;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'l':
            flags |= QX_TRIM_LEADING;
            break;
        case 't':
            flags |= QX_TRIM_TRAILING;
            break;
        case 'a':
            flags |= QX_TRIM_LEADING | QX_TRIM_TRAILING | QX_TRIM_INNER;
            break;
        case 's': {
            CQxUTF8ToChar32 codePoints(options.value());
            set.assign(codePoints.c_str(), codePoints.c_str() + codePoints.size());
            if (set.empty()) {
                return options.usage("--set needs at least one character");
            }
            break;
        }
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    if (flags == 0) {
        flags = QX_TRIM_LEADING | QX_TRIM_TRAILING;
    }
    TrimHandler handler(flags, set);
    return filterText(options.operands(), cutAtCharacter, handler);
}

const CommandRegistration registration(kTrimHelp, runTrim);

}  // namespace
}  // namespace qx::tool
