/*
 * Turns GREP_COLOR and GREP_COLORS into SGR parameters and wraps text in the escape sequences made
 * from them. fromEnvironment() starts from the member defaults, lets parse() overwrite them entry
 * by entry, and fills in the older variable last, where parse() left a match colour alone.
 * start(), end() and paint() only read the result.
 */
#include "grep/GrepColors.h"

#include <cstdlib>
#include <cstring>

namespace qx::tool {

namespace {

bool isColorCharacter(char c)
{
    return c == ';' || (c >= '0' && c <= '9');
}

}  // namespace

// `text` must not be null. Entries read before a malformed one keep their effect: "mt=1:fn=x:ln=3"
// sets both match colours to 1, stops at the x, and leaves fn and ln at their defaults.
void GrepColors::parse(const char* text)
{
    struct Capability {
        const char* name;
        std::string GrepColors::*value;
    };
    static const Capability kCapabilities[] = {
        {"mt", &GrepColors::selectedMatch}, {"ms", &GrepColors::selectedMatch}, {"mc", &GrepColors::contextMatch},
        {"sl", &GrepColors::selectedLine},  {"cx", &GrepColors::contextLine},   {"fn", &GrepColors::fileName},
        {"ln", &GrepColors::lineNumber},    {"bn", &GrepColors::byteOffset},    {"se", &GrepColors::separator},
    };
    const char* name = text;
    const char* value = nullptr;  // after the '=' of the entry, if it has one
    for (const char* p = text;; ++p) {
        if (*p == ':' || *p == '\0') {
            // The name ends before the '=': in "ms=1" the value starts at offset 3, so the name is
            // the 2 bytes from 0.
            const std::string entry(name, static_cast<size_t>((value != nullptr ? value - 1 : p) - name));
            for (const Capability& capability : kCapabilities) {
                if (entry == capability.name && value != nullptr) {
                    this->*capability.value = std::string(value, static_cast<size_t>(p - value));
                }
            }
            // mt sets both match colours (and, given alone, copies ms to mc).
            if (entry == "mt") {
                contextMatch = selectedMatch;
            } else if (entry == "rv") {
                reverse = true;
            } else if (entry == "ne") {
                noErase = true;
            }
            if (*p == '\0') {
                return;
            }
            name = p + 1;
            value = nullptr;
        } else if (*p == '=') {
            if (p == name || value != nullptr) {
                return;
            }
            value = p + 1;
        } else if (value != nullptr && !isColorCharacter(*p)) {
            // Only digits and ';' reach the terminal.
            return;
        }
    }
}

GrepColors GrepColors::fromEnvironment(std::string& warning)
{
    GrepColors colors;
    warning.clear();
    // GREP_COLOR, all digits and ';', sets both match colours where
    // GREP_COLORS does not set them again; it is then warned about.
    const char* legacy = getenv("GREP_COLOR");
    const bool legacyValid = legacy != nullptr && *legacy != '\0' && strspn(legacy, "0123456789;") == strlen(legacy);
    const std::string unset = "\1";  // no colour can hold it
    if (legacyValid) {
        // The marker has to go in before parse() runs: a default left alone would look the same as
        // "01;31" set by GREP_COLORS.
        colors.selectedMatch = colors.contextMatch = unset;
    }
    const char* text = getenv("GREP_COLORS");
    if (text != nullptr && *text != '\0') {
        colors.parse(text);
    }
    bool legacyUsed = false;
    // With GREP_COLOR=7 and GREP_COLORS="ms=1" only contextMatch still holds the marker and
    // becomes 7; with "mt=1" neither does, and there is no warning.
    for (std::string* match : {&colors.selectedMatch, &colors.contextMatch}) {
        if (*match == unset) {
            *match = legacy;
            legacyUsed = true;
        }
    }
    if (legacyUsed) {
        warning = std::string("warning: GREP_COLOR='") + legacy + "' is deprecated; use GREP_COLORS='mt=" + legacy +
                  "'";
    }
    return colors;
}

std::string GrepColors::start(const std::string& color) const
{
    // "35" gives ESC[35m and ESC[K, or ESC[35m alone with noErase.
    return color.empty() ? "" : "\33[" + color + (noErase ? "m" : "m\33[K");
}

std::string GrepColors::end(const std::string& color) const
{
    return color.empty() ? "" : noErase ? "\33[m" : "\33[m\33[K";
}

std::string GrepColors::paint(const std::string& color, const std::string& text) const
{
    return start(color) + text + end(color);
}

}  // namespace qx::tool
