// The UTF-16 text between a named encoding and UTF-8. Conversions through a
// converter pivot through UTF-16; this holds that pivot in a stack array for
// ordinary lengths and in a heap array beyond, and converts it to UTF-8 with the
// substitutions of ICU's UnicodeString::toUTF8.
#pragma once

#include "conversion/Utf8Widening.h"
#include "frame/ResultHolderAccess.h"

#include <unicode/umachine.h>
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qx {

class Utf16Scratch {
public:
    static constexpr size_t kStackUnits = 2048;

    Utf16Scratch() = default;
    Utf16Scratch(const Utf16Scratch&) = delete;
    Utf16Scratch& operator=(const Utf16Scratch&) = delete;

    ~Utf16Scratch()
    {
        if (m_heap != nullptr) {
            release();
        }
    }

    UChar* data() { return m_heap != nullptr ? m_heap : m_stack; }
    int32_t capacity() const { return m_capacity; }

    // Room for `units` code units (the previous contents are dropped); null when
    // a heap array (from allocDynamicBuffer) cannot be allocated or `units`
    // exceeds INT32_MAX.
    UChar* reserve(size_t units)
    {
        return units <= static_cast<size_t>(m_capacity) ? data() : grow(units);
    }

private:
    UChar* grow(size_t units);
    void release();

    UChar m_stack[kStackUnits];
    UChar* m_heap = nullptr;
    int32_t m_capacity = kStackUnits;
};

// UTF-8 text shorter than this that is not all ASCII is widened without vectors.
constexpr size_t kShortUtf8Bytes = 64;

// Whether the `length` bytes at `text` are all ASCII, a word at a time.
inline bool isAscii(const char* text, size_t length)
{
    uint64_t high = 0;
    size_t i = 0;
    for (; length - i >= 8; i += 8) {
        uint64_t word;
        memcpy(&word, text + i, sizeof word);
        high |= word;
    }
    for (; i < length; ++i) {
        high |= static_cast<unsigned char>(text[i]);
    }
    return (high & 0x8080808080808080ULL) == 0;
}

// Writes the UTF-16 form of the `bytes` bytes of UTF-8 at `utf8` into `dest`
// (terminated when room is left; each maximal ill-formed subpart becomes
// U+FFFD, as in u_strFromUTF8WithSub) and returns its full length even when
// it did not fit, or -1 on an ICU error. Inline: at 16 bytes a call costs
// what the conversion does.
inline int utf8ToUtf16(const char* utf8, size_t bytes, UChar* dest, int capacity)
{
    // The well-formed start is widened by the vectors while it is mostly
    // ASCII; from where they stop, with a unit of room a byte left, and for
    // all of a short text, the characters take the loop without room checks.
    // ICU converts the rest: from the first ill-formed sequence, or without
    // room to spare.
    Widened done = {0, 0};
    if (bytes >= kShortUtf8Bytes || isAscii(utf8, bytes)) {
        done = widenUtf8MostlyAscii(utf8, bytes, dest, static_cast<size_t>(capacity));
    }
    if (done.read < bytes && static_cast<size_t>(capacity) - done.written >= bytes - done.read) {
        const Widened more = widenUtf8Roomy(utf8 + done.read, bytes - done.read, dest + done.written);
        done.read += more.read;
        done.written += more.written;
    }
    if (done.read == bytes) {
        if (done.written < static_cast<size_t>(capacity)) {
            dest[done.written] = 0;
        }
        return static_cast<int>(done.written);
    }
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(dest + done.written, capacity - static_cast<int>(done.written), &length, utf8 + done.read,
                         static_cast<int32_t>(bytes - done.read), 0xFFFD, nullptr, &status);
    const int rest = lengthOrFailure(length, status);
    return rest < 0 ? -1 : static_cast<int>(done.written) + rest;
}

// Writes the UTF-8 form of `units` UTF-16 code units into `dest` (terminated
// when room is left; an unpaired surrogate becomes U+FFFD) and returns its full
// length even when it did not fit, or -1 on an ICU error. `terminated` says
// that a zero unit follows the `units` units (a negative `units` means that
// the text ends at its first zero unit).
int utf16ToUtf8(const UChar* source, int32_t units, char* dest, int capacity, bool terminated = false);

}  // namespace qx
