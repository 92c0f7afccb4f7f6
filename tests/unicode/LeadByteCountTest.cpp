// Every level of the lead-byte count against the byte-by-byte reference, on
// the kernel mixes at every alignment and on texts long enough to wrap the
// vector lanes' counters several times.
#include "text/Utf8Samples.h"
#include "unicode/KernelInputs.h"
#include "unicode/KernelLevels.h"

#include "reference/UnicodeReference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void expectSameAsReference(const std::string& text, size_t offset)
{
    std::vector<char> buffer(offset + text.size() + 1);
    memcpy(buffer.data() + offset, text.data(), text.size());
    const char* at = buffer.data() + offset;
    const size_t expected = qxref::countLeadBytes(at, text.size());
    for (const qx::Kernels* level : qxtest::availableKernels()) {
        ASSERT_EQ(level->countLeadBytes(at, text.size()), expected)
            << level->name << " at offset " << offset << ": " << qxtest::hex(text);
    }
}

TEST(LeadByteCount, EveryLevelMatchesTheReference)
{
    size_t n = 0;
    for (const std::string& text : qxtest::kernelTexts()) {
        expectSameAsReference(text, n++ % 33);
    }
}

TEST(LeadByteCount, CountersDoNotWrap)
{
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "\xE6\x97\xA5\xC3\xA9zz\xF0\x9F\x98\x80\x80";
    }
    expectSameAsReference(text, 0);
    expectSameAsReference(std::string(100000, 'a'), 1);
    expectSameAsReference(std::string(100000, '\x80'), 2);
}

// The ASCII run of a terminated text at every alignment and length around the
// vector widths, ended by its terminator or by each kind of byte that is not
// ASCII, with non-ASCII bytes before the start and behind the end that must not
// count.
TEST(AsciiRun, EveryLevelAtEveryAlignmentLengthAndStop)
{
    const char stops[] = {'\0', '\x80', '\xC3', '\xFF'};
    for (size_t offset = 0; offset < 70; ++offset) {
        for (size_t length = 0; length < 140; ++length) {
            for (char stop : stops) {
                std::vector<char> buffer(offset + length + 70, '\xC3');
                memset(buffer.data() + offset, 'a', length);
                buffer[offset + length] = stop;
                buffer.back() = '\0';
                const char* text = buffer.data() + offset;
                const qxref::AsciiRun expected = qxref::asciiRunOfString(text);
                ASSERT_EQ(expected.length, length);
                ASSERT_EQ(expected.terminated, stop == '\0');
                for (const qx::Kernels* level : qxtest::availableKernels()) {
                    const qx::AsciiRun got = level->asciiRunOfString(text);
                    ASSERT_TRUE(got.length == length && got.terminated == expected.terminated)
                        << level->name << " offset " << offset << " length " << length << " stop "
                        << static_cast<int>(static_cast<unsigned char>(stop));
                }
            }
        }
    }
}

}  // namespace
