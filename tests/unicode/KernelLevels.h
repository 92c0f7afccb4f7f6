// The kernel tables a test runs on this processor: every level the build and
// the processor have, the scalar level always among them.
#pragma once

#include "unicode/Kernels.h"

#include <vector>

namespace qxtest {

inline std::vector<const qx::Kernels*> availableKernels()
{
    std::vector<const qx::Kernels*> levels;
    for (qx::SimdLevel level : {qx::SimdLevel::Scalar, qx::SimdLevel::Sse2, qx::SimdLevel::Avx2, qx::SimdLevel::Neon}) {
        if (const qx::Kernels* kernels = qx::kernelsAt(level)) {
            levels.push_back(kernels);
        }
    }
    return levels;
}

// UTF-8 widening of one level into either unit.
inline qx::Converted widen(const qx::Kernels& level, const char* text, size_t length, UChar* dest, size_t capacity)
{
    return level.widenUtf8(text, length, dest, capacity);
}

inline qx::Converted widen(const qx::Kernels& level, const char* text, size_t length, UChar32* dest, size_t capacity)
{
    return level.widenUtf8ToUtf32(text, length, dest, capacity);
}

}  // namespace qxtest
