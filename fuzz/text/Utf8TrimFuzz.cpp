// QxUTF8Trim with every flag combination, white space or a random set of code
// points (drawn from the text itself, white space, -1 and arbitrary values),
// against a reference written from the header's rules, on the units of
// reference/Utf8Reference.h: trailing run, leading run, then every trim unit
// between the first and the last kept unit, with nothing else moved or
// changed; white space is the White_Space property of Unicode's own PropList.txt
// (support/UnicodeProperties.h), not ICU's. The string lives in an exact-size
// buffer; the result must be that buffer, NUL-terminated.
#include "reference/Utf8Reference.h"
#include "support/FuzzCheck.h"
#include "support/UnicodeProperties.h"

#include <qxi18n/text.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const int32_t kInteresting[] = {-1,     0x20,   0x09,   0x0A,   0x0D,   0x85,     0xA0,     0x1680, 0x2000, 0x200A,
                                0x200B, 0x2028, 0x3000, 0xFEFF, 0xFFFD, 0x10FFFF, 0x110000, 0xD800, 'a',    'x'};

std::string referenceTrim(const std::string& text, unsigned flags, const std::vector<int32_t>* set)
{
    const std::vector<qxref::Utf8Unit> units = qxref::decodeUnits(text);
    auto trimmed = [&](const qxref::Utf8Unit& u) {
        if (set == nullptr) {
            return qxfuzz::UnicodeProperties::get().whiteSpace(u.codePoint);
        }
        return std::find(set->begin(), set->end(), u.codePoint) != set->end();
    };
    size_t first = 0;
    while (first < units.size() && trimmed(units[first])) {
        ++first;
    }
    if (first == units.size()) {
        // Only trim characters: the leading or trailing step empties the string,
        // the inner step alone leaves it.
        return (flags & (QX_TRIM_LEADING | QX_TRIM_TRAILING)) != 0 ? std::string() : text;
    }
    size_t last = units.size() - 1;
    while (trimmed(units[last])) {
        --last;
    }
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const qxref::Utf8Unit& u = units[i];
        if (i < first && (flags & QX_TRIM_LEADING) != 0) {
            continue;
        }
        if (i > last && (flags & QX_TRIM_TRAILING) != 0) {
            continue;
        }
        if (i > first && i < last && (flags & QX_TRIM_INNER) != 0 && trimmed(u)) {
            continue;
        }
        out.append(text, u.start, u.length);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const unsigned flags = input.ConsumeIntegral<uint8_t>();
    const int setKind = input.ConsumeIntegralInRange<int>(0, 3);  // 0: white space
    const size_t setSize = input.ConsumeIntegralInRange<size_t>(0, 8);
    std::vector<uint32_t> picks;
    for (size_t i = 0; i < setSize; ++i) {
        picks.push_back(input.ConsumeIntegral<uint32_t>());
    }
    const std::string raw = input.ConsumeRemainingBytesAsString();
    const std::string text(raw.c_str());
    const std::vector<qxref::Utf8Unit> units = qxref::decodeUnits(text);

    std::vector<int32_t> set;
    for (uint32_t pick : picks) {
        switch (pick % 3) {
        case 0:
            set.push_back(kInteresting[(pick / 3) % (sizeof kInteresting / sizeof kInteresting[0])]);
            break;
        case 1:
            set.push_back(units.empty() ? -1 : units[(pick / 3) % units.size()].codePoint);
            break;
        default:
            set.push_back(static_cast<int32_t>(pick));
            break;
        }
    }
    // Kind 3: a set pointer with count 0 contains nothing.
    const bool whiteSpace = setKind == 0;
    const std::vector<int32_t> empty;
    const std::vector<int32_t>* referenceSet = whiteSpace ? nullptr : (setKind == 3 ? &empty : &set);
    const std::string expected = referenceTrim(text, flags, referenceSet);

    std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    memcpy(buffer.get(), text.c_str(), text.size() + 1);
    const int32_t* setArgument = whiteSpace ? nullptr : set.data();
    if (!whiteSpace && set.empty()) {
        static const int32_t unused = 0x20;
        setArgument = &unused;
    }
    const size_t count = whiteSpace ? setSize : (setKind == 3 ? 0 : set.size());
    char* result = QxUTF8Trim(buffer.get(), flags, setArgument, count);
    const std::string context = "flags " + std::to_string(flags) + " kind " + std::to_string(setKind) + " text " +
                                qxfuzz::hex(text);
    qxfuzz::expectTrue("result is the string argument", result == buffer.get(), context);
    qxfuzz::expectBytes("trimmed text", std::string(buffer.get()), expected, context);

    qxfuzz::expectTrue("null string", QxUTF8Trim(nullptr, flags, setArgument, count) == nullptr);
    return 0;
}
