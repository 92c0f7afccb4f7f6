// The UTF-16 and UTF-32 to UTF-8 kernels and the holders that use them, on
// arbitrary units. The input is read as tokens: a byte below 0x40 stands for
// that many ASCII units, 0x40..0x7F for one unit taken from the next two bytes,
// any other byte for itself as a unit; the first byte sets the alignment and
// the room of the output. Oracles: each kernel's one-step reference at every
// vector level, and ICU's conversions for the holders.
#include "reference/UnicodeReference.h"
#include "unicode/KernelLevels.h"

#include <qxi18n/conversion.h>

#include <unicode/ustring.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool condition, const char* what, const qx::Kernels& level)
{
    if (!condition) {
        fprintf(stderr, "fast path differs from its reference: %s (level %s)\n", what, level.name);
        abort();
    }
}

std::vector<UChar> expand(const uint8_t* data, size_t size)
{
    std::vector<UChar> units;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            continue;
        }
        if (data[i] < 0x40) {
            units.insert(units.end(), data[i], static_cast<UChar>('a' + i % 26));
        } else if (data[i] < 0x80 && i + 2 < size) {
            const UChar unit = static_cast<UChar>(data[i + 1] << 8 | data[i + 2]);
            if (unit != 0) {
                units.push_back(unit);
            }
            i += 2;
        } else {
            units.push_back(data[i]);
        }
    }
    return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::vector<UChar> tokens = expand(data + 1, size - 1);
    const size_t offset = data[0] % 16;
    std::vector<UChar> buffer(offset + tokens.size() + 1, 0);
    std::copy(tokens.begin(), tokens.end(), buffer.begin() + static_cast<ptrdiff_t>(offset));
    const UChar* units = buffer.data() + offset;
    const size_t count = tokens.size();
    const size_t room = data[0] >= 128 ? 3 * count : (3 * count * (data[0] & 0x3F)) / 63;

    std::vector<char> expected(room + 1);
    const qxref::Taken reference = qxref::encodeUtf16(units, count, expected.data(), room);
    const size_t length = qxref::utf8LengthOfUtf16(units, count);
    const size_t asciiStart = qxref::utf16AsciiStart(units);
    for (const qx::Kernels* kernels : qxtest::availableKernels()) {
        const qx::Kernels& level = *kernels;
        check(level.utf16Length(units) == count, "terminator", level);
        const qx::Utf16Extent found = level.utf16Extent(units);
        check(found.length == count && found.ascii == asciiStart, "extent", level);
        check(level.utf8LengthOfUtf16(units, count) == length, "UTF-8 length", level);
        std::vector<char> out(room + 64, '~');
        const qx::Converted got = level.encodeUtf16(units, count, out.data() + 32, room);
        check(got.read == reference.read && got.written == reference.written, "encoding stop", level);
        check(memcmp(out.data() + 32, expected.data(), reference.written) == 0, "encoded bytes", level);
        for (size_t k = 0; k < 32; ++k) {
            check(out[k] == '~' && out[32 + room + k] == '~', "write outside the room", level);
        }
        // The mostly-ASCII encoding: a prefix of the reference's, ending where
        // the reference run on that prefix ends.
        std::vector<char> mostly(room + 64, '~');
        const qx::Converted taken = level.encodeUtf16MostlyAscii(units, count, mostly.data() + 32, room);
        std::vector<char> prefix(room + 1);
        const qxref::Taken again = qxref::encodeUtf16(units, taken.read, prefix.data(), room);
        check(taken.read <= reference.read && again.read == taken.read && again.written == taken.written,
              "mostly-ASCII stop", level);
        check(memcmp(mostly.data() + 32, prefix.data(), taken.written) == 0, "mostly-ASCII bytes", level);
        for (size_t k = 0; k < 32; ++k) {
            check(mostly[k] == '~' && mostly[32 + room + k] == '~', "mostly-ASCII write outside the room", level);
        }
    }

    // The character loop without room checks, given three bytes a unit: what
    // the reference takes with that room, at every level.
    const size_t wholeRoom = 3 * count;
    std::vector<char> whole(wholeRoom + 1);
    const qxref::Taken wholeReference = qxref::encodeUtf16(units, count, whole.data(), wholeRoom);
    for (const qx::Kernels* kernels : qxtest::availableKernels()) {
        const qx::Kernels& level = *kernels;
        std::vector<char> out(wholeRoom + 64, '~');
        const qx::Converted got = level.encodeUtf16Unchecked(units, count, out.data() + 32);
        check(got.read == wholeReference.read && got.written == wholeReference.written, "unchecked stop", level);
        check(memcmp(out.data() + 32, whole.data(), got.written) == 0, "unchecked bytes", level);
        for (size_t k = 0; k < 32; ++k) {
            check(out[k] == '~' && out[32 + wholeRoom + k] == '~', "unchecked write outside the room", level);
        }
        // The loop for short text, the same with its slack.
        if (count < qx::kHandOverLeast) {
            const size_t slackRoom = wholeRoom + qx::kShortSlack;
            std::vector<char> shortOut(slackRoom + 64, '~');
            const qx::Converted taken = level.encodeShortUtf16Unchecked(units, count, shortOut.data() + 32);
            check(taken.read == wholeReference.read && taken.written == wholeReference.written, "short stop", level);
            check(memcmp(shortOut.data() + 32, whole.data(), taken.written) == 0, "short bytes", level);
            for (size_t k = 0; k < 32; ++k) {
                check(shortOut[k] == '~' && shortOut[32 + slackRoom + k] == '~', "short write beyond the slack", level);
            }
        }
    }

    // The holder against ICU's conversion of the whole text.
    std::vector<char> utf8(length + 1);
    int32_t utf8Length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8Length, units, static_cast<int32_t>(count),
                       0xFFFD, nullptr, &status);
    check(static_cast<size_t>(utf8Length) == length, "ICU's length", qx::kernels());
    CQxUTF16ToUTF8 holder(reinterpret_cast<const unsigned short*>(units));
    check(holder.size() == utf8Length && memcmp(holder.c_str(), utf8.data(), length) == 0 &&
              holder.c_str()[length] == 0,
          "UTF-8 holder", qx::kernels());

    // The same units read as code points, any 32-bit value included.
    std::vector<UChar32> points;
    for (size_t i = 0; i + 1 < count; i += 2) {
        points.push_back(static_cast<UChar32>(static_cast<uint32_t>(units[i]) << 16 | units[i + 1]) >>
                         (units[i] & 0x1F));
    }
    const std::string pointExpected = qxref::encodeUtf32(points.data(), points.size());
    const size_t pointLength = pointExpected.size();
    for (const qx::Kernels* kernels : qxtest::availableKernels()) {
        const qx::Kernels& level = *kernels;
        check(level.utf8LengthOfUtf32(points.data(), points.size()) == pointLength, "UTF-32 length", level);
        std::vector<char> out(pointLength + 32, '~');
        check(level.encodeUtf32(points.data(), points.size(), out.data()) == pointLength, "UTF-32 bytes", level);
        check(memcmp(out.data(), pointExpected.data(), pointLength) == 0 && out[pointLength] == '~', "UTF-32 encoded",
              level);
    }
    if (!points.empty()) {
        CQxChar32ToUTF8 fromPoints(points.data(), points.size());
        check(fromPoints.size() == static_cast<int>(pointLength) &&
                  memcmp(fromPoints.c_str(), pointExpected.data(), pointLength) == 0,
              "UTF-32 holder", qx::kernels());
    }
    return 0;
}
