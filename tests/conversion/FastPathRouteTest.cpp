// The holders take the vector fast paths and hand the rest to ICU; ICU's own
// one-pass calls over the whole text are the other route. Both must give the
// same units, lengths and terminators on the kernel mixes (ASCII runs around
// the vector widths with characters and ill-formed bytes at every position),
// including results that end just below, at and above the inline capacity.
#include "support/HolderInspection.h"
#include "text/Utf8Samples.h"
#include "unicode/KernelInputs.h"

#include <qxi18n/conversion.h>
#include <qxi18n/text.h>

#include <gtest/gtest.h>

#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> texts()
{
    std::vector<std::string> all = qxtest::kernelTexts(23);
    for (size_t length : {4094, 4095, 4096, 4097}) {
        all.push_back(std::string(length, 'x'));
        all.push_back(std::string(length - 2, 'x') + "\xC3\xA9");
        all.push_back(std::string(length - 1, 'x') + "\xFF");
    }
    // Mixed scripts in runs of a few characters, short and long (past the
    // vectors' hand-over to the character loop, and past 4096 units), well
    // formed and with an ill-formed byte at the start, the middle or the end.
    const std::string mix = "Gr\xC3\xBC\xC3\x9F"
                            "e caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                            "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80 text ";
    for (size_t length : {16, 63, 64, 65, 255, 256, 257, 1000, 2047, 3000, 4096, 8000, 13000}) {
        std::string text;
        while (text.size() < length) {
            text += mix;
        }
        text.resize(length);
        all.push_back(text);
        for (size_t at : {size_t(0), length / 2, length - 1}) {
            std::string broken = text;
            broken[at] = '\xFF';
            all.push_back(broken);
        }
    }
    return all;
}

TEST(FastPathRoute, Utf8ToUtf16AndUtf32MatchIcu)
{
    for (const std::string& text : texts()) {
        std::vector<UChar> units(text.size() + 1);
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, text.c_str(), -1, 0xFFFD,
                             nullptr, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        const CQxUTF8ToUTF16 utf16(text.c_str());
        ASSERT_EQ(utf16.size(), length) << qxtest::hex(text.substr(0, 200));
        ASSERT_EQ(memcmp(utf16.c_str(), units.data(), (static_cast<size_t>(length) + 1) * 2), 0)
            << qxtest::hex(text.substr(0, 200));
        EXPECT_EQ(isInline(utf16), length < 4096);

        const icu::UnicodeString copy = icu::UnicodeString::fromUTF8(text);
        std::vector<UChar32> points(static_cast<size_t>(copy.length()) + 1);
        UErrorCode pointStatus = U_ZERO_ERROR;
        const int32_t count = copy.toUTF32(points.data(), static_cast<int32_t>(points.size()), pointStatus);
        const CQxUTF8ToChar32 utf32(text.c_str());
        ASSERT_EQ(utf32.size(), count);
        ASSERT_EQ(memcmp(utf32.c_str(), points.data(), (static_cast<size_t>(count) + 1) * 4), 0);

        int countStatus = 1;
        ASSERT_EQ(QxUTF8GetCharCount(text.c_str(), &countStatus), static_cast<size_t>(copy.countChar32()));
    }
}

TEST(FastPathRoute, Utf16ToUtf8MatchesIcu)
{
    std::vector<std::u16string> all = qxtest::kernelUnits(29);
    // Mixed scripts in runs of a few characters, cut to lengths around the
    // text that surely fits the array (1365 units) and the text that surely
    // does not (4097): one pass inline, measured first, one pass into a
    // buffer of three bytes a unit; with an unpaired surrogate at the start,
    // the middle or the end.
    const std::u16string mix = u"Gr\u00FC\u00DFe caf\u00E9 \u041F\u0440\u0438\u0432\u0435\u0442 "
                               u"\u65E5\u672C\u8A9E \U0001F600 text ";
    for (size_t length : {1365, 1366, 4095, 4096, 4097}) {
        all.push_back(std::u16string(length, u'x'));
        all.push_back(std::u16string(length - 1, u'x') + u"\u00E9");
        all.push_back(std::u16string(length - 1, u'x') + std::u16string(1, 0xDC00));
    }
    for (size_t length : {40, 63, 64, 65, 1365, 1366, 2000, 4096, 4097, 20000}) {
        std::u16string text;
        while (text.size() < length) {
            text += mix;
        }
        text.resize(length);
        if (U16_IS_LEAD(text.back())) {
            text.back() = u'.';
        }
        all.push_back(text);
        for (size_t at : {size_t(0), length / 2, length - 1}) {
            std::u16string broken = text;
            broken[at] = 0xD800;
            all.push_back(broken);
        }
    }
    for (const std::u16string& text : all) {
        const UChar* units = reinterpret_cast<const UChar*>(text.c_str());
        std::vector<char> bytes(3 * text.size() + 1);
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(bytes.data(), static_cast<int32_t>(bytes.size()), &length, units, -1, 0xFFFD, nullptr,
                           &status);
        ASSERT_TRUE(U_SUCCESS(status));
        const CQxUTF16ToUTF8 holder(reinterpret_cast<const unsigned short*>(text.c_str()));
        ASSERT_EQ(holder.size(), length);
        ASSERT_EQ(std::string(holder.c_str()), std::string(bytes.data(), static_cast<size_t>(length)));
        EXPECT_EQ(isInline(holder), length <= 4096);
    }
}

// Well-formed texts into the table-driven encodings take ICU's direct
// conversion from UTF-8 (short ones always, longer ones where at most two
// bytes a character fit the inline array for sure); everything else, and a
// direct result that overflows (the pure double-byte ibm-16684 on ASCII), the
// UTF-16 pivot.
TEST(FastPathRoute, NamedEncodingsMatchIcu)
{
    for (const char* encoding :
         {"latin1", "Shift_JIS", "UTF-16BE", "EUC-JP", "Big5", "GB18030", "EUC-KR", "windows-1252", "ISO-8859-7",
          "KOI8-R", "ibm-1047,swaplfnl", "US-ASCII", "ibm-16684_P110-2003"}) {
        UErrorCode openStatus = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(encoding, &openStatus);
        ASSERT_TRUE(U_SUCCESS(openStatus));
        for (const std::string& text : texts()) {
            const icu::UnicodeString copy = icu::UnicodeString::fromUTF8(text);
            std::vector<char> encoded(4 * text.size() + 4);
            UErrorCode status = U_ZERO_ERROR;
            const int32_t length = copy.extract(encoded.data(), static_cast<int32_t>(encoded.size()), converter,
                                                status);
            ASSERT_TRUE(U_SUCCESS(status));
            const CQxFromUTF8 holder(text.c_str(), encoding);
            ASSERT_EQ(holder.size(), length) << encoding;
            ASSERT_EQ(bytesOf(holder), std::string(encoded.data(), static_cast<size_t>(length))) << encoding;
        }
        ucnv_close(converter);
    }
}

}  // namespace
