/*
 * Validates UTF-8 either one character at a time or through a vector form, with the choice made on
 * the first call and kept. The scalar loop passes over eight ASCII bytes at once and otherwise
 * advances by the length the single-character check returns, where zero ends it. Off x86-64 the
 * vector entry point forwards to the scalar loop.
 */
#include "grep/WellFormedUtf8.h"

#include "grep/NeedleScan.h"

#include <cstdint>
#include <cstring>

namespace qx::tool {

// Reads text[at] unchecked, so `at` must be below `size`.
size_t wellFormedLength(const unsigned char* text, size_t at, size_t size, bool& cut)
{
    cut = false;
    const unsigned char lead = text[at];
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range depends on the lead: E0 80 would be overlong, ED A0 a
        // surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        // Reached only if the bytes so far fit: a final E2 82 sets `cut`, while E2 41 fails
        // without it.
        if (at + k >= size) {
            cut = true;
            return 0;
        }
        const unsigned char byte = text[at + k];
        if (k == 1 ? byte < low || byte > high : (byte & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

bool isWellFormedUtf8Scalar(const char* data, size_t size)
{
    const unsigned char* text = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size) {
        if (size - i >= sizeof(uint64_t)) {
            uint64_t word;
            // Copied because text + i may be unaligned for a uint64_t.
            memcpy(&word, text + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += sizeof word;
                continue;
            }
        }
        bool cut = false;
        const size_t length = wellFormedLength(text, i, size, cut);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

bool isWellFormedUtf8(const char* data, size_t size)
{
    using Form = bool (*)(const char*, size_t);
    static const Form form = NeedleScan::chosenLevel() == NeedleScan::Level::Avx2 ? isWellFormedUtf8Avx2
                                                                                  : isWellFormedUtf8Scalar;
    return form(data, size);
}

#if !defined(__x86_64__)
bool isWellFormedUtf8Avx2(const char* data, size_t size)
{
    return isWellFormedUtf8Scalar(data, size);
}
#endif

}  // namespace qx::tool
