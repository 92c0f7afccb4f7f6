// Every level of the UTF-8 validator against the U8_NEXT reference: the exact
// offset of the first ill-formed sequence, on mixes of ASCII runs and other
// bytes at every alignment, on every string of one and two bytes and on each
// ill-formed sequence placed on both sides of every vector boundary.
#include "text/Utf8Samples.h"
#include "unicode/KernelInputs.h"
#include "unicode/KernelLevels.h"

#include "reference/UnicodeReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void expectSameAsReference(const std::string& text, size_t offset)
{
    std::vector<char> buffer(offset + text.size() + 1);
    memcpy(buffer.data() + offset, text.data(), text.size());
    const char* at = buffer.data() + offset;
    const size_t expected = qxref::validUtf8Prefix(at, text.size());
    for (const qx::Kernels* level : qxtest::availableKernels()) {
        ASSERT_EQ(level->validUtf8Prefix(at, text.size()), expected)
            << level->name << " at offset " << offset << ": " << qxtest::hex(text);
    }
}

TEST(Utf8Validation, EveryLevelFindsTheFirstIllFormedSequence)
{
    size_t n = 0;
    for (const std::string& text : qxtest::kernelTexts()) {
        expectSameAsReference(text, n++ % 37);
    }
}

TEST(Utf8Validation, EveryShortStringAndEveryAdversarialSequence)
{
    for (const std::string& text : qxtest::allShortStrings()) {
        expectSameAsReference(text, 0);
    }
    for (const std::string& text : qxtest::adversarialStrings()) {
        expectSameAsReference(text, 3);
    }
}

TEST(Utf8Validation, SequencesAcrossEveryBlockBoundary)
{
    // Each piece ends at, straddles or starts after every block boundary up to
    // 300, behind ASCII runs long enough for the four-vector skip.
    for (const std::string& piece : qxtest::nonAsciiPieces()) {
        for (size_t before = 10; before <= 300; ++before) {
            for (size_t after : {0, 1, 2, 3, 40}) {
                const std::string text = std::string(before, 'a') + piece + std::string(after, 'b');
                expectSameAsReference(text, before % 5);
            }
        }
    }
}

TEST(Utf8Validation, KnownAnswers)
{
    const struct {
        std::string text;
        size_t prefix;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {std::string(64, 'a') + "\xC3\xA9", 66},
        {std::string(31, 'a') + "\xE2\x82\xAC" + std::string(40, 'b'), 74},
        {std::string(31, 'a') + "\xE2\x82", 31},  // cut off by the end
        {std::string(30, 'a') + "\xED\xA0\x80" + std::string(40, 'b'), 30},
        {std::string(33, 'a') + "\xF4\x90\x80\x80", 33},
        {std::string(40, 'a') + "\xC0\xAF", 40},
        {"\x80" + std::string(40, 'a'), 0},
    };
    for (const auto& c : cases) {
        for (const qx::Kernels* level : qxtest::availableKernels()) {
            EXPECT_EQ(level->validUtf8Prefix(c.text.data(), c.text.size()), c.prefix)
                << level->name << ": " << qxtest::hex(c.text);
        }
    }
}

}  // namespace
