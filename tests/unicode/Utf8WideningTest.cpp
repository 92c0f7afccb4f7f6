// Every level of UTF-8 widening against the U8_NEXT reference, into UTF-16 and
// UTF-32: the same stop (first ill-formed sequence or first character without
// room), the same units, and nothing written outside the room given, which is
// checked with canaries for every room from none to one more than needed.
#include "text/Utf8Samples.h"
#include "unicode/KernelInputs.h"
#include "unicode/KernelLevels.h"

#include "reference/UnicodeReference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

template <class Unit>
void expectSameAsReference(const std::string& text, size_t capacity, size_t offset)
{
    std::vector<Unit> expected(capacity + 1);
    const qxref::Taken reference = qxref::widenUtf8(text.data(), text.size(), expected.data(), capacity);
    for (const qx::Kernels* level : qxtest::availableKernels()) {
        qxtest::Guarded<Unit> out(capacity, offset);
        const qx::Converted got = qxtest::widen(*level, text.data(), text.size(), out.data(), capacity);
        ASSERT_EQ(got.read, reference.read) << level->name << " room " << capacity << ": " << qxtest::hex(text);
        ASSERT_EQ(got.written, reference.written) << level->name << ": " << qxtest::hex(text);
        ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + reference.written, out.data()))
            << level->name << ": " << qxtest::hex(text);
        ASSERT_TRUE(out.intact()) << level->name << " wrote outside its room " << capacity;
    }
}

template <class Unit>
void checkAllTexts()
{
    size_t n = 0;
    for (const std::string& text : qxtest::kernelTexts()) {
        ++n;
        expectSameAsReference<Unit>(text, text.size(), n % 19);
        if (text.size() <= 100) {
            // Rooms that run out inside the ASCII blocks and inside characters.
            expectSameAsReference<Unit>(text, n % (text.size() + 2), n % 7);
        }
    }
}

// Every level's unchecked widening of each text reads, writes and stops as
// the reference does, and writes nothing outside its room (the canaries'
// offset varies with the text's length modulo `spread`).
void expectEveryLevelWidensAsTheReference(const std::vector<std::string>& texts, size_t spread)
{
    for (const std::string& text : texts) {
        std::vector<UChar> expected(text.size() + 1);
        const qxref::Taken reference = qxref::widenUtf8(text.data(), text.size(), expected.data(), text.size());
        for (const qx::Kernels* level : qxtest::availableKernels()) {
            qxtest::Guarded<UChar> out(text.size(), text.size() % spread);
            const qx::Converted got = level->widenUtf8Unchecked(text.data(), text.size(), out.data());
            ASSERT_EQ(got.read, reference.read) << level->name << ": " << qxtest::hex(text);
            ASSERT_EQ(got.written, reference.written) << level->name << ": " << qxtest::hex(text);
            ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + reference.written, out.data()))
                << level->name << ": " << qxtest::hex(text);
            ASSERT_TRUE(out.intact()) << level->name << " wrote outside a unit a byte";
        }
    }
}

// The loop without room checks, given a unit a byte and not one more, takes
// what the reference takes with that room: all of the text up to the first
// ill-formed sequence.
TEST(Utf8Widening, UncheckedLoopMatchesTheReference)
{
    std::vector<std::string> texts = qxtest::kernelTexts();
    for (const char* edge :
         {"\xF4\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xE0\x9F\xBF",
          "\xED\xA0\x80", "\xEE\x80\x80", "\xC1\xBF", "\xC2", "\xE1\x80", "\xF0\x90\x80"}) {
        texts.push_back(std::string("ab\xC3\xA9") + edge + "z");
        texts.push_back(std::string("\xE6\x97\xA5") + edge);
    }
    expectEveryLevelWidensAsTheReference(texts, 7);
}

// The same on text of other scripts with few ASCII bytes, where the vector
// levels validate stretches and then widen blocks at fixed offsets: characters
// of every length (pairs of surrogates included) across every block boundary,
// an ill-formed piece at every offset, lengths around the shortest text the
// blocks take, and stretches of several kilobytes with a character across
// their end.
TEST(Utf8Widening, UncheckedLoopOnTextOfOtherScripts)
{
    std::mt19937 random(11);
    std::vector<std::string> texts;
    for (size_t length = 100; length <= 300; length += 7) {
        const std::string dense = qxtest::mixedText(random, length, 1, true).substr(0, length);
        for (size_t shift = 0; shift < 16; ++shift) {
            texts.push_back(std::string(shift, 'a') + dense);
        }
        for (size_t at = 0; at <= dense.size(); at += 1 + length / 97) {
            for (const char* bad : {"\x80", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80", "\xF5"}) {
                texts.push_back(dense.substr(0, at) + bad + dense.substr(at));
            }
        }
    }
    for (size_t length : {8191, 8192, 8193, 20000}) {
        const std::string dense = qxtest::mixedText(random, length, 2, true);
        for (size_t shift = 0; shift < 4; ++shift) {
            texts.push_back(std::string(shift, 'a') + dense);
            texts.push_back(std::string(shift, 'a') + dense.substr(0, length - 100) + "\xC0" +
                            dense.substr(length - 100));
        }
    }
    expectEveryLevelWidensAsTheReference(texts, 5);
}

TEST(Utf8Widening, Utf16EveryLevelMatchesTheReference)
{
    checkAllTexts<UChar>();
}

TEST(Utf8Widening, Utf32EveryLevelMatchesTheReference)
{
    checkAllTexts<UChar32>();
}

// What the mostly-ASCII widening takes is what the reference takes of the same
// prefix, ending at a character boundary, and no more than the reference takes
// of the whole; ASCII with a character now and then is taken whole, text mostly
// of other scripts is handed over early.
TEST(Utf8Widening, MostlyAsciiTakesAPrefixOfTheReference)
{
    std::vector<std::string> texts = qxtest::kernelTexts();
    std::string sparse;
    std::string dense;
    for (int i = 0; i < 200; ++i) {
        sparse += "plain words and a caf\xC3\xA9 ";
        dense += "\xD0\x9F\xD1\x80\xD0\xB8 \xE6\x97\xA5\xE6\x9C\xAC x\xF0\x9F\x98\x80";
    }
    texts.push_back(sparse);
    texts.push_back(dense);
    texts.push_back(sparse + dense + sparse);
    for (const std::string& text : texts) {
        std::vector<UChar> whole(text.size() + 1);
        const qxref::Taken reference = qxref::widenUtf8(text.data(), text.size(), whole.data(), text.size());
        for (const qx::Kernels* level : qxtest::availableKernels()) {
            std::vector<UChar> out(text.size() + 1);
            const qx::Converted got = level->widenUtf8MostlyAscii(text.data(), text.size(), out.data(), text.size());
            ASSERT_LE(got.read, reference.read) << level->name << ": " << qxtest::hex(text.substr(0, 80));
            std::vector<UChar> prefix(got.read + 1);
            const qxref::Taken again = qxref::widenUtf8(text.data(), got.read, prefix.data(), got.read);
            ASSERT_TRUE(again.read == got.read && again.written == got.written)
                << level->name << ": " << qxtest::hex(text.substr(0, 80));
            ASSERT_TRUE(std::equal(prefix.begin(), prefix.begin() + got.written, out.begin()));
            if (text == sparse) {
                EXPECT_EQ(got.read, text.size()) << level->name;
            }
            if (text == dense) {
                EXPECT_LT(got.read, text.size() / 2) << level->name;
            }
        }
    }
}

TEST(Utf8Widening, EveryRoomAroundTheVectorWidths)
{
    std::mt19937 random(3);
    for (int round = 0; round < 20; ++round) {
        const std::string text = qxtest::mixedText(random, 90, round % 2 == 0 ? 40 : 3, round % 4 < 2);
        for (size_t capacity = 0; capacity <= text.size() + 1; ++capacity) {
            expectSameAsReference<UChar>(text, capacity, capacity % 3);
            expectSameAsReference<UChar32>(text, capacity, 1);
        }
    }
}

// The AVX2 level takes an ASCII run after its first block 64 bytes a test:
// runs that end, and rooms that run out, at every offset of those steps, with
// a character or an ill-formed byte after the run; and the mostly-ASCII
// widening, which takes such runs whole, still takes a prefix of the text.
TEST(Utf8Widening, AsciiRunsEndAndRoomRunsOutAtEveryOffset)
{
    for (size_t run = 0; run <= 230; ++run) {
        for (const char* piece : {"\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xC3"}) {
            const std::string text = std::string(run, 'q') + piece + std::string(70, 'r');
            for (size_t capacity = run > 70 ? run - 70 : 0; capacity <= run + 6; ++capacity) {
                expectSameAsReference<UChar>(text, capacity, capacity % 3);
                expectSameAsReference<UChar32>(text, capacity, 1);
            }
            expectSameAsReference<UChar>(text, text.size(), 0);
            expectSameAsReference<UChar32>(text, text.size(), 2);
            for (const qx::Kernels* level : qxtest::availableKernels()) {
                std::vector<UChar> out(text.size());
                const qx::Converted got = level->widenUtf8MostlyAscii(text.data(), text.size(), out.data(),
                                                                      text.size());
                ASSERT_GE(got.read, run) << level->name << " run " << run;
                std::vector<UChar> prefix(got.read + 1);
                const qxref::Taken again = qxref::widenUtf8(text.data(), got.read, prefix.data(), got.read);
                ASSERT_TRUE(again.read == got.read && again.written == got.written) << level->name << " run " << run;
                ASSERT_TRUE(std::equal(prefix.begin(), prefix.begin() + got.written, out.begin())) << level->name;
            }
        }
    }
}

TEST(Utf8Widening, StopsBeforeTheFirstIllFormedSequence)
{
    const std::string text = std::string(40, 'a') + "\xC3\xA9" + "\xE2\x82" + "zz";
    std::vector<UChar> out(text.size());
    for (const qx::Kernels* level : qxtest::availableKernels()) {
        const qx::Converted got = qxtest::widen(*level, text.data(), text.size(), out.data(), out.size());
        EXPECT_EQ(got.read, 42u) << level->name;
        EXPECT_EQ(got.written, 41u) << level->name;
        EXPECT_EQ(out[40], 0xE9);
    }
}

TEST(Utf8Widening, SupplementaryCharacterNeedsTwoUnitsOfRoom)
{
    const std::string text = std::string(20, 'a') + "\xF0\x9F\x98\x80";
    std::vector<UChar> out(21);
    for (const qx::Kernels* level : qxtest::availableKernels()) {
        const qx::Converted got = qxtest::widen(*level, text.data(), text.size(), out.data(), out.size());
        EXPECT_EQ(got.read, 20u) << level->name;
        EXPECT_EQ(got.written, 20u) << level->name;
    }
}

}  // namespace
