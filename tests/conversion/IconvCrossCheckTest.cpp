// The named-encoding holders against glibc's iconv, an independent converter:
// a fixed sample per encoding, converted both ways, must give iconv's bytes.
// The samples hold only characters whose mapping both agree on. Where they
// legitimately differ (not in the samples):
// - Shift_JIS: ICU maps 5C and 7E to backslash and tilde, glibc to the yen sign
//   and the overline; ICU maps 81 60 to U+FF5E, glibc to the wave dash U+301C.
// - EUC-JP: the JIS X 0208 wave dash and a few other symbols as for Shift_JIS.
// - windows-1252: glibc rejects the five undefined bytes 81 8D 8F 90 9D, ICU
//   maps them to the C1 controls.
// - GB18030: glibc follows the 2022 edition for a few dozen characters that
//   the 2005 edition of ICU 72 maps to private-use code points.
// - A character the encoding lacks: iconv stops with EILSEQ, ICU substitutes.
#include "support/HolderInspection.h"

#include <qxi18n/conversion.h>

#include <gtest/gtest.h>

#include <iconv.h>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

// iconv's conversion of `input`, or an explanation on failure.
::testing::AssertionResult iconvConvert(const char* to, const char* from, const std::string& input, std::string& output)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return ::testing::AssertionFailure() << "iconv cannot convert " << from << " to " << to;
    }
    output.assign(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* out = &output[0];
    size_t outLeft = output.size();
    const size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) {
        return ::testing::AssertionFailure() << "iconv " << from << " to " << to << " fails at byte "
                                             << input.size() - inLeft << ": " << strerror(error);
    }
    output.resize(output.size() - outLeft);
    return ::testing::AssertionSuccess();
}

struct Sample {
    const char* icuName;
    const char* iconvName;
    std::string utf8;
    bool readBack;  // false for encodings whose text holds zero bytes
};

std::string printableAscii()
{
    std::string text;
    for (char c = ' '; c <= '}'; ++c) {
        if (c != '\\') {
            text += c;
        }
    }
    return text + "\t\r\n";
}

TEST(IconvCrossCheck, SamplesConvertToIconvsBytesBothWays)
{
    const std::string ascii = printableAscii();
    const std::string latin1 = ascii + "\\~ \xC2\xA0\xC2\xA9\xC3\x80\xC3\x89\xC3\x9F\xC3\xA9\xC3\xB1\xC3\xBF";
    const Sample samples[] = {
        {"latin1", "LATIN1", latin1, true},
        {"windows-1252", "WINDOWS-1252", (latin1 + "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA6\xC5\x93\xC5\xB8"),
         true},
        {"ISO-8859-15", "ISO-8859-15", (ascii + "\\~\xE2\x82\xAC\xC5\xA0\xC5\xBD\xC5\x93\xC5\xB8\xC3\xA9"), true},
        // Japanese: hiragana, katakana, kanji, full-width letters, half-width katakana.
        {"Shift_JIS", "SHIFT_JIS",
         (ascii + "\xE3\x81\x82\xE3\x82\xA2\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xEF\xBC\xA1\xEF\xBD\xB1\xE3\x80\x82"),
         true},
        {"EUC-JP", "EUC-JP",
         (ascii +
          "\\~\xE3\x81\x82\xE3\x82\xA2\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xEF\xBC\xA1\xEF\xBD\xB1\xE3\x80\x82"),
         true},
        // Chinese in two bytes, a four-byte BMP character and a supplementary one.
        {"GB18030", "GB18030",
         (ascii + "\\~\xE4\xB8\xAD\xE6\x96\x87\xE2\x82\xAC\xC3\xA9\xF0\x9F\x98\x80\xF0\xA0\x80\x80"), true},
        {"UTF-16BE", "UTF-16BE", (latin1 + "\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80"), false},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.icuName);
        std::string expected;
        ASSERT_TRUE(iconvConvert(sample.iconvName, "UTF-8", sample.utf8, expected));
        const CQxFromUTF8 from(sample.utf8.c_str(), sample.icuName);
        EXPECT_EQ(bytesOf(from), expected);
        if (!sample.readBack) {
            continue;  // text with zero bytes cannot be passed to CQxToUTF8
        }
        std::string back;
        ASSERT_TRUE(iconvConvert("UTF-8", sample.iconvName, expected, back));
        EXPECT_EQ(back, sample.utf8);
        EXPECT_EQ(bytesOf(CQxToUTF8(expected.c_str(), sample.icuName)), back);
    }
}

// Every byte 01..FF of the single-byte encodings, read by both converters.
TEST(IconvCrossCheck, EveryByteOfTheSingleByteEncodings)
{
    for (const Sample& sample : {Sample{"latin1", "LATIN1", "", true}, Sample{"ISO-8859-15", "ISO-8859-15", "", true},
                                 Sample{"windows-1252", "WINDOWS-1252", "", true}}) {
        SCOPED_TRACE(sample.icuName);
        for (int byte = 1; byte <= 0xFF; ++byte) {
            const std::string text(1, static_cast<char>(byte));
            std::string expected;
            if (!iconvConvert("UTF-8", sample.iconvName, text, expected)) {
                // One of the five bytes windows-1252 leaves undefined.
                EXPECT_STREQ(sample.icuName, "windows-1252");
                continue;
            }
            EXPECT_EQ(bytesOf(CQxToUTF8(text.c_str(), sample.icuName)), expected) << byte;
            EXPECT_EQ(bytesOf(CQxFromUTF8(expected.c_str(), sample.icuName)), text) << byte;
        }
    }
}

}  // namespace
