// The colours of grep --color, from GREP_COLORS as GNU grep reads it (and
// from the older GREP_COLOR), with GNU grep's defaults.
#pragma once

#include <string>

namespace qx::tool {

struct GrepColors {
    // SGR parameters ("01;31"); an empty one leaves its text uncoloured.
    std::string selectedMatch = "01;31";  // ms (and mt)
    std::string contextMatch = "01;31";   // mc (and mt)
    std::string selectedLine;             // sl
    std::string contextLine;              // cx
    std::string fileName = "35";          // fn
    std::string lineNumber = "32";        // ln
    std::string byteOffset = "32";        // bn
    std::string separator = "36";         // se
    bool reverse = false;                 // rv: with -v, sl and cx change places
    bool noErase = false;                 // ne: no "erase to the end of line" after each colour change

    // The colours the environment sets. `warning` is GNU grep's warning when
    // the deprecated GREP_COLOR has an effect, else "".
    static GrepColors fromEnvironment(std::string& warning);
    // Reads GREP_COLORS' text: name=value pairs and flags separated by ':';
    // unknown names are skipped, and a malformed entry ends the reading.
    void parse(const char* text);

    // `text` between the start and the end of `color` ("" : as it is).
    std::string paint(const std::string& color, const std::string& text) const;
    std::string start(const std::string& color) const;
    std::string end(const std::string& color) const;
};

}  // namespace qx::tool
