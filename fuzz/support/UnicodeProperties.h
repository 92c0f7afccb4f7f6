// The character properties the text functions document, read from Unicode's
// own data files (Debian's unicode-data package, /usr/share/unicode, or the
// folder QX_UNICODE_DATA_DIR names) instead of from ICU: the general category
// from UnicodeData.txt, White_Space from PropList.txt, Lowercase and Uppercase
// from DerivedCoreProperties.txt. A fuzz target that compares the library with
// these tests ICU's data and the library's use of it at once. The files must
// be of the Unicode version ICU was built with; a target stops with a message
// when they are missing or of another version.
#pragma once

#include <unicode/uchar.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace qxfuzz {

class UnicodeProperties {
public:
    static const UnicodeProperties& get()
    {
        static const UnicodeProperties loaded;
        return loaded;
    }

    // The two-letter general category ("Lu", "Nd", ...; "Cn" when unassigned);
    // "" for a value outside the code space.
    std::string category(int64_t c) const
    {
        if (!inRange(c)) {
            return "";
        }
        const uint16_t code = m_category[static_cast<size_t>(c)];
        return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    }
    bool whiteSpace(int64_t c) const { return inRange(c) && m_whiteSpace[static_cast<size_t>(c)]; }
    bool lowercase(int64_t c) const { return inRange(c) && m_lowercase[static_cast<size_t>(c)]; }
    bool uppercase(int64_t c) const { return inRange(c) && m_uppercase[static_cast<size_t>(c)]; }

private:
    static constexpr size_t kCodeSpace = 0x110000;

    static bool inRange(int64_t c) { return c >= 0 && c < static_cast<int64_t>(kCodeSpace); }

    [[noreturn]] static void fail(const std::string& message)
    {
        fprintf(stderr, "Unicode data: %s\n", message.c_str());
        abort();
    }

    static std::string folder()
    {
        const char* dir = getenv("QX_UNICODE_DATA_DIR");
        return dir != nullptr && dir[0] != '\0' ? dir : "/usr/share/unicode";
    }

    static std::ifstream open(const std::string& name)
    {
        std::ifstream file(folder() + "/" + name);
        if (!file) {
            fail(folder() + "/" + name + " cannot be read (install the unicode-data package)");
        }
        return file;
    }

    static std::string trim(const std::string& text)
    {
        const size_t first = text.find_first_not_of(" \t");
        const size_t last = text.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }

    // The version a property file names in its first line ("# PropList-15.0.0.txt").
    static void checkVersion(const std::string& firstLine, const std::string& name)
    {
        UVersionInfo version;
        u_getUnicodeVersion(version);
        const std::string expected = name + "-" + std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
                                     std::to_string(version[2]) + ".txt";
        if (firstLine.find(expected) == std::string::npos) {
            fail(name + ".txt is \"" + firstLine + "\", ICU has Unicode " + expected);
        }
    }

    // Sets `bits` for every code point a line "XXXX..YYYY ; Property # ..." of
    // `name` gives `property`.
    static void readProperty(const std::string& name, const std::string& property, std::vector<bool>& bits)
    {
        std::ifstream file = open(name + ".txt");
        std::string line;
        std::getline(file, line);
        checkVersion(line, name);
        while (std::getline(file, line)) {
            const size_t hash = line.find('#');
            const std::string data = line.substr(0, hash);
            const size_t semicolon = data.find(';');
            if (semicolon == std::string::npos || trim(data.substr(semicolon + 1)) != property) {
                continue;
            }
            const std::string range = trim(data.substr(0, semicolon));
            const size_t dots = range.find("..");
            const unsigned long first = std::stoul(range.substr(0, dots), nullptr, 16);
            const unsigned long last = dots == std::string::npos ? first
                                                                 : std::stoul(range.substr(dots + 2), nullptr, 16);
            for (unsigned long c = first; c <= last; ++c) {
                bits[c] = true;
            }
        }
    }

    UnicodeProperties()
        : m_category(kCodeSpace, static_cast<uint16_t>('C' << 8 | 'n')), m_whiteSpace(kCodeSpace),
          m_lowercase(kCodeSpace), m_uppercase(kCodeSpace)
    {
        // UnicodeData.txt: "code;name;category;...", a range as a "<..., First>"
        // line followed by its "<..., Last>" line.
        std::ifstream file = open("UnicodeData.txt");
        std::string line;
        unsigned long rangeStart = 0;
        while (std::getline(file, line)) {
            const size_t first = line.find(';');
            const size_t second = line.find(';', first + 1);
            const size_t third = line.find(';', second + 1);
            if (first == std::string::npos || second == std::string::npos || third == std::string::npos) {
                continue;
            }
            const unsigned long code = std::stoul(line.substr(0, first), nullptr, 16);
            const std::string name = line.substr(first + 1, second - first - 1);
            const std::string category = line.substr(second + 1, third - second - 1);
            const uint16_t packed = static_cast<uint16_t>(category[0] << 8 | category[1]);
            if (name.find(", First>") != std::string::npos) {
                rangeStart = code;
                continue;
            }
            const unsigned long from = name.find(", Last>") != std::string::npos ? rangeStart : code;
            for (unsigned long c = from; c <= code; ++c) {
                m_category[c] = packed;
            }
        }
        readProperty("PropList", "White_Space", m_whiteSpace);
        readProperty("DerivedCoreProperties", "Lowercase", m_lowercase);
        readProperty("DerivedCoreProperties", "Uppercase", m_uppercase);
    }

    std::vector<uint16_t> m_category;
    std::vector<bool> m_whiteSpace;
    std::vector<bool> m_lowercase;
    std::vector<bool> m_uppercase;
};

}  // namespace qxfuzz
