// QxUTF8Trim: the three steps in their order, white space and caller sets,
// whole code points only, ill-formed units, and never a byte written behind
// the string's terminator. A slow reference that decodes the string into
// units and filters them is checked against the function on random texts.
#include <qxi18n/text.h>

#include "Utf8Samples.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Unit {
    std::string bytes;
    int32_t codePoint;
};

std::vector<Unit> units(const std::string& s)
{
    std::vector<Unit> result;
    CQxUTF8CharIterator it(s.c_str());
    while (it.hasNext()) {
        const int32_t c = it.next();
        result.push_back({std::string(it.GetPrevious(), it.GetNumBytesMovedForward()), c});
    }
    return result;
}

std::string join(const std::vector<Unit>& us, size_t from, size_t to)
{
    std::string s;
    for (size_t i = from; i < to; ++i) {
        s += us[i].bytes;
    }
    return s;
}

// The reference: each step decodes the text afresh and drops whole units.
std::string referenceTrim(std::string s, unsigned flags, const int32_t* set, size_t count)
{
    auto isTrim = [&](int32_t c) {
        if (set == nullptr) {
            return c >= 0 && u_isUWhiteSpace(c);
        }
        return std::find(set, set + count, c) != set + count;
    };
    auto firstKept = [&](const std::vector<Unit>& us) {
        size_t i = 0;
        while (i < us.size() && isTrim(us[i].codePoint)) {
            ++i;
        }
        return i;
    };
    auto endOfKept = [&](const std::vector<Unit>& us) {
        size_t i = us.size();
        while (i > 0 && isTrim(us[i - 1].codePoint)) {
            --i;
        }
        return i;
    };
    if (flags & QX_TRIM_TRAILING) {
        const std::vector<Unit> us = units(s);
        s = join(us, 0, endOfKept(us));
    }
    if (flags & QX_TRIM_LEADING) {
        const std::vector<Unit> us = units(s);
        s = join(us, firstKept(us), us.size());
    }
    if (flags & QX_TRIM_INNER) {
        const std::vector<Unit> us = units(s);
        const size_t first = firstKept(us);
        const size_t end = endOfKept(us);
        std::string kept = join(us, 0, first);
        for (size_t i = first; i < end; ++i) {
            if (!isTrim(us[i].codePoint)) {
                kept += us[i].bytes;
            }
        }
        s = first < end ? kept + join(us, end, us.size()) : s;
    }
    return s;
}

// Runs QxUTF8Trim on a copy of `text` in a buffer with canary bytes behind the
// terminator; the canaries must survive and the result must be the buffer.
std::string trim(const std::string& text, unsigned flags, const int32_t* set = nullptr, size_t count = 0)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    const size_t canaries = 8;
    buffer.insert(buffer.end(), canaries, '\x5A');
    char* result = QxUTF8Trim(buffer.data(), flags, set, count);
    EXPECT_EQ(result, buffer.data());
    for (size_t i = text.size() + 1; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], '\x5A') << "byte written behind the string";
    }
    return std::string(buffer.data());
}

TEST(UTF8Trim, NullEmptyAndNoFlags)
{
    EXPECT_EQ(QxUTF8Trim(nullptr, 7, nullptr, 0), nullptr);
    EXPECT_EQ(trim("", 7), "");
    EXPECT_EQ(trim("  abc  ", 0), "  abc  ");
    EXPECT_EQ(trim("  abc  ", 8), "  abc  ");  // unknown bits are ignored
}

TEST(UTF8Trim, WhiteSpaceBySteps)
{
    struct Case {
        const char* text;
        unsigned flags;
        const char* result;
    };
    const Case cases[] = {
        {"  abc  ", QX_TRIM_LEADING, "abc  "},
        {"  abc  ", QX_TRIM_TRAILING, "  abc"},
        {"  abc  ", QX_TRIM_LEADING | QX_TRIM_TRAILING, "abc"},
        {"   ", QX_TRIM_LEADING, ""},
        {"   ", QX_TRIM_TRAILING, ""},
        {"   ", QX_TRIM_LEADING | QX_TRIM_TRAILING, ""},
        {"   ", QX_TRIM_INNER, "   "},  // no kept character: unchanged
        {" a b  c ", QX_TRIM_INNER, " abc "},
        {" a b  c ", 7, "abc"},
        {"a \t\n\r\v\fb", QX_TRIM_INNER, "ab"},
        {"abc", 7, "abc"},
        {" x", QX_TRIM_INNER, " x"},
        {"x ", QX_TRIM_INNER, "x "},
        {"\xE3\x80\x80"
         "a\xE3\x80\x80",
         3, "a"},  // U+3000
        {"\xC2\xA0"
         "a\xC2\xA0",
         3, "a"},  // U+00A0
        {"\xE2\x80\x8B"
         "a\xE2\x80\x8B",
         3,
         "\xE2\x80\x8B"
         "a\xE2\x80\x8B"},  // U+200B is no white space
        {"a\xC2\x85"
         "b",
         QX_TRIM_INNER, "ab"},                         // U+0085
        {"\xC3\xA9  ", QX_TRIM_TRAILING, "\xC3\xA9"},  // both bytes of e-acute stay
        {"  \xF0\x9F\x98\x80", QX_TRIM_LEADING, "\xF0\x9F\x98\x80"},
        {"a\x80", QX_TRIM_TRAILING, "a\x80"},  // -1 is no white space
        {" \x80 ", 3, "\x80"},
        {"a\xE2\x82 ", QX_TRIM_TRAILING, "a\xE2\x82"},  // truncated unit kept whole
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim(c.text, c.flags), c.result) << qxtest::hex(c.text) << "flags " << c.flags;
    }
}

// Without a set, exactly the White_Space code points are trimmed, by every step.
TEST(UTF8Trim, WhiteSpaceIsTheWhiteSpaceProperty)
{
    const std::pair<UChar32, bool> cases[] = {
        {0x09, true},    {0x0A, true},    {0x0B, true},    {0x0C, true},    {0x0D, true},    {0x20, true},
        {0x85, true},    {0xA0, true},    {0x1680, true},  {0x2000, true},  {0x2005, true},  {0x200A, true},
        {0x2028, true},  {0x2029, true},  {0x202F, true},  {0x205F, true},  {0x3000, true},  {0x08, false},
        {0x0E, false},   {0x1C, false},   {0x1F, false},   {0x21, false},   {0x84, false},   {0x86, false},
        {0x180E, false}, {0x200B, false}, {0x2060, false}, {0xFEFF, false}, {0x3001, false},
    };
    for (const auto& [codePoint, white] : cases) {
        std::string space;
        icu::UnicodeString(codePoint).toUTF8String(space);
        const std::string text = space + "a" + space + "b" + space;
        EXPECT_EQ(trim(text, 7), white ? "ab" : text) << std::hex << codePoint;
        EXPECT_EQ(trim(text, QX_TRIM_TRAILING), white ? space + "a" + space + "b" : text) << std::hex << codePoint;
        EXPECT_EQ(trim(text, QX_TRIM_LEADING), white ? "a" + space + "b" + space : text) << std::hex << codePoint;
        EXPECT_EQ(trim(text, QX_TRIM_INNER), white ? space + "ab" + space : text) << std::hex << codePoint;
    }
}

TEST(UTF8Trim, CallersSet)
{
    const int32_t x[] = {0x78};
    EXPECT_EQ(trim("xxaxbxx", 3, x, 1), "axb");
    EXPECT_EQ(trim("xxaxbxx", 7, x, 1), "ab");
    EXPECT_EQ(trim("xxaxbxx", 7, x, 0), "xxaxbxx");  // count 0: an empty set
    EXPECT_EQ(trim("  axb  ", 7, x, 1), "  ab  ");   // white space is not in the set

    const int32_t illFormed[] = {-1};
    EXPECT_EQ(trim("a\x80", QX_TRIM_TRAILING, illFormed, 1), "a");
    EXPECT_EQ(trim("\xE2\x82"
                   "a\xC0"
                   "b\x80",
                   7, illFormed, 1),
              "ab");

    const int32_t several[] = {0x2D, 0xE9, 0x1F600};
    EXPECT_EQ(trim("-\xC3\xA9"
                   "a-b\xF0\x9F\x98\x80",
                   7, several, 3),
              "ab");
    EXPECT_EQ(trim("\xC3\xA8"
                   "a",
                   7, several, 3),
              "\xC3\xA8"
              "a");  // e-grave is not e-acute
}

// Random texts of white space, letters and ill-formed pieces, with every flag
// combination, white space and sets of 0 to 3 code points.
TEST(UTF8Trim, MatchesReferenceOnRandomTexts)
{
    const std::vector<std::string> pieces = {
        " ",    "\t",       "\xC2\xA0",     "\xE3\x80\x80",     "a", "\xC3\xA9", "x", "\x80",
        "\xE2", "\xE2\x82", "\xE2\x80\x8B", "\xF0\x9F\x98\x80", "-", "\xAC"};
    const int32_t sets[][3] = {{0x78, 0, 0}, {-1, 0, 0}, {0x78, -1, 0x20}, {0x2D, 0xE9, 0x1F600}};
    std::mt19937 random(4242);
    std::uniform_int_distribution<size_t> length(0, 10);
    std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (size_t n = length(random); n > 0; --n) {
            text += pieces[piece(random)];
        }
        for (unsigned flags = 0; flags < 8; ++flags) {
            ASSERT_EQ(trim(text, flags), referenceTrim(text, flags, nullptr, 0))
                << qxtest::hex(text) << "flags " << flags;
            for (const auto& set : sets) {
                const size_t count = static_cast<size_t>(round % 4);
                ASSERT_EQ(trim(text, flags, set, count), referenceTrim(text, flags, set, count))
                    << qxtest::hex(text) << "flags " << flags << " count " << count;
            }
        }
    }
}

}  // namespace
