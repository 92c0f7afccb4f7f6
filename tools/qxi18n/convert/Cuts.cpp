#include "convert/Cuts.h"

namespace qx::tool {

size_t characterStart(UConverterType type, const char* data, size_t at)
{
    switch (type) {
    case UCNV_UTF8:
        for (int i = 0; i < 3 && at > 0 && (static_cast<unsigned char>(data[at]) & 0xC0) == 0x80; ++i) {
            --at;
        }
        return at;
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF16_BigEndian: {
        at &= ~size_t{1};
        const bool little = type == UCNV_UTF16_LittleEndian;
        const unsigned char high = static_cast<unsigned char>(data[at + (little ? 1 : 0)]);
        return at >= 2 && high >= 0xDC && high <= 0xDF ? at - 2 : at;  // not between a pair's two units
    }
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF32_BigEndian:
        return at & ~size_t{3};
    default:
        return at;
    }
}

bool parallelSource(UConverterType type)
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
        return true;
    default:
        return false;
    }
}

bool parallelTarget(UConverterType type)
{
    return parallelSource(type) || type == UCNV_DBCS || type == UCNV_MBCS;
}

}  // namespace qx::tool
