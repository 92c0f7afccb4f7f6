// The formatted-result holder: complete length in size(), at most 255 bytes
// kept, cut before a partial character, always terminated, nothing written
// outside the object. Checked against a reference cut computed code point by
// code point.
#include "localeformat/FormattedResult.h"

#include <gtest/gtest.h>

#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

struct Holder : CQxFormattedResult {};

// The holder with canary bytes on both sides.
struct Guarded {
    unsigned char before[16];
    Holder holder;
    unsigned char after[16];

    Guarded()
    {
        memset(before, 0xA5, sizeof before);
        memset(after, 0xA5, sizeof after);
    }
    bool intact() const
    {
        for (size_t i = 0; i < sizeof before; ++i) {
            if (before[i] != 0xA5 || after[i] != 0xA5) {
                return false;
            }
        }
        return true;
    }
};

// The longest prefix of `text`'s UTF-8 form of at most 255 bytes that ends on
// a character boundary.
std::string referenceCut(const icu::UnicodeString& text)
{
    std::string kept;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        std::string encoded;
        icu::UnicodeString(c).toUTF8String(encoded);
        if (kept.size() + encoded.size() > 255) {
            break;
        }
        kept += encoded;
        i += U16_LENGTH(c);
    }
    return kept;
}

icu::UnicodeString repeated(int count, const char16_t* unit, const char16_t* tail = u"")
{
    icu::UnicodeString text;
    for (int i = 0; i < count; ++i) {
        text += icu::UnicodeString(unit);
    }
    return text + icu::UnicodeString(tail);
}

struct CutCase {
    int ascii;             // leading 'a' characters
    const char16_t* tail;  // then this
    int size;              // complete UTF-8 length
    size_t kept;           // bytes kept
};

TEST(FormattedResult, CutAt255BytesOnACharacterBoundary)
{
    const CutCase cases[] = {
        {0, u"", 0, 0},
        {254, u"", 254, 254},
        {255, u"", 255, 255},  // fills the array up to its terminator
        {256, u"", 256, 255},
        {400, u"", 400, 255},
        {253, u"\u00E9", 255, 255},  // two-byte character ends at byte 255
        {254, u"\u00E9", 256, 254},  // would straddle the cut
        {252, u"\u20AC", 255, 255},
        {253, u"\u20AC", 256, 253},
        {254, u"\u20AC", 257, 254},
        {251, u"\U0001F600", 255, 255},
        {252, u"\U0001F600", 256, 252},
        {254, u"\U0001F600b", 259, 254},
    };
    for (const CutCase& c : cases) {
        const icu::UnicodeString text = repeated(c.ascii, u"a", c.tail);
        Guarded guarded;
        qx::FormattedResultAccess::store(guarded.holder, text);
        EXPECT_TRUE(guarded.intact()) << c.ascii;
        EXPECT_EQ(guarded.holder.size(), c.size) << c.ascii;
        EXPECT_EQ(strlen(guarded.holder.c_str()), c.kept) << c.ascii;
        EXPECT_EQ(guarded.holder.c_str(), referenceCut(text)) << c.ascii;
    }
}

TEST(FormattedResult, MixedWidthsAgreeWithReference)
{
    // Every alignment of one-, two-, three- and four-byte characters against the cut.
    const char16_t* units[] = {u"a", u"\u00E9", u"\u0663", u"\u202F", u"\u65E5", u"\U0001F600"};
    for (int lead = 230; lead < 260; ++lead) {
        for (const char16_t* unit : units) {
            const icu::UnicodeString text = repeated(lead, u"x") + repeated(10, unit);
            std::string full;
            text.toUTF8String(full);
            Guarded guarded;
            qx::FormattedResultAccess::store(guarded.holder, text);
            ASSERT_TRUE(guarded.intact());
            EXPECT_EQ(guarded.holder.size(), static_cast<int>(full.size()));
            EXPECT_EQ(guarded.holder.c_str(), referenceCut(text)) << lead;
        }
    }
}

// ICU's conversion of the whole text with U+FFFD for unpaired surrogates,
// then the holder's cut: what store() must give whichever route it takes.
struct IcuStored {
    int size;
    std::string kept;
};
IcuStored icuStored(const icu::UnicodeString& text)
{
    std::string full(4 * static_cast<size_t>(text.length()) + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(&full[0], static_cast<int32_t>(full.size()), &length, text.getBuffer(), text.length(), 0xFFFD,
                       nullptr, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    full.resize(static_cast<size_t>(length));
    size_t keep = full.size();
    if (keep > 255) {
        keep = 255;
        while (keep > 0 && U8_IS_TRAIL(static_cast<uint8_t>(full[keep]))) {
            --keep;
        }
    }
    return {length, full.substr(0, keep)};
}

TEST(FormattedResult, EveryLengthAndPositionAgreesWithIcusConversion)
{
    // An ASCII text that fits is copied unit by unit, any other goes to ICU's
    // conversion: a wider character or an unpaired surrogate sits at every
    // position of every short length, and the lengths around the array's size
    // end with one.
    const std::u16string odd[] = {u"\u00E9",
                                  u"\u0663",
                                  u"\u202F",
                                  u"\u65E5",
                                  u"\U0001F600",
                                  std::u16string(1, char16_t(0xD83D)),
                                  std::u16string(1, char16_t(0xDE00)),
                                  std::u16string{char16_t(0xDE00), char16_t(0xD83D)}};
    for (int length = 0; length <= 70; ++length) {
        for (const std::u16string& unit : odd) {
            for (int at = 0; at <= length; ++at) {
                std::u16string units(static_cast<size_t>(length), u'7');
                units.insert(static_cast<size_t>(at), unit);
                const icu::UnicodeString text(units.data(), static_cast<int32_t>(units.size()));
                const IcuStored expected = icuStored(text);
                Guarded guarded;
                qx::FormattedResultAccess::store(guarded.holder, text);
                ASSERT_TRUE(guarded.intact());
                EXPECT_EQ(guarded.holder.size(), expected.size) << length << " at " << at;
                EXPECT_EQ(guarded.holder.c_str(), expected.kept) << length << " at " << at;
            }
        }
    }
    for (int length = 240; length <= 270; ++length) {
        for (const std::u16string& unit : odd) {
            const std::u16string units = std::u16string(static_cast<size_t>(length), u'7') + unit;
            const icu::UnicodeString text(units.data(), static_cast<int32_t>(units.size()));
            const IcuStored expected = icuStored(text);
            Guarded guarded;
            qx::FormattedResultAccess::store(guarded.holder, text);
            ASSERT_TRUE(guarded.intact());
            EXPECT_EQ(guarded.holder.size(), expected.size) << length;
            EXPECT_EQ(guarded.holder.c_str(), expected.kept) << length;
        }
    }
    Guarded bogus;
    icu::UnicodeString none;
    none.setToBogus();
    qx::FormattedResultAccess::store(bogus.holder, none);
    EXPECT_EQ(bogus.holder.size(), 0);
    EXPECT_STREQ(bogus.holder.c_str(), "");
}

TEST(FormattedResult, UnpairedSurrogateBecomesReplacementCharacter)
{
    Holder holder;
    const UChar units[] = {u'a', 0xD800, u'b'};
    qx::FormattedResultAccess::store(holder, icu::UnicodeString(units, 3));
    EXPECT_STREQ(holder.c_str(), "a\xEF\xBF\xBD"
                                 "b");
    EXPECT_EQ(holder.size(), 5);
}

TEST(FormattedResult, StartsEmpty)
{
    Holder holder;
    EXPECT_EQ(holder.size(), 0);
    EXPECT_STREQ(holder.c_str(), "");
}

TEST(FormattedResult, CopiesCarryTheBytes)
{
    Holder original;
    qx::FormattedResultAccess::store(original, repeated(300, u"\u20AC"));
    const Holder copy = original;
    EXPECT_EQ(copy.size(), 900);
    EXPECT_STREQ(copy.c_str(), original.c_str());
    EXPECT_NE(copy.c_str(), original.c_str());
}

}  // namespace
