// The format engine through its three routes: the growable instance, the
// bounded entry point (with canary bytes around the caller's array, at every
// size from 0 to past the end) and the stream entry point into a temporary file.
#include <qxi18n/output.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct EngineCase {
    const char* format;
    std::vector<const char*> args;
    std::string expected;
};

std::string growable(const char* format, const std::vector<const char*>& args)
{
    std::string out = "left over";  // the engine empties the string first
    safesnprintf(nullptr, out, format, static_cast<int>(args.size()), args.data());
    return out;
}

std::string throughFile(const char* format, const std::vector<const char*>& args, int* result)
{
    FILE* file = tmpfile();
    *result = safe_fprintf_impl(file, format, static_cast<int>(args.size()), args.data());
    std::string text;
    rewind(file);
    int byte = 0;
    while ((byte = fgetc(file)) != EOF) {
        text.push_back(static_cast<char>(byte));
    }
    fclose(file);
    return text;
}

constexpr char kCanary = '\x5A';
constexpr size_t kGuard = 16;

// Runs the bounded entry point with an array of `size` bytes inside guard bytes
// and checks the cut, the terminator, the result and that no guard was touched.
void checkBounded(const EngineCase& c, size_t size)
{
    std::vector<char> memory(size + 2 * kGuard, kCanary);
    char* buffer = memory.data() + kGuard;
    const int result = safe_snprintf_impl(size == 0 ? nullptr : buffer, size, c.format, static_cast<int>(c.args.size()),
                                          c.args.data());
    EXPECT_EQ(result, static_cast<int>(c.expected.size())) << c.format << " size " << size;
    if (size > 0) {
        const size_t kept = std::min(c.expected.size(), size - 1);
        EXPECT_EQ(std::string(buffer, kept), c.expected.substr(0, kept)) << c.format << " size " << size;
        EXPECT_EQ(buffer[kept], '\0') << c.format << " size " << size;
        for (size_t i = kept + 1; i < size; ++i) {
            EXPECT_EQ(buffer[i], kCanary) << "byte after the terminator written, size " << size;
        }
    }
    for (size_t i = 0; i < kGuard; ++i) {
        ASSERT_EQ(memory[i], kCanary) << "write before the array, size " << size;
        ASSERT_EQ(memory[kGuard + size + i], kCanary) << "write past the array, size " << size;
    }
}

const std::vector<EngineCase>& engineCases()
{
    static const std::vector<EngineCase> cases = {
        // literal text and %%
        {"", {}, ""},
        {"plain text", {}, "plain text"},
        {"100%%", {}, "100%"},
        {"%%%s%%", {"x"}, "%x%"},
        {"%-%", {"arg"}, "arg"},  // "%" after a flag is a text conversion and takes an argument
        {"%5%", {"ab"}, "   ab"},
        // a format that ends inside a directive
        {"abc%", {"x"}, "abc"},
        {"abc%5", {"x"}, "abc"},
        {"abc%5.2l", {"x"}, "abc"},
        {"abc%-+ #0", {"x"}, "abc"},
        {"abc%.", {"x"}, "abc"},
        {"abc%ll", {"x"}, "abc"},
        // too few arguments: "%" and the conversion letter only
        {"a%sb%dc", {}, "a%sb%dc"},
        {"%-10.3s|%s", {"first"}, "fir       |%s"},
        {"[%s][%5d][%x]", {"1"}, "[1][%d][%x]"},
        // extra arguments are ignored
        {"%s", {"a", "b", "c"}, "a"},
        // numbers read as text or as numbers
        {"%d", {"12x"}, "12x"},
        {"%3d", {"12x"}, "<NAN>"},
        {"%3d", {""}, "  0"},
        {"%3d", {" 7"}, "  7"},
        {"%3d", {"7 "}, "<NAN>"},
        {"%d", {"abc"}, "abc"},
        {"%5d", {"abc"}, "<NAN>"},
        {"%x", {"abc"}, "<NAN>"},
        {"%.1d", {"abc"}, "<NAN>"},
        // decimal texts of every length around the 18 digits read without strtoll
        {"%3d", {"-"}, "<NAN>"},
        {"%3d", {"-0"}, "  0"},
        {"%5d", {"007"}, "    7"},
        {"%3d", {"+7"}, "  7"},
        {"%1d", {"999999999999999999"}, "999999999999999999"},
        {"%1d", {"-999999999999999999"}, "-999999999999999999"},
        {"%1d", {"9223372036854775807"}, "9223372036854775807"},
        {"%1d", {"-9223372036854775808"}, "-9223372036854775808"},
        {"%1d", {"9223372036854775808"}, "9223372036854775807"},
        {"%1d", {"0000000000000000000012"}, "12"},
        {"%u", {"-1"}, "18446744073709551615"},
        {"%d", {"-1"}, "-1"},
        {"%x", {"-1"}, "ffffffffffffffff"},
        {"%x", {"255"}, "ff"},
        {"%X", {"255"}, "FF"},
        {"%#X", {"255"}, "0XFF"},
        {"%o", {"8"}, "10"},
        {"%b", {"5"}, "101"},
        {"%#b", {"5"}, "0b101"},
        {"%x", {"0xff"}, "<NAN>"},
        {"%p", {"ff"}, "255"},
        {"%p", {"0xff"}, "255"},
        {"%p", {"xyz"}, "<NAN>"},
        {"%i", {"-42"}, "-42"},
        {"%5i", {"-42"}, "  -42"},
        {"%+d", {"5"}, "5"},  // no width or precision: the text is copied
        {"%+3d", {"5"}, " +5"},
        {"%x", {"99999999999999999999"}, "7fffffffffffffff"},      // clamped by strtoll
        {"%d", {"99999999999999999999"}, "99999999999999999999"},  // copied, never read
        {"%5d", {"-99999999999999999999"}, "-9223372036854775808"},
        // length modifiers and letters that are not modifiers
        {"%zu", {"5"}, "5u"},
        {"%jd", {"5"}, "5d"},
        {"%lld", {"5"}, "5"},
        {"%hhu", {"5"}, "5"},
        {"%Lx", {"10"}, "a"},
        {"%lx", {"10"}, "a"},
        {"%hx", {"10"}, "a"},
        {"%lllx", {"10"}, "10x"},  // one modifier group is skipped: the third "l" converts
        {"%c", {"xyz"}, "xyz"},
        {"%*d", {"7"}, "7d"},  // "*" is a conversion letter of its own
        // null arguments
        {"%s", {nullptr}, "<null>"},
        {"%8s", {nullptr}, "  <null>"},
        {"%-8s|", {nullptr}, "<null>  |"},
        {"%.3s", {nullptr}, "<nu"},
        {"%8d", {nullptr}, "<null>"},
        {"%d", {nullptr}, "<null>"},
        {"%x", {nullptr}, "<null>"},
        // text fields measured in bytes
        {"%5s", {"ab"}, "   ab"},
        {"%-5s|", {"ab"}, "ab   |"},
        {"%2s", {"abc"}, "abc"},
        {"%.2s", {"abc"}, "ab"},
        {"%.s", {"abc"}, ""},
        {"%.d", {"5"}, "5"},
        {"%3s", {""}, "   "},
        {"%.0s|", {""}, "|"},
        {"%7s", {"h\xC3\xA9llo"}, " h\xC3\xA9llo"},
        {"%.2s", {"h\xC3\xA9llo"}, "h\xC3"},  // cuts inside a character
        {"%05s", {"ab"}, "   ab"},            // only "-" affects text fields
        // UTF-8 checks apply only with a width or a precision
        {"%s", {"\xC3\x28"}, "\xC3\x28"},
        {"%5s", {"\xC3\x28"}, "<Not a UTF-8 string>\xC3\x28"},
        {"%.1s", {"\xFF"}, "<Not a UTF-8 string>\xFF"},
        {"%5s", {"\xC0\x80"}, "<Not a UTF-8 string>\xC0\x80"},
        {"%5s", {"\xE0\x80\x80"}, "<Not a UTF-8 string>\xE0\x80\x80"},
        {"%5s", {"\xE0\xA0\x80"}, "  \xE0\xA0\x80"},
        {"%5s", {"\xED\xA0\x80"}, "  \xED\xA0\x80"},  // surrogates pass
        {"%5s", {"\xF0\x8F\xBF\xBF"}, "<Not a UTF-8 string>\xF0\x8F\xBF\xBF"},
        {"%5s", {"\xF4\x90\x80\x80"}, " \xF4\x90\x80\x80"},           // above U+10FFFF passes
        {"%7s", {"\xF8\x88\x80\x80\x80"}, "  \xF8\x88\x80\x80\x80"},  // five-byte form
        {"%7s", {"\xF8\x87\x80\x80\x80"}, "<Not a UTF-8 string>\xF8\x87\x80\x80\x80"},
        {"%7s", {"\xFC\x84\x80\x80\x80\x80"}, " \xFC\x84\x80\x80\x80\x80"},
        {"%7s", {"\xFC\x83\x80\x80\x80\x80"}, "<Not a UTF-8 string>\xFC\x83\x80\x80\x80\x80"},
        {"%5s", {"\xFE"}, "<Not a UTF-8 string>\xFE"},
        {"%5s", {"a\xE2\x82"}, "<Not a UTF-8 string>a\xE2\x82"},  // truncated sequence
        {"%5s", {"\xE2\x28\xA1"}, "<Not a UTF-8 string>\xE2\x28\xA1"},
        // several directives; arguments strictly in order
        {"%s=%d (%x)", {"n", "10", "10"}, "n=10 (a)"},
        {"%2$s", {"a"}, " as"},  // no positional form: "$" is the conversion letter
    };
    return cases;
}

TEST(FormatEngine, TableThroughEveryRoute)
{
    for (const EngineCase& c : engineCases()) {
        EXPECT_EQ(growable(c.format, c.args), c.expected) << c.format;
        int result = 0;
        EXPECT_EQ(throughFile(c.format, c.args, &result), c.expected) << c.format;
        EXPECT_EQ(result, static_cast<int>(c.expected.size())) << c.format;
        for (size_t size = 0; size <= c.expected.size() + 2; ++size) {
            checkBounded(c, size);
        }
    }
}

TEST(FormatEngine, BoundedInstanceResetsTheSink)
{
    char array[16];
    FixedSizeBuffer sink = {array, sizeof array, array + 5, -3};
    const char* args[] = {"xy"};
    safesnprintf(nullptr, sink, "a%sb", 1, args);
    EXPECT_EQ(sink.cursor, array + 4);
    EXPECT_EQ(sink.remaining, 12);
    EXPECT_EQ(std::string(array, 4), "axyb");
}

TEST(FormatEngine, BoundedSinkCountsWhatItDrops)
{
    char array[4] = {kCanary, kCanary, kCanary, kCanary};
    FixedSizeBuffer sink = {array, 3, array, 3};
    safesnprintf(nullptr, sink, "abcdef", 0, nullptr);
    EXPECT_EQ(sink.remaining, 3 - 6);
    EXPECT_EQ(sink.cursor, array + 2);
    EXPECT_EQ(std::string(array, 2), "ab");
    EXPECT_EQ(array[2], kCanary);  // the sink itself writes no terminator
    EXPECT_EQ(array[3], kCanary);
}

TEST(SafeSnprintf, SizesFromTheEdgeCases)
{
    char buffer[8];
    memset(buffer, kCanary, sizeof buffer);
    EXPECT_EQ(safe_snprintf_impl(buffer, 4, "abcdef", 0, nullptr), 6);
    EXPECT_STREQ(buffer, "abc");
    memset(buffer, kCanary, sizeof buffer);
    EXPECT_EQ(safe_snprintf_impl(buffer, 1, "abcdef", 0, nullptr), 6);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], kCanary);
    EXPECT_EQ(safe_snprintf_impl(nullptr, 100, "abcdef", 0, nullptr), 6);  // a null array has capacity 0
    EXPECT_EQ(safe_snprintf_impl(buffer, 0, "abcdef", 0, nullptr), 6);
    EXPECT_EQ(buffer[1], kCanary);
}

// A size beyond the supported range (as a caller passing SIZE_MAX for "no
// limit" would) must still end the text right after the bytes it wrote.
TEST(SafeSnprintf, SizeBeyondTheSupportedRangeTerminatesAtTheOutput)
{
    const char* args[] = {"xyz"};
    std::vector<size_t> sizes = {SIZE_MAX, size_t(INT_MAX) + 5};
    if (sizeof(size_t) > 4) {
        sizes.push_back(static_cast<size_t>((uint64_t(1) << 32) | 3));  // 3 in the low 32 bits
    }
    for (const size_t size : sizes) {
        std::vector<char> memory(2 * kGuard + 8, kCanary);
        char* buffer = memory.data() + kGuard;
        EXPECT_EQ(safe_snprintf_impl(buffer, size, "ab%s", 1, args), 5) << size;
        EXPECT_STREQ(buffer, "abxyz") << size;
        for (size_t i = 0; i < memory.size(); ++i) {
            if (i < kGuard || i > kGuard + 5) {
                ASSERT_EQ(memory[i], kCanary) << "byte " << i << " written, size " << size;
            }
        }
    }
}

// Outputs longer than an int can count fail as snprintf's do (-1, errno
// EOVERFLOW) rather than report a wrapped count, which a caller testing
// result >= size would read as output that fitted; the array still holds what
// fitted, terminated. Lengths up to INT_MAX are counted exactly.
TEST(SafeSnprintf, LengthsBeyondIntMaxFail)
{
    struct Case {
        const char* format;
        std::vector<const char*> args;
        long long length;
        const char* start;  // the output's first 15 bytes
    } cases[] = {
        {"%2147483646d%2147483646d", {"1", "2"}, 4294967292LL, "               "},
        {"%2147483647s", {"x"}, INT_MAX, "               "},
        {"%2147483647sx", {"x"}, INT_MAX + 1LL, "               "},
        {"%-2147483647s%s", {"x", "yz"}, INT_MAX + 2LL, "x              "},
        {"%.2147483647d", {"5"}, INT_MAX, "000000000000000"},
        {"%+.2147483647d", {"5"}, INT_MAX + 1LL, "+00000000000000"},
        {"%#.2147483647x", {"5"}, INT_MAX + 2LL, "0x0000000000000"},
        {"%-2147483647d|", {"-5"}, INT_MAX + 1LL, "-5             "},
        {"%2147483647s%2147483647s%2147483647s", {"a", "b", "c"}, 3LL * INT_MAX, "               "},
        {"%99999999999s%99999999999s", {"a", "b"}, 2LL * INT_MAX, "               "},  // widths held at INT_MAX
        {"ab%2147483645s", {"c"}, INT_MAX, "ab             "},
        {"ab%2147483646s", {"c"}, INT_MAX + 1LL, "ab             "},
    };
    for (const Case& c : cases) {
        for (const size_t size : {size_t(0), size_t(1), size_t(9), size_t(16)}) {
            std::vector<char> memory(size + 2 * kGuard, kCanary);
            char* buffer = memory.data() + kGuard;
            errno = 0;
            const int result = safe_snprintf_impl(size == 0 ? nullptr : buffer, size, c.format,
                                                  static_cast<int>(c.args.size()), c.args.data());
            if (c.length <= INT_MAX) {
                EXPECT_EQ(result, c.length) << c.format << " size " << size;
            } else {
                EXPECT_EQ(result, -1) << c.format << " size " << size;
                EXPECT_EQ(errno, EOVERFLOW) << c.format << " size " << size;
            }
            if (size > 0) {
                EXPECT_EQ(std::string(buffer, size - 1), std::string(c.start, size - 1))
                    << c.format << " size " << size;
                EXPECT_EQ(buffer[size - 1], '\0') << c.format << " size " << size;
            }
            for (size_t i = 0; i < memory.size(); ++i) {
                if (i < kGuard || i >= kGuard + size) {
                    ASSERT_EQ(memory[i], kCanary) << c.format << " byte " << i << " written, size " << size;
                }
            }
        }
    }
}

// Short pieces are copied by overlapping moves of words: literal pieces and
// fields of every length up to past a vector, at every cut, store exactly the
// bytes before the cut and nothing behind it.
TEST(SafeSnprintf, PiecesOfEveryLengthAtEveryCut)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (size_t length = 0; length <= 40; ++length) {
        const std::string piece = letters.substr(0, length);
        const std::string format = piece + "%s|%5s" + piece;
        const char* args[] = {piece.c_str(), piece.c_str()};
        const std::string expected = piece + piece + "|" + std::string(length < 5 ? 5 - length : 0, ' ') + piece +
                                     piece;
        for (size_t size = 0; size <= expected.size() + 2; ++size) {
            std::vector<char> buffer(size + 8, kCanary);
            ASSERT_EQ(safe_snprintf_impl(size == 0 ? nullptr : buffer.data(), size, format.c_str(), 2, args),
                      static_cast<int>(expected.size()));
            if (size == 0) {
                continue;
            }
            const size_t kept = std::min(size - 1, expected.size());
            EXPECT_EQ(std::string(buffer.data(), kept), expected.substr(0, kept)) << length << " " << size;
            EXPECT_EQ(buffer[kept], '\0');
            for (size_t k = kept + 1; k < buffer.size(); ++k) {
                EXPECT_EQ(buffer[k], kCanary) << length << " " << size << " " << k;
            }
        }
    }
}

// The bounded sink's count of offered bytes stops at INT_MIN instead of
// wrapping round to a count that looks like room.
TEST(FormatEngine, BoundedCountStopsAtIntMin)
{
    char array[4] = {kCanary, kCanary, kCanary, kCanary};
    FixedSizeBuffer sink = {array, sizeof array, array, 0};
    const char* args[] = {"a", "b", "c"};
    safesnprintf(nullptr, sink, "%2147483647s%2147483647s%2147483647s", 3, args);
    EXPECT_EQ(sink.remaining, INT_MIN);
    EXPECT_EQ(sink.cursor, array + 3);
    EXPECT_EQ(std::string(array, 3), "   ");
}

// The stream entry point refuses such a text before building it: nothing is
// written, and measuring alone (a null file) builds nothing either.
TEST(SafeFprintf, LengthsBeyondIntMaxFailWithoutWriting)
{
    const char* args[] = {"1", "2"};
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    errno = 0;
    EXPECT_EQ(safe_fprintf_impl(file, "%2147483646d%2147483646d", 2, args), -1);
    EXPECT_EQ(errno, EOVERFLOW);
    fflush(file);
    EXPECT_EQ(ftell(file), 0);
    EXPECT_EQ(safe_fprintf_impl(nullptr, "%2147483646d%2147483646d", 2, args), -1);
    EXPECT_EQ(safe_fprintf_impl(nullptr, "%2147483647s", 1, args), INT_MAX);
    EXPECT_EQ(safe_fprintf_impl(file, "[%3s]", 1, args), 5);
    fclose(file);
}

TEST(SafeSnprintf, CutsInsideAMultiByteCharacter)
{
    char buffer[3];
    const char* args[] = {"\xC3\xA9\xC3\xA9"};
    EXPECT_EQ(safe_snprintf_impl(buffer, sizeof buffer, "%s", 1, args), 4);
    EXPECT_EQ(std::string(buffer, 3), std::string("\xC3\xA9\0", 3));
    EXPECT_EQ(safe_snprintf_impl(buffer, 2, "%s", 1, args), 4);
    EXPECT_EQ(std::string(buffer, 2), std::string("\xC3\0", 2));
}

TEST(SafeSnprintf, NullFormatTouchesNothing)
{
    char buffer[4] = {kCanary, kCanary, kCanary, kCanary};
    EXPECT_EQ(safe_snprintf_impl(buffer, sizeof buffer, nullptr, 0, nullptr), -1);
    EXPECT_EQ(buffer[0], kCanary);
    EXPECT_EQ(safe_fprintf_impl(stdout, nullptr, 0, nullptr), -1);
}

TEST(SafeSnprintf, HugeWidthIsCountedNotWritten)
{
    char buffer[8];
    const char* args[] = {"x"};
    EXPECT_EQ(safe_snprintf_impl(buffer, sizeof buffer, "%100000000s", 1, args), 100000000);
    EXPECT_STREQ(buffer, "       ");
}

TEST(SafeFprintf, NullFileMeasuresOnly)
{
    const char* args[] = {"abc"};
    EXPECT_EQ(safe_fprintf_impl(nullptr, "[%5s]", 1, args), 7);
}

// Random formats built from the grammar's pieces and random argument texts:
// both instances give the same bytes, and the bounded one keeps its invariant
// at every size.
TEST(FormatEngine, InstancesAgreeOnRandomInput)
{
    std::mt19937 random(2026);
    const std::vector<std::string> pieces = {"%",  "%%", "-",  "+", " ", "#", "0", "1", "7",        "12",   ".",
                                             ".3", "l",  "ll", "h", "L", "d", "i", "u", "z",        "x",    "X",
                                             "o",  "b",  "p",  "s", "c", "j", "*", "a", "\xC3\xA9", "\xFF", "|"};
    const std::vector<const char*> texts = {"",
                                            "0",
                                            "-1",
                                            "42",
                                            "ff",
                                            "0x1f",
                                            " 7",
                                            "7 ",
                                            "12x",
                                            "abc",
                                            "h\xC3\xA9llo",
                                            "e\xCC\x81",
                                            "\xC3\x28",
                                            "\xF8\x88\x80\x80\x80",
                                            "-9223372036854775809",
                                            nullptr};
    for (int round = 0; round < 3000; ++round) {
        std::string format;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            format += pieces[random() % pieces.size()];
        }
        std::vector<const char*> args(random() % 5);
        for (const char*& arg : args) {
            arg = texts[random() % texts.size()];
        }
        const EngineCase c{format.c_str(), args, growable(format.c_str(), args)};
        for (const size_t size :
             {size_t(0), size_t(1), size_t(3), c.expected.size(), c.expected.size() + 1, size_t(200)}) {
            checkBounded(c, size);
        }
        if (HasFailure()) {
            break;
        }
    }
}

}  // namespace
