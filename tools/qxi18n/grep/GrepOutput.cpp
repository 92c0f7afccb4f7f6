#include "grep/GrepOutput.h"

#include "Output.h"

#include <qxi18n/pattern.h>

namespace qx::tool {

namespace {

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

void GrepOutput::paint(const std::string& color, const std::string& text)
{
    m_out += m_settings.color ? m_settings.colors.paint(color, text) : text;
}

void GrepOutput::head(const char* separator, unsigned long long number)
{
    const GrepColors& colors = m_settings.colors;
    if (m_showNames) {
        paint(colors.fileName, m_label);
        paint(colors.separator, separator);
    }
    if (m_settings.lineNumbers) {
        paint(colors.lineNumber, std::to_string(number));
        paint(colors.separator, separator);
    }
}

// As GNU grep colours a selected line: each match in the match colour, the
// text before each match and after the last in the line colour (each piece
// starting it anew, as the end of a match ends every colour), the line end
// (and a carriage return before it) as it is.
void GrepOutput::line(const char* begin, size_t size, unsigned long long number, CQxRegExp& expression)
{
    head(":", number);
    if (!m_settings.color) {
        m_out.append(begin, size);
        m_out += '\n';
        return;
    }
    const GrepColors& colors = m_settings.colors;
    const std::string& lineColor = m_settings.invert && colors.reverse ? colors.contextLine : colors.selectedLine;
    const std::string& matchColor = colors.selectedMatch;
    size_t written = 0;
    if (!m_settings.invert && !matchColor.empty()) {
        for (size_t from = 0; from <= size;) {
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
            m_out += colors.start(lineColor);
            m_out.append(begin + written, start - written);
            m_out += colors.start(matchColor);
            m_out.append(begin + start, length);
            m_out += colors.end(matchColor);
            written = from = start + length;
        }
    }
    const size_t tail = size > written && begin[size - 1] == '\r' ? size - 1 : size;
    if (!lineColor.empty() && tail > written) {
        m_out += colors.start(lineColor);
        m_out.append(begin + written, tail - written);
        m_out += colors.end(lineColor);
        written = tail;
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
        paint(m_settings.colors.selectedMatch, std::string(begin + start, length));
        m_out += '\n';
        from = start + length;
    }
    return false;
}

void GrepOutput::count(unsigned long long selected)
{
    if (m_showNames) {
        paint(m_settings.colors.fileName, m_label);
        paint(m_settings.colors.separator, ":");
    }
    m_out += std::to_string(selected) + "\n";
}

void GrepOutput::fileName()
{
    paint(m_settings.colors.fileName, m_label);
    m_out += "\n";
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
