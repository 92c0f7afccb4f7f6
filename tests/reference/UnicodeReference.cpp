/*
 * Converts and measures text between UTF-8, UTF-16 and UTF-32 one character at a time, keeping no
 * state between calls. validUtf8Prefix and widen walk the units from decodeUnits and stop at a
 * negative code point; utf16At reports an unpaired surrogate the same way to the functions that
 * decode UTF-16. Converters that fill a caller's buffer stop before a character they cannot
 * convert or fit, and return how far they got, while utf8LengthOfUtf16 and encodeUtf32 carry on
 * with U+FFFD. isOldUtf8 decodes bytes by itself because its rules are looser.
 */
#include "reference/UnicodeReference.h"

#include "reference/Utf8Reference.h"

namespace qxref {

namespace {

constexpr int32_t kReplacement = 0xFFFD;

bool isLeadSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isTrailSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The character at `i` of UTF-16 text: its value and its units (1 or 2), or
// -1 for an unpaired surrogate (one unit).
int32_t utf16At(const char16_t* units, size_t i, size_t count, size_t& taken)
{
    const uint32_t unit = units[i];
    taken = 1;
    if (isLeadSurrogate(unit)) {
        if (i + 1 < count && isTrailSurrogate(units[i + 1])) {
            taken = 2;
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            return static_cast<int32_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
        }
        return -1;
    }
    return isTrailSurrogate(unit) ? -1 : static_cast<int32_t>(unit);
}

void putUnits(char16_t* dest, size_t& j, int32_t c)
{
    if (c < 0x10000) {
        dest[j++] = static_cast<char16_t>(c);
    } else {
        // The reverse of utf16At: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D
        // and lower ten bits 0x200 give DE00.
        dest[j++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        dest[j++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

void putUnits(int32_t* dest, size_t& j, int32_t c)
{
    dest[j++] = c;
}

// The unnamed pointer only selects the overload by the type of the destination, so widen can ask
// for either form.
size_t unitsOf(int32_t c, char16_t*)
{
    return c < 0x10000 ? 1 : 2;
}

size_t unitsOf(int32_t, int32_t*)
{
    return 1;
}

template <class Unit>
Taken widen(const char* text, size_t length, Unit* dest, size_t capacity)
{
    Taken taken = {0, 0};
    for (const Utf8Unit& unit : decodeUnits(text, length)) {
        // The room is tested before anything is written, so a surrogate pair is never split. It
        // also keeps written at or below capacity, so the subtraction cannot wrap.
        if (unit.codePoint < 0 || capacity - taken.written < unitsOf(unit.codePoint, dest)) {
            break;
        }
        putUnits(dest, taken.written, unit.codePoint);
        taken.read += unit.length;
    }
    return taken;
}

}  // namespace

size_t validUtf8Prefix(const char* text, size_t length)
{
    for (const Utf8Unit& unit : decodeUnits(text, length)) {
        if (unit.codePoint < 0) {
            return unit.start;
        }
    }
    return length;
}

size_t countLeadBytes(const char* text, size_t length)
{
    size_t count = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        count += byte >= 0x80 && byte <= 0xBF ? 0 : 1;
    }
    return count;
}

AsciiRun asciiRunOfString(const char* text)
{
    size_t i = 0;
    while (text[i] != '\0' && static_cast<unsigned char>(text[i]) <= 0x7F) {
        ++i;
    }
    // Stopping at a byte above 0x7F gives false: "ab" followed by C3 yields {2, false}.
    return {i, text[i] == '\0'};
}

Taken widenUtf8(const char* text, size_t length, char16_t* dest, size_t capacity)
{
    return widen(text, length, dest, capacity);
}

Taken widenUtf8(const char* text, size_t length, int32_t* dest, size_t capacity)
{
    return widen(text, length, dest, capacity);
}

size_t utf16Length(const char16_t* units)
{
    size_t i = 0;
    while (units[i] != 0) {
        ++i;
    }
    return i;
}

size_t utf16AsciiStart(const char16_t* units)
{
    size_t i = 0;
    while (units[i] != 0 && units[i] <= 0x7F) {
        ++i;
    }
    return i;
}

Taken encodeUtf16(const char16_t* units, size_t count, char* dest, size_t capacity)
{
    Taken taken = {0, 0};
    while (taken.read < count) {
        size_t width = 0;
        const int32_t c = utf16At(units, taken.read, count, width);
        if (c < 0) {
            break;
        }
        const std::string bytes = encodeUtf8(c);
        if (capacity - taken.written < bytes.size()) {
            break;
        }
        bytes.copy(dest + taken.written, bytes.size());
        taken.written += bytes.size();
        taken.read += width;
    }
    return taken;
}

size_t utf8LengthOfUtf16(const char16_t* units, size_t count)
{
    size_t length = 0;
    for (size_t i = 0; i < count;) {
        size_t width = 0;
        const int32_t c = utf16At(units, i, count, width);
        // An unpaired surrogate adds the three bytes of U+FFFD and has width 1, so the unit after
        // it is still counted: D800 followed by 'a' gives 4.
        length += encodeUtf8(c < 0 ? kReplacement : c).size();
        i += width;
    }
    return length;
}

std::string encodeUtf32(const int32_t* points, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += encodeUtf8(isScalarValue(points[i]) ? points[i] : kReplacement);
    }
    return out;
}

bool isOldUtf8(const std::string& text)
{
    // The lead byte's leading one bits give the length; the value must need
    // that many bytes.
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        while (length < 8 && (lead & (0x80 >> length)) != 0) {
            ++length;
        }
        if (length == 0) {
            ++i;
            continue;
        }
        // Length 1 is a continuation byte with no lead, and lengths 7 and 8 come from FE and FF.
        if (length == 1 || length > 6 || text.size() - i < static_cast<size_t>(length)) {
            return false;
        }
        uint32_t value = lead & (0x7Fu >> length);
        for (int k = 1; k < length; ++k) {
            const unsigned char trail = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((trail >> 6) != 2) {
                return false;
            }
            value = value << 6 | (trail & 0x3Fu);
        }
        // C0 80 decodes to 0, below the 0x80 that two bytes require, and is refused. ED A0 80
        // decodes to 0xD800, above 0x800, and passes here although validUtf8Prefix stops at it.
        if (value < kLeast[length]) {
            return false;
        }
        i += static_cast<size_t>(length);
    }
    return true;
}

}  // namespace qxref
