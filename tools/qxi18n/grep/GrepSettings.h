// What grep's options select and print, apart from the patterns
// (GrepPattern.h).
#pragma once

#include "grep/GrepColors.h"

#include <string>
#include <vector>

namespace qx::tool {

struct GrepSettings {
    bool invert = false;           // -v
    bool onlyMatching = false;     // -o
    bool count = false;            // -c
    bool listMatching = false;     // -l
    bool listNonMatching = false;  // -L
    bool lineNumbers = false;      // -n
    bool byteOffsets = false;      // -b
    bool initialTab = false;       // -T
    bool nullAfterName = false;    // -Z
    char eol = '\n';               // the byte that ends a line: '\0' with -z
    int names = -1;                // -1: as the operands say; 0: -h; 1: -H
    bool quiet = false;            // -q
    // Standard output is /dev/null: GNU grep then prints nothing and stops
    // each file at its first selected line, as -q, but goes on with the
    // next file and keeps the usual exit status.
    bool discard = false;
    bool noMessages = false;      // -s
    bool lineBuffered = false;    // --line-buffered
    long long maxCount = -1;      // -m; below 0: no limit
    long long before = -1;        // -B (or -C); below 0: not given
    long long after = -1;         // -A (or -C); below 0: not given
    bool groupSeparators = true;  // between groups of context, unless --no-group-separator
    std::string groupSeparator = "--";
    std::string label = "(standard input)";  // --label

    // Binary files: searched and reported (binary), searched as text (-a),
    // or taken as holding no line (-I).
    enum class Binary { Report, Text, Skip };
    Binary binary = Binary::Report;
    bool text() const { return binary == Binary::Text; }

    // Operands and the files below directories.
    bool recursive = false;        // -r, -R, -d recurse
    bool followLinks = false;      // -R
    bool skipDirectories = false;  // -d skip
    bool skipDevices = false;      // -D skip
    // --include and --exclude in their order (true: include), --exclude-dir.
    std::vector<std::pair<bool, std::string>> fileGlobs;
    std::vector<std::string> directoryGlobs;

    bool color = false;  // --color
    GrepColors colors;   // with --color

    // Lines are printed (with their context), not only counted or named.
    bool printsLines() const { return !silent() && !count && !listMatching && !listNonMatching; }
    // Nothing is printed, not even a count or a name.
    bool silent() const { return quiet || discard; }
    // Context lines around the selected ones, or separators between groups.
    bool context() const { return before >= 0 || after >= 0; }

    // Whether a search whose output is one of its inputs could read what it
    // wrote, without end: it prints what it selects, not only a count or a
    // name, and reads on after a first selected line. grep refuses such an
    // input, as GNU grep does (which also lets -m below 0 through, with no
    // limit: refused here).
    bool mayReadItsOutput() const { return printsLines() && (maxCount < 0 || maxCount > 1); }
};

}  // namespace qx::tool
