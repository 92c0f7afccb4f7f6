// Pieces of the help layout that --help and the manual page share.
#pragma once

#include "Help.h"

#include <cstddef>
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

// The columns of a UTF-8 text when each character takes one.
inline size_t characterCount(const std::string& text)
{
    size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// A shell command line of an example ("$ ...") cut to `width` columns where
// the shell lets it be: at a space outside quotes, the line ending with a
// backslash and the next one indented. A word wider than the width stays
// whole.
inline std::vector<std::string> wrapCommand(const std::string& command, size_t width)
{
    // The words, each with the spaces before it.
    std::vector<std::string> words;
    std::string word;
    char quote = 0;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (quote == 0 && c == ' ' && !word.empty() && word.back() != ' ') {
            words.push_back(word);
            word.clear();
        }
        word += c;
        if (quote == 0 && c == '\\' && i + 1 < command.size()) {
            word += command[++i];
        } else if (quote == '"' && c == '\\' && i + 1 < command.size()) {
            word += command[++i];
        } else if (quote == 0 && (c == '\'' || c == '"')) {
            quote = c;
        } else if (c == quote) {
            quote = 0;
        }
    }
    words.push_back(word);
    constexpr char kContinued[] = " \\";
    constexpr char kIndent[] = "    ";
    std::vector<std::string> lines{""};
    for (const std::string& piece : words) {
        std::string& line = lines.back();
        if (!line.empty() && line != kIndent &&
            characterCount(line) + characterCount(piece) + sizeof kContinued - 1 > width) {
            line += kContinued;
            lines.push_back(kIndent + piece.substr(piece.find_first_not_of(' ')));
        } else {
            line += piece;
        }
    }
    return lines;
}

}  // namespace qx::tool
