// What grep's options select and print, apart from the patterns
// (GrepPattern.h).
#pragma once

namespace qx::tool {

struct GrepSettings {
    bool invert = false;           // -v
    bool onlyMatching = false;     // -o
    bool count = false;            // -c
    bool listMatching = false;     // -l
    bool listNonMatching = false;  // -L
    bool lineNumbers = false;      // -n
    int names = -1;                // -1: as the operands say; 0: -h; 1: -H
    bool quiet = false;            // -q
    bool noMessages = false;       // -s
    bool recursive = false;        // -r
    bool text = false;             // -a
    bool color = false;            // --color
    long long maxCount = -1;       // -m; below 0: no limit

    // Whether a search whose output is one of its inputs could read what it
    // wrote, without end: it prints what it selects, not only a count or a
    // name, and reads on after a first selected line. grep refuses such an
    // input, as GNU grep does (which also lets -m below 0 through, with no
    // limit: refused here).
    bool mayReadItsOutput() const
    {
        return !quiet && !count && !listMatching && !listNonMatching && (maxCount < 0 || maxCount > 1);
    }
};

}  // namespace qx::tool
