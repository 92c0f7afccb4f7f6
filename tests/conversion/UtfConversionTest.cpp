// The UTF result holders: inline and heap boundaries, termination, U+FFFD
// substitution, reuse, null input and copies.
#include "support/HolderInspection.h"

#include <qxi18n/conversion.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Converts short, boundary-sized and ill-formed texts with the four UTF result holders and checks
// what each one then reports. A holder is filled by its constructor or by set(), after which
// size() gives the count of output units, c_str() the terminated text and isInline() whether the
// result lies inside the object or on the heap. The UTF-16 inputs are built here with a closing
// zero unit, because the holders get only a pointer and read up to that zero. Later tests refill,
// copy and assign holders, and the last one checks the allocation functions directly.
std::vector<unsigned short> utf16(const std::u16string& text)
{
    std::vector<unsigned short> units(text.begin(), text.end());
    units.push_back(0);
    return units;
}

// The terminator takes a place in the inline array: 4095 units and the zero make 4096, so a text
// of 4096 units already needs the heap. ASCII input gives one unit per byte, so the input length
// is also the expected size.
TEST(UTF8ToUTF16, InlineUpTo4095UnitsHeapFrom4096)
{
    const std::pair<size_t, bool> cases[] = {{0, true},     {3, true},     {4095, true},
                                             {4096, false}, {4097, false}, {20000, false}};
    for (const auto& [length, inlined] : cases) {
        const std::string text(length, 'a');
        CQxUTF8ToUTF16 holder(text.c_str());
        ASSERT_EQ(holder.size(), static_cast<int>(length));
        EXPECT_EQ(isInline(holder), inlined) << length;
        EXPECT_EQ(holder.c_str()[length], 0) << length;
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(holder.c_str())), std::u16string(length, u'a'));
    }
}

// The input is longer than 4096 bytes, so a choice made from the input length would pick the heap.
// What counts is the number of units produced.
TEST(UTF8ToUTF16, LargeInputWithShortResultStaysInline)
{
    // 4098 bytes of three-byte characters give 1366 units: no heap buffer.
    std::string text;
    for (int i = 0; i < 1366; ++i) {
        text += "\xE2\x82\xAC";
    }
    CQxUTF8ToUTF16 holder(text.c_str());
    EXPECT_EQ(holder.size(), 1366);
    EXPECT_TRUE(isInline(holder));
    EXPECT_EQ(holder.c_str()[0], 0x20AC);
    EXPECT_EQ(holder.c_str()[1366], 0);
}

// How many U+FFFD appear depends on how far the bytes form a valid beginning. E2 82 could still
// start a character, so the two give one replacement. ED may not be followed by A0, so ED, A0 and
// 80 are each replaced on their own.
TEST(UTF8ToUTF16, IllFormedSequencesBecomeReplacementCharacters)
{
    const std::pair<const char*, std::u16string> cases[] = {
        {"abc", u"abc"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xFF", u"\uFFFD"},
        {"a\xE2\x82", u"a\uFFFD"},                          // truncated: one U+FFFD for the maximal subpart
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const auto& [input, expected] : cases) {
        CQxUTF8ToUTF16 holder(input);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(holder.c_str())), expected) << input;
        // The size counts UTF-16 units, not characters: the emoji is a surrogate pair and gives 2.
        EXPECT_EQ(holder.size(), static_cast<int>(expected.size()));
    }
}

TEST(UTF8ToUTF16, LengthArgumentIsIgnored)
{
    CQxUTF8ToUTF16 holder;
    // With the length honoured the size would be 1; 3 shows that the text is read up to its zero.
    holder.set("abc", 1);
    EXPECT_EQ(holder.size(), 3);
}

TEST(UTF8ToChar32, CodePointsAndReplacement)
{
    CQxUTF8ToChar32 emoji("\xF0\x9F\x98\x80");
    EXPECT_EQ(emoji.size(), 1);
    EXPECT_EQ(emoji.c_str()[0], 0x1F600);
    EXPECT_EQ(emoji.c_str()[1], 0);
    CQxUTF8ToChar32 bad("\xFF");
    EXPECT_EQ(bad.size(), 1);
    EXPECT_EQ(bad.c_str()[0], 0xFFFD);
    for (size_t length : {4095, 4096}) {
        // The temporary string is gone after this statement, so the checks below rely on the
        // holder having its own converted result.
        CQxUTF8ToChar32 holder(std::string(length, 'z').c_str());
        EXPECT_EQ(holder.size(), static_cast<int>(length));
        EXPECT_EQ(isInline(holder), length < 4096);
        EXPECT_EQ(holder.c_str()[length], 0);
    }
}

// Here 4096 bytes still count as inline, although they leave no place in the array for a zero.
// strlen must nevertheless stop at 4096, so the byte directly behind the array has to read as zero
// while the result is inline.
TEST(UTF16ToUTF8, InlineUpTo4096BytesTerminatedByFlag)
{
    const std::pair<size_t, bool> cases[] = {{0, true}, {4095, true}, {4096, true}, {4097, false}};
    for (const auto& [length, inlined] : cases) {
        const auto units = utf16(std::u16string(length, u'x'));
        CQxUTF16ToUTF8 holder(units.data());
        ASSERT_EQ(holder.size(), static_cast<int>(length));
        EXPECT_EQ(isInline(holder), inlined) << length;
        EXPECT_EQ(strlen(holder.c_str()), length);  // a 4096-byte inline result reads as a C string
        EXPECT_EQ(std::string(holder.c_str()), std::string(length, 'x'));
    }
}

TEST(UTF16ToUTF8, MultiByteResultOverInlineCapacity)
{
    // Each euro sign takes three bytes, so 1366 units grow to 4098 bytes and pass the limit,
    // although the input is far below it.
    const auto units = utf16(std::u16string(1366, u'\u20AC'));
    CQxUTF16ToUTF8 holder(units.data());
    EXPECT_EQ(holder.size(), 4098);
    EXPECT_FALSE(isInline(holder));
    EXPECT_EQ(strlen(holder.c_str()), 4098u);
}

TEST(UTF16ToUTF8, UnpairedSurrogateBecomesReplacement)
{
    for (const std::u16string& text : {std::u16string(1, u'\xDC00'), std::u16string(1, u'\xD800')}) {
        const auto units = utf16(text);
        CQxUTF16ToUTF8 holder(units.data());
        EXPECT_STREQ(holder.c_str(), "\xEF\xBF\xBD");
        EXPECT_EQ(holder.size(), 3);
    }
}

TEST(Char32ToUTF8, CountsAndInvalidCodePoints)
{
    const int pair[] = {0x41, 0x10FFFF};
    CQxChar32ToUTF8 both(pair, 2);
    EXPECT_STREQ(both.c_str(), "\x41\xF4\x8F\xBF\xBF");
    EXPECT_EQ(both.size(), 5);

    const int terminated[] = {0x41, 0x42, 0, 0x43};
    // A count of 0 means reading up to the zero, so the 0x43 behind it must not appear.
    CQxChar32ToUTF8 upToZero(terminated, 0);
    EXPECT_STREQ(upToZero.c_str(), "AB");
    EXPECT_EQ(upToZero.size(), 2);

    const int invalid[] = {0xD800, 0x110000, -5};
    CQxChar32ToUTF8 replaced(invalid, 3);
    EXPECT_STREQ(replaced.c_str(), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");

    // The count is taken as a 32-bit int: 2^32 + 1 converts one code point
    // (where unsigned long has 32 bits, the count is 1 itself).
    CQxChar32ToUTF8 wrapped(pair, static_cast<unsigned long>((1ULL << 32) + 1));
    EXPECT_STREQ(wrapped.c_str(), "A");

    // -1 as an int reads up to the first zero; a count below -1 is refused.
    CQxChar32ToUTF8 minusOne(terminated, 0xFFFFFFFFUL);
    EXPECT_STREQ(minusOne.c_str(), "AB");
    // As 32-bit ints these are -2, INT_MIN and again -2. With a 64-bit unsigned long the last
    // value differs from the first only in its upper half, which is dropped.
    for (unsigned long count : {0xFFFFFFFEUL, 0x80000000UL, ~0UL - 1}) {
        CQxChar32ToUTF8 refused(pair, 1);  // holds "A" until the refused set
        EXPECT_EQ(refused.set(terminated, count), nullptr) << count;
        // A refused set also discards the earlier "A": set() returns null, while c_str() still
        // gives a readable empty string.
        EXPECT_EQ(refused.size(), 0);
        EXPECT_STREQ(refused.c_str(), "");
    }
}

TEST(Char32ToUTF8, ExactlyInlineCapacity)
{
    // The vector has no closing zero, so the explicit count alone ends the reading.
    const std::vector<int> points(4096, 'q');
    CQxChar32ToUTF8 holder(points.data(), points.size());
    EXPECT_EQ(holder.size(), 4096);
    EXPECT_TRUE(isInline(holder));
    EXPECT_EQ(strlen(holder.c_str()), 4096u);
    const std::vector<int> more(4097, 'q');
    CQxChar32ToUTF8 heap(more.data(), more.size());
    EXPECT_FALSE(isInline(heap));
    EXPECT_EQ(strlen(heap.c_str()), 4097u);
}

TEST(ResultHolders, NullInputGivesNullAndEmptyObject)
{
    // The first two holders start with text, so the null call has to clear an old result and not
    // merely leave an empty one alone.
    CQxUTF8ToUTF16 a("abc");
    EXPECT_EQ(a.set(nullptr, -1), nullptr);
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.c_str()[0], 0);
    CQxUTF8ToChar32 b("abc");
    EXPECT_EQ(b.set(nullptr), nullptr);
    EXPECT_EQ(b.size(), 0);
    CQxUTF16ToUTF8 c;
    EXPECT_EQ(c.set(nullptr, -1), nullptr);
    EXPECT_STREQ(c.c_str(), "");
    CQxChar32ToUTF8 d;
    EXPECT_EQ(d.set(nullptr, 3), nullptr);
    EXPECT_STREQ(d.c_str(), "");
}

TEST(ResultHolders, ReuseReleasesHeapBuffer)
{
    // 5000 bytes exceed the inline capacity, so the first set uses the heap and the short second
    // one must switch back to the inline array.
    const auto big = utf16(std::u16string(5000, u'b'));
    const unsigned short x[] = {'x', 0};
    CQxUTF16ToUTF8 holder;
    EXPECT_NE(holder.set(big.data(), -1), nullptr);
    EXPECT_FALSE(isInline(holder));
    const char* result = holder.set(x, -1);
    EXPECT_TRUE(isInline(holder));
    EXPECT_EQ(result, holder.c_str());
    EXPECT_STREQ(result, "x");
    EXPECT_EQ(holder.size(), 1);
}

TEST(ResultHolders, CopiesOwnTheirBuffers)
{
    const auto big = utf16(std::u16string(5000, u'b'));
    CQxUTF16ToUTF8 original(big.data());
    CQxUTF16ToUTF8 copy(original);
    // Different addresses show that the heap buffer is duplicated; a shared one would be freed
    // twice.
    EXPECT_NE(copy.c_str(), original.c_str());
    EXPECT_STREQ(copy.c_str(), original.c_str());
    EXPECT_EQ(copy.size(), 5000);

    CQxUTF16ToUTF8 assigned;
    assigned = original;
    original.set(nullptr, -1);  // frees the original's buffer; the copies keep theirs
    EXPECT_EQ(assigned.size(), 5000);
    EXPECT_EQ(std::string(assigned.c_str()), std::string(5000, 'b'));
    EXPECT_EQ(std::string(copy.c_str()), std::string(5000, 'b'));

    CQxUTF8ToUTF16 small("hi");
    CQxUTF8ToUTF16 smallCopy = small;
    EXPECT_TRUE(isInline(smallCopy));
    EXPECT_EQ(smallCopy.size(), 2);
    EXPECT_EQ(smallCopy.c_str()[1], 'i');
    EXPECT_EQ(smallCopy.c_str()[2], 0);

    // A full inline result has its ending zero behind the 4096 array bytes, so copying the array
    // alone would not be enough for strlen on the copy.
    CQxUTF16ToUTF8 exact(utf16(std::u16string(4096, u'e')).data());
    CQxUTF16ToUTF8 exactCopy(exact);
    EXPECT_TRUE(isInline(exactCopy));
    EXPECT_EQ(strlen(exactCopy.c_str()), 4096u);

    CQxUTF16ToUTF8& self = copy;
    // An assignment that freed its own buffer before reading the source would lose the text here.
    copy = self;  // self-assignment keeps the result
    EXPECT_EQ(copy.size(), 5000);
    EXPECT_EQ(std::string(copy.c_str()), std::string(5000, 'b'));
}

TEST(DynamicBuffer, OverflowingProductGivesNull)
{
    EXPECT_EQ(allocDynamicBuffer(~0UL, 2), nullptr);
    // With a 64-bit unsigned long this is 2^63 + 1, and doubling it wraps to 2. Without the
    // overflow check such a tiny allocation would succeed.
    EXPECT_EQ(allocDynamicBuffer((ULONG_MAX >> 1) + 2, 2), nullptr);
    void* p = allocDynamicBuffer(16, 4);
    ASSERT_NE(p, nullptr);
    // Writes all 16 * 4 bytes, so the product and not just one factor must have been allocated.
    memset(p, 0xAB, 64);
    freeDynamicBuffer(p);
    freeDynamicBuffer(nullptr);
}

}  // namespace
