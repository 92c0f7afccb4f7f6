// The holders convert straight into their buffers with ICU's C functions. This
// test runs the same inputs through ICU's UnicodeString conversions (for named
// encodings its codepage constructor and extract through a converter), the
// obviously-right route, and requires identical results, lengths and choice of
// inline array or heap buffer: on the boundary lengths and on random input.
#include "support/HolderInspection.h"

#include <qxi18n/conversion.h>

#include <gtest/gtest.h>

#include <unicode/bytestream.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The reference functions fill this with the converted text and with the buffer a holder should
// have chosen for it; expectSame then compares both with the real holder.
template <class T>
struct Expected {
    std::vector<T> result;  // without the terminator
    bool onHeap = false;
};

template <class T, class Holder>
void expectSame(const Expected<T>& expected, const Holder& holder, const std::string& what)
{
    // The size has to stop the function when it differs, because the lines below read that many
    // elements from the holder and would otherwise run past its text. ASSERT leaves only this
    // function, so the caller goes on with its next check.
    ASSERT_EQ(holder.size(), static_cast<int>(expected.result.size())) << what;
    EXPECT_EQ(isInline(holder), !expected.onHeap) << what;
    // The cast bridges types of equal width, such as the holder's 16-bit unit type and char16_t.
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
    // Up to 4095 units fit together with their terminator. Exactly 4096 units fit without it and
    // give the warning; more give the overflow error. In both cases the returned length is the
    // full one, so length + 1 is enough for the second pass.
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
    // The limit counts code points here, not UTF-16 units. 4095 characters beyond the BMP stay
    // inline in this form, although their 8190 units need the heap in UTF-16.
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
    // The sink counts all bytes offered to it, including those that did not fit, so after an
    // overflow this is the size the second pass needs.
    int32_t length = sink.NumberOfBytesAppended();
    // Exactly 4096 bytes do not overflow the sink, so such a result is expected inline. The sink
    // writes no terminator, which is why this limit is one higher than that of the extract-based
    // references.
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
    expectSame(referenceUtf8ToUtf16(input), CQxUTF8ToUTF16(input.c_str()),
               "UTF8ToUTF16 of " + std::to_string(input.size()) + " bytes");
    expectSame(referenceUtf8ToChar32(input), CQxUTF8ToChar32(input.c_str()),
               "UTF8ToChar32 of " + std::to_string(input.size()) + " bytes");
}

void checkUtf16Input(const std::vector<unsigned short>& units)  // zero-terminated
{
    const icu::UnicodeString text(reinterpret_cast<const char16_t*>(units.data()));
    expectSame(referenceToUtf8(text), CQxUTF16ToUTF8(units.data()),
               "UTF16ToUTF8 of " + std::to_string(units.size()) + " units");
}

void checkUtf32Input(const std::vector<int>& points, unsigned long count)
{
    const int32_t n = static_cast<int32_t>(count);
    // The holder takes a count of 0 as "up to the first zero", while ICU would take it as an empty
    // text, so 0 is translated to ICU's -1. Larger counts are narrowed to 32 bits and may turn
    // negative.
    const icu::UnicodeString text = icu::UnicodeString::fromUTF32(points.data(), n == 0 ? -1 : n);
    CQxChar32ToUTF8 holder;
    const char* result = holder.set(points.data(), count);
    const std::string what = "Char32ToUTF8 of " + std::to_string(count) + " points";
    EXPECT_EQ(result == nullptr, text.isBogus()) << what;  // a bogus intermediate string gives null
    // A bogus string has length 0, so for a refused count the reference is an empty inline result
    // and the holder must be left empty as well.
    expectSame(referenceToUtf8(text), holder, what);
}

std::string utf8Boundary(size_t bytes, const std::string& unit)
{
    // Only whole units are added and the rest is filled with the letter a, so no unit is cut. For
    // 4096 bytes of a three-byte unit that makes 1365 units and one a.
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
        // The large sizes bring the longer sequences to the limit. 8192 bytes of C3 A9 are 4096
        // UTF-16 units, and 12289 bytes of E2 82 AC are 4096 units plus one padding letter.
        for (size_t bytes : {0, 1, 4094, 4095, 4096, 4097, 4098, 8191, 8192, 12289}) {
            checkUtf8Input(utf8Boundary(bytes, unit));
        }
    }
    for (char16_t unit : {u'a', u'\u00E9', u'\u20AC', u'\xD800', u'\xDC00'}) {
        // The counts surround 4096 bytes for each width: 1365 three-byte characters give 4095
        // bytes and 1366 give 4098, while 2048 two-byte characters give exactly 4096. An unpaired
        // surrogate becomes U+FFFD and so takes three bytes as well.
        for (size_t count : {0, 1, 1365, 1366, 1367, 2048, 2049, 4095, 4096, 4097}) {
            std::vector<unsigned short> units(count, unit);
            units.push_back(0);
            checkUtf16Input(units);
        }
    }
    for (int point : {0x61, 0xE9, 0x20AC, 0x1F600, 0xD800, 0x110000, -1}) {
        for (size_t count : {1, 1024, 1365, 1366, 2048, 4095, 4096, 4097}) {
            std::vector<int> points(count, point);
            // The zero is not part of the counted text; it ends the second call, which passes 0 as
            // the count. No point in the list is zero, so both calls convert the same text.
            points.push_back(0);
            checkUtf32Input(points, count);
            checkUtf32Input(points, 0);
        }
    }
    // Counts that are negative as a 32-bit int: -1 reads up to the first zero,
    // any other value is refused.
    const std::vector<int> points = {0x41, 0x20AC, 0};
    // Narrowed to 32 bits, the first two values are -1, 0xFFFFFFFE and the last are -2, and
    // 0x80000000 is the smallest int.
    for (unsigned long count : {~0UL, 0xFFFFFFFFUL, 0xFFFFFFFEUL, 0x80000000UL, ~0UL - 1}) {
        checkUtf32Input(points, count);
    }
}

TEST(ReferenceRoute, RandomInput)
{
    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so a
    // failing round comes back on every run.
    std::mt19937 random(20261222);
    // Bytes biased towards UTF-8 structure: ASCII, trail bytes, every kind of lead.
    const unsigned char bytePool[] = {'a',  'Z',  0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                      0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xF8, 0xFE, 0xFF};
    for (int round = 0; round < 3000; ++round) {
        // One round in ten has 4090 to 4101 bytes, close to the inline limit; the others have 0 to
        // 23, where many different combinations of ill-formed bytes come up.
        const size_t length = round % 10 == 0 ? 4090 + random() % 12 : random() % 24;
        std::string text;
        for (size_t i = 0; i < length; ++i) {
            text += static_cast<char>(bytePool[random() % sizeof bytePool]);
        }
        checkUtf8Input(text);
    }
    const unsigned short unitPool[] = {'a',    0x7F,   0x80,   0x7FF,  0x800,  0xD7FF, 0xD800,
                                       0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
    for (int round = 0; round < 2000; ++round) {
        // The long rounds have 1360 to 4159 units. At one to three bytes a unit, or four for a
        // surrogate pair, their results can end on either side of 4096 bytes.
        const size_t length = round % 10 == 0 ? 1360 + random() % 2800 : random() % 24;
        std::vector<unsigned short> units;
        for (size_t i = 0; i < length; ++i) {
            units.push_back(unitPool[random() % (sizeof unitPool / sizeof unitPool[0])]);
        }
        units.push_back(0);
        checkUtf16Input(units);
    }
    const int pointPool[] = {0,      'a',    0x7F,    0x80,     0x7FF,    0x800, 0xD800,
                             0xDFFF, 0xFFFF, 0x10000, 0x10FFFF, 0x110000, -1,    INT32_MIN};
    for (int round = 0; round < 2000; ++round) {
        // When the length comes out as 0, both calls below mean the same thing, and the zero
        // appended after the loop keeps them from reading past the vector.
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

// A converter of the reference's own, opened for each use.
struct OwnConverter {
    explicit OwnConverter(const char* name)
    {
        // The status is not passed on, so the name must be one that ICU can open: ICU takes a null
        // converter to mean the default encoding.
        UErrorCode status = U_ZERO_ERROR;
        converter = ucnv_open(name, &status);
    }
    ~OwnConverter() { ucnv_close(converter); }
    UConverter* converter = nullptr;
};

// UnicodeString(text, -1, converter), then toUTF8 as for CQxUTF16ToUTF8.
Expected<char> referenceNamedToUtf8(const std::string& input, const char* encoding)
{
    OwnConverter own(encoding);
    UErrorCode status = U_ZERO_ERROR;
    // The length -1 makes ICU stop at the first zero byte, just as the holder does with its C
    // string.
    const icu::UnicodeString text(input.c_str(), -1, own.converter, status);
    return referenceToUtf8(text);
}

// fromUTF8, then extract through the converter into 4096 bytes; again into the
// heap on U_STRING_NOT_TERMINATED_WARNING or U_BUFFER_OVERFLOW_ERROR.
Expected<char> referenceUtf8ToNamed(const std::string& input, const char* encoding)
{
    OwnConverter own(encoding);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(input.c_str());
    Expected<char> expected;
    std::vector<char> buffer(4096);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = text.extract(buffer.data(), 4096, own.converter, status);
    // A result of exactly 4096 bytes goes to the heap here because its terminator no longer fits,
    // whereas referenceToUtf8 still expects that size inline.
    if (status == U_STRING_NOT_TERMINATED_WARNING || status == U_BUFFER_OVERFLOW_ERROR) {
        buffer.resize(length + 1);
        status = U_ZERO_ERROR;
        length = text.extract(buffer.data(), length + 1, own.converter, status);
        expected.onHeap = true;
    }
    expected.result.assign(buffer.begin(), buffer.begin() + length);
    return expected;
}

// Byte-oriented encodings (no zero bytes in their text), stateful ones among them.
const char* const kByteEncodings[] = {"latin1",      "windows-1252", "US-ASCII", "Shift_JIS", "EUC-JP", "GB18030",
                                      "ISO-2022-JP", "ibm-037",      "UTF-8",    "UTF-7",     "SCSU",   "Big5-HKSCS"};

// The two texts need not be translations of each other. Each is run through one direction only,
// and the holder is compared with ICU on the same input.
void checkNamed(const std::string& utf8, const std::string& encoded, const char* encoding)
{
    const std::string what = std::string(encoding) + ", " + std::to_string(utf8.size()) + "/" +
                             std::to_string(encoded.size()) + " bytes";
    expectSame(referenceUtf8ToNamed(utf8, encoding), CQxFromUTF8(utf8.c_str(), encoding), "FromUTF8 " + what);
    expectSame(referenceNamedToUtf8(encoded, encoding), CQxToUTF8(encoded.c_str(), encoding), "ToUTF8 " + what);
}

TEST(ReferenceRoute, NamedEncodingBoundaryLengths)
{
    for (const char* encoding : kByteEncodings) {
        for (const char* unit : {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xFF"}) {
            // 4096 bytes of C3 A9, for example, are 2048 bytes in latin1, and reading those back
            // gives 4096 bytes again, the largest result that stays inline.
            for (size_t bytes : {0, 1, 1365, 1366, 2047, 2048, 2049, 4095, 4096, 4097, 8193}) {
                const std::string utf8 = utf8Boundary(bytes, unit);
                // This result only supplies input for the way back. It need not be right for that
                // comparison, since both routes read the same bytes, cut at the first zero if
                // there is one.
                const CQxFromUTF8 encoded(utf8.c_str(), encoding);
                // Text in the encoding of about the same lengths, read back.
                checkNamed(utf8, std::string(encoded.c_str(), strnlen(encoded.c_str(), encoded.size())), encoding);
            }
        }
    }
    // Results with zero bytes come only from UTF-8 input.
    for (const char* encoding : {"UTF-16BE", "UTF-16LE", "UTF-32"}) {
        // With two bytes a letter UTF-16 reaches 4096 bytes at 2048 letters, and with four bytes a
        // letter UTF-32 gets there at about 1024, so both limits have lengths on either side.
        for (size_t bytes : {0, 1, 1023, 1024, 2047, 2048, 2049, 4095, 4096}) {
            const std::string utf8 = utf8Boundary(bytes, "a");
            expectSame(referenceUtf8ToNamed(utf8, encoding), CQxFromUTF8(utf8.c_str(), encoding), encoding);
        }
    }
}

TEST(ReferenceRoute, NamedEncodingRandomInput)
{
    std::mt19937 random(4096);
    // Well-formed characters are mixed with broken sequences and with the beginnings of escapes.
    // Neighbours can also join up: a lone C3 followed by a lone 80 makes the valid character
    // U+00C0.
    const char* const pieces[] = {"a",
                                  "Z",
                                  "\n",
                                  "\x7F",
                                  "\xC3\xA9",
                                  "\xE2\x82\xAC",
                                  "\xE6\x97\xA5",
                                  "\xEF\xBD\xB1",
                                  "\xF0\x9F\x98\x80",
                                  "\xED\xA0\x80",
                                  "\xFF",
                                  "\xC3",
                                  "\x80",
                                  "\x1B$B",
                                  "+A",
                                  "\x8E"};
    for (int round = 0; round < 400; ++round) {
        const char* encoding = kByteEncodings[random() % (sizeof kByteEncodings / sizeof kByteEncodings[0])];
        const size_t count = round % 8 == 0 ? 1000 + random() % 3000 : random() % 24;
        std::string utf8;
        std::string bytes;
        for (size_t i = 0; i < count; ++i) {
            utf8 += pieces[random() % (sizeof pieces / sizeof pieces[0])];
            // The values run from 1 to 255. A zero would end the input early, since both routes
            // read it as a C string.
            bytes += static_cast<char>(1 + random() % 255);
        }
        checkNamed(utf8, bytes, encoding);
    }
}

}  // namespace
