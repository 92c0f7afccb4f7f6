// The vector levels a kernel test runs on this processor, and their names.
#pragma once

#include "frame/SimdLevel.h"

#include <vector>

namespace qxtest {

inline std::vector<qx::SimdLevel> availableLevels()
{
    std::vector<qx::SimdLevel> levels;
    for (qx::SimdLevel level : {qx::SimdLevel::Portable, qx::SimdLevel::Sse2, qx::SimdLevel::Avx2}) {
        if (qx::simdLevelAvailable(level)) {
            levels.push_back(level);
        }
    }
    return levels;
}

inline const char* levelName(qx::SimdLevel level)
{
    switch (level) {
    case qx::SimdLevel::Portable:
        return "portable";
    case qx::SimdLevel::Sse2:
        return "SSE2";
    case qx::SimdLevel::Avx2:
        return "AVX2";
    }
    return "?";
}

}  // namespace qxtest
