// The UTF-8 vector kernels and the routes that use them, on arbitrary bytes.
// The input is read as tokens so that long ASCII runs are easy to reach: a
// byte below 0x40 stands for that many ASCII letters, any other byte for
// itself; the first byte sets the alignment of the text and the room of the
// output. Oracles: each kernel's one-step reference at every vector level, and
// ICU's own conversions and count for the holders.
#include "reference/UnicodeReference.h"
#include "unicode/KernelLevels.h"

#include <qxi18n/conversion.h>
#include <qxi18n/text.h>

#include <unicode/unistr.h>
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

std::string expand(const uint8_t* data, size_t size)
{
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            continue;
        }
        if (data[i] < 0x40) {
            text.append(data[i], static_cast<char>('a' + i % 26));
        } else {
            text.push_back(static_cast<char>(data[i]));
        }
    }
    return text;
}

template <class Unit>
void checkWidening(const char* text, size_t length, size_t capacity, const qx::Kernels& level)
{
    constexpr Unit kCanary = static_cast<Unit>(0x7E7E);
    std::vector<Unit> expected(capacity + 1);
    const qxref::Taken reference = qxref::widenUtf8(text, length, expected.data(), capacity);
    std::vector<Unit> out(capacity + 64, kCanary);
    const qx::Converted got = qxtest::widen(level, text, length, out.data() + 32, capacity);
    check(got.read == reference.read && got.written == reference.written, "widening stop", level);
    check(memcmp(out.data() + 32, expected.data(), reference.written * sizeof(Unit)) == 0, "widened units", level);
    for (size_t k = 0; k < 32; ++k) {
        check(out[k] == kCanary && out[32 + capacity + k] == kCanary, "write outside the room", level);
    }
}

// The mostly-ASCII widening stops where the reference, run on the prefix it
// took, stops too, and within what the reference takes of the whole.
void checkMostlyAscii(const char* text, size_t length, size_t capacity, const qx::Kernels& level)
{
    std::vector<UChar> whole(capacity + 1);
    const qxref::Taken reference = qxref::widenUtf8(text, length, whole.data(), capacity);
    std::vector<UChar> out(capacity + 64, 0x7E7E);
    const qx::Converted got = level.widenUtf8MostlyAscii(text, length, out.data() + 32, capacity);
    check(got.read <= reference.read, "mostly-ASCII stop beyond the reference", level);
    std::vector<UChar> prefix(capacity + 1);
    const qxref::Taken again = qxref::widenUtf8(text, got.read, prefix.data(), capacity);
    check(again.read == got.read && again.written == got.written, "mostly-ASCII stop off a boundary", level);
    check(memcmp(out.data() + 32, prefix.data(), got.written * sizeof(UChar)) == 0, "mostly-ASCII units", level);
    for (size_t k = 0; k < 32; ++k) {
        check(out[k] == 0x7E7E && out[32 + capacity + k] == 0x7E7E, "mostly-ASCII write outside the room", level);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string tokens = expand(data + 1, size - 1);
    const size_t offset = data[0] % 64;
    std::vector<char> buffer(offset + tokens.size() + 1, '\0');
    memcpy(buffer.data() + offset, tokens.data(), tokens.size());
    const char* text = buffer.data() + offset;
    const size_t length = tokens.size();
    const size_t room = data[0] >= 128 ? length : (length * (data[0] & 0x3F)) / 63;

    const size_t validPrefix = qxref::validUtf8Prefix(text, length);
    const size_t leads = qxref::countLeadBytes(text, length);
    const qxref::AsciiRun ascii = qxref::asciiRunOfString(text);
    for (const qx::Kernels* kernels : qxtest::availableKernels()) {
        const qx::Kernels& level = *kernels;
        check(level.validUtf8Prefix(text, length) == validPrefix, "valid prefix", level);
        check(level.countLeadBytes(text, length) == leads, "lead bytes", level);
        const qx::AsciiRun run = level.asciiRunOfString(text);
        check(run.length == ascii.length && run.terminated == ascii.terminated, "ASCII run", level);
        checkWidening<UChar>(text, length, room, level);
        checkWidening<UChar32>(text, length, room, level);
        checkMostlyAscii(text, length, room, level);
    }

    // The character loop without room checks, given a unit a byte: what the
    // reference takes with that room, at every level.
    std::vector<UChar> whole(length + 1);
    const qxref::Taken wholeReference = qxref::widenUtf8(text, length, whole.data(), length);
    for (const qx::Kernels* kernels : qxtest::availableKernels()) {
        const qx::Kernels& level = *kernels;
        std::vector<UChar> out(length + 64, 0x7E7E);
        const qx::Converted got = level.widenUtf8Unchecked(text, length, out.data() + 32);
        check(got.read == wholeReference.read && got.written == wholeReference.written, "unchecked stop", level);
        check(memcmp(out.data() + 32, whole.data(), got.written * sizeof(UChar)) == 0, "unchecked units", level);
        for (size_t k = 0; k < 32; ++k) {
            check(out[k] == 0x7E7E && out[32 + length + k] == 0x7E7E, "unchecked write outside the room", level);
        }
    }

    // The holders and the count against ICU's whole-string routes.
    std::vector<UChar> units(length + 1);
    int32_t unitCount = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &unitCount, text,
                         static_cast<int32_t>(length), 0xFFFD, nullptr, &status);
    CQxUTF8ToUTF16 utf16(text);
    check(utf16.size() == unitCount && memcmp(utf16.c_str(), units.data(), static_cast<size_t>(unitCount) * 2) == 0 &&
              utf16.c_str()[unitCount] == 0,
          "UTF-16 holder", qx::kernels());
    const icu::UnicodeString copy = icu::UnicodeString::fromUTF8(icu::StringPiece(text, static_cast<int32_t>(length)));
    std::vector<UChar32> points(static_cast<size_t>(copy.length()) + 1);
    UErrorCode pointStatus = U_ZERO_ERROR;
    const int32_t pointCount = copy.toUTF32(points.data(), static_cast<int32_t>(points.size()), pointStatus);
    CQxUTF8ToChar32 utf32(text);
    check(utf32.size() == pointCount &&
              memcmp(utf32.c_str(), points.data(), static_cast<size_t>(pointCount) * sizeof(UChar32)) == 0,
          "UTF-32 holder", qx::kernels());
    int countStatus = 1;
    check(QxUTF8GetCharCount(text, &countStatus) == static_cast<size_t>(copy.countChar32()) && countStatus == 0,
          "character count", qx::kernels());
    return 0;
}
