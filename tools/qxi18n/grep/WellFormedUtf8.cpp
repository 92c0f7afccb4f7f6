#include "grep/WellFormedUtf8.h"

#include "grep/NeedleScan.h"

#include <cstdint>
#include <cstring>

namespace qx::tool {

bool isWellFormedUtf8Scalar(const char* data, size_t size)
{
    const unsigned char* text = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size) {
        if (size - i >= sizeof(uint64_t)) {
            uint64_t word;
            memcpy(&word, text + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += sizeof word;
                continue;
            }
        }
        const unsigned char lead = text[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The range of the byte after the lead; the others are 80..BF.
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (size - i < length || text[i + 1] < low || text[i + 1] > high) {
            return false;
        }
        for (size_t k = 2; k < length; ++k) {
            if ((text[i + k] & 0xC0) != 0x80) {
                return false;
            }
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
