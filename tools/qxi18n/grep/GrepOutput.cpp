#include "grep/GrepOutput.h"

#include "Output.h"

#include <qxi18n/pattern.h>

namespace qx::tool {

namespace {

// grep's colours (GREP_COLORS' defaults).
const char kMatchColor[] = "\33[01;31m\33[K";
const char kNameColor[] = "\33[35m\33[K";
const char kNumberColor[] = "\33[32m\33[K";
const char kSeparatorColor[] = "\33[36m\33[K";
const char kColorEnd[] = "\33[m\33[K";

// The offset after the character that starts at `at`: where a search goes on
// after an empty match.
size_t nextCharacter(const char* text, size_t size, size_t at)
{
    size_t next = at + 1;
    while (next < size && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
        ++next;
    }
    return next;
}

}  // namespace

void GrepOutput::head(const char* separator, unsigned long long number)
{
    const bool color = m_settings.color;
    if (m_showNames) {
        m_out += color ? kNameColor + m_label + kColorEnd : m_label;
        m_out += color ? std::string(kSeparatorColor) + separator + kColorEnd : separator;
    }
    if (m_settings.lineNumbers) {
        const std::string text = std::to_string(number);
        m_out += color ? kNumberColor + text + kColorEnd : text;
        m_out += color ? std::string(kSeparatorColor) + separator + kColorEnd : separator;
    }
}

void GrepOutput::line(const char* begin, size_t size, unsigned long long number, CQxRegExp& expression)
{
    head(":", number);
    if (!m_settings.color || m_settings.invert) {
        m_out.append(begin, size);
        m_out += '\n';
        return;
    }
    size_t from = 0;
    size_t written = 0;
    while (from <= size) {
        const int at = expression.RegFind(begin, size, from);
        if (at < 0) {
            break;
        }
        const size_t start = static_cast<size_t>(at);
        const size_t length = static_cast<size_t>(expression.GetFindLen());
        if (length == 0) {
            from = nextCharacter(begin, size, start);
            continue;
        }
        m_out.append(begin + written, start - written);
        m_out += kMatchColor;
        m_out.append(begin + start, length);
        m_out += kColorEnd;
        written = from = start + length;
    }
    m_out.append(begin + written, size - written);
    m_out += '\n';
}

bool GrepOutput::matches(const char* begin, size_t size, unsigned long long number, CQxRegExp& expression)
{
    size_t from = 0;
    while (from <= size) {
        const int at = expression.RegFind(begin, size, from);
        if (at < 0) {
            return true;
        }
        const size_t start = static_cast<size_t>(at);
        const size_t length = static_cast<size_t>(expression.GetFindLen());
        if (length == 0) {
            from = nextCharacter(begin, size, start);
            continue;
        }
        head(":", number);
        if (m_settings.color) {
            m_out += kMatchColor;
            m_out.append(begin + start, length);
            m_out += kColorEnd;
        } else {
            m_out.append(begin + start, length);
        }
        m_out += '\n';
        from = start + length;
    }
    return false;
}

void GrepOutput::count(unsigned long long selected)
{
    if (m_showNames) {
        m_out += m_settings.color ? kNameColor + m_label + kColorEnd + kSeparatorColor + ":" + kColorEnd
                                  : m_label + ":";
    }
    m_out += std::to_string(selected) + "\n";
}

void GrepOutput::fileName()
{
    m_out += (m_settings.color ? kNameColor + m_label + kColorEnd : m_label) + "\n";
}

void GrepOutput::moveTo(std::string& text)
{
    text.swap(m_out);
    m_out.clear();
}

bool GrepOutput::flush()
{
    const bool written = write(m_out);
    m_out.clear();
    return written;
}

}  // namespace qx::tool
