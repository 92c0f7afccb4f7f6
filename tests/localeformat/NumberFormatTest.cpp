// Number formatting: locale texts, the argument types, byte counts, long
// results, and the per-thread formatter cache by byte-exact locale name.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"
#include "support/IcuVersion.h"

#include <qxi18n/localeformat.h>

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Gives the calling thread's own map. Both users dereference it without a null check, each time
// after a GetNumberFormatter call on the same thread.
qx::NameMap<icu::NumberFormat*>* threadMap()
{
    return static_cast<qx::NameMap<icu::NumberFormat*>*>(qx::gTlsNumFormatData.get());
}

// The text ICU gives for `value` through a formatter of its own.
template <class Value>
std::string icuText(Value value, const char* locale)
{
    // The formatter is made and deleted within the call, so nothing here comes from the cache
    // under test. The type of `value` picks ICU's format() overload; a failed creation leaves the
    // text empty.
    UErrorCode status = U_ZERO_ERROR;
    icu::NumberFormat* format = icu::NumberFormat::createInstance(icu::Locale(locale), status);
    std::string text;
    if (U_SUCCESS(status)) {
        icu::UnicodeString result;
        format->format(value, result);
        result.toUTF8String(text);
    }
    delete format;
    return text;
}

struct TextCase {
    const char* locale;
    const char* integer;   // 1234567
    const char* negative;  // -1234567
    const char* decimal;   // 1234.5678: three fraction digits, rounded
};

TEST(FormatNumber, LocaleTextsOfIcu72)
{
    // Separators, digits and signs come from the locale data delivered with ICU, so literal texts
    // hold only for a known release.
    QX_SKIP_UNLESS_ICU(72);
    const TextCase cases[] = {
        {"en_US", "1,234,567", "-1,234,567", "1,234.568"},
        {"de_DE", "1.234.567", "-1.234.567", "1.234,568"},
        {"fr_FR", "1\u202F234\u202F567", "-1\u202F234\u202F567", "1\u202F234,568"},
        {"ja_JP", "1,234,567", "-1,234,567", "1,234.568"},
        {"ar_EG", "\u0661\u066C\u0662\u0663\u0664\u066C\u0665\u0666\u0667",
         "\u061C-\u0661\u066C\u0662\u0663\u0664\u066C\u0665\u0666\u0667",
         "\u0661\u066C\u0662\u0663\u0664\u066B\u0665\u0666\u0668"},
    };
    for (const TextCase& c : cases) {
        EXPECT_STREQ(CQxFormatNumber(1234567, c.locale).c_str(), c.integer) << c.locale;
        EXPECT_STREQ(CQxFormatNumber(-1234567, c.locale).c_str(), c.negative) << c.locale;
        EXPECT_STREQ(CQxFormatNumber(1234.5678, c.locale).c_str(), c.decimal) << c.locale;
    }
    // The value must stay an integer all the way: a double has 53 bits of precision and would
    // round it to 2^63, changing the last digits.
    EXPECT_STREQ(CQxFormatNumber(9223372036854775807LL, "de_DE").c_str(), "9.223.372.036.854.775.807");
    EXPECT_STREQ(CQxFormatNumber(0.0, "en_US").c_str(), "0");
    EXPECT_STREQ(CQxFormatNumber(-0.5, "en_US").c_str(), "-0.5");
}

TEST(FormatNumber, AgreesWithIcuForEveryArgumentType)
{
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "ja_JP", "ar_EG"}) {
        // INT_MIN is the edge case for the sign, since its magnitude does not fit in an int.
        for (int value : {0, 7, -42, 1000, INT_MAX, INT_MIN}) {
            EXPECT_EQ(CQxFormatNumber(value, locale).c_str(), icuText(static_cast<int32_t>(value), locale));
            EXPECT_STREQ(CQxFormatNumber(value, locale).c_str(),
                         CQxFormatNumber(static_cast<long>(value), locale).c_str());
        }
        for (long long value : {LLONG_MAX, LLONG_MIN, 5000000000LL, -1LL}) {
            EXPECT_EQ(CQxFormatNumber(value, locale).c_str(), icuText(static_cast<int64_t>(value), locale));
            // With a 32-bit long, 5000000000 would be truncated by the cast and fail to compare
            // equal, so only values that survive the round trip are tried as long.
            if (static_cast<long>(value) == value) {  // all of them where long has 64 bits
                EXPECT_STREQ(CQxFormatNumber(value, locale).c_str(),
                             CQxFormatNumber(static_cast<long>(value), locale).c_str());
            }
        }
        // -1e-7 rounds to zero at three fraction digits, which leaves the sign to ICU, and 1e20
        // lies beyond the 64-bit integers.
        for (double value : {0.25, -1e-7, 123456.789, 1e20}) {
            EXPECT_EQ(CQxFormatNumber(value, locale).c_str(), icuText(value, locale));
        }
    }
}

TEST(FormatNumber, SizeCountsBytesNotCharacters)
{
    // Seven one-byte digits and two separators of three bytes make 7 + 2 * 3 = 13.
    const CQxFormatNumber french(1234567, "fr_FR");  // two three-byte narrow spaces
    EXPECT_EQ(french.size(), 13);
    const CQxFormatNumber arabic(1234567, "ar_EG");  // nine two-byte characters
    EXPECT_EQ(arabic.size(), 18);
    EXPECT_EQ(static_cast<size_t>(arabic.size()), strlen(arabic.c_str()));
}

TEST(FormatNumber, LongResultsKeepTheirLengthAndAreCutOnABoundary)
{
    for (const char* locale : {"en_US", "fr_FR", "ar_EG"}) {
        // -DBL_MAX has 309 integer digits; in en_US the sign and 102 separators bring it to 412
        // bytes. The assertion below also keeps the index full[kept.size()] within the text.
        const std::string full = icuText(-DBL_MAX, locale);
        ASSERT_GT(full.size(), 256u) << locale;
        const CQxFormatNumber result(-DBL_MAX, locale);
        EXPECT_EQ(result.size(), static_cast<int>(full.size())) << locale;
        const std::string kept = result.c_str();
        EXPECT_LE(kept.size(), 255u);
        // A UTF-8 character has at most four bytes, so backing up to a boundary from 255 loses
        // three at most and leaves 252 or more.
        EXPECT_GT(kept.size(), 251u);
        EXPECT_EQ(full.compare(0, kept.size(), kept), 0) << locale;
        // The cut falls before a lead byte or an ASCII byte, never inside a character.
        EXPECT_NE(static_cast<unsigned char>(full[kept.size()]) & 0xC0, 0x80) << locale;
    }
}

TEST(FormatNumber, NullAndEmptyNamesMeanTheDefaultLocale)
{
    // This matches what the empty name means only while ICU's default is still the one this thread
    // first used; no test here changes it.
    const char* defaultName = icu::Locale::getDefault().getName();
    EXPECT_EQ(GetNumberFormatter(nullptr), GetNumberFormatter(""));
    EXPECT_STREQ(CQxFormatNumber(1234567.25, nullptr).c_str(), CQxFormatNumber(1234567.25, "").c_str());
    EXPECT_EQ(CQxFormatNumber(1234567.25, "").c_str(), icuText(1234567.25, defaultName));
}

TEST(NumberFormatterCache, OneFormatterPerThreadAndExactName)
{
    icu::NumberFormat* german = GetNumberFormatter("de_DE");
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(GetNumberFormatter("de_DE"), german);
    // The map is keyed by the name as passed, before ICU normalizes it, so each spelling gets its
    // own formatter.
    EXPECT_NE(GetNumberFormatter("de_de"), german);  // same locale, another key
    EXPECT_NE(GetNumberFormatter("en-US"), GetNumberFormatter("en_US"));
    EXPECT_EQ(threadMap()->count(qx::NameKey("de_de")), 1u);

    icu::NumberFormat* other = nullptr;
    // After join() `other` may be compared but not dereferenced. `german` stays alive throughout,
    // so the two addresses cannot coincide by reuse.
    std::thread([&other] { other = GetNumberFormatter("de_DE"); }).join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, german);  // owned by the other thread's cache, released at its exit
}

TEST(NumberFormatterCache, KeyOutlivesTheCallersBuffer)
{
    std::string name = "ja_JP";
    icu::NumberFormat* japanese = GetNumberFormatter(name.c_str());
    // The new name has the same length and overwrites the same buffer. A key that kept the
    // caller's pointer would now read "xx_XX", and the lookup below would miss.
    name.assign("xx_XX");
    EXPECT_EQ(GetNumberFormatter("ja_JP"), japanese);
}

TEST(NumberFormatterCache, FailedCreationIsNotCached)
{
    const std::string rejected = "de_DE@" + std::string(300, 'k');  // ICU refuses the formatter
    EXPECT_EQ(GetNumberFormatter(rejected.c_str()), nullptr);
    EXPECT_EQ(threadMap()->count(qx::NameKey(rejected.c_str())), 0u);
    // With no entry stored, the second request tries the creation again and must fail the same
    // way.
    EXPECT_EQ(GetNumberFormatter(rejected.c_str()), nullptr);
    const CQxFormatNumber result(42, rejected.c_str());
    EXPECT_EQ(result.size(), 0);
    EXPECT_STREQ(result.c_str(), "");
}

// A name ICU reads as a bogus locale (here an overlong language) gets the
// formatter ICU makes for it, with root's rules, cached like any other.
TEST(NumberFormatterCache, BogusLocaleGetsRootRules)
{
    for (const std::string& name : {std::string(200, 'a'), std::string(157, 'a'), std::string(12, 'q')}) {
        // Checks the premise first: if ICU accepted the name, the root texts below would prove
        // nothing about bogus locales.
        ASSERT_TRUE(GetICULocale(name.c_str()).isBogus()) << name;
        icu::NumberFormat* format = GetNumberFormatter(name.c_str());
        ASSERT_NE(format, nullptr) << name;
        EXPECT_EQ(GetNumberFormatter(name.c_str()), format);
        EXPECT_STREQ(CQxFormatNumber(1234567, name.c_str()).c_str(), "1,234,567");
        EXPECT_STREQ(CQxFormatNumber(-2.5, name.c_str()).c_str(), "-2.5");
    }
}

}  // namespace
