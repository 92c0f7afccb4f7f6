/*
 * Walks the parenthesised items at the front of a pattern one by one, accepting only names from
 * two fixed tables, and stops at the first item that is anything else.
 */
#include "grep/LeadingSettings.h"

#include <cstring>

namespace qx::tool {

size_t leadingSettingsEnd(const std::string& pattern, bool& limits)
{
    static const char* const kSettings[] = {"UTF",
                                            "UCP",
                                            "NO_AUTO_POSSESS",
                                            "NO_DOTSTAR_ANCHOR",
                                            "NO_JIT",
                                            "NO_START_OPT",
                                            "NOTEMPTY",
                                            "NOTEMPTY_ATSTART",
                                            "CR",
                                            "LF",
                                            "CRLF",
                                            "ANYCRLF",
                                            "ANY",
                                            "NUL",
                                            "BSR_ANYCRLF",
                                            "BSR_UNICODE"};
    static const char* const kLimits[] = {"LIMIT_HEAP=", "LIMIT_MATCH=", "LIMIT_DEPTH=", "LIMIT_RECURSION="};
    // Cleared first, so a value left by the caller never survives a pattern without limits.
    limits = false;
    size_t at = 0;
    // `at` never exceeds the pattern's size, which compare() needs in order not to throw; at the
    // very end it just finds no match.
    while (pattern.compare(at, 2, "(*") == 0) {
        const size_t close = pattern.find(')', at);
        if (close == std::string::npos) {
            break;
        }
        const std::string name = pattern.substr(at + 2, close - at - 2);
        bool known = false;
        for (const char* setting : kSettings) {
            known = known || name == setting;
        }
        for (const char* limit : kLimits) {
            const size_t length = strlen(limit);
            // The size test rejects a limit with no digits, for which the digit search alone would
            // also find nothing wrong.
            if (name.compare(0, length, limit) == 0 && name.size() > length &&
                name.find_first_not_of("0123456789", length) == std::string::npos) {
                known = true;
                limits = true;
            }
        }
        if (!known) {
            break;
        }
        // For "(*UCP)(*LIMIT_MATCH=10)a+" `at` goes from 0 to 6 to 23, the offset of "a+".
        at = close + 1;
    }
    return at;
}

}  // namespace qx::tool
