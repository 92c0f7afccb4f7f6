// The vector instruction sets the text kernels run on. SSE2 belongs to every
// x86-64 processor; AVX2 is taken at run time where the processor and the
// operating system offer it, so no build setting is needed. Other processors
// run the portable form, which works on 64-bit words.
#pragma once

namespace qx {

enum class SimdLevel { Portable, Sse2, Avx2 };

// The richest level this processor runs. Cheap enough to ask on every call:
// the answer is read from the processor model libgcc records at start-up.
inline SimdLevel bestSimdLevel()
{
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2") ? SimdLevel::Avx2 : SimdLevel::Sse2;
#else
    return SimdLevel::Portable;
#endif
}

// Whether `level` runs on this processor (for tests that compare every level).
inline bool simdLevelAvailable(SimdLevel level)
{
    return level <= bestSimdLevel();
}

}  // namespace qx
