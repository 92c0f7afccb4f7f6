// Every level of the UTF-16 and UTF-32 to UTF-8 kernels against their one-step
// references: the stop before an unpaired surrogate or a character without
// room, the bytes, the lengths, and canaries around every output room.
#include "unicode/KernelInputs.h"
#include "unicode/KernelLevels.h"

#include "reference/UnicodeReference.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace {

const UChar* unitsOf(const std::u16string& text)
{
    return reinterpret_cast<const UChar*>(text.data());
}

void expectEncodingAsReference(const std::u16string& text, size_t capacity, size_t offset)
{
    std::vector<char> expected(capacity + 1);
    const qxref::Taken reference = qxref::encodeUtf16(unitsOf(text), text.size(), expected.data(), capacity);
    for (const qx::Kernels* level : qxtest::availableKernels()) {
        qxtest::Guarded<char> out(capacity, offset);
        const qx::Converted got = level->encodeUtf16(unitsOf(text), text.size(), out.data(), capacity);
        ASSERT_EQ(got.read, reference.read) << level->name << " room " << capacity;
        ASSERT_EQ(got.written, reference.written) << level->name;
        ASSERT_EQ(std::string(out.data(), got.written), std::string(expected.data(), reference.written)) << level->name;
        ASSERT_TRUE(out.intact()) << level->name << " wrote outside its room " << capacity;
    }
}

TEST(Utf8Encoding, Utf16EveryLevelMatchesTheReference)
{
    size_t n = 0;
    for (const std::u16string& text : qxtest::kernelUnits()) {
        ++n;
        expectEncodingAsReference(text, 4 * text.size(), n % 5);
        if (text.size() <= 80) {
            expectEncodingAsReference(text, n % (3 * text.size() + 2), n % 3);
        }
    }
}

// What the mostly-ASCII encoding takes is what the reference takes of the same
// prefix and no more than it takes of the whole; Latin text with accents is
// taken whole, text mostly of CJK is handed over early.
TEST(Utf8Encoding, MostlyAsciiTakesAPrefixOfTheReference)
{
    std::vector<std::u16string> texts = qxtest::kernelUnits();
    std::u16string latin;
    std::u16string cjk;
    for (int i = 0; i < 100; ++i) {
        latin += u"plain words and a caf\u00E9, na\u00EFve ";
        cjk += u"\u65E5\u672C\u8A9E\u306E\u6587 \U0001F600";
    }
    texts.push_back(latin);
    texts.push_back(cjk);
    texts.push_back(latin + cjk + latin);
    for (const std::u16string& text : texts) {
        for (size_t capacity : {4 * text.size(), text.size() + text.size() / 3}) {
            std::vector<char> whole(capacity + 1);
            const qxref::Taken reference = qxref::encodeUtf16(unitsOf(text), text.size(), whole.data(), capacity);
            for (const qx::Kernels* level : qxtest::availableKernels()) {
                qxtest::Guarded<char> out(capacity, 3);
                const qx::Converted got = level->encodeUtf16MostlyAscii(unitsOf(text), text.size(), out.data(),
                                                                        capacity);
                ASSERT_LE(got.read, reference.read) << level->name;
                std::vector<char> prefix(capacity + 1);
                const qxref::Taken again = qxref::encodeUtf16(unitsOf(text), got.read, prefix.data(), capacity);
                ASSERT_TRUE(again.read == got.read && again.written == got.written) << level->name;
                ASSERT_EQ(std::string(out.data(), got.written), std::string(prefix.data(), got.written));
                ASSERT_TRUE(out.intact()) << level->name;
                if (text == latin && capacity == 4 * text.size()) {
                    EXPECT_EQ(got.read, text.size()) << level->name;
                }
                if (text == cjk) {
                    EXPECT_LT(got.read, text.size() / 2) << level->name;
                }
            }
        }
    }
}

// The loop without room checks, given three bytes a unit and not one more,
// takes what the reference takes with that room: all of the text up to the
// first unpaired surrogate.
TEST(Utf8Encoding, UncheckedLoopMatchesTheReference)
{
    std::vector<std::u16string> texts = qxtest::kernelUnits();
    texts.push_back(std::u16string(40, 0xFFFF));
    texts.push_back(u"\U0001F600\U0001F600" + std::u16string(1, 0xDBFF));
    for (const std::u16string& text : texts) {
        const size_t room = 3 * text.size();
        std::vector<char> expected(room + 1);
        const qxref::Taken reference = qxref::encodeUtf16(unitsOf(text), text.size(), expected.data(), room);
        for (const qx::Kernels* level : qxtest::availableKernels()) {
            qxtest::Guarded<char> out(room, text.size() % 7);
            const qx::Converted got = level->encodeUtf16Unchecked(unitsOf(text), text.size(), out.data());
            ASSERT_EQ(got.read, reference.read) << level->name << " " << text.size();
            ASSERT_EQ(got.written, reference.written) << level->name;
            ASSERT_EQ(std::string(out.data(), got.written), std::string(expected.data(), reference.written));
            ASSERT_TRUE(out.intact()) << level->name << " wrote outside three bytes a unit";
        }
    }
}

// The loop for short text takes what the loop without room checks takes, at
// every alignment of the units, and writes nothing beyond its slack.
TEST(Utf8Encoding, ShortLoopMatchesTheReference)
{
    std::vector<std::u16string> texts;
    for (const std::u16string& text : qxtest::kernelUnits()) {
        if (text.size() < qx::kHandOverLeast) {
            texts.push_back(text);
        }
    }
    texts.push_back(std::u16string(qx::kHandOverLeast - 1, 0xFFFF));
    texts.push_back(u"\u65E5\u672C\u8A9E\u00E9\u0416abc\u65E5\u672C\u8A9E\u00E9\u0416abc\U0001F600");
    for (const std::u16string& text : texts) {
        const size_t room = 3 * text.size();
        std::vector<char> expected(room + 1);
        const qxref::Taken reference = qxref::encodeUtf16(unitsOf(text), text.size(), expected.data(), room);
        for (size_t shift = 0; shift < 8; ++shift) {
            const std::u16string placed = std::u16string(shift, u'x') + text;
            for (const qx::Kernels* level : qxtest::availableKernels()) {
                qxtest::Guarded<char> out(room + qx::kShortSlack, shift);
                const qx::Converted got = level->encodeShortUtf16Unchecked(unitsOf(placed) + shift, text.size(),
                                                                           out.data());
                ASSERT_EQ(got.read, reference.read) << level->name << " " << text.size() << " shift " << shift;
                ASSERT_EQ(got.written, reference.written) << level->name;
                ASSERT_EQ(std::string(out.data(), got.written), std::string(expected.data(), reference.written));
                ASSERT_TRUE(out.intact()) << level->name << " wrote beyond its slack";
            }
        }
    }
}

// Short text that starts or ends at the edge of an accessible page: the loop
// reads only the aligned blocks that hold its units, never the next page.
TEST(Utf8Encoding, ShortLoopStaysOnTheTextsPages)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    char* pages = static_cast<char*>(
        mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages, page, PROT_NONE), 0);
    ASSERT_EQ(mprotect(pages + 2 * page, page, PROT_NONE), 0);
    UChar* first = reinterpret_cast<UChar*>(pages + page);
    UChar* end = reinterpret_cast<UChar*>(pages + 2 * page);
    std::vector<char> out(3 * qx::kHandOverLeast + qx::kShortSlack);
    for (size_t count = 1; count < qx::kHandOverLeast; ++count) {
        for (size_t k = 0; k < count; ++k) {
            const UChar unit = static_cast<UChar>(k % 3 == 0 ? 0x4E2D : k % 3 == 1 ? 0xE9 : 'a');
            first[k] = unit;
            end[k - count] = unit;
        }
        for (const qx::Kernels* level : qxtest::availableKernels()) {
            const qx::Converted head = level->encodeShortUtf16Unchecked(first, count, out.data());
            const qx::Converted tail = level->encodeShortUtf16Unchecked(end - count, count, out.data());
            EXPECT_EQ(head.read, count) << level->name;
            EXPECT_EQ(tail.read, count) << level->name;
            EXPECT_EQ(head.written, tail.written) << level->name;
        }
    }
    munmap(pages, 3 * page);
}

// ASCII units narrowed to bytes at every alignment and every length around
// the vector widths, nothing written outside the room.
TEST(Utf8Encoding, AsciiNarrowingAtEveryAlignmentAndLength)
{
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t length = 0; length < 200; ++length) {
            std::u16string text;
            for (size_t k = 0; k < length; ++k) {
                text.push_back(static_cast<char16_t>(k % 127 + 1));
            }
            std::vector<char> expected(length);
            ASSERT_EQ(qxref::encodeUtf16(unitsOf(text), length, expected.data(), length).written, length);
            for (const qx::Kernels* level : qxtest::availableKernels()) {
                qxtest::Guarded<char> out(length, offset);
                level->narrowAscii(unitsOf(text), length, out.data());
                ASSERT_EQ(std::string(out.data(), length), std::string(expected.data(), length))
                    << level->name << " length " << length;
                ASSERT_TRUE(out.intact()) << level->name << " wrote outside its room " << length;
            }
        }
    }
}

TEST(Utf8Encoding, Utf16LengthEveryLevelMatchesTheReference)
{
    for (const std::u16string& text : qxtest::kernelUnits()) {
        const size_t expected = qxref::utf8LengthOfUtf16(unitsOf(text), text.size());
        for (const qx::Kernels* level : qxtest::availableKernels()) {
            ASSERT_EQ(level->utf8LengthOfUtf16(unitsOf(text), text.size()), expected) << level->name;
        }
    }
}

TEST(Utf8Encoding, Utf16KnownAnswers)
{
    const std::u16string text = std::u16string(17, u'a') + u"\u00E9\u20AC" + std::u16string(1, 0xD800) + u"z";
    char out[64];
    for (const qx::Kernels* level : qxtest::availableKernels()) {
        const qx::Converted got = level->encodeUtf16(unitsOf(text), text.size(), out, sizeof out);
        EXPECT_EQ(got.read, 19u) << level->name;
        EXPECT_EQ(got.written, 22u) << level->name;
        EXPECT_EQ(std::string(out + 17, 5), "\xC3\xA9\xE2\x82\xAC");
        // The unpaired surrogate counts as U+FFFD.
        EXPECT_EQ(level->utf8LengthOfUtf16(unitsOf(text), text.size()), 26u);
    }
}

// A block of eight two-byte characters, which the AVX2 level encodes with one
// shuffle: each lead byte selected from its lane by the two-byte mask, whatever
// the signedness of plain char in the build.
TEST(Utf8Encoding, TwoByteBlockKnownAnswer)
{
    const std::u16string text = u"\u00E9\u0416\u05D0\u00E9\u03A9\u0627\u00FFa\u07FF";
    const std::string expected = "\xC3\xA9\xD0\x96\xD7\x90\xC3\xA9\xCE\xA9\xD8\xA7\xC3\xBF"
                                 "a"
                                 "\xDF\xBF";
    for (const qx::Kernels* level : qxtest::availableKernels()) {
        char out[64];
        const qx::Converted got = level->encodeUtf16(unitsOf(text), text.size(), out, sizeof out);
        EXPECT_EQ(got.read, text.size()) << level->name;
        EXPECT_EQ(std::string(out, got.written), expected) << level->name;
    }
}

std::vector<std::vector<UChar32>> pointTexts()
{
    static const UChar32 kPoints[] = {0x41,   0x7F,   0x80,     0x7FF, 0x800,     0xFFFF, 0x10000, 0x10FFFF,
                                      0xD800, 0xDFFF, 0x110000, -1,    INT32_MIN, 0,      0x1F600};
    std::mt19937 random(5);
    std::uniform_int_distribution<size_t> pick(0, sizeof kPoints / sizeof kPoints[0] - 1);
    std::uniform_int_distribution<int> ascii(1, 127);
    std::bernoulli_distribution mostlyAscii(0.8);
    std::vector<std::vector<UChar32>> texts;
    for (size_t length = 0; length <= 70; ++length) {
        for (int round = 0; round < 20; ++round) {
            std::vector<UChar32> points(length);
            for (UChar32& c : points) {
                c = mostlyAscii(random) ? ascii(random) : kPoints[pick(random)];
            }
            texts.push_back(points);
        }
    }
    return texts;
}

// Text of one script for a while, then another: blocks of eight points all
// ASCII, all below U+0800, all of the BMP, with a surrogate or a value that is
// no scalar value among them, and points outside the BMP, at every offset of
// the vector steps; and one text long enough for the sums of the lengths in
// vector lanes to be emptied on the way.
std::vector<std::vector<UChar32>> scriptTexts()
{
    static const std::vector<std::vector<UChar32>> kScripts = {{0x41, 0x7A, 0x20},
                                                               {0xE9, 0x41F, 0x5D0, 0x7FF, 0x80},
                                                               {0x65E5, 0x800, 0xFFFF, 0xAC00, 0xE9},
                                                               {0x1F600, 0x10000, 0x10FFFF},
                                                               {0xD800, 0xDFFF, 0x110000, -1, 0x3042}};
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> stretch(1, 40);
    std::vector<std::vector<UChar32>> texts;
    for (size_t length : {31, 32, 33, 40, 64, 100, 257, 1000, 600000}) {
        for (int round = 0; round < (length > 1000 ? 1 : 30); ++round) {
            std::vector<UChar32> points;
            while (points.size() < length) {
                const std::vector<UChar32>& script = kScripts[random() % kScripts.size()];
                for (size_t n = stretch(random); n > 0 && points.size() < length; --n) {
                    points.push_back(script[random() % script.size()]);
                }
            }
            texts.push_back(points);
        }
    }
    return texts;
}

TEST(Utf8Encoding, Utf32EveryLevelMatchesTheReference)
{
    std::vector<std::vector<UChar32>> texts = pointTexts();
    for (std::vector<UChar32>& points : scriptTexts()) {
        texts.push_back(std::move(points));
    }
    for (const std::vector<UChar32>& points : texts) {
        const std::string expected = qxref::encodeUtf32(points.data(), points.size());
        const size_t length = expected.size();
        for (const qx::Kernels* level : qxtest::availableKernels()) {
            ASSERT_EQ(level->utf8LengthOfUtf32(points.data(), points.size()), length) << level->name;
            qxtest::Guarded<char> out(length, points.size() % 5);
            ASSERT_EQ(level->encodeUtf32(points.data(), points.size(), out.data()), length);
            ASSERT_EQ(std::string(out.data(), length), expected) << level->name;
            ASSERT_TRUE(out.intact()) << level->name;
        }
    }
}

}  // namespace
