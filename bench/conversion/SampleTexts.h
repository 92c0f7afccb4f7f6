// The texts of the conversion benchmarks: `bytes` bytes of UTF-8, kind 0 for
// ASCII and 1 for mixed scripts (Latin with accents, Cyrillic, CJK, emoji).
#pragma once

#include <unicode/unistr.h>

#include <string>

namespace qxbench {

inline std::string sampleUtf8(size_t bytes, int kind)
{
    const std::string pattern = kind == 0 ? std::string("The quick brown fox jumps over the lazy dog. ")
                                          : std::string("Gr\xC3\xBC\xC3\x9F"
                                                        "e caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8"
                                                        "\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "
                                                        "\xF0\x9F\x98\x80 text ");
    std::string text;
    while (text.size() + pattern.size() <= bytes) {
        text += pattern;
    }
    // The rest is the pattern's start, cut at a character boundary, so that
    // short texts are of their kind too.
    size_t cut = bytes - text.size();
    while (cut > 0 && (static_cast<unsigned char>(pattern[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    text += pattern.substr(0, cut);
    text.append(bytes - text.size(), ' ');
    return text;
}

// The same text in UTF-16.
inline std::u16string sampleUtf16(size_t bytes, int kind)
{
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(sampleUtf8(bytes, kind));
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

}  // namespace qxbench
