/*
 * Records which characters a target can encode and filters UTF-16 text by that record in place. A
 * bitmap answers for characters up to U+FFFF and ICU's set for those beyond. One of the loaders
 * must have succeeded before the filter is called.
 */
#include "convert/Repertoire.h"

namespace qx::tool {

Repertoire::~Repertoire()
{
    if (m_set != nullptr) {
        uset_close(m_set);
    }
}

bool Repertoire::load(UConverter* target)
{
    switch (ucnv_getType(target)) {
    case UCNV_UTF8:
    case UCNV_UTF16_BigEndian:
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF16:
    case UCNV_UTF32_BigEndian:
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF32:
    case UCNV_UTF7:
    case UCNV_CESU8:
    case UCNV_SCSU:
    case UCNV_BOCU1:
    case UCNV_IMAP_MAILBOX:
        return false;
    default:
        break;
    }
    UErrorCode status = U_ZERO_ERROR;
    USet* set = uset_openEmpty();
    ucnv_getUnicodeSet(target, set, UCNV_ROUNDTRIP_AND_FALLBACK_SET, &status);
    // False also when ICU cannot give the set; nothing is kept then, so the filter must not be
    // used.
    if (U_FAILURE(status)) {
        uset_close(set);
        return false;
    }
    m_set = set;
    m_bmp.assign(0x10000 / 64, 0);
    for (UChar32 c = 0; c < 0x10000; ++c) {
        if (uset_contains(set, c)) {
            // One bit a character: U+00E9 (233) is bit 41 of word 3.
            m_bmp[static_cast<size_t>(c) / 64] |= uint64_t{1} << (c % 64);
        }
    }
    return true;
}

void Repertoire::loadBmp()
{
    m_bmpOnly = true;
    m_bmp.assign(0x10000 / 64, ~uint64_t{0});
}

size_t Repertoire::keepMappable(UChar* units, size_t end) const
{
    if (m_bmpOnly) {
        size_t kept = 0;
        for (size_t i = 0; i < end; ++i) {
            if (!U16_IS_SURROGATE(units[i])) {
                units[kept++] = units[i];
            }
        }
        return kept;
    }
    // `kept` never passes `i`, so compacting in place overwrites only units already read.
    size_t kept = 0;
    for (size_t i = 0; i < end; ++i) {
        const UChar unit = units[i];
        if (!U16_IS_SURROGATE(unit)) {
            if ((m_bmp[unit / 64] >> (unit % 64)) & 1) {
                units[kept++] = unit;
            }
        } else if (U16_IS_LEAD(unit) && i + 1 < end && U16_IS_TRAIL(units[i + 1])) {
            if (uset_contains(m_set, U16_GET_SUPPLEMENTARY(unit, units[i + 1]))) {
                units[kept++] = unit;
                units[kept++] = units[i + 1];
            }
            // Skips the trail, which was judged together with its lead.
            ++i;
        } else {
            units[kept++] = unit;
        }
    }
    return kept;
}

}  // namespace qx::tool
