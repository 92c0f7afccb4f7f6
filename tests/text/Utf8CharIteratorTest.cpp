// CQxUTF8CharIterator: decoding identical to ICU's U8_NEXT and U8_PREV, step by
// step in both directions, over every short string, random strings and
// ill-formed sequences; the index bookkeeping and the ends of the string.
#include <qxi18n/text.h>

#include "Utf8Samples.h"

#include <gtest/gtest.h>

#include <unicode/utf8.h>

#include <string>
#include <vector>

namespace {

using qxtest::hex;

// Walks `s` with the iterator and with ICU side by side: forwards to the end,
// then backwards to the start, comparing the code point and both indexes after
// every step. Returns false at the first difference (with a failure recorded).
bool matchesIcu(const std::string& s)
{
    const char* text = s.c_str();
    const int32_t length = static_cast<int32_t>(s.size());
    CQxUTF8CharIterator it(text);

    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 expected;
        U8_NEXT(text, i, length, expected);
        EXPECT_TRUE(it.hasNext());
        const int32_t c = it.next();
        if (c != expected || it.GetCurrentIndex() != static_cast<size_t>(i) ||
            it.GetPreviousIndex() != static_cast<size_t>(start) ||
            it.GetNumBytesMovedForward() != static_cast<size_t>(i - start) || it.GetNumBytesMovedBackward() != 0) {
            ADD_FAILURE() << "forward at " << start << " of " << hex(s) << ": got " << c << " to "
                          << it.GetCurrentIndex() << ", ICU " << expected << " to " << i;
            return false;
        }
    }
    EXPECT_FALSE(it.hasNext());
    EXPECT_EQ(it.next(), 0) << hex(s);
    EXPECT_EQ(it.GetCurrentIndex(), static_cast<size_t>(length)) << hex(s);

    while (i > 0) {
        const int32_t start = i;
        UChar32 expected;
        U8_PREV(text, 0, i, expected);
        EXPECT_TRUE(it.hasPrevious());
        const int32_t c = it.previous();
        if (c != expected || it.GetCurrentIndex() != static_cast<size_t>(i) ||
            it.GetPreviousIndex() != static_cast<size_t>(start) ||
            it.GetNumBytesMovedBackward() != static_cast<size_t>(start - i) || it.GetNumBytesMovedForward() != 0) {
            ADD_FAILURE() << "backward at " << start << " of " << hex(s) << ": got " << c << " to "
                          << it.GetCurrentIndex() << ", ICU " << expected << " to " << i;
            return false;
        }
    }
    EXPECT_FALSE(it.hasPrevious());
    EXPECT_EQ(it.previous(), 0) << hex(s);
    EXPECT_EQ(it.GetCurrentIndex(), 0u) << hex(s);
    return true;
}

// The offsets where the units of a string end, found forwards and backwards.
std::vector<size_t> unitEndsForward(const char* text)
{
    std::vector<size_t> ends;
    CQxUTF8CharIterator it(text);
    while (it.hasNext()) {
        it.next();
        ends.push_back(it.GetCurrentIndex());
    }
    return ends;
}

std::vector<size_t> unitEndsBackward(const char* text)
{
    CQxUTF8CharIterator it(text);
    while (it.hasNext()) {
        it.next();
    }
    std::vector<size_t> ends;
    while (it.hasPrevious()) {
        it.previous();
        ends.insert(ends.begin(), it.GetPreviousIndex());
    }
    return ends;
}

TEST(UTF8CharIteratorDifferential, EveryOneAndTwoByteString)
{
    for (const std::string& s : qxtest::allShortStrings()) {
        if (!matchesIcu(s)) {
            return;
        }
    }
}

TEST(UTF8CharIteratorDifferential, RandomThreeToEightByteStrings)
{
    for (const std::string& s : qxtest::randomStrings(100000, 3, 8)) {
        if (!matchesIcu(s)) {
            return;
        }
    }
}

TEST(UTF8CharIteratorDifferential, TruncatedOverlongSurrogateAndOutOfRangeSequences)
{
    for (const std::string& s : qxtest::adversarialStrings()) {
        if (!matchesIcu(s)) {
            return;
        }
    }
}

// Forwards and backwards the iterator cuts a string into the same units, so a
// caller may step back over exactly what it stepped forward over.
TEST(UTF8CharIteratorDifferential, BothDirectionsCutTheSameUnits)
{
    std::vector<std::string> strings = qxtest::randomStrings(20000, 1, 12, 7);
    const std::vector<std::string> adversarial = qxtest::adversarialStrings();
    strings.insert(strings.end(), adversarial.begin(), adversarial.end());
    for (const std::string& s : strings) {
        ASSERT_EQ(unitEndsForward(s.c_str()), unitEndsBackward(s.c_str())) << hex(s);
    }
}

struct Step {
    int32_t codePoint;
    size_t current;  // index after the step
};

struct Case {
    const char* name;
    const char* text;
    std::vector<Step> forward;   // from the start, until next() returns 0
    std::vector<Step> backward;  // from the end, until previous() returns 0
};

TEST(UTF8CharIterator, StepsThroughWellAndIllFormedText)
{
    const Case cases[] = {
        {"ASCII", "A", {{0x41, 1}}, {{0x41, 0}}},
        {"two-byte", "\xC3\xA9", {{0xE9, 2}}, {{0xE9, 0}}},
        {"four-byte", "\xF0\x9F\x98\x80", {{0x1F600, 4}}, {{0x1F600, 0}}},
        {"lead then ASCII", "\xE2\x41", {{-1, 1}, {0x41, 2}}, {{0x41, 1}, {-1, 0}}},
        {"truncated at end", "\xE2\x82", {{-1, 2}}, {{-1, 0}}},
        {"overlong", "\xC0\xAF", {{-1, 1}, {-1, 2}}, {{-1, 1}, {-1, 0}}},
        {"surrogate", "\xED\xA0\x80", {{-1, 1}, {-1, 2}, {-1, 3}}, {{-1, 2}, {-1, 1}, {-1, 0}}},
        {"above U+10FFFF",
         "\xF4\x90\x80\x80",
         {{-1, 1}, {-1, 2}, {-1, 3}, {-1, 4}},
         {{-1, 3}, {-1, 2}, {-1, 1}, {-1, 0}}},
        {"letter and e-acute", "a\xC3\xA9", {{0x61, 1}, {0xE9, 3}}, {{0xE9, 1}, {0x61, 0}}},
        {"letter and truncated", "x\xE2\x82", {{0x78, 1}, {-1, 3}}, {{-1, 1}, {0x78, 0}}},
        {"noncharacter", "\xEF\xBF\xBE", {{0xFFFE, 3}}, {{0xFFFE, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQxUTF8CharIterator it(c.text);
        size_t before = 0;
        for (const Step& step : c.forward) {
            EXPECT_EQ(it.next(), step.codePoint);
            EXPECT_EQ(it.GetCurrentIndex(), step.current);
            EXPECT_EQ(it.GetPreviousIndex(), before);
            EXPECT_EQ(it.GetPrevious(), c.text + before);
            EXPECT_EQ(it.GetCurrent(), c.text + step.current);
            before = step.current;
        }
        EXPECT_EQ(it.next(), 0);
        for (const Step& step : c.backward) {
            EXPECT_EQ(it.previous(), step.codePoint);
            EXPECT_EQ(it.GetCurrentIndex(), step.current);
            EXPECT_EQ(it.GetPreviousIndex(), before);
            EXPECT_EQ(it.GetNumBytesMovedBackward(), before - step.current);
            before = step.current;
        }
        EXPECT_EQ(it.previous(), 0);
    }
}

TEST(UTF8CharIterator, NullAndEmptyStringsHaveNothingToReturn)
{
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        CQxUTF8CharIterator it(text);
        EXPECT_FALSE(it.hasNext());
        EXPECT_FALSE(it.hasPrevious());
        EXPECT_EQ(it.next(), 0);
        EXPECT_EQ(it.previous(), 0);
        EXPECT_EQ(it.GetCurrentIndex(), 0u);
        EXPECT_EQ(it.GetPreviousIndex(), 0u);
        EXPECT_EQ(it.GetNumBytesMovedForward(), 0u);
        EXPECT_EQ(it.GetNumBytesMovedBackward(), 0u);
    }
    EXPECT_EQ(CQxUTF8CharIterator(nullptr).GetCurrent(), nullptr);
    EXPECT_EQ(CQxUTF8CharIterator(nullptr).GetPrevious(), nullptr);
}

TEST(UTF8CharIterator, CallAtAnEndChangesNothing)
{
    CQxUTF8CharIterator it("A");
    EXPECT_EQ(it.previous(), 0);  // at the start
    EXPECT_EQ(it.GetCurrentIndex(), 0u);
    EXPECT_EQ(it.next(), 0x41);
    EXPECT_EQ(it.next(), 0);  // at the end
    EXPECT_EQ(it.GetPreviousIndex(), 0u);
    EXPECT_EQ(it.GetCurrentIndex(), 1u);
    EXPECT_EQ(it.GetNumBytesMovedForward(), 1u);
}

TEST(UTF8CharIterator, StepBackReportsOnlyTheBackwardMove)
{
    CQxUTF8CharIterator it("\xE2\x82\xAC!");
    EXPECT_EQ(it.next(), 0x20AC);
    EXPECT_EQ(it.GetNumBytesMovedForward(), 3u);
    EXPECT_EQ(it.previous(), 0x20AC);
    EXPECT_EQ(it.GetNumBytesMovedForward(), 0u);
    EXPECT_EQ(it.GetNumBytesMovedBackward(), 3u);
    EXPECT_EQ(it.GetCurrentIndex(), 0u);
    EXPECT_EQ(it.GetPreviousIndex(), 3u);
}

// The length stops at the first NUL: bytes behind it are never read.
TEST(UTF8CharIterator, StopsAtTheFirstNul)
{
    const char text[] = "a\0\xC3\xA9";
    CQxUTF8CharIterator it(text);
    EXPECT_EQ(it.next(), 0x61);
    EXPECT_FALSE(it.hasNext());
    EXPECT_EQ(it.next(), 0);
}

// The copy is member-wise: it continues where the original stood, independently.
TEST(UTF8CharIterator, CopyContinuesIndependently)
{
    CQxUTF8CharIterator it("ab");
    it.next();
    CQxUTF8CharIterator copy = it;
    EXPECT_EQ(copy.next(), 0x62);
    EXPECT_EQ(it.GetCurrentIndex(), 1u);
    EXPECT_EQ(it.next(), 0x62);
}

}  // namespace
