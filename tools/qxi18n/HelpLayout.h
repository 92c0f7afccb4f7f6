// Pieces of the help layout that --help and the manual page share.
#pragma once

#include "Help.h"

#include <string>
#include <vector>

namespace qx::tool {

// The lines of a text whose lines are separated by '\n'.
inline std::vector<std::string> splitLines(const char* text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += *p;
        }
    }
    lines.push_back(line);
    return lines;
}

// "-e, --regexp=PATTERN", "    --wildcard", "--color[=WHEN]", "-o FILE".
inline std::string optionLabel(const OptionHelp& option)
{
    std::string label;
    if (option.id < kLongOnly) {
        label = std::string("-") + static_cast<char>(option.id);
        if (option.longName != nullptr) {
            label += ", ";
        } else if (option.argument != Argument::None) {
            label += std::string(" ") + option.argumentName;
        }
    } else {
        label = "    ";
    }
    if (option.longName != nullptr) {
        label += std::string("--") + option.longName;
        if (option.argument == Argument::Required) {
            label += std::string("=") + option.argumentName;
        } else if (option.argument == Argument::Optional) {
            label += std::string("[=") + option.argumentName + "]";
        }
    }
    return label;
}

}  // namespace qx::tool
