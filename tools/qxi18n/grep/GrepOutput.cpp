/*
 * Formats grep's results into the buffer m_out: lines with their prefixes, single matches, counts
 * and file names. line() and matches() take the prefix from head() and go through a line's matches
 * with the same find() and length() loop. The text stays in m_out until flush() writes it or
 * moveTo() hands it over, except that line() can write a large line directly. A failure of such a
 * direct write is kept in m_writeFailed until flush() reports it.
 */
#include "grep/GrepOutput.h"

#include "Output.h"

#include <algorithm>
#include <charconv>

namespace qx::tool {

namespace {

// The offset after the character that starts at `at`: where a search goes on
// after an empty match.
size_t nextCharacter(const char* text, size_t size, size_t at)
{
    // UTF-8 continuation bytes (10xxxxxx) are stepped over: from the first of the bytes C3 A9 the
    // result is at + 2. For at == size it is size + 1, which ends the callers' loops.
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

void GrepOutput::number(const std::string& color, unsigned long long value, char separator)
{
    char digits[24];
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    const std::string text(digits, length);
    // A negative width counts as 0, as it would become a huge size_t. With width 4 and initialTab,
    // 12 gets two spaces in front.
    const size_t width = static_cast<size_t>(std::max(m_numberWidth, 0));
    const std::string padding = m_settings.initialTab && length < width ? std::string(width - length, ' ') : "";
    if (!m_settings.color) {
        m_out += padding;
        m_out.append(digits, length);
        m_out += separator;
        return;
    }
    paint(color, padding + text);
    paint(m_settings.colors.separator, std::string(1, separator));
}

void GrepOutput::head(char separator, LinePosition at, bool empty)
{
    const GrepColors& colors = m_settings.colors;
    if (m_showNames) {
        paint(colors.fileName, m_label);
        // The null byte replaces the separator after the name only; the numbers keep theirs.
        if (m_settings.nullAfterName) {
            m_out += '\0';
        } else if (m_settings.color) {
            paint(colors.separator, std::string(1, separator));
        } else {
            m_out += separator;
        }
    }
    if (m_settings.lineNumbers) {
        number(colors.lineNumber, at.number, separator);
    }
    if (m_settings.byteOffsets) {
        number(colors.byteOffset, at.offset, separator);
    }
    if (m_settings.initialTab && (m_showNames || m_settings.lineNumbers || m_settings.byteOffsets) && !empty) {
        m_out += '\t';
    }
}

// As GNU grep colours a line: each match in the match colour, the text
// before each match and after the last in the line colour (each piece
// starting it anew, as the end of a match ends every colour), the line end
// (and a carriage return before it) as it is. With -v the selected lines
// hold no match and the context lines do.
void GrepOutput::line(const char* begin, size_t size, LinePosition at, GrepExpression& expression, bool selected,
                      int first)
{
    head(selected ? ':' : '-', at, size == 0);
    if (!m_settings.color) {
        if (m_writeLargeLines && size >= kLargeLine) {
            // The buffered text goes out first, so that it stays ahead of this line.
            m_writeFailed = !write(m_out) || !write(begin, size) || m_writeFailed;
            m_out.clear();
        } else {
            m_out.append(begin, size);
        }
        m_out += m_settings.eol;
        return;
    }
    const GrepColors& colors = m_settings.colors;
    const bool swapped = m_settings.invert && colors.reverse;
    const std::string& lineColor = selected != swapped ? colors.selectedLine : colors.contextLine;
    const std::string& matchColor = selected ? colors.selectedMatch : colors.contextMatch;
    size_t written = 0;
    if (selected != m_settings.invert && !matchColor.empty()) {
        for (size_t from = 0; from <= size;) {
            // length() answers for the expression's last find(), so a caller that passes `first`
            // must have got it from that very search.
            const int found = from == 0 && first != kNotSearched ? first : expression.find(begin, size, from);
            if (found < 0) {
                break;
            }
            const size_t start = static_cast<size_t>(found);
            const size_t length = expression.length();
            // `written` stays behind here, so the text passed over still comes out before the next
            // match or with the tail.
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
    // For "ab\r" without a match the tail is 2, and the '\r' follows uncoloured. The test of size
    // against written also keeps begin[size - 1] from being read on an empty line.
    const size_t tail = size > written && begin[size - 1] == '\r' ? size - 1 : size;
    if (!lineColor.empty() && tail > written) {
        m_out += colors.start(lineColor);
        m_out.append(begin + written, tail - written);
        m_out += colors.end(lineColor);
        written = tail;
    }
    m_out.append(begin + written, size - written);
    m_out += m_settings.eol;
}

// Prints each non-empty match on a line of its own, with its own prefix. True when the last search
// found nothing, which is also how a search that gave up ends; false when an empty match at the
// very end of the text ended the loop.
bool GrepOutput::matches(const char* begin, size_t size, LinePosition at, GrepExpression& expression, bool selected,
                         int first)
{
    const std::string& color = selected ? m_settings.colors.selectedMatch : m_settings.colors.contextMatch;
    size_t from = 0;
    while (from <= size) {
        const int found = from == 0 && first != kNotSearched ? first : expression.find(begin, size, from);
        if (found < 0) {
            return true;
        }
        const size_t start = static_cast<size_t>(found);
        const size_t length = expression.length();
        if (length == 0) {
            from = nextCharacter(begin, size, start);
            continue;
        }
        // The offset is the match's own: a match at 4 in a line at 100 shows 104.
        head(selected ? ':' : '-', {at.number, at.offset + start}, false);
        paint(color, std::string(begin + start, length));
        m_out += m_settings.eol;
        from = start + length;
    }
    return false;
}

void GrepOutput::groupSeparator()
{
    paint(m_settings.colors.separator, m_settings.groupSeparator);
    // This ends with a newline even where m_settings.eol is a null byte.
    m_out += '\n';
}

void GrepOutput::count(unsigned long long selected)
{
    if (m_showNames) {
        paint(m_settings.colors.fileName, m_label);
        if (m_settings.nullAfterName) {
            m_out += '\0';
        } else {
            paint(m_settings.colors.separator, ":");
        }
    }
    m_out += std::to_string(selected) + "\n";
}

void GrepOutput::fileName()
{
    paint(m_settings.colors.fileName, m_label);
    m_out += m_settings.nullAfterName ? '\0' : '\n';
}

void GrepOutput::moveTo(std::string& text)
{
    // The caller's former text is dropped, and m_writeFailed is left for flush().
    text.swap(m_out);
    m_out.clear();
}

bool GrepOutput::flush()
{
    // write() comes first in the condition, so the buffer is still written after an earlier
    // failure. Clearing the flag below makes each failure count for one flush() only.
    const bool written = write(m_out) && !m_writeFailed;
    m_out.clear();
    m_writeFailed = false;
    return written;
}

}  // namespace qx::tool
