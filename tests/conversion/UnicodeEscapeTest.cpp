// Writing and reading \uXXXX and \UXXXXXXXX escapes.
#include <qxi18n/conversion.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

TEST(UnicodeEscape, WritesFourOrEightUpperCaseDigits)
{
    const struct {
        int codePoint;
        const char* escape;
    } cases[] = {
        {0x41, "\\u0041"},         {0, "\\u0000"},
        {0xFFFF, "\\uFFFF"},       {0xD800, "\\uD800"},
        {0x10000, "\\U00010000"},  {0x1F600, "\\U0001F600"},
        {0x10FFFF, "\\U0010FFFF"}, {0x110000, "\\U00110000"},
        {-1, "\\UFFFFFFFF"},       {INT32_MIN, "\\U80000000"},
        {0xabc, "\\u0ABC"},
    };
    CQxUnicodeEscape escape;
    for (const auto& c : cases) {
        EXPECT_STREQ(escape.set(c.codePoint), c.escape) << c.codePoint;
        EXPECT_EQ(escape.c_str(), escape.set(c.codePoint));
        EXPECT_EQ(escape.size(), static_cast<int>(strlen(c.escape)));
    }
}

// The bytes after the escape are zero up to the end of the inline array, even
// in an object whose memory held other bytes before.
TEST(UnicodeEscape, ZeroesTheWholeInlineArray)
{
    alignas(CQxUnicodeEscape) unsigned char storage[sizeof(CQxUnicodeEscape)];
    memset(storage, 0xAA, sizeof storage);
    CQxUnicodeEscape* escape = new (storage) CQxUnicodeEscape;
    for (int codePoint : {0x1F600, 0x41}) {
        const char* result = escape->set(codePoint);
        const size_t length = strlen(result);
        for (size_t i = length; i < 4096; ++i) {
            ASSERT_EQ(result[i], '\0') << std::hex << codePoint << " byte " << std::dec << i;
        }
    }
    escape->~CQxUnicodeEscape();
}

struct UnescapeCase {
    const char* text;
    const char* utf8;
    unsigned long consumed;
};

TEST(UnicodeUnescape, ReadsOneEscapeAtTheStart)
{
    const UnescapeCase cases[] = {
        {"\\u0041", "A", 6},
        {"\\U0001F600", "\xF0\x9F\x98\x80", 10},
        {"\\u00e9", "\xC3\xA9", 6},    // lower-case digits
        {"\\u0041BC\\u0042", "A", 6},  // the rest is left to the caller
        {"\\U0010FFFF", "\xF4\x8F\xBF\xBF", 10},
        {"\\u12345", "\xE1\x88\xB4", 6},      // four digits only
        {"\\uD800", "\xEF\xBF\xBD", 6},       // a surrogate
        {"\\U00110000", "\xEF\xBF\xBD", 10},  // above U+10FFFF
        {"\\U7FFFFFFF", "\xEF\xBF\xBD", 10},
        {"\\u0000", "", 6},       // consumed, but no text
        {"\\UFFFFFFFF", "", 10},  // negative as a 32-bit int
        {"\\U80000000", "", 10},
        {"\\u004", "", 0},  // too few digits before the end
        {"\\u004G", "", 0},
        {"\\U0001F60", "", 0},
        {"\\x41", "", 0},
        {"u0041", "", 0},
        {"\\", "", 0},
        {"\\u", "", 0},
        {"", "", 0},
    };
    CQxUnicodeUnescape unescape;
    for (const UnescapeCase& c : cases) {
        unsigned long consumed = 99;
        const char* result = unescape.set(c.text, consumed);
        ASSERT_NE(result, nullptr) << c.text;
        EXPECT_EQ(result, unescape.c_str());
        EXPECT_STREQ(result, c.utf8) << c.text;
        EXPECT_EQ(unescape.size(), static_cast<int>(strlen(c.utf8))) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
}

TEST(UnicodeUnescape, NullTextGivesTheEmptyResult)
{
    CQxUnicodeUnescape unescape;
    unsigned long consumed = 0;
    unescape.set("\\u0041", consumed);
    consumed = 99;
    const char* result = unescape.set(nullptr, consumed);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "");
    EXPECT_EQ(unescape.size(), 0);
    EXPECT_EQ(consumed, 0u);
}

TEST(UnicodeUnescape, ReadsNothingPastTheTextsEnd)
{
    // Each prefix of an escape, in an allocation of exactly its size, so that
    // AddressSanitizer reports any read beyond the terminating NUL.
    const std::string escape = "\\U0001F600";
    for (size_t length = 0; length < escape.size(); ++length) {
        std::unique_ptr<char[]> text(new char[length + 1]);
        memcpy(text.get(), escape.data(), length);
        text[length] = '\0';
        unsigned long consumed = 99;
        EXPECT_STREQ(CQxUnicodeUnescape().set(text.get(), consumed), "");
        EXPECT_EQ(consumed, 0u);
    }
}

TEST(UnicodeUnescape, ConvertFromHexEscapeStopsAtTheMaximumOrANonDigit)
{
    const struct {
        const char* digits;
        unsigned long maximum;
        int value;
        unsigned long count;
    } cases[] = {
        {"00e9", 4, 0xE9, 4},          {"00E9zz", 8, 0xE9, 4}, {"1F600", 4, 0x1F60, 4}, {"FFFFFFFF", 8, -1, 8},
        {"80000000", 8, INT32_MIN, 8}, {"g", 4, 0, 0},         {"", 4, 0, 0},           {"123", 0, 0, 0},
        {"aBcD", 4, 0xABCD, 4},
    };
    CQxUnicodeUnescape unescape;
    for (const auto& c : cases) {
        unsigned long count = 99;
        EXPECT_EQ(unescape.convertFromHexEscape(c.digits, c.maximum, count), c.value) << c.digits;
        EXPECT_EQ(count, c.count) << c.digits;
    }
}

// Every scalar value survives escape then unescape, and the text unescape gives
// is CQxChar32ToUTF8's for that code point.
TEST(UnicodeEscape, EveryCodePointSurvivesTheRoundTrip)
{
    CQxUnicodeEscape escape;
    CQxUnicodeUnescape unescape;
    for (int codePoint = 1; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint == 0xD800) {
            codePoint = 0xE000;
        }
        unsigned long consumed = 0;
        const char* utf8 = unescape.set(escape.set(codePoint), consumed);
        const CQxChar32ToUTF8 expected(&codePoint, 1);
        if (consumed != static_cast<unsigned long>(escape.size()) || strcmp(utf8, expected.c_str()) != 0 ||
            unescape.size() != expected.size()) {
            FAIL() << "code point " << std::hex << codePoint << " escaped as " << escape.c_str();
        }
    }
}

// Surrogates and values beyond U+10FFFF are written as given and read back as U+FFFD.
TEST(UnicodeEscape, InvalidCodePointsReadBackAsReplacement)
{
    CQxUnicodeEscape escape;
    CQxUnicodeUnescape unescape;
    for (int codePoint : {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x110000, 0x7FFFFFFF}) {
        unsigned long consumed = 0;
        EXPECT_STREQ(unescape.set(escape.set(codePoint), consumed), "\xEF\xBF\xBD") << codePoint;
    }
}

}  // namespace
