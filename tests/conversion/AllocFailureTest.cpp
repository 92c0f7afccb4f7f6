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
// Allocations of more bytes than this fail too.
unsigned long gLargestAllocation = ~0UL;
}  // namespace

void* allocDynamicBuffer(unsigned long count, unsigned long size)
{
    if (gFailAllocation || count * size > gLargestAllocation) {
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

    // A large input whose result fits inline converts without a heap buffer:
    // 5001 bytes of three-byte characters are 1667 units.
    std::string euros;
    for (int i = 0; i < 1667; ++i) {
        euros += "\xE2\x82\xAC";
    }
    EXPECT_NE(toUtf16.set(euros.c_str(), -1), nullptr);
    EXPECT_EQ(toUtf16.size(), 1667);
    EXPECT_EQ(toUtf16.c_str()[1666], 0x20AC);
    EXPECT_EQ(toUtf16.c_str()[1667], 0);
    EXPECT_NE(toUtf32.set(euros.c_str()), nullptr);
    EXPECT_EQ(toUtf32.size(), 1667);
    EXPECT_EQ(toUtf32.c_str()[1666], 0x20AC);
    EXPECT_EQ(toUtf32.c_str()[1667], 0);

    // Short results need no heap buffer and still convert.
    EXPECT_NE(fromUtf32.set(longUtf32.data(), 10), nullptr);
    EXPECT_EQ(fromUtf32.size(), 10);
}

// A long UTF-16 text that is not all ASCII first asks for three bytes a unit;
// without them it still converts into a buffer of exactly its length, and
// fails only when that one cannot be had either.
TEST(AllocationFailure, Utf16ToUtf8FallsBackToTheExactBuffer)
{
    std::vector<unsigned short> accents(5000, 0xE9);
    accents.push_back(0);
    const std::string expected = [] {
        std::string bytes;
        for (int i = 0; i < 5000; ++i) {
            bytes += "\xC3\xA9";
        }
        return bytes;
    }();
    struct Limit {
        explicit Limit(unsigned long bytes) { gLargestAllocation = bytes; }
        ~Limit() { gLargestAllocation = ~0UL; }
    };
    for (unsigned long limit : {15001UL, 10001UL, 10000UL}) {
        const Limit largest(limit);
        CQxUTF16ToUTF8 holder;
        const char* result = holder.set(accents.data(), -1);
        if (limit >= 10001) {
            ASSERT_NE(result, nullptr) << limit;
            EXPECT_EQ(holder.size(), 10000);
            EXPECT_EQ(std::string(holder.c_str()), expected);
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(holder.size(), 0);
            EXPECT_STREQ(holder.c_str(), "");
        }
    }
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

TEST(AllocationFailure, NamedEncodingHolders)
{
    // 2000 GB18030 characters fit the stack's UTF-16 pivot but give 6000 UTF-8 bytes.
    std::string gb18030;
    for (int i = 0; i < 2000; ++i) {
        gb18030 += "\xD6\xD0";
    }
    const std::string longText(5000, 'a');
    const std::string halfExact(2048, 'a');       // 4096 bytes in UTF-16BE
    const std::string latin1Exact(2048, '\xE9');  // 4096 bytes in UTF-8
    FailingAllocation failing;

    CQxToUTF8 to("GB18030");
    EXPECT_EQ(to.set(gb18030.c_str()), nullptr);
    EXPECT_EQ(to.size(), 0);
    EXPECT_STREQ(to.c_str(), "");
    CQxToUTF8 toLatin1("latin1");
    EXPECT_EQ(toLatin1.set(longText.c_str()), nullptr);  // the UTF-16 pivot is on the heap
    EXPECT_EQ(toLatin1.size(), 0);
    EXPECT_STREQ(toLatin1.c_str(), "");
    // A 4096-byte UTF-8 result stays inline and needs no heap.
    EXPECT_NE(toLatin1.set(latin1Exact.c_str()), nullptr);
    EXPECT_EQ(toLatin1.size(), 4096);

    CQxFromUTF8 from("UTF-16BE");
    EXPECT_EQ(from.set(halfExact.c_str()), nullptr);
    EXPECT_EQ(from.size(), 0);
    EXPECT_STREQ(from.c_str(), "");
    CQxFromUTF8 fromLatin1("latin1");
    EXPECT_EQ(fromLatin1.set(longText.c_str()), nullptr);
    EXPECT_EQ(fromLatin1.size(), 0);
    EXPECT_STREQ(fromLatin1.c_str(), "");
    EXPECT_STREQ(fromLatin1.set("\xC3\xA9"), "\xE9");

    CQxUTF8ToNative native(longText.c_str());
    EXPECT_EQ(native.size(), 0);
    EXPECT_STREQ(native.c_str(), "");
    CQxNativeToUTF8 fromNative(longText.c_str());
    EXPECT_EQ(fromNative.size(), 0);
    EXPECT_STREQ(fromNative.c_str(), "");
}

TEST(AllocationFailure, CaseHolders)
{
    // A 4096-byte result needs the heap for its terminator.
    for (size_t length : {4096, 5000}) {
        const std::string text(length, 'a');
        FailingAllocation failing;
        CQxUTF8ToUpper upper;
        EXPECT_EQ(upper.set(text.c_str()), nullptr);
        EXPECT_EQ(upper.size(), 0);
        EXPECT_STREQ(upper.c_str(), "");
        CQxUTF8ToLower lower;
        EXPECT_EQ(lower.set(text.c_str()), nullptr);
        EXPECT_EQ(lower.size(), 0);
        EXPECT_STREQ(lower.c_str(), "");
        EXPECT_STREQ(upper.set(text.substr(0, 3).c_str()), "AAA");
    }
}

TEST(AllocationFailure, EscapeHoldersNeverNeedTheHeap)
{
    FailingAllocation failing;
    CQxUnicodeEscape escape;
    EXPECT_STREQ(escape.set(0x1F600), "\\U0001F600");
    CQxUnicodeUnescape unescape;
    unsigned long consumed = 0;
    EXPECT_STREQ(unescape.set("\\U0001F600", consumed), "\xF0\x9F\x98\x80");
}

}  // namespace
