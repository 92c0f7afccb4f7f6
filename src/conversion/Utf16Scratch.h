// The UTF-16 text between a named encoding and UTF-8. Conversions through a
// converter pivot through UTF-16; this holds that pivot in a stack array for
// ordinary lengths and in a heap array beyond (conversion/UtfStages.h converts
// it to UTF-8).
#pragma once

#include <unicode/umachine.h>

#include <cstddef>

namespace qx {

class Utf16Scratch {
public:
    static constexpr size_t kStackUnits = 2048;

    Utf16Scratch() = default;
    Utf16Scratch(const Utf16Scratch&) = delete;
    Utf16Scratch& operator=(const Utf16Scratch&) = delete;

    ~Utf16Scratch()
    {
        if (m_heap != nullptr) {
            release();
        }
    }

    UChar* data() { return m_heap != nullptr ? m_heap : m_stack; }
    int32_t capacity() const { return m_capacity; }

    // Room for `units` code units (the previous contents are dropped); null when
    // a heap array (from allocDynamicBuffer) cannot be allocated or `units`
    // exceeds INT32_MAX.
    UChar* reserve(size_t units) { return units <= static_cast<size_t>(m_capacity) ? data() : grow(units); }

private:
    UChar* grow(size_t units);
    void release();

    UChar m_stack[kStackUnits];
    UChar* m_heap = nullptr;
    int32_t m_capacity = kStackUnits;
};

}  // namespace qx
