// The field renderers, the text measure and number2string.
#include "output/Sink.h"
#include "output/TextRenderer.h"

#include <qxi18n/output.h>

#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <charconv>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks how numbers and text are rendered with width, precision and flags, how text is measured,
// and how integers become decimal digits. Table rows go through both a growing std::string and a
// FixedSizeBuffer over a local array, whose cursor marks the end of what was written. Where a
// table would cover too little, results are compared with a second method: a division loop, a walk
// over UTF-16 text, or std::to_chars. For text, a break iterator makes the unit a character and a
// null iterator makes it a byte.
struct NumberCase {
    long long value;
    int base;
    int width;
    int precision;
    int flags;
    const char* expected;
};

std::string boundedNumber(const NumberCase& c, bool* ok)
{
    char array[128];
    // The members are the array start, its capacity, the write cursor and the remaining space. The
    // result is read up to the cursor, so no terminator is needed; 128 bytes leave ample room for
    // the longest row, 64 binary digits.
    FixedSizeBuffer sink = {array, sizeof array, array, static_cast<int>(sizeof array)};
    *ok = safePrintNumber(sink, c.value, c.base, c.width, c.precision, c.flags);
    return std::string(array, sink.cursor);
}

TEST(SafePrintNumber, TableInBothSinks)
{
    // The value -1 without QX_FMT_SIGNED is read as an unsigned 64-bit number, hence 64 ones. The
    // string must outlive the table, which keeps only its c_str() pointer.
    const std::string ones(64, '1');
    // Sign and prefix come before the zeros: 255 in base 16 at width 8 becomes "0X", four zeros
    // and "FF". QX_FMT_LEFT overrides QX_FMT_ZERO, and plus overrides space. Zeros fill up to the
    // width even when a precision is given, so 5 with width 8 and precision 3 gives "00000005".
    // Without QX_FMT_SIGNED, -5 wraps to 2^64 - 5.
    const NumberCase cases[] = {
        {42, 10, 6, -1, QX_FMT_SIGNED, "    42"},
        {42, 10, 6, -1, QX_FMT_SIGNED | QX_FMT_LEFT, "42    "},
        {-42, 10, 6, -1, QX_FMT_SIGNED | QX_FMT_ZERO, "-00042"},
        {-42, 10, 6, -1, QX_FMT_SIGNED | QX_FMT_ZERO | QX_FMT_LEFT, "-42   "},
        {42, 10, 6, -1, QX_FMT_SIGNED | QX_FMT_PLUS, "   +42"},
        {42, 10, 6, -1, QX_FMT_SIGNED | QX_FMT_SPACE, "    42"},
        {42, 10, -1, -1, QX_FMT_SIGNED | QX_FMT_SPACE, " 42"},
        {42, 10, -1, -1, QX_FMT_SIGNED | QX_FMT_SPACE | QX_FMT_PLUS, "+42"},
        {42, 10, -1, -1, QX_FMT_PLUS, "42"},  // no sign without QX_FMT_SIGNED
        {255, 16, -1, -1, QX_FMT_ALT, "0xff"},
        {255, 16, 8, -1, QX_FMT_ALT | QX_FMT_UPPER | QX_FMT_ZERO, "0X0000FF"},
        {255, 16, 8, -1, QX_FMT_ALT, "    0xff"},
        {0, 16, -1, -1, QX_FMT_ALT, "0x0"},
        {0, 8, -1, -1, QX_FMT_ALT, "00"},
        {8, 8, -1, -1, QX_FMT_ALT, "010"},
        {5, 2, -1, -1, QX_FMT_ALT, "0b101"},
        {5, 10, 8, 3, QX_FMT_SIGNED | QX_FMT_ZERO, "00000005"},
        {5, 10, 8, 3, QX_FMT_SIGNED, "     005"},
        {5, 10, -1, 0, QX_FMT_SIGNED, "5"},
        {0, 10, -1, 0, QX_FMT_SIGNED, "0"},
        {-5, 10, -1, -1, 0, "18446744073709551611"},
        {-1, 2, -1, -1, 0, ones.c_str()},
        {LLONG_MIN, 10, -1, -1, QX_FMT_SIGNED, "-9223372036854775808"},
        {LLONG_MIN, 16, -1, -1, QX_FMT_SIGNED, "-8000000000000000"},
        {35, 16, -1, -1, 0, "23"},
        {35, 3, -1, -1, 0, "1022"},
        {35, 16, 1, -1, QX_FMT_UPPER, "23"},
        {7, 10, -5, -1, 0, "7"},  // a negative width adds nothing
        {7, 10, INT_MIN, INT_MIN, QX_FMT_SIGNED | QX_FMT_PLUS, "+7"},
    };
    for (const NumberCase& c : cases) {
        // The existing content shows that the renderer appends to the string instead of replacing
        // it.
        std::string growable = "keep:";
        EXPECT_TRUE(safePrintNumber(growable, c.value, c.base, c.width, c.precision, c.flags));
        EXPECT_EQ(growable, std::string("keep:") + c.expected) << c.value << " base " << c.base;
        bool ok = false;
        EXPECT_EQ(boundedNumber(c, &ok), c.expected) << c.value << " base " << c.base;
        EXPECT_TRUE(ok);
    }
}

// Base 10 is written in pairs of digits and the powers of two by shifts: every
// base gives the digits of the plain division loop, at the values where pairs,
// 32-bit arithmetic and the digit count change.
TEST(SafePrintNumber, EveryBaseGivesTheDigitsOfADivisionLoop)
{
    std::vector<unsigned long long> values = {0, 1, 7, 8, 9, 15, 16, 17, 255, 256, 4095, 4096, 65535, 65536};
    // The last pass uses 10^18, where 10 * power - 1 is the largest 19-digit number. The final
    // multiplication gives 10^19, which still fits 64 unsigned bits, so the loop ends without
    // wrapping.
    for (unsigned long long power = 1; power <= 1000000000000000000ULL; power *= 10) {
        for (const unsigned long long near : {power - 1, power, power + 1, 10 * power - 1}) {
            values.push_back(near);
        }
    }
    // The edges of 32-bit, signed 64-bit and unsigned 64-bit values, and 10^19, the smallest
    // number with 20 digits.
    for (const unsigned long long edge : {0xFFFFFFFFULL, 0x100000000ULL, 0x7FFFFFFFFFFFFFFFULL, 0x8000000000000000ULL,
                                          0xFFFFFFFFFFFFFFFFULL, 10000000000000000000ULL}) {
        values.push_back(edge);
    }
    for (int base = 2; base <= 16; ++base) {
        for (const unsigned long long value : values) {
            std::string expected;
            unsigned long long rest = value;
            // The body runs at least once, so that 0 yields the digit "0". Remainders come lowest
            // digit first and are therefore inserted at the front: 35 in base 3 leaves 2, 2, 0, 1
            // and reads "1022".
            do {
                expected.insert(expected.begin(), "0123456789abcdef"[rest % static_cast<unsigned>(base)]);
                rest /= static_cast<unsigned>(base);
            } while (rest != 0);
            std::string out;
            // Values from 2^63 up turn negative in the cast. With flags 0 the renderer reads them
            // as unsigned again, so the digits still match the loop's.
            EXPECT_TRUE(safePrintNumber(out, static_cast<long long>(value), base, -1, -1, 0));
            EXPECT_EQ(out, expected) << value << " base " << base;
        }
    }
}

TEST(SafePrintNumber, BaseOutsideTwoToSixteenWritesNothing)
{
    for (const int base : {-1, 0, 1, 17, 100}) {
        std::string out;
        // The width of 10 matters here: a refused base must not leave even padding in the sink,
        // and the false result is the only sign of the refusal.
        EXPECT_FALSE(safePrintNumber(out, 5, base, 10, -1, 0)) << base;
        EXPECT_EQ(out, "");
        bool ok = true;
        EXPECT_EQ(boundedNumber({5, base, 10, -1, 0, ""}, &ok), "");
        EXPECT_FALSE(ok);
    }
}

std::unique_ptr<icu::BreakIterator> characterIterator()
{
    // ICU functions return at once when the status they are given already holds a failure, so it
    // has to start as U_ZERO_ERROR. The caller owns the iterator and reuses it for all texts of a
    // test.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getUS(), status));
    EXPECT_TRUE(U_SUCCESS(status));
    return iterator;
}

const char kHello[] = "h\xC3\xA9llo";  // 6 bytes, 5 characters
const char kCombined[] = "e\xCC\x81";  // e + U+0301: 3 bytes, 1 character

TEST(SafePrintString, WidthAndPrecisionInCharactersOrBytes)
{
    auto iterator = characterIterator();
    struct Case {
        bool withIterator;
        const char* text;
        int width;
        // -1 means no limit and 0 writes no text at all. Without an iterator the cut is made by
        // bytes and can split a character: precision 2 on kHello leaves "h" and the first byte of
        // the accented letter.
        int precision;
        // Only QX_FMT_LEFT changes text output. The last row sets zero, alternate and plus
        // together and still expects padding with spaces.
        int flags;
        const char* expected;
        // The length of the whole text in the unit in use, before the cut and without padding:
        // kHello with width 4 and precision 2 writes two spaces and two characters but returns 5.
        int result;
    } cases[] = {
        {true, kHello, 7, -1, 0, "  h\xC3\xA9llo", 5},
        {false, kHello, 7, -1, 0, " h\xC3\xA9llo", 6},
        {true, kHello, 7, -1, QX_FMT_LEFT, "h\xC3\xA9llo  ", 5},
        {true, kHello, -1, 2, 0, "h\xC3\xA9", 5},
        {false, kHello, -1, 2, 0, "h\xC3", 6},
        {true, kHello, 4, 2, 0, "  h\xC3\xA9", 5},
        {true, kHello, -1, 0, 0, "", 5},
        {true, kHello, -1, 5, 0, kHello, 5},
        {true, kHello, -1, 99, 0, kHello, 5},
        {true, "abc", 2, -1, 0, "abc", 3},
        {true, "", 3, -1, 0, "   ", 0},
        {false, "", 3, -1, QX_FMT_LEFT, "   ", 0},
        {true, kCombined, 3, -1, 0, "  e\xCC\x81", 1},
        {false, kCombined, 3, -1, 0, kCombined, 3},
        {true, "\xF0\x9F\x98\x80x", -1, 1, 0, "\xF0\x9F\x98\x80", 2},  // outside the BMP: one character
        {true, "\xE6\x97\xA5\xE6\x9C\xAC", 4, -1, 0, "  \xE6\x97\xA5\xE6\x9C\xAC", 2},  // wide: one each
        {true, "abc", 5, -1, QX_FMT_ZERO | QX_FMT_ALT | QX_FMT_PLUS, "  abc", 3},
    };
    for (const Case& c : cases) {
        icu::BreakIterator* it = c.withIterator ? iterator.get() : nullptr;
        std::string out = ">";
        EXPECT_EQ(safePrintString(it, out, c.text, c.width, c.precision, c.flags), c.result) << c.text;
        EXPECT_EQ(out, std::string(">") + c.expected) << c.text;
        // The bounded engine renders text with the same algorithm.
        char array[64];
        FixedSizeBuffer sink = {array, sizeof array, array, static_cast<int>(sizeof array)};
        EXPECT_EQ(qx::renderText(it, sink, c.text, c.width, c.precision, c.flags), c.result);
        EXPECT_EQ(std::string(array, sink.cursor), c.expected) << c.text;
    }
}

// Null differs from an empty text: "" with width 3 is padded to three spaces, while null writes no
// padding even with width 10. This holds with and without an iterator.
TEST(SafePrintString, NullTextWritesNothing)
{
    auto iterator = characterIterator();
    std::string out;
    EXPECT_EQ(safePrintString(iterator.get(), out, nullptr, 10, 3, 0), 0);
    EXPECT_EQ(safePrintString(nullptr, out, nullptr, 10, 3, 0), 0);
    EXPECT_EQ(out, "");
}

TEST(StringWidth, CharactersWithIteratorBytesWithout)
{
    auto iterator = characterIterator();
    EXPECT_EQ(qx::StringWidth(iterator.get(), kCombined), 1);
    EXPECT_EQ(qx::StringWidth(nullptr, kCombined), 3);
    EXPECT_EQ(qx::StringWidth(iterator.get(), kHello), 5);
    EXPECT_EQ(qx::StringWidth(iterator.get(), nullptr), 0);
    EXPECT_EQ(qx::StringWidth(iterator.get(), ""), 0);
    EXPECT_EQ(qx::StringWidth(nullptr, ""), 0);
    EXPECT_EQ(qx::StringWidth(iterator.get(), "\r\n"), 1);  // CR LF is one cluster
}

// The reference route: the text copied to UTF-16, the iterator set on the copy,
// the P-th boundary converted back to a UTF-8 byte offset.
int referenceWidth(icu::BreakIterator& iterator, const std::string& text, int cutAt, size_t* cutOffset)
{
    // The copy has to stay alive and unchanged while the iterator walks over it.
    const icu::UnicodeString copy = icu::UnicodeString::fromUTF8(text);
    iterator.setText(copy);
    int count = 0;
    // Stays at the end of the text when there are fewer than cutAt characters, so the whole text
    // counts as the prefix.
    int32_t cut16 = copy.length();
    iterator.first();
    for (int32_t b = iterator.next(); b != icu::BreakIterator::DONE; b = iterator.next()) {
        if (++count == cutAt) {
            cut16 = b;
        }
    }
    // The loop counts from 1 and can't match a cut at 0, so the empty prefix is set here.
    if (cutAt == 0) {
        cut16 = 0;
    }
    // An index in UTF-16 units isn't a byte offset, so the prefix is converted back and its size
    // taken: cutting kHello after two characters gives index 2 but 3 bytes.
    std::string prefix;
    copy.tempSubString(0, cut16).toUTF8String(prefix);
    *cutOffset = prefix.size();
    return count;
}

TEST(StringWidth, SameBoundariesAsTheUtf16Route)
{
    auto iterator = characterIterator();
    const std::vector<std::string> texts = {
        "plain ascii",
        kHello,
        "a\xCC\x81\xCC\x82z",                               // two combining marks
        "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!",                // a flag: two regional indicators
        "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB ok",  // emoji ZWJ sequence
        "\xED\x95\x9C\xEA\xB8\x80",                         // Hangul syllables
        "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB",             // conjoining jamo
        "x\r\ny\tz",
        "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7",  // Devanagari conjunct
    };
    for (const std::string& text : texts) {
        for (int cut = 0; cut < 8; ++cut) {
            size_t expectedCut = 0;
            size_t actualCut = 0;
            // Both routes share one iterator, so measureText receives it still set to the other
            // route's text and at its end, and must not depend on that state.
            const int expected = referenceWidth(*iterator, text, cut, &expectedCut);
            EXPECT_EQ(qx::measureText(iterator.get(), text.c_str(), text.size(), cut, &actualCut), expected) << text;
            // The offset is compared only where the cut falls inside the text. For kHello with 5
            // characters, cuts 0 to 4 compare offsets, while 5 to 7 compare only the count.
            if (cut < expected || cut == 0) {
                EXPECT_EQ(actualCut, expectedCut) << text << " cut " << cut;
            }
        }
    }
}

TEST(Number2String, EdgeCases)
{
    // 20 digits for the largest 64-bit value plus the terminator.
    char out[21];
    const std::pair<unsigned long long, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {10, "10"},
        {99, "99"},
        {100, "100"},
        {1234, "1234"},
        {4294967295ULL, "4294967295"},
        {4294967296ULL, "4294967296"},
        {18446744073709551615ULL, "18446744073709551615"},
    };
    for (const auto& c : cases) {
        // With the array filled beforehand, a missing terminator shows up as extra characters in
        // the string comparison.
        memset(out, 'x', sizeof out);
        number2string(c.first, out);
        EXPECT_STREQ(out, c.second);
    }
}

TEST(Number2String, AgreesWithToCharsAtEveryDigitCount)
{
    std::vector<unsigned long long> values;
    unsigned long long power = 1;
    for (int digits = 1; digits <= 20; ++digits) {
        values.push_back(power);
        values.push_back(power - 1);
        values.push_back(power + 1);
        // Multiplying once more after the 20th digit would give 10^20, which doesn't fit 64 bits.
        if (digits < 20) {
            power *= 10;
        }
    }
    std::mt19937_64 random(42);
    for (int i = 0; i < 20000; ++i) {
        // The shift by 0 to 63 bits spreads the values over all lengths; unshifted, about 95 in
        // 100 would have 19 or 20 digits. The fixed seed makes each run use the same values.
        values.push_back(random() >> (random() % 64));
    }
    for (const unsigned long long value : values) {
        // std::to_chars writes no terminator; its returned pointer marks the end of the digits,
        // where the zero byte is put. The range passed is 20 bytes, which leaves the last one free
        // for it.
        char expected[21];
        *std::to_chars(expected, expected + 20, value).ptr = '\0';
        char out[22];
        // A guard byte just past the 21 bytes that the longest result needs; it must be unchanged
        // after the call.
        out[21] = 'Z';
        number2string(value, out);
        ASSERT_STREQ(out, expected);
        EXPECT_EQ(out[21], 'Z');
    }
}

TEST(FixedSizeBufferSink, StoresTheFirstCapacityMinusOneBytes)
{
    for (size_t capacity = 0; capacity < 8; ++capacity) {
        char array[10];
        memset(array, '#', sizeof array);
        // Capacity 0 comes with null pointers, so the three sink calls must then do no more than
        // count.
        FixedSizeBuffer sink = {capacity == 0 ? nullptr : array, capacity, capacity == 0 ? nullptr : array,
                                static_cast<int>(capacity)};
        qx::sinkWrite(sink, "abc", 3);
        qx::sinkPut(sink, 'd');
        qx::sinkFill(sink, 'e', 2);
        const size_t kept = capacity == 0 ? 0 : std::min<size_t>(6, capacity - 1);
        // remaining counts the bytes offered, not those stored, and so goes below zero: with
        // capacity 4 the six bytes leave -2 although only "abc" was kept.
        EXPECT_EQ(sink.remaining, static_cast<int>(capacity) - 6);
        EXPECT_EQ(std::string(array, kept), std::string("abcdee").substr(0, kept));
        // The byte after the kept text is still the fill character: the sink leaves room for a
        // terminator but doesn't write one.
        EXPECT_EQ(array[kept], '#') << capacity;
    }
}

}  // namespace
