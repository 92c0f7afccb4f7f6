// Byte strings for the differential tests of the text operations: every string
// of one and two bytes, random strings biased towards the bytes where UTF-8
// decoding decides (lead, trail and boundary bytes), and hand-picked ill-formed
// sequences. Strings hold no NUL byte, since every operation stops at the first.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qxtest {

// Every non-NUL string of one byte and of two bytes.
inline std::vector<std::string> allShortStrings()
{
    std::vector<std::string> strings;
    for (int a = 1; a < 256; ++a) {
        strings.emplace_back(1, static_cast<char>(a));
        for (int b = 1; b < 256; ++b) {
            strings.push_back({static_cast<char>(a), static_cast<char>(b)});
        }
    }
    return strings;
}

// `count` strings of `minLength` to `maxLength` bytes from a fixed seed; half
// of the bytes come from the decision points of the UTF-8 tables.
inline std::vector<std::string> randomStrings(size_t count, size_t minLength, size_t maxLength,
                                              uint32_t seed = 20240601)
{
    static const unsigned char kDecisive[] = {0x01, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                              0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
                                              0xF1, 0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xFC, 0xFE, 0xFF};
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> length(minLength, maxLength);
    std::uniform_int_distribution<int> anyByte(1, 255);
    std::uniform_int_distribution<size_t> decisive(0, sizeof kDecisive - 1);
    std::bernoulli_distribution pickDecisive(0.5);
    std::vector<std::string> strings;
    strings.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        std::string s(length(random), '\0');
        for (char& byte : s) {
            byte = static_cast<char>(pickDecisive(random) ? kDecisive[decisive(random)] : anyByte(random));
        }
        strings.push_back(std::move(s));
    }
    return strings;
}

// Truncated, overlong, surrogate and out-of-range sequences, alone and between
// ASCII letters, plus well-formed characters of every length at their limits.
inline std::vector<std::string> adversarialStrings()
{
    const std::vector<std::string> sequences = {
        "\xC3\xA9",
        "\xDF\xBF",
        "\xE0\xA0\x80",
        "\xEF\xBF\xBD",
        "\xEF\xBF\xBE",
        "\xF0\x90\x80\x80",
        "\xF4\x8F\xBF\xBF",
        "\xF0\x9F\x98\x80",
        // truncated
        "\xC3",
        "\xE2",
        "\xE2\x82",
        "\xF0",
        "\xF0\x9F",
        "\xF0\x9F\x98",
        "\xF4\x8F\xBF",
        // overlong
        "\xC0\x80",
        "\xC0\xAF",
        "\xC1\xBF",
        "\xE0\x80\x80",
        "\xE0\x9F\xBF",
        "\xF0\x80\x80\x80",
        "\xF0\x8F\xBF\xBF",
        // surrogates
        "\xED\xA0\x80",
        "\xED\xAF\xBF",
        "\xED\xB0\x80",
        "\xED\xBF\xBF",
        "\xED\xA0\x80\xED\xB0\x80",
        // above U+10FFFF and the old five- and six-byte forms
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\xF7\xBF\xBF\xBF",
        "\xF8\x88\x80\x80\x80",
        "\xFC\x84\x80\x80\x80\x80",
        "\xFE",
        "\xFF",
        // lone and surplus trail bytes
        "\x80",
        "\xBF",
        "\x80\x80\x80\x80",
        "\xC3\xA9\xA9",
        "\xE2\x82\xAC\x80",
    };
    std::vector<std::string> strings;
    for (const std::string& s : sequences) {
        strings.push_back(s);
        strings.push_back("a" + s);
        strings.push_back(s + "z");
        strings.push_back("a" + s + "z" + s);
        strings.push_back(s + s);
    }
    return strings;
}

// Hex bytes of `s`, for failure messages.
inline std::string hex(const std::string& s)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
        out += ' ';
    }
    return out;
}

}  // namespace qxtest
