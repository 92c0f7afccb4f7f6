// The zero-unit search at every alignment and length around the block width,
// with non-zero units behind the terminator that must not count.
#include "unicode/KernelLevels.h"

#include "reference/UnicodeReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(Utf16Length, EveryLevelAtEveryAlignmentAndLength)
{
    for (size_t offset = 0; offset < 24; ++offset) {
        for (size_t length = 0; length < 80; ++length) {
            std::vector<UChar> buffer(offset + length + 20, 0x41);
            buffer[offset + length] = 0;
            const UChar* text = buffer.data() + offset;
            ASSERT_EQ(qxref::utf16Length(text), length);
            for (const qx::Kernels* level : qxtest::availableKernels()) {
                ASSERT_EQ(level->utf16Length(text), length)
                    << level->name << " offset " << offset << " length " << length;
            }
        }
    }
}

TEST(Utf16Length, UnitsWithEitherByteZeroAreNotTheTerminator)
{
    std::vector<UChar> text = {0x0100, 0x0001, 0xFF00, 0x00FF, 0x8000, 0x0080, 0x0100, 0x0100, 0x0100, 0};
    for (const qx::Kernels* level : qxtest::availableKernels()) {
        EXPECT_EQ(level->utf16Length(text.data()), 9u) << level->name;
    }
}

// The extent at every alignment and length around the block widths, the ASCII
// start ended by the terminator or by each kind of unit from U+0080 on, with
// units that are not ASCII before the start and behind the end that must not
// count.
TEST(Utf16Extent, EveryLevelAtEveryAlignmentLengthAndStop)
{
    const UChar stops[] = {0, 0x80, 0x100, 0xFF7F, 0xD800};
    for (size_t offset = 0; offset < 40; ++offset) {
        for (size_t length = 0; length < 80; ++length) {
            for (UChar stop : stops) {
                for (size_t tail : {size_t{0}, size_t{1}, size_t{17}, size_t{40}}) {
                    std::vector<UChar> buffer(offset + length + tail + 2, 0x3000);
                    std::fill(buffer.begin() + static_cast<long>(offset),
                              buffer.begin() + static_cast<long>(offset + length), 0x7F);
                    buffer[offset + length] = stop;
                    buffer.back() = 0;
                    const UChar* text = buffer.data() + offset;
                    const qx::Utf16Extent expected = {qxref::utf16Length(text), qxref::utf16AsciiStart(text)};
                    ASSERT_EQ(expected.ascii, length);
                    ASSERT_EQ(expected.length, stop == 0 ? length : length + 1 + tail);
                    for (const qx::Kernels* level : qxtest::availableKernels()) {
                        const qx::Utf16Extent got = level->utf16Extent(text);
                        ASSERT_TRUE(got.length == expected.length && got.ascii == expected.ascii)
                            << level->name << " offset " << offset << " length " << length << " stop " << stop
                            << " tail " << tail;
                    }
                }
            }
        }
    }
}

}  // namespace
