// The choice of the kernel table: made on the first call to kernels(), by
// whichever thread comes first. Threads that race to it make the same choice
// and store the same pointer, so no lock is needed; the tables themselves are
// constants.
#include "unicode/Kernels.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace qx {

extern const Kernels kScalarKernels;
#if defined(__x86_64__)
extern const Kernels kSse2Kernels;
extern const Kernels kAvx2Kernels;
#endif
#if QX_NEON_KERNELS
extern const Kernels kNeonKernels;
#endif

namespace detail {

std::atomic<const Kernels*> gChosenKernels{nullptr};

namespace {

// The richest level this processor runs. SSE2 belongs to every x86-64
// processor and Advanced SIMD (NEON) to every aarch64 one; AVX2 needs the
// processor and the operating system (which saves its registers), as libgcc's
// processor model records them.
const Kernels& bestKernels()
{
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2") ? kAvx2Kernels : kSse2Kernels;
#elif QX_NEON_KERNELS
    return kNeonKernels;
#else
    return kScalarKernels;
#endif
}

}  // namespace

const Kernels& chooseKernels()
{
    const Kernels* chosen = &bestKernels();
    // A forced level that this build or processor lacks is ignored.
    if (const char* forced = getenv("QX_SIMD")) {
        for (SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Neon}) {
            const Kernels* table = kernelsAt(level);
            if (table != nullptr && strcmp(forced, table->name) == 0) {
                chosen = table;
            }
        }
    }
    gChosenKernels.store(chosen, std::memory_order_release);
    return *chosen;
}

}  // namespace detail

const Kernels* kernelsAt(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Scalar:
        return &kScalarKernels;
#if defined(__x86_64__)
    case SimdLevel::Sse2:
        return &kSse2Kernels;
    case SimdLevel::Avx2:
        return __builtin_cpu_supports("avx2") ? &kAvx2Kernels : nullptr;
#endif
#if QX_NEON_KERNELS
    case SimdLevel::Neon:
        return &kNeonKernels;
#endif
    default:
        return nullptr;
    }
}

}  // namespace qx
