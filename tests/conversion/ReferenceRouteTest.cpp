// The holders convert straight into their buffers with ICU's C functions. This
// test runs the same inputs through ICU's UnicodeString conversions, the
// obviously-right route, and requires identical results, lengths and choice of
// inline array or heap buffer: on the boundary lengths and on random input.
#include <qxi18n/conversion.h>

#include <gtest/gtest.h>

#include <unicode/bytestream.h>
#include <unicode/unistr.h>

#include <random>
#include <string>
#include <vector>

namespace {

template <class T>
struct Expected {
    std::vector<T> result;  // without the terminator
    bool onHeap = false;
};

template <class Holder>
bool isInline(const Holder& holder)
{
    const char* begin = reinterpret_cast<const char*>(&holder);
    const char* result = reinterpret_cast<const char*>(holder.c_str());
    return result >= begin && result < begin + sizeof(Holder);
}

template <class T, class Holder>
void expectSame(const Expected<T>& expected, const Holder& holder, const std::string& what)
{
    ASSERT_EQ(holder.size(), static_cast<int>(expected.result.size())) << what;
    EXPECT_EQ(isInline(holder), !expected.onHeap) << what;
    const T* got = reinterpret_cast<const T*>(holder.c_str());
    EXPECT_TRUE(std::equal(expected.result.begin(), expected.result.end(), got)) << what;
    EXPECT_EQ(got[expected.result.size()], 0) << what;
}

// UnicodeString::fromUTF8, then extract into 4096 units, again into the heap on
// U_STRING_NOT_TERMINATED_WARNING or U_BUFFER_OVERFLOW_ERROR.
Expected<char16_t> referenceUtf8ToUtf16(const std::string& input)
{
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(input.c_str());
    Expected<char16_t> expected;
    std::vector<char16_t> buffer(4096);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = text.extract(buffer.data(), 4096, status);
    if (status == U_STRING_NOT_TERMINATED_WARNING || status == U_BUFFER_OVERFLOW_ERROR) {
        buffer.resize(length + 1);
        status = U_ZERO_ERROR;
        length = text.extract(buffer.data(), length + 1, status);
        expected.onHeap = true;
    }
    expected.result.assign(buffer.begin(), buffer.begin() + length);
    return expected;
}

Expected<int> referenceUtf8ToChar32(const std::string& input)
{
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(input.c_str());
    Expected<int> expected;
    std::vector<UChar32> buffer(4096);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = text.toUTF32(buffer.data(), 4096, status);
    if (status == U_STRING_NOT_TERMINATED_WARNING || status == U_BUFFER_OVERFLOW_ERROR) {
        buffer.resize(length + 1);
        status = U_ZERO_ERROR;
        length = text.toUTF32(buffer.data(), length + 1, status);
        expected.onHeap = true;
    }
    expected.result.assign(buffer.begin(), buffer.begin() + length);
    return expected;
}

// toUTF8 through a CheckedArrayByteSink of 4096 bytes, again into the heap when
// the sink overflowed.
Expected<char> referenceToUtf8(const icu::UnicodeString& text)
{
    Expected<char> expected;
    std::vector<char> buffer(4096);
    icu::CheckedArrayByteSink sink(buffer.data(), 4096);
    text.toUTF8(sink);
    int32_t length = sink.NumberOfBytesAppended();
    if (sink.Overflowed()) {
        buffer.resize(length + 1);
        icu::CheckedArrayByteSink heapSink(buffer.data(), length + 1);
        text.toUTF8(heapSink);
        length = heapSink.NumberOfBytesAppended();
        expected.onHeap = true;
    }
    expected.result.assign(buffer.begin(), buffer.begin() + length);
    return expected;
}

void checkUtf8Input(const std::string& input)
{
    expectSame(referenceUtf8ToUtf16(input), CQxUTF8ToUTF16(input.c_str()), "UTF8ToUTF16 of " + std::to_string(input.size()) + " bytes");
    expectSame(referenceUtf8ToChar32(input), CQxUTF8ToChar32(input.c_str()), "UTF8ToChar32 of " + std::to_string(input.size()) + " bytes");
}

void checkUtf16Input(const std::vector<unsigned short>& units)  // zero-terminated
{
    const icu::UnicodeString text(reinterpret_cast<const char16_t*>(units.data()));
    expectSame(referenceToUtf8(text), CQxUTF16ToUTF8(units.data()), "UTF16ToUTF8 of " + std::to_string(units.size()) + " units");
}

void checkUtf32Input(const std::vector<int>& points, unsigned long count)
{
    const int32_t n = static_cast<int32_t>(count);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF32(points.data(), n == 0 ? -1 : n);
    expectSame(referenceToUtf8(text), CQxChar32ToUTF8(points.data(), count), "Char32ToUTF8 of " + std::to_string(count) + " points");
}

std::string utf8Boundary(size_t bytes, const std::string& unit)
{
    std::string text;
    while (text.size() + unit.size() <= bytes) {
        text += unit;
    }
    text.append(bytes - text.size(), 'a');
    return text;
}

TEST(ReferenceRoute, BoundaryLengths)
{
    for (const char* unit : {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", "\xE2\x82"}) {
        for (size_t bytes : {0, 1, 4094, 4095, 4096, 4097, 4098, 8191, 8192, 12289}) {
            checkUtf8Input(utf8Boundary(bytes, unit));
        }
    }
    for (char16_t unit : {u'a', u'\u00E9', u'\u20AC', u'\xD800', u'\xDC00'}) {
        for (size_t count : {0, 1, 1365, 1366, 1367, 2048, 2049, 4095, 4096, 4097}) {
            std::vector<unsigned short> units(count, unit);
            units.push_back(0);
            checkUtf16Input(units);
        }
    }
    for (int point : {0x61, 0xE9, 0x20AC, 0x1F600, 0xD800, 0x110000, -1}) {
        for (size_t count : {1, 1024, 1365, 1366, 2048, 4095, 4096, 4097}) {
            std::vector<int> points(count, point);
            points.push_back(0);
            checkUtf32Input(points, count);
            checkUtf32Input(points, 0);
        }
    }
}

TEST(ReferenceRoute, RandomInput)
{
    std::mt19937 random(20261222);
    // Bytes biased towards UTF-8 structure: ASCII, trail bytes, every kind of lead.
    const unsigned char bytePool[] = {'a', 'Z', 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                      0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xF8, 0xFE, 0xFF};
    for (int round = 0; round < 3000; ++round) {
        const size_t length = round % 10 == 0 ? 4090 + random() % 12 : random() % 24;
        std::string text;
        for (size_t i = 0; i < length; ++i) {
            text += static_cast<char>(bytePool[random() % sizeof bytePool]);
        }
        checkUtf8Input(text);
    }
    const unsigned short unitPool[] = {'a', 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
    for (int round = 0; round < 2000; ++round) {
        const size_t length = round % 10 == 0 ? 1360 + random() % 2800 : random() % 24;
        std::vector<unsigned short> units;
        for (size_t i = 0; i < length; ++i) {
            units.push_back(unitPool[random() % (sizeof unitPool / sizeof unitPool[0])]);
        }
        units.push_back(0);
        checkUtf16Input(units);
    }
    const int pointPool[] = {0, 'a', 0x7F, 0x80, 0x7FF, 0x800, 0xD800, 0xDFFF, 0xFFFF, 0x10000, 0x10FFFF, 0x110000, -1, INT32_MIN};
    for (int round = 0; round < 2000; ++round) {
        const size_t length = round % 10 == 0 ? 1020 + random() % 3100 : random() % 24;
        std::vector<int> points;
        for (size_t i = 0; i < length; ++i) {
            points.push_back(pointPool[random() % (sizeof pointPool / sizeof pointPool[0])]);
        }
        points.push_back(0);
        checkUtf32Input(points, length);  // embedded zeros are converted
        checkUtf32Input(points, 0);       // up to the first zero
    }
}

}  // namespace
