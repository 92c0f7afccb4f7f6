/*
 * Finds the offsets at which an input can be split, by looking only at the few bytes before a
 * candidate place. The converter type of the source selects a cut rule, and the two searches walk
 * forward or backward one byte at a time until that rule accepts a place. Types not listed fall to
 * the refusing answer, so a new type is converted as one stream until it is added.
 */
#include "convert/Cuts.h"

namespace qx::tool {

namespace {

// Whether the bytes before `at` end with a well-formed UTF-8 sequence of two
// to four bytes (Unicode's table of well-formed byte sequences).
bool endsWellFormedSequence(const unsigned char* bytes, size_t at)
{
    // Walks back until a lead byte announces exactly the length reached. For E2 82 AC, length 2
    // sees the continuation 82 and goes on; length 3 sees E2, which wants 3, and the bytes after
    // it are checked.
    for (size_t length = 2; length <= 4 && length <= at; ++length) {
        const unsigned char lead = bytes[at - length];
        const size_t wanted = lead >= 0xC2 && lead <= 0xDF   ? 2
                              : lead >= 0xE0 && lead <= 0xEF ? 3
                              : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                             : 0;
        if (wanted == 0 && (lead & 0xC0) != 0x80) {
            return false;  // neither a lead nor a continuation byte: no sequence ends here
        }
        if (wanted != length) {
            continue;
        }
        const unsigned char second = bytes[at - length + 1];
        // The second byte has a narrower range after four leads: E0 and F0 would otherwise allow
        // overlong forms, ED surrogates (ED A0 80 is U+D800), and F4 values above U+10FFFF.
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high) {
            return false;
        }
        for (size_t i = at - length + 2; i < at; ++i) {
            if ((bytes[i] & 0xC0) != 0x80) {
                return false;
            }
        }
        return true;
    }
    return false;
}

// Whether a piece may end at `at` (> 0).
bool isCut(SourceCuts cuts, const char* data, size_t at)
{
    // Without the cast, a byte from 0x80 up would be negative where char is signed and pass for
    // ASCII.
    const auto byte = [data](size_t i) { return static_cast<unsigned char>(data[i]); };
    switch (cuts) {
    case SourceCuts::None:
        return false;
    case SourceCuts::Anywhere:
        return true;
    case SourceCuts::Utf8:
        return byte(at - 1) < 0x80 || endsWellFormedSequence(reinterpret_cast<const unsigned char*>(data), at);
    case SourceCuts::Utf16LittleEndian:
        return at % 2 == 0 && (byte(at - 1) & 0xFC) != 0xD8;
    case SourceCuts::Utf16BigEndian:
        // The high byte comes first here, hence at - 2; the evenness test before it ensures that
        // at is at least 2.
        return at % 2 == 0 && (byte(at - 2) & 0xFC) != 0xD8;
    case SourceCuts::Utf32:
        return at % 4 == 0;
    }
    return false;
}

}  // namespace

SourceCuts sourceCuts(UConverterType type)
{
    switch (type) {
    case UCNV_UTF8:
        return SourceCuts::Utf8;
    case UCNV_UTF16_LittleEndian:
        return SourceCuts::Utf16LittleEndian;
    case UCNV_UTF16_BigEndian:
        return SourceCuts::Utf16BigEndian;
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF32_BigEndian:
        return SourceCuts::Utf32;
    case UCNV_LATIN_1:
    case UCNV_US_ASCII:
    case UCNV_SBCS:
        return SourceCuts::Anywhere;
    default:
        return SourceCuts::None;
    }
}

bool parallelTarget(UConverterType type)
{
    switch (type) {
    case UCNV_UTF8:
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF16_BigEndian:
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF32_BigEndian:
    case UCNV_LATIN_1:
    case UCNV_US_ASCII:
    case UCNV_SBCS:
    // Double-byte and multibyte tables are fine as targets though not as sources: writing starts
    // at a known character, while reading would have to find one.
    case UCNV_DBCS:
    case UCNV_MBCS:
        return true;
    default:
        return false;
    }
}

size_t cutAtOrAfter(SourceCuts cuts, const char* data, size_t at, size_t limit)
{
    if (cuts == SourceCuts::None) {
        return limit;
    }
    // Starts at 1 at the earliest, since isCut reads the byte before the place. For C3 A9 61 62 in
    // UTF-8 with at = 1, place 1 splits the character and 2 is returned.
    for (size_t place = at > 0 ? at : 1; place < limit; ++place) {
        if (isCut(cuts, data, place)) {
            return place;
        }
    }
    return limit;
}

size_t cutAtOrBefore(SourceCuts cuts, const char* data, size_t at)
{
    if (cuts == SourceCuts::None) {
        return 0;
    }
    // The place `at` is itself tried first; for UTF-32 with at = 10 the answer is 8.
    for (size_t place = at; place > 0; --place) {
        if (isCut(cuts, data, place)) {
            return place;
        }
    }
    return 0;
}

}  // namespace qx::tool
