/*
 * Replaces the heap array with a larger one, without copying the old text.
 */
#include "conversion/Utf16Scratch.h"

#include <qxi18n/resultholder.h>

#include <cstdint>

namespace qx {

void Utf16Scratch::release()
{
    freeDynamicBuffer(m_heap);
    m_heap = nullptr;
    m_capacity = kStackUnits;
}

UChar* Utf16Scratch::grow(size_t units)
{
    // Resetting first leaves the stack array and its capacity in force if a check below fails.
    release();
    // A larger count would not fit m_capacity.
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

}  // namespace qx
