// CQxUnicodeUnescape on arbitrary bytes held in an exact-size buffer (so that
// AddressSanitizer sees any read past the terminator), against a parser
// written from the escape forms; convertFromHexEscape with every maximum;
// CQxUnicodeEscape against glibc's snprintf with "\u%04X" / "\U%08X"; and the
// round trip escape -> unescape for arbitrary 32-bit values. Objects are reused
// across calls, so a result left from the previous call would show.
#include "reference/Utf8Reference.h"
#include "support/FuzzCheck.h"

#include <qxi18n/conversion.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

struct Unescaped {
    std::string text;
    unsigned long consumed;
};

// The character of the escape at the start of `text`.
Unescaped referenceUnescape(const std::string& text)
{
    if (text.size() < 2 || text[0] != '\\' || (text[1] != 'u' && text[1] != 'U')) {
        return {std::string(), 0};
    }
    const size_t digits = text[1] == 'u' ? 4 : 8;
    uint32_t value = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (2 + i >= text.size() || hexValue(text[2 + i]) < 0) {
            return {std::string(), 0};
        }
        value = value * 16 + static_cast<uint32_t>(hexValue(text[2 + i]));
    }
    const int32_t c = static_cast<int32_t>(value);
    if (c <= 0) {
        return {std::string(), digits + 2};
    }
    return {qxref::encodeUtf8(qxref::isScalarValue(c) ? c : 0xFFFD), digits + 2};
}

void checkUnescape(CQxUnicodeUnescape& object, const std::string& text)
{
    // Exactly the bytes of the text and its NUL.
    std::unique_ptr<char[]> owned(new char[text.size() + 1]);
    memcpy(owned.get(), text.c_str(), text.size() + 1);
    unsigned long consumed = 12345;
    const char* result = object.set(owned.get(), consumed);
    const Unescaped expected = referenceUnescape(text);
    const std::string context = qxfuzz::hex(text);
    qxfuzz::expectTrue("unescape result is never null", result != nullptr, context);
    qxfuzz::expectBytes("unescaped text", std::string(result), expected.text, context);
    qxfuzz::expectEqual("consumed", consumed, expected.consumed, context);
    qxfuzz::expectTrue("result is the holder's text", result == object.c_str(), context);
    qxfuzz::expectEqual("size()", object.size(), static_cast<int>(expected.text.size()), context);
}

void checkHexDigits(CQxUnicodeUnescape& object, const std::string& text, unsigned long maximum)
{
    unsigned long count = 999;
    const int value = object.convertFromHexEscape(text.c_str(), maximum, count);
    uint32_t expected = 0;
    unsigned long digits = 0;
    while (digits < maximum && digits < text.size() && hexValue(text[digits]) >= 0) {
        expected = expected * 16 + static_cast<uint32_t>(hexValue(text[digits]));
        ++digits;
    }
    const std::string context = qxfuzz::hex(text) + " maximum " + std::to_string(maximum);
    qxfuzz::expectEqual("hex digit count", count, digits, context);
    qxfuzz::expectEqual("hex value", value, static_cast<int>(expected), context);
}

void checkRoundTrip(CQxUnicodeEscape& escape, CQxUnicodeUnescape& unescape, int32_t c)
{
    char expected[16];
    snprintf(expected, sizeof expected, static_cast<uint32_t>(c) > 0xFFFF ? "\\U%08X" : "\\u%04X",
             static_cast<uint32_t>(c));
    const char* text = escape.set(c);
    const std::string context = "code point " + std::to_string(c);
    qxfuzz::expectBytes("escape", std::string(text), expected, context);
    qxfuzz::expectEqual("escape size()", escape.size(), static_cast<int>(strlen(expected)), context);
    checkUnescape(unescape, text);
    if (c > 0 && qxref::isScalarValue(c)) {
        qxfuzz::expectBytes("round trip", std::string(unescape.c_str()), qxref::encodeUtf8(c), context);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    CQxUnicodeEscape escape;
    CQxUnicodeUnescape unescape;
    const size_t values = input.ConsumeIntegralInRange<size_t>(0, 4);
    for (size_t i = 0; i < values; ++i) {
        const uint32_t raw = input.ConsumeIntegral<uint32_t>();
        const int32_t c = (raw & 1) != 0 ? static_cast<int32_t>(raw) : static_cast<int32_t>((raw >> 1) % 0x110000);
        checkRoundTrip(escape, unescape, c);
    }
    const unsigned long maximum = input.ConsumeIntegralInRange<unsigned long>(0, 12);
    const std::string raw = input.ConsumeRemainingBytesAsString();
    const std::string text(raw.c_str());
    // Every suffix, as a caller walking a text escape by escape would read it.
    for (size_t at = 0; at < text.size() && at < 64; ++at) {
        checkUnescape(unescape, text.substr(at));
        checkHexDigits(unescape, text.substr(at), maximum);
    }
    checkUnescape(unescape, text);
    unsigned long consumed = 7;
    qxfuzz::expectTrue("null text",
                       unescape.set(nullptr, consumed) != nullptr && consumed == 0 && unescape.c_str()[0] == '\0');
    return 0;
}
