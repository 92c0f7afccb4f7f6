/*
 * Walks the text from lead byte to lead byte and returns at the first malformed sequence; each
 * lead sets the sequence length and the lowest second byte that the later checks apply.
 */
#include "output/Utf8Check.h"

#include "unicode/AsciiWords.h"

namespace qx {

namespace {

bool isTrail(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

}  // namespace

// An empty text passes without being read; a NUL within the length counts as ASCII.
bool isWellFormedUtf8(const char* text, size_t length)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t at = 0;
    while (at < length) {
        // ASCII a word at a time.
        if (length - at >= sizeof(uint64_t) && isAsciiWord(text + at)) {
            at += sizeof(uint64_t);
            continue;
        }
        const unsigned char lead = bytes[at];
        if (lead < 0x80) {
            ++at;
            continue;
        }
        size_t sequence = 0;
        unsigned char lowestSecondAllowed = 0x80;  // rejects overlong forms after E0, F0, F8, FC
        if (lead >= 0xC2 && lead <= 0xDF) {
            sequence = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            sequence = 3;
            // E0 9F BF would encode U+07FF, which fits in two bytes, so A0 is the lowest second
            // byte here.
            lowestSecondAllowed = lead == 0xE0 ? 0xA0 : 0x80;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            sequence = 4;
            lowestSecondAllowed = lead == 0xF0 ? 0x90 : 0x80;
        } else if (lead >= 0xF8 && lead <= 0xFB) {
            sequence = 5;
            lowestSecondAllowed = lead == 0xF8 ? 0x88 : 0x80;
        } else if (lead >= 0xFC && lead <= 0xFD) {
            sequence = 6;
            lowestSecondAllowed = lead == 0xFC ? 0x84 : 0x80;
        } else {
            return false;  // 80-BF, C0, C1, FE, FF
        }
        // Must precede the reads below, which would otherwise run past the end on a truncated
        // sequence.
        if (sequence > length - at) {
            return false;
        }
        if (bytes[at + 1] < lowestSecondAllowed) {
            return false;
        }
        // Starts at the second byte again, since the test above sets no upper bound.
        for (size_t i = 1; i < sequence; ++i) {
            if (!isTrail(bytes[at + i])) {
                return false;
            }
        }
        at += sequence;
    }
    return true;
}

}  // namespace qx
