// A heap buffer that cannot be allocated leaves every holder empty and
// terminated, with length 0, and its set returns null. The test program
// interposes the library's allocDynamicBuffer to make allocation fail on demand.
#include <qxi18n/conversion.h>
#include <qxi18n/os.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
bool gFailAllocation = false;
}

void* allocDynamicBuffer(unsigned long count, unsigned long size)
{
    if (gFailAllocation) {
        return nullptr;
    }
    return malloc(count * size);
}

namespace {

struct FailingAllocation {
    FailingAllocation() { gFailAllocation = true; }
    ~FailingAllocation() { gFailAllocation = false; }
};

TEST(AllocationFailure, EveryHolderIsEmptyAndSetReturnsNull)
{
    const std::string longText(5000, 'a');
    std::vector<unsigned short> longUtf16(5000, 'a');
    longUtf16.push_back(0);
    const std::vector<int> longUtf32(5000, 'a');
    // Exactly 4096 elements: the heap case of the UTF-16 and UTF-32 results.
    const std::string exactText(4096, 'b');

    FailingAllocation failing;
    CQxUTF8ToUTF16 toUtf16;
    EXPECT_EQ(toUtf16.set(longText.c_str(), -1), nullptr);
    EXPECT_EQ(toUtf16.size(), 0);
    EXPECT_EQ(toUtf16.c_str()[0], 0);
    EXPECT_EQ(toUtf16.set(exactText.c_str(), -1), nullptr);
    EXPECT_EQ(toUtf16.size(), 0);
    EXPECT_EQ(toUtf16.c_str()[0], 0);

    CQxUTF8ToChar32 toUtf32;
    EXPECT_EQ(toUtf32.set(exactText.c_str()), nullptr);
    EXPECT_EQ(toUtf32.size(), 0);
    EXPECT_EQ(toUtf32.c_str()[0], 0);

    CQxUTF16ToUTF8 fromUtf16;
    EXPECT_EQ(fromUtf16.set(longUtf16.data(), -1), nullptr);
    EXPECT_EQ(fromUtf16.size(), 0);
    EXPECT_STREQ(fromUtf16.c_str(), "");

    CQxChar32ToUTF8 fromUtf32;
    EXPECT_EQ(fromUtf32.set(longUtf32.data(), longUtf32.size()), nullptr);
    EXPECT_EQ(fromUtf32.size(), 0);
    EXPECT_STREQ(fromUtf32.c_str(), "");

    // Short results need no heap buffer and still convert.
    EXPECT_NE(fromUtf32.set(longUtf32.data(), 10), nullptr);
    EXPECT_EQ(fromUtf32.size(), 10);
}

TEST(AllocationFailure, EnvironmentValueOverInlineCapacity)
{
    const std::string value(5000, 'v');
    setenv("QX_TEST_LONG_VALUE", value.c_str(), 1);
    FailingAllocation failing;
    CQxGetEnv holder;
    EXPECT_EQ(holder.set("QX_TEST_LONG_VALUE"), nullptr);
    EXPECT_EQ(holder.c_str(), nullptr);
    EXPECT_EQ(holder.size(), 0);
}

TEST(AllocationFailure, CopyOfHeapResultIsEmpty)
{
    std::vector<unsigned short> longUtf16(5000, 'c');
    longUtf16.push_back(0);
    CQxUTF16ToUTF8 original(longUtf16.data());
    ASSERT_EQ(original.size(), 5000);
    FailingAllocation failing;
    CQxUTF16ToUTF8 copy(original);
    EXPECT_EQ(copy.size(), 0);
    EXPECT_STREQ(copy.c_str(), "");
}

}  // namespace
