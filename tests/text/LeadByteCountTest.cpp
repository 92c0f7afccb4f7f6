// Every level of the lead-byte count against the byte-by-byte reference, on
// the kernel mixes at every alignment and on texts long enough to wrap the
// vector lanes' counters several times.
#include "conversion/KernelInputs.h"
#include "conversion/KernelLevels.h"
#include "text/Utf8Samples.h"

#include "text/LeadByteCount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void expectSameAsReference(const std::string& text, size_t offset)
{
    std::vector<char> buffer(offset + text.size() + 1);
    memcpy(buffer.data() + offset, text.data(), text.size());
    const char* at = buffer.data() + offset;
    const size_t expected = qx::countLeadBytesReference(at, text.size());
    for (qx::SimdLevel level : qxtest::availableLevels()) {
        ASSERT_EQ(qx::countLeadBytes(at, text.size(), level), expected)
            << qxtest::levelName(level) << " at offset " << offset << ": " << qxtest::hex(text);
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

}  // namespace
