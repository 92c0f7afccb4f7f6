// The number directives of the engine against glibc's snprintf with the same
// typed value: every flag combination x widths x precisions x signed and
// unsigned values, for each letter the engine renders as a number.
//
// The library's result legitimately differs from glibc in these cases, which
// are checked against the library's own rules in DeviationsFromLibc instead:
//  - precision 0 with the value 0: the library writes the digit "0", glibc none;
//  - "#" with the value 0 in base 16 or 2: the library writes the prefix ("0x0",
//    "0b0"), glibc omits it;
//  - "#" in base 8: the library writes the prefix "0" before the precision's
//    zeros, glibc only raises the precision until the first digit is 0;
//  - "0" with a precision and a width: the library pads with zeros to the width,
//    glibc ignores "0" when a precision is given.
// Base 2 ("b") is compared too: glibc prints it since release 2.35, older C
// libraries lack it.
#include <qxi18n/output.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Directive {
    std::string flags;
    int width;      // -1: none
    int precision;  // -1: none, -2: a bare "."
    char letter;

    std::string text(const char* lengthModifier) const
    {
        std::string out = "%" + flags;
        if (width >= 0) {
            out += std::to_string(width);
        }
        if (precision == -2) {
            out += ".";
        } else if (precision >= 0) {
            out += "." + std::to_string(precision);
        }
        return out + lengthModifier + letter;
    }

    bool has(char flag) const { return flags.find(flag) != std::string::npos; }
    int effectivePrecision() const { return precision == -2 ? 0 : precision; }
    bool signedLetter() const { return letter == 'd' || letter == 'i'; }
    int base() const
    {
        switch (letter) {
        case 'x':
        case 'X':
            return 16;
        case 'o':
            return 8;
        case 'b':
            return 2;
        default:
            return 10;
        }
    }
};

int digitCount(unsigned long long value, int base)
{
    int count = 1;
    while (value >= static_cast<unsigned long long>(base)) {
        value /= static_cast<unsigned long long>(base);
        ++count;
    }
    return count;
}

// Whether the engine renders the directive as a number for this argument text
// (else it copies the text and there is nothing to compare).
bool rendersAsNumber(const Directive& d, long long value)
{
    const bool readAsNumber = d.width >= 0 || d.precision >= 0 || d.base() != 10;
    return readAsNumber || (!d.signedLetter() && value < 0);
}

bool differsFromLibc(const Directive& d, long long value)
{
    const unsigned long long magnitude = d.signedLetter() && value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                                       : static_cast<unsigned long long>(value);
    const int precision = d.effectivePrecision();
    if (precision == 0 && value == 0) {
        return true;
    }
    if (d.has('#') && value == 0 && (d.base() == 16 || d.base() == 2)) {
        return true;
    }
    if (d.has('#') && d.base() == 8 && (value == 0 || precision > digitCount(magnitude, 8))) {
        return true;
    }
    return d.has('0') && !d.has('-') && precision >= 0 && d.width > 0;
}

std::string libc(const Directive& d, long long value)
{
    char buffer[256];
    const std::string format = d.text("ll");
    if (d.signedLetter()) {
        snprintf(buffer, sizeof buffer, format.c_str(), value);
    } else {
        snprintf(buffer, sizeof buffer, format.c_str(), static_cast<unsigned long long>(value));
    }
    return buffer;
}

std::string library(const std::string& format, const std::string& arg)
{
    const char* args[] = {arg.c_str()};
    std::string growable;
    safesnprintf(nullptr, growable, format.c_str(), 1, args);
    char bounded[256];
    const int length = safe_snprintf_impl(bounded, sizeof bounded, format.c_str(), 1, args);
    EXPECT_EQ(growable, std::string(bounded)) << format << " " << arg;
    EXPECT_EQ(length, static_cast<int>(growable.size())) << format << " " << arg;
    return growable;
}

std::vector<std::string> allFlagCombinations()
{
    const std::string flags = "-+ #0";
    std::vector<std::string> out;
    for (unsigned mask = 0; mask < (1u << flags.size()); ++mask) {
        std::string combination;
        for (size_t i = 0; i < flags.size(); ++i) {
            if ((mask & (1u << i)) != 0) {
                combination += flags[i];
            }
        }
        out.push_back(combination);
    }
    return out;
}

const long long kValues[] = {0,
                             1,
                             -1,
                             7,
                             -7,
                             42,
                             -42,
                             255,
                             4096,
                             1234567,
                             -1234567,
                             LLONG_MAX,
                             LLONG_MIN,
                             LLONG_MIN + 1,
                             4294967295LL,
                             -4294967296LL};

TEST(PrintfConformance, NumberDirectivesMatchGlibc)
{
    const int widths[] = {-1, 0, 1, 3, 8, 25};
    const int precisions[] = {-1, -2, 0, 1, 3, 8, 30};
    for (const char letter : {'d', 'i', 'u', 'x', 'X', 'o', 'b'}) {
        for (const std::string& flags : allFlagCombinations()) {
            for (const int width : widths) {
                if (width == 0) {
                    continue;  // a "0" here would be read as a flag
                }
                for (const int precision : precisions) {
                    const Directive d{flags, width, precision, letter};
                    for (const long long value : kValues) {
                        if (!rendersAsNumber(d, value) || differsFromLibc(d, value)) {
                            continue;
                        }
                        const std::string format = d.text("");
                        ASSERT_EQ(library(format, std::to_string(value)), libc(d, value))
                            << "format " << format << " value " << value;
                    }
                }
            }
        }
    }
}

TEST(PrintfConformance, LengthModifiersChangeNothing)
{
    for (const char* modifier : {"", "l", "ll", "h", "hh", "L"}) {
        for (const long long value : kValues) {
            const Directive d{"#", 20, -1, 'x'};
            if (differsFromLibc(d, value)) {
                continue;
            }
            EXPECT_EQ(library(d.text(modifier), std::to_string(value)), libc(d, value)) << modifier << value;
        }
    }
}

struct Deviation {
    const char* format;
    const char* arg;
    const char* library;
    const char* glibc;  // what glibc prints for the same directive with the typed value
};

TEST(PrintfConformance, DeviationsFromLibc)
{
    const Deviation cases[] = {
        {"%.0d", "0", "0", ""},
        {"%5.0x", "0", "    0", "     "},
        {"%.x", "0", "0", ""},
        {"%#x", "0", "0x0", "0"},
        {"%#X", "0", "0X0", "0"},
        {"%#b", "0", "0b0", "0"},
        {"%#6x", "0", "   0x0", "     0"},
        {"%#o", "0", "00", "0"},
        {"%#.3o", "8", "0010", "010"},
        {"%#5.4o", "8", "00010", " 0010"},
        {"%05.3d", "5", "00005", "  005"},
        {"%08.3x", "255", "000000ff", "     0ff"},
        {"%+06.2d", "5", "+00005", "   +05"},
        {"%#08.1x", "255", "0x0000ff", "    0xff"},
    };
    for (const Deviation& c : cases) {
        EXPECT_EQ(library(c.format, c.arg), c.library) << c.format;
        std::string typed = c.format;
        typed.insert(typed.size() - 1, "ll");
        const long long value = std::stoll(c.arg);
        char buffer[64];
        if (typed.back() == 'd') {
            snprintf(buffer, sizeof buffer, typed.c_str(), value);
        } else {
            snprintf(buffer, sizeof buffer, typed.c_str(), static_cast<unsigned long long>(value));
        }
        EXPECT_STREQ(buffer, c.glibc) << c.format;
    }
}

}  // namespace
