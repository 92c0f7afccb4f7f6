// What grep prints of a file: selected lines, their context lines or their
// matches, each after the file's name, the line's number and its byte offset
// as the options ask; group separators; a count, or the file's name;
// coloured under --color as GREP_COLORS says. The text is kept until flush(),
// so that a piece searched on another thread is written in its place.
#pragma once

#include "grep/GrepExpression.h"
#include "grep/GrepSettings.h"

#include <cstddef>
#include <string>

namespace qx::tool {

// Where a line or a match begins: its line's number and its byte offset in
// the file.
struct LinePosition {
    unsigned long long number;
    unsigned long long offset;
};

class GrepOutput {
public:
    explicit GrepOutput(const GrepSettings& settings) : m_settings(settings) {}

    // The file whose lines follow: its label, whether lines name it, and the
    // width of its numbers under -T (that of the file's size, as GNU grep
    // aligns them). With `writeLargeLines` (on the command's own thread,
    // whose output goes out in order) a line of kLargeLine bytes or more is
    // written at once, after the text kept, instead of being copied.
    void setFile(const std::string& label, bool showNames, int numberWidth, bool writeLargeLines)
    {
        m_label = label;
        m_showNames = showNames;
        m_numberWidth = numberWidth;
        m_writeLargeLines = writeLargeLines;
    }
    static constexpr size_t kLargeLine = 1 << 20;

    // The first match of a line where the expression's last search, of the
    // whole line, found it (its offset; its length is the expression's), or
    // kNotSearched when the line was not searched so.
    static constexpr int kNotSearched = -2;

    // A selected line (`selected`), or a line of context, its matches marked
    // when coloured (those of a selected line unless -v, of a context line
    // with -v); `first` as above.
    void line(const char* begin, size_t size, LinePosition at, GrepExpression& expression, bool selected,
              int first = kNotSearched);
    // Each non-empty match of the line, searched from the end of the one
    // before (an empty match moves on by one character), one a line, as
    // grep -o prints them (those of a context line after a '-'). True when a
    // failed search ended the line (the expression's last match then tells
    // whether it was a resource limit).
    bool matches(const char* begin, size_t size, LinePosition at, GrepExpression& expression, bool selected,
                 int first = kNotSearched);
    // The line between groups of lines that are not next to each other.
    void groupSeparator();
    // -c: the file's count; -l, -L: the file's name.
    void count(unsigned long long selected);
    void fileName();

    size_t size() const { return m_out.size(); }
    // Moves the text kept into `text` (for a piece's result) or appends it.
    void moveTo(std::string& text);
    void append(const std::string& text) { m_out += text; }
    // Writes what is kept; false when writing failed (also a large line's
    // write since the last flush).
    bool flush();

private:
    // The file's name, the line's number and its offset, each with its
    // separator (':' on selected lines, '-' on context lines); for a
    // non-empty text a tab after them under -T.
    void head(char separator, LinePosition at, bool empty);
    void number(const std::string& color, unsigned long long value, char separator);
    // Appends `text` in `color` under --color.
    void paint(const std::string& color, const std::string& text);

    const GrepSettings& m_settings;
    std::string m_label;
    bool m_showNames = false;
    int m_numberWidth = 0;
    bool m_writeLargeLines = false;
    bool m_writeFailed = false;
    std::string m_out;
};

}  // namespace qx::tool
