// The UTF holders against ICU's own conversions. UTF-8 input (arbitrary bytes,
// optionally repeated past the 4096-element inline capacity) goes through
// CQxUTF8ToUTF16 and CQxUTF8ToChar32 and back through CQxUTF16ToUTF8 and
// CQxChar32ToUTF8, each result compared with ICU's UnicodeString conversion of
// the same input; arbitrary UTF-16 units (unpaired surrogates included) and
// arbitrary 32-bit values with every count form go through the two UTF-8
// producing holders. Each holder is reused, so a result left from the previous
// set would show, and every result must be followed by its zero element.
#include "support/FuzzCheck.h"

#include <qxi18n/conversion.h>

#include <unicode/unistr.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

template <class Holder, class T>
void checkHolder(const char* what, const Holder& holder, const T* returned, const T* expected, size_t length,
                 const std::string& context)
{
    qxfuzz::expectTrue(what, returned != nullptr && returned == holder.c_str(), context + " (returned pointer)");
    qxfuzz::expectEqual(what, holder.size(), static_cast<int>(length), context + " (size)");
    qxfuzz::expectBytes(what, std::string(reinterpret_cast<const char*>(holder.c_str()), length * sizeof(T)),
                        std::string(reinterpret_cast<const char*>(expected), length * sizeof(T)), context);
    qxfuzz::expectTrue(what, holder.c_str()[length] == 0, context + " (terminator)");
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CQxUTF8ToUTF16 utf16;
    static CQxUTF8ToChar32 utf32;
    static CQxUTF16ToUTF8 back;
    static CQxChar32ToUTF8 fromPoints;
    FuzzedDataProvider input(data, size);
    const size_t repeat = input.ConsumeIntegralInRange<int>(0, 3) == 0 ? input.ConsumeIntegralInRange<size_t>(1, 80)
                                                                       : 1;
    const int mode = input.ConsumeIntegralInRange<int>(0, 2);

    if (mode == 0) {
        const std::string raw = input.ConsumeRemainingBytesAsString();
        std::string text;
        for (size_t i = 0; i < repeat; ++i) {
            text += raw.c_str();
        }
        const std::string context = "UTF-8 " + qxfuzz::hex(raw.c_str()) + " x" + std::to_string(repeat);
        const icu::UnicodeString reference = icu::UnicodeString::fromUTF8(text);
        const std::string expectedUtf8 = toUtf8(reference);
        checkHolder("CQxUTF8ToUTF16", utf16, utf16.set(text.c_str(), 1),
                    reinterpret_cast<const unsigned short*>(reference.getBuffer()),
                    static_cast<size_t>(reference.length()), context);
        std::vector<int> points(static_cast<size_t>(reference.countChar32()) + 1);
        UErrorCode status = U_ZERO_ERROR;
        reference.toUTF32(reinterpret_cast<UChar32*>(points.data()), static_cast<int32_t>(points.size()), status);
        checkHolder("CQxUTF8ToChar32", utf32, utf32.set(text.c_str()), points.data(), points.size() - 1, context);
        checkHolder("CQxUTF16ToUTF8", back, back.set(utf16.c_str(), -1), expectedUtf8.c_str(), expectedUtf8.size(),
                    context);
        checkHolder("CQxChar32ToUTF8", fromPoints,
                    fromPoints.set(utf32.c_str(), static_cast<unsigned long>(utf32.size())), expectedUtf8.c_str(),
                    expectedUtf8.size(), context);
        // Count 0 reads up to the first zero code point.
        checkHolder("CQxChar32ToUTF8, count 0", fromPoints, fromPoints.set(utf32.c_str(), 0), expectedUtf8.c_str(),
                    expectedUtf8.size(), context);
    } else if (mode == 1) {
        std::vector<unsigned short> units;
        while (input.remaining_bytes() >= 2) {
            const unsigned short unit = input.ConsumeIntegral<unsigned short>();
            if (unit != 0) {
                units.push_back(unit);
            }
        }
        std::vector<unsigned short> text;
        for (size_t i = 0; i < repeat; ++i) {
            text.insert(text.end(), units.begin(), units.end());
        }
        text.push_back(0);
        const std::string context = "UTF-16 " + qxfuzz::hex(units.data(), units.size() * 2) + " x" +
                                    std::to_string(repeat);
        const std::string expected = toUtf8(icu::UnicodeString(reinterpret_cast<const UChar*>(text.data())));
        checkHolder("CQxUTF16ToUTF8", back, back.set(text.data(), 7), expected.c_str(), expected.size(), context);
    } else {
        std::vector<int> values;
        while (input.remaining_bytes() >= 5) {
            const uint32_t raw = input.ConsumeIntegral<uint32_t>();
            // Mostly code points, sometimes any value (zero included).
            values.push_back(input.ConsumeBool() ? static_cast<int>(raw) : static_cast<int>(raw % 0x110000));
        }
        std::vector<int> text;
        for (size_t i = 0; i < repeat; ++i) {
            text.insert(text.end(), values.begin(), values.end());
        }
        const std::string context = "UTF-32 " + qxfuzz::hex(values.data(), values.size() * 4) + " x" +
                                    std::to_string(repeat);
        // The whole array by its count, where ICU reads zero as a character.
        // A zero follows the values, so that an empty array (count 0, which
        // means up to the first zero) reads as empty too.
        const size_t count = text.size();
        text.push_back(0);
        std::string expected = toUtf8(icu::UnicodeString::fromUTF32(text.data(), static_cast<int32_t>(count)));
        checkHolder("CQxChar32ToUTF8", fromPoints, fromPoints.set(text.data(), static_cast<unsigned long>(count)),
                    expected.c_str(), expected.size(), context);
        // Count 0: up to the first zero value.
        expected = toUtf8(icu::UnicodeString::fromUTF32(text.data(), -1));
        checkHolder("CQxChar32ToUTF8, count 0", fromPoints, fromPoints.set(text.data(), 0), expected.c_str(),
                    expected.size(), context);
    }
    qxfuzz::expectTrue("null input", utf16.set(nullptr, 0) == nullptr && utf16.size() == 0 &&
                                         utf32.set(nullptr) == nullptr && back.set(nullptr, 0) == nullptr &&
                                         fromPoints.set(nullptr, 1) == nullptr && fromPoints.size() == 0);
    return 0;
}
