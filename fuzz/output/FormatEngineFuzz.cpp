// The format engine's two entry points and its two instances, on formats and
// arguments from the input, against support/FormatReference.h (bytes as the
// measure, as the entry points use it). The bounded result is checked at many
// sizes, each buffer followed by guard bytes and filled with a canary, so that
// a byte written past the terminator or past the buffer shows; the growable
// result, the bounded one and the measured length must agree byte for byte.
// A second part renders one directive that glibc's snprintf also knows, where
// the two sets of rules coincide, and compares with glibc.
#include "support/FormatReference.h"
#include "support/FuzzCheck.h"

#include <qxi18n/output.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kGuard = 16;
constexpr unsigned char kCanary = 0xA5;

void checkBounded(const std::string& expected, size_t size, const char* format, int count, const char* const* args,
                  const std::string& context)
{
    std::vector<unsigned char> buffer(size + kGuard, kCanary);
    char* start = reinterpret_cast<char*>(buffer.data());
    const int result = safe_snprintf_impl(start, size, format, count, args);
    const std::string where = context + " size " + std::to_string(size);
    qxfuzz::expectEqual("bounded result", result, static_cast<int>(expected.size()), where);
    const size_t kept = size == 0 ? 0 : std::min(expected.size(), size - 1);
    if (size != 0) {
        qxfuzz::expectBytes("bounded text", std::string(start, kept), expected.substr(0, kept), where);
        qxfuzz::expectEqual("bounded terminator", static_cast<int>(buffer[kept]), 0, where);
    }
    for (size_t i = size == 0 ? 0 : kept + 1; i < buffer.size(); ++i) {
        qxfuzz::expectEqual(i < size ? "byte after the terminator" : "guard byte after the buffer",
                            static_cast<int>(buffer[i]), static_cast<int>(kCanary), where + " at " + std::to_string(i));
    }

    // The bounded instance itself: cursor and remaining count.
    std::vector<unsigned char> raw(size + kGuard, kCanary);
    FixedSizeBuffer sink = {reinterpret_cast<char*>(raw.data()), size, nullptr, 12345};
    safesnprintf<FixedSizeBuffer>(nullptr, sink, format, count, args);
    qxfuzz::expectEqual("remaining", sink.remaining,
                        static_cast<int>(static_cast<uint32_t>(size) - static_cast<uint32_t>(expected.size())), where);
    qxfuzz::expectTrue("cursor", sink.cursor == sink.start + kept, where);
    qxfuzz::expectBytes("bounded instance", std::string(sink.start, kept), expected.substr(0, kept), where);
    for (size_t i = kept; i < raw.size(); ++i) {
        qxfuzz::expectEqual("bounded instance writes no terminator", static_cast<int>(raw[i]),
                            static_cast<int>(kCanary), where);
    }
}

void checkRun(const std::string& format, qxfuzz::Arguments& arguments, int count, FuzzedDataProvider& input)
{
    arguments.finish();
    const char* const* args = arguments.pointers.data();
    const std::string expected = qxfuzz::referenceFormat(nullptr, format.c_str(), count, args);
    std::string context = "format " + qxfuzz::hex(format) + " count " + std::to_string(count);
    for (size_t i = 0; i < arguments.texts.size(); ++i) {
        context += arguments.isNull[i] ? " arg null" : " arg " + qxfuzz::hex(arguments.texts[i]);
    }

    std::string growable = "left over";
    safesnprintf<std::string>(nullptr, growable, format.c_str(), count, args);
    qxfuzz::expectBytes("growable instance", growable, expected, context);
    qxfuzz::expectEqual("measured length", safe_snprintf_impl(nullptr, 0, format.c_str(), count, args),
                        static_cast<int>(expected.size()), context);
    qxfuzz::expectEqual("measured length, null buffer with a size",
                        safe_snprintf_impl(nullptr, 64, format.c_str(), count, args), static_cast<int>(expected.size()),
                        context);
    qxfuzz::expectEqual("fprintf to no file", safe_fprintf_impl(nullptr, format.c_str(), count, args),
                        static_cast<int>(expected.size()), context);

    std::vector<size_t> sizes = {0, 1, 2, 3, expected.size(), expected.size() + 1, expected.size() + 2};
    if (expected.size() > 0) {
        sizes.push_back(expected.size() - 1);
    }
    for (int i = 0; i < 3; ++i) {
        sizes.push_back(input.ConsumeIntegralInRange<size_t>(0, expected.size() + 4));
    }
    for (size_t size : sizes) {
        checkBounded(expected, size, format.c_str(), count, args, context);
    }

    if (input.ConsumeBool()) {
        char* text = nullptr;
        size_t length = 0;
        FILE* stream = open_memstream(&text, &length);
        const int written = safe_fprintf_impl(stream, format.c_str(), count, args);
        fclose(stream);
        const std::string printed(text, length);
        free(text);
        qxfuzz::expectEqual("fprintf result", written, static_cast<int>(expected.size()), context);
        qxfuzz::expectBytes("fprintf text", printed, expected, context);
    }
}

// One directive in the part of the grammar where the engine and C agree:
// 'd', 'i', 'u', 'x', 'X', 'o' on a 64-bit value written as decimal text, and
// 's' on a well-formed text, with the flags, width and precision that mean the
// same in both.
void checkAgainstLibc(FuzzedDataProvider& input)
{
    static const char kLetters[] = "diuxXos";
    const char letter = kLetters[input.ConsumeIntegralInRange<int>(0, 6)];
    const bool text = letter == 's';
    const bool isSigned = letter == 'd' || letter == 'i';
    static const char* const kModifiers[] = {"", "l", "ll", "h", "hh", "L"};
    const char* modifier = kModifiers[input.ConsumeIntegralInRange<int>(0, 5)];
    std::string flags;
    if (input.ConsumeBool()) flags += '-';
    if (input.ConsumeBool() && !text) flags += '0';
    if (input.ConsumeBool() && !text) flags += '+';
    if (input.ConsumeBool() && !text) flags += ' ';
    if (input.ConsumeBool() && !text && !isSigned && letter != 'u' && letter != 'o') flags += '#';
    // A width starts with 1 to 9: a leading 0 is the flag.
    const int width = input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(1, 40) : -1;
    const int precision = input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(0, 40) : -1;
    const long long value = input.ConsumeIntegral<long long>();
    std::string argument = text ? input.ConsumeRandomLengthString(40) : std::to_string(value);
    argument = std::string(argument.c_str());

    // Where the two rules differ, the directive is not compared.
    if (text && !qxref::isOldUtf8(argument)) {
        return;
    }
    if (!text) {
        if (flags.find('0') != std::string::npos && precision >= 0) {
            return;  // C ignores '0' when a precision is given
        }
        if (precision == 0 && value == 0) {
            return;  // C prints no digit
        }
        if (flags.find('#') != std::string::npos && value == 0) {
            return;  // C writes no prefix for 0
        }
        const bool read = width >= 0 || precision >= 0 || !(letter == 'd' || letter == 'i' || letter == 'u');
        if (!read && isSigned && flags.find_first_of("+ ") != std::string::npos) {
            return;  // the engine copies the text when it needs no number
        }
    }
    std::string directive = "%" + flags;
    if (width >= 0) directive += std::to_string(width);
    if (precision >= 0) directive += "." + std::to_string(precision);
    const std::string format = "<" + directive + modifier + letter + ">";
    const std::string cFormat = "<" + directive + (text ? "" : "ll") + letter + ">";

    char expected[256];
    if (text) {
        snprintf(expected, sizeof expected, cFormat.c_str(), argument.c_str());
    } else if (isSigned) {
        snprintf(expected, sizeof expected, cFormat.c_str(), value);
    } else {
        snprintf(expected, sizeof expected, cFormat.c_str(), static_cast<unsigned long long>(value));
    }
    const char* args[] = {argument.c_str()};
    char actual[256];
    const int length = safe_snprintf_impl(actual, sizeof actual, format.c_str(), 1, args);
    const std::string context = "format " + format + " argument " + qxfuzz::hex(argument);
    qxfuzz::expectBytes("against snprintf", std::string(actual), std::string(expected), context);
    qxfuzz::expectEqual("length against snprintf", length, static_cast<int>(strlen(expected)), context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeIntegralInRange<int>(0, 3) == 0) {
        checkAgainstLibc(input);
        return 0;
    }
    const std::string raw = input.ConsumeRandomLengthString(128);
    const std::string format(raw.c_str());
    if (qxfuzz::hasLongNumber(format, 3)) {
        return -1;
    }
    qxfuzz::Arguments arguments;
    const size_t argumentCount = input.ConsumeIntegralInRange<size_t>(0, 6);
    for (size_t i = 0; i < argumentCount; ++i) {
        const bool isNull = input.ConsumeIntegralInRange<int>(0, 7) == 0;
        const std::string text = input.ConsumeRandomLengthString(48);
        arguments.texts.push_back(std::string(text.c_str()));
        arguments.isNull.push_back(isNull);
    }
    const int count = input.ConsumeIntegralInRange<int>(0, static_cast<int>(argumentCount));
    checkRun(format, arguments, count, input);
    return 0;
}
