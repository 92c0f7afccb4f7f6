#include "conversion/Utf16Scratch.h"

#include "frame/ResultHolderAccess.h"

#include <qxi18n/resultholder.h>

#include <unicode/ustring.h>

#include <cstdint>

namespace qx {

Utf16Scratch::~Utf16Scratch()
{
    freeDynamicBuffer(m_heap);
}

UChar* Utf16Scratch::reserve(size_t units)
{
    if (units <= static_cast<size_t>(m_capacity)) {
        return data();
    }
    freeDynamicBuffer(m_heap);
    m_heap = nullptr;
    m_capacity = kStackUnits;
    if (units > static_cast<size_t>(INT32_MAX)) {
        return nullptr;
    }
    m_heap = static_cast<UChar*>(allocDynamicBuffer(units, sizeof(UChar)));
    if (m_heap == nullptr) {
        return nullptr;
    }
    m_capacity = static_cast<int32_t>(units);
    return m_heap;
}

int utf16ToUtf8(const UChar* source, int32_t units, char* dest, int capacity)
{
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(dest, capacity, &length, source, units, 0xFFFD, nullptr, &status);
    return lengthOrFailure(length, status);
}

}  // namespace qx
