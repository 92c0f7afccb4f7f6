// A slow, obviously-right UTF-8 decoder written from the definition of
// well-formed UTF-8 (Unicode table 3-7): it cuts a byte string into units, each
// a well-formed character or the maximal subpart of an ill-formed sequence (at
// least one byte), which decodes as -1. The kernel references
// (reference/UnicodeReference.h) are built on it, and the fuzz targets
// compare the library's iteration, counting, trimming and classification
// with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxref {

struct Utf8Unit {
    size_t start;
    size_t length;
    int32_t codePoint;  // -1 for an ill-formed unit
};

// The unit that starts at `at` (below `length`).
inline Utf8Unit decodeUnit(const unsigned char* text, size_t at, size_t length)
{
    const unsigned char lead = text[at];
    if (lead < 0x80) {
        return {at, 1, lead};
    }
    int trails = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    int32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trails = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trails = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trails = 3;
        value = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return {at, 1, -1};
    }
    size_t next = at + 1;
    for (int i = 0; i < trails; ++i) {
        const unsigned char lo = i == 0 ? low : 0x80;
        const unsigned char hi = i == 0 ? high : 0xBF;
        if (next >= length || text[next] < lo || text[next] > hi) {
            return {at, next - at, -1};
        }
        value = (value << 6) | (text[next] & 0x3F);
        ++next;
    }
    return {at, next - at, value};
}

// Every unit of the first `length` bytes, in order.
inline std::vector<Utf8Unit> decodeUnits(const char* text, size_t length)
{
    std::vector<Utf8Unit> units;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t at = 0; at < length;) {
        units.push_back(decodeUnit(bytes, at, length));
        at += units.back().length;
    }
    return units;
}

inline std::vector<Utf8Unit> decodeUnits(const std::string& text)
{
    return decodeUnits(text.data(), text.size());
}

inline bool isScalarValue(int64_t c)
{
    return c >= 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// The UTF-8 form of a scalar value.
inline std::string encodeUtf8(int32_t c)
{
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

// The text as Unicode's conversion of it: every ill-formed unit becomes U+FFFD.
inline std::string wellFormed(const std::string& text)
{
    std::string out;
    for (const Utf8Unit& unit : decodeUnits(text)) {
        out += unit.codePoint < 0 ? encodeUtf8(0xFFFD) : text.substr(unit.start, unit.length);
    }
    return out;
}

}  // namespace qxref
