// The zero-unit search at every alignment and length around the block width,
// with non-zero units behind the terminator that must not count.
#include "KernelLevels.h"

#include "conversion/Utf16Length.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Utf16Length, EveryLevelAtEveryAlignmentAndLength)
{
    for (size_t offset = 0; offset < 24; ++offset) {
        for (size_t length = 0; length < 80; ++length) {
            std::vector<UChar> buffer(offset + length + 20, 0x41);
            buffer[offset + length] = 0;
            const UChar* text = buffer.data() + offset;
            ASSERT_EQ(qx::utf16LengthReference(text), length);
            for (qx::SimdLevel level : qxtest::availableLevels()) {
                ASSERT_EQ(qx::utf16Length(text, level), length)
                    << qxtest::levelName(level) << " offset " << offset << " length " << length;
            }
        }
    }
}

TEST(Utf16Length, UnitsWithEitherByteZeroAreNotTheTerminator)
{
    std::vector<UChar> text = {0x0100, 0x0001, 0xFF00, 0x00FF, 0x8000, 0x0080, 0x0100, 0x0100, 0x0100, 0};
    for (qx::SimdLevel level : qxtest::availableLevels()) {
        EXPECT_EQ(qx::utf16Length(text.data(), level), 9u) << qxtest::levelName(level);
    }
}

}  // namespace
