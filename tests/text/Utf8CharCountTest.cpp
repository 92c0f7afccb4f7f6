// QxUTF8GetCharCount counts on the UTF-8 bytes; it must give exactly what the
// UTF-16 copy gives (ICU replaces each ill-formed unit by one U+FFFD). The
// reference below is that copy, checked on every short string, random and
// ill-formed strings, and long mixed text whose ASCII runs start at every
// alignment of the eight-byte fast path.
#include <qxi18n/text.h>

#include "Utf8Samples.h"

#include <gtest/gtest.h>

#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace {

size_t countOfUtf16Copy(const std::string& s)
{
    return static_cast<size_t>(icu::UnicodeString::fromUTF8(s).countChar32(0, INT32_MAX));
}

void expectCountOfCopy(const std::vector<std::string>& strings)
{
    for (const std::string& s : strings) {
        int status = 7;
        ASSERT_EQ(QxUTF8GetCharCount(s.c_str(), &status), countOfUtf16Copy(s)) << qxtest::hex(s);
        ASSERT_EQ(status, 0);
    }
}

TEST(UTF8CharCount, EqualsUtf16CopyForEveryShortString)
{
    expectCountOfCopy(qxtest::allShortStrings());
}

TEST(UTF8CharCount, EqualsUtf16CopyForRandomAndIllFormedStrings)
{
    expectCountOfCopy(qxtest::randomStrings(100000, 3, 8));
    expectCountOfCopy(qxtest::adversarialStrings());
}

TEST(UTF8CharCount, EqualsUtf16CopyAcrossTheAsciiFastPath)
{
    const std::vector<std::string> pieces = qxtest::randomStrings(400, 1, 6, 99);
    std::vector<std::string> strings;
    for (size_t run = 0; run < 20; ++run) {
        std::string s;
        for (size_t i = 0; i < pieces.size(); i += 1 + run % 3) {
            s += std::string(i % 17, 'a');  // ASCII runs of 0 to 16 bytes
            s += pieces[i];
        }
        strings.push_back(s);
        strings.push_back(std::string(run, 'x') + s);
    }
    strings.push_back(std::string(1024, 'q'));
    strings.push_back(std::string(1023, 'q') + "\xC3");
    strings.push_back(std::string(1000, 'q') + "\xE2\x82" + std::string(9, 'q'));
    expectCountOfCopy(strings);
}

TEST(UTF8CharCount, CountsCodePoints)
{
    const std::pair<const char*, size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\xC3\xA9\xF0\x9F\x98\x80", 3},  // a, e-acute, U+1F600
        {"\xE2\x82", 1},                   // a truncated sequence is one unit
        {"\xC0\xAF", 2},                   // overlong: two units
        {"\xED\xA0\x80", 3},               // surrogate: one per byte
    };
    for (const auto& [text, count] : cases) {
        int status = 7;
        EXPECT_EQ(QxUTF8GetCharCount(text, &status), count) << qxtest::hex(text);
        EXPECT_EQ(status, 0);
    }
}

TEST(UTF8CharCount, NullCountsZeroWithSuccess)
{
    int status = 7;
    EXPECT_EQ(QxUTF8GetCharCount(nullptr, &status), 0u);
    EXPECT_EQ(status, 0);
}

}  // namespace
