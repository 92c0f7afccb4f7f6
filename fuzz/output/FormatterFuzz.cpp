// CQxFormatter against support/FormatReference.h with characters as the
// measure (grapheme clusters of an en_US character break iterator over the
// text's UTF-16 copy): format with given arguments, fprint in both modes with
// the stored arguments, and printNumber and printString appended after it.
// One formatter serves many inputs, as it serves many calls in a program.
#include "support/FormatReference.h"
#include "support/FuzzCheck.h"

#include <qxi18n/output.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <string>

// Decodes a format, up to six arguments and a count from the input, then drives the formatter
// through three stages: format with the caller's pointers, fprint with the arguments added
// beforehand, and up to four fields appended to what fprint left. The reference text lives in
// expected, which is replaced for fprint and then extended field by field, so the stages cannot be
// reordered. The output is compared after every step.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Still holds the previous input's output, so the first comparison also shows whether format
    // replaces old text.
    static CQxFormatter formatter;
    static const qxfuzz::CharacterMeasure measure;
    FuzzedDataProvider input(data, size);
    const std::string raw = input.ConsumeRandomLengthString(128);
    // Cut at the first NUL, because the formatter sees the format through c_str(): "ab\0c" becomes
    // "ab", and context shows the bytes really used.
    const std::string format(raw.c_str());
    if (qxfuzz::hasLongNumber(format, 3)) {
        // -1 tells libFuzzer to keep the input out of the corpus.
        return -1;
    }
    qxfuzz::Arguments arguments;
    const size_t argumentCount = input.ConsumeIntegralInRange<size_t>(0, 6);
    // Without this, arguments of earlier inputs would remain stored, while fprint below is
    // expected to see argumentCount of them.
    formatter.clearArgs();
    for (size_t i = 0; i < argumentCount; ++i) {
        const bool isNull = input.ConsumeIntegralInRange<int>(0, 7) == 0;
        const std::string text = input.ConsumeRandomLengthString(48);
        arguments.texts.push_back(std::string(text.c_str()));
        arguments.isNull.push_back(isNull);
        formatter.addArg(isNull ? nullptr : arguments.texts.back().c_str());
    }
    // Has to follow the last push_back, which may reallocate texts and invalidate pointers into
    // it.
    arguments.finish();
    // Never above argumentCount, the number of arguments gathered; a lower count lets directives
    // ask for an argument that was not passed.
    const int count = input.ConsumeIntegralInRange<int>(0, static_cast<int>(argumentCount));
    std::string context = "format " + qxfuzz::hex(format) + " count " + std::to_string(count);
    for (size_t i = 0; i < arguments.texts.size(); ++i) {
        context += arguments.isNull[i] ? " arg null" : " arg " + qxfuzz::hex(arguments.texts[i]);
    }

    formatter.format(format.c_str(), count, arguments.pointers.data());
    std::string expected = qxfuzz::referenceFormat(&measure, format.c_str(), count, arguments.pointers.data());
    qxfuzz::expectBytes("format", formatter.output(), expected, context);
    qxfuzz::expectEqual("size()", formatter.size(), expected.size(), context);

    // The stored arguments: a null one was stored as the empty text.
    std::vector<const char*> stored;
    for (size_t i = 0; i < argumentCount; ++i) {
        stored.push_back(arguments.texts[i].c_str());
        if (arguments.isNull[i]) {
            stored.back() = "";
        }
    }
    // For the format "%s", mode 0 must give the two characters "%s" unchanged, while mode 1
    // expands it with all argumentCount stored arguments, not just the first count.
    const int mode = input.ConsumeIntegralInRange<int>(-2, 2);
    formatter.fprint(nullptr, mode, format.c_str());
    expected = mode <= 0
                   ? format
                   : qxfuzz::referenceFormat(&measure, format.c_str(), static_cast<int>(argumentCount), stored.data());
    qxfuzz::expectBytes("fprint", formatter.output(), expected, context + " mode " + std::to_string(mode));

    // Fields appended to the output.
    const size_t fields = input.ConsumeIntegralInRange<size_t>(0, 4);
    for (size_t i = 0; i < fields; ++i) {
        const int width = input.ConsumeIntegralInRange<int>(-3, 40);
        const int precision = input.ConsumeIntegralInRange<int>(-3, 40);
        const int flags = input.ConsumeIntegralInRange<int>(0, 0x7F);
        const std::string where = context + " width " + std::to_string(width) + " precision " +
                                  std::to_string(precision) + " flags " + std::to_string(flags);
        if (input.ConsumeBool()) {
            const long value = input.ConsumeIntegral<long>();
            const int base = input.ConsumeIntegralInRange<int>(0, 18);
            // Extends expected as printNumber extends the output; the results must also agree for
            // bases outside 2 to 16, such as 0, 1, 17 and 18.
            const bool ok = qxfuzz::referenceNumber(expected, value, base, width, precision, flags);
            qxfuzz::expectEqual("printNumber result", formatter.printNumber(value, base, width, precision, flags), ok,
                                where + " base " + std::to_string(base));
        } else {
            const bool isNull = input.ConsumeIntegralInRange<int>(0, 7) == 0;
            const std::string rawText = input.ConsumeRandomLengthString(48);
            const std::string text(rawText.c_str());
            const int whole = qxfuzz::referenceText(expected, &measure, isNull ? nullptr : text.c_str(), width,
                                                    precision, flags);
            qxfuzz::expectEqual("printString result",
                                formatter.printString(isNull ? nullptr : text.c_str(), width, precision, flags), whole,
                                where + " text " + qxfuzz::hex(text));
        }
        qxfuzz::expectBytes("appended fields", formatter.output(), expected, where);
    }
    // Compares addresses, not text: c_str() has to point into the string that output() returns.
    qxfuzz::expectTrue("c_str()", formatter.c_str() == formatter.output().c_str(), context);
    return 0;
}
