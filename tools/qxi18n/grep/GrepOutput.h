// What grep prints of a file: selected lines or their matches, each after
// the file's name and the line's number as the options ask, a count, or the
// file's name, coloured with GREP_COLORS' default colours under --color. The
// text is kept until flush(), so that a piece searched on another thread is
// written in its place.
#pragma once

#include "grep/GrepSettings.h"

#include <cstddef>
#include <string>

class CQxRegExp;

namespace qx::tool {

class GrepOutput {
public:
    explicit GrepOutput(const GrepSettings& settings) : m_settings(settings) {}

    // The file whose lines follow: its label, and whether lines name it.
    void setFile(const std::string& label, bool showNames)
    {
        m_label = label;
        m_showNames = showNames;
    }

    // A selected line, its matches marked when coloured.
    void line(const char* begin, size_t size, unsigned long long number, CQxRegExp& expression);
    // Each non-empty match of the line, searched from the end of the one
    // before (an empty match moves on by one character), one a line, as
    // grep -o prints them. True when a failed search ended the line (the
    // expression's last match then tells whether it was a resource limit).
    bool matches(const char* begin, size_t size, unsigned long long number, CQxRegExp& expression);
    // -c: the file's count; -l, -L: the file's name.
    void count(unsigned long long selected);
    void fileName();

    size_t size() const { return m_out.size(); }
    // Moves the text kept into `text` (for a piece's result) or appends it.
    void moveTo(std::string& text);
    void append(const std::string& text) { m_out += text; }
    // Writes what is kept; false when writing failed.
    bool flush();

private:
    void head(const char* separator, unsigned long long number);

    const GrepSettings& m_settings;
    std::string m_label;
    bool m_showNames = false;
    std::string m_out;
};

}  // namespace qx::tool
