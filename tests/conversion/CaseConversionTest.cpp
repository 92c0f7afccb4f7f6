// Upper and lower case: full case mapping, the holder boundaries, and the
// language rules of ICU's default locale (in child processes).
#include "support/ChildProcess.h"
#include "support/HolderInspection.h"

#include <qxi18n/conversion.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct CaseMapping {
    const char* text;
    const char* upper;
    const char* lower;
};

TEST(CaseConversion, FullCaseMapping)
{
    const CaseMapping cases[] = {
        {"abc XYZ 123", "ABC XYZ 123", "abc xyz 123"},
        {"stra\xC3\x9F"
         "e",
         "STRASSE",
         "stra\xC3\x9F"
         "e"},                                                                    // sharp s: two letters
        {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3",  // ΟΔΟΣ
         "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},                                     // οδος with final sigma
        {"\xEF\xAC\x81", "FI", "\xEF\xAC\x81"},                                   // the fi ligature
        {"\xC4\xB0", "\xC4\xB0", "i\xCC\x87"},  // capital I with dot: i and a combining dot
        {"", "", ""},
    };
    for (const CaseMapping& c : cases) {
        const CQxUTF8ToUpper upper(c.text);
        EXPECT_STREQ(upper.c_str(), c.upper) << c.text;
        EXPECT_EQ(upper.size(), static_cast<int>(strlen(c.upper))) << c.text;
        const CQxUTF8ToLower lower(c.text);
        EXPECT_STREQ(lower.c_str(), c.lower) << c.text;
        EXPECT_EQ(lower.size(), static_cast<int>(strlen(c.lower))) << c.text;
    }
}

TEST(CaseConversion, EmptyTextGivesANonNullEmptyResult)
{
    CQxUTF8ToUpper upper;
    const char* result = upper.set("");
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "");
    EXPECT_EQ(upper.size(), 0);
}

TEST(CaseConversion, NullTextGivesNullAndAnEmptyResult)
{
    CQxUTF8ToUpper upper("abc");
    EXPECT_EQ(upper.set(nullptr), nullptr);
    EXPECT_EQ(upper.size(), 0);
    EXPECT_STREQ(upper.c_str(), "");
    CQxUTF8ToLower lower("ABC");
    EXPECT_EQ(lower.set(nullptr), nullptr);
    EXPECT_EQ(lower.size(), 0);
    EXPECT_STREQ(lower.c_str(), "");
}

TEST(CaseConversion, ResultsOf4096BytesOrMoreLiveOnTheHeap)
{
    struct Case {
        std::string text;
        int length;
        bool inlineResult;
    };
    const Case cases[] = {
        {std::string(4095, 'a'), 4095, true},
        {std::string(4096, 'a'), 4096, false},
        {std::string(4097, 'a'), 4097, false},
        // 2048 sharp s (4096 bytes) grow to 4096 letters S.
        {[] {
             std::string s;
             for (int i = 0; i < 2048; ++i) s += "\xC3\x9F";
             return s;
         }(),
         4096, false},
        {std::string(4095, 'a') + "\xC3\x9F", 4097, false},
    };
    for (const Case& c : cases) {
        CQxUTF8ToUpper upper;
        const char* result = upper.set(c.text.c_str());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result, upper.c_str());
        EXPECT_EQ(upper.size(), c.length);
        EXPECT_EQ(isInline(upper), c.inlineResult) << c.length;
        EXPECT_EQ(strlen(result), static_cast<size_t>(c.length));
        EXPECT_EQ(std::string(result, 4), c.text[0] == 'a' ? "AAAA" : "SSSS");
    }
    CQxUTF8ToLower lower;
    lower.set(std::string(4096, 'A').c_str());
    EXPECT_FALSE(isInline(lower));
    EXPECT_EQ(std::string(lower.c_str()), std::string(4096, 'a'));
    EXPECT_STREQ(lower.set("Q"), "q");
    EXPECT_TRUE(isInline(lower));
}

// Language rules follow ICU's default locale, which ICU derives from the
// locale environment (installed or not), so each case runs in a child.
TEST(CaseConversion, DefaultLocaleDecidesTheLanguageRules)
{
    struct Case {
        const char* locale;
        const char* upperI;  // of i
        const char* lowerI;  // of I
    };
    const Case cases[] = {
        {"tr_TR.UTF-8", "C4 B0", "C4 B1"},  // dotted capital I, dotless small i
        {"az_AZ.UTF-8", "C4 B0", "C4 B1"},
        {"en_US.UTF-8", "49", "69"},
        {"C", "49", "69"},
    };
    for (const Case& c : cases) {
        const ChildResult child = runChild(testProgram("qx_conversion_probe"), {}, {{"LC_ALL", c.locale}});
        ASSERT_EQ(child.status, 0) << c.locale;
        const auto fields = parseFields(child.out);
        EXPECT_EQ(fields.at("upper i"), c.upperI) << c.locale << ", ICU default " << fields.at("icu");
        EXPECT_EQ(fields.at("lower I"), c.lowerI) << c.locale << ", ICU default " << fields.at("icu");
    }
}

}  // namespace
