// The tool's own wrapping of help text: at the line-break opportunities of
// the administrative locale, never inside an option name, a hyphenated word
// or a path, and with no space left at a line's end, so that a line of a
// given width never spills onto the next terminal line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qx::tool {

// The terminal columns a UTF-8 text takes: 2 for a wide character, 0 for a
// combining mark or a format character, 1 for the others.
size_t columns(const std::string& text);

// The lines of `text` wrapped to at most `width` columns, without their
// trailing spaces. A word wider than the width is cut at the width.
std::vector<std::string> wrapText(const std::string& text, size_t width);

}  // namespace qx::tool
