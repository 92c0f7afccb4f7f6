// The choice of the kernel table: the richest level the processor runs, or
// the one QX_SIMD names where the processor runs it. CTest runs this program
// once as it is and once for each value of QX_SIMD (suffixes .scalar, .sse2,
// .avx2, .neon), so the choice is seen as a user's process sees it.
#include "unicode/KernelLevels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const qx::Kernels* richest()
{
    return qxtest::availableKernels().back();
}

TEST(KernelChoice, TheNamedLevelWhereTheProcessorRunsItElseTheRichest)
{
    const char* forced = getenv("QX_SIMD");
    const qx::Kernels* expected = richest();
    for (const qx::Kernels* level : qxtest::availableKernels()) {
        if (forced != nullptr && strcmp(forced, level->name) == 0) {
            expected = level;
        }
    }
    EXPECT_EQ(&qx::kernels(), expected) << "QX_SIMD=" << (forced != nullptr ? forced : "(unset)") << " chose "
                                        << qx::kernels().name;
}

// The vector level that every processor of the target's architecture has is
// built and chosen over the scalar one: without it, the runs at each level
// above would all test the scalar kernels and pass.
TEST(KernelChoice, TheArchitecturesBaselineVectorLevelIsBuilt)
{
#if defined(__x86_64__)
    const qx::SimdLevel baseline = qx::SimdLevel::Sse2;
#elif defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const qx::SimdLevel baseline = qx::SimdLevel::Neon;
#else
    GTEST_SKIP() << "this architecture has only the scalar level";
    const qx::SimdLevel baseline = qx::SimdLevel::Scalar;
#endif
    ASSERT_NE(qx::kernelsAt(baseline), nullptr);
    EXPECT_NE(richest()->level, qx::SimdLevel::Scalar);
}

TEST(KernelChoice, EveryThreadSeesTheSameTable)
{
    std::vector<const qx::Kernels*> seen(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&seen, t] { seen[t] = &qx::kernels(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const qx::Kernels* table : seen) {
        EXPECT_EQ(table, &qx::kernels());
    }
}

TEST(KernelChoice, EveryAvailableLevelHasItsNameAndAllItsKernels)
{
    const std::vector<const qx::Kernels*> levels = qxtest::availableKernels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front()->level, qx::SimdLevel::Scalar);
    for (const qx::Kernels* level : levels) {
        EXPECT_EQ(qx::kernelsAt(level->level), level);
        // Every entry after the name is a kernel.
        const void* const* entries = reinterpret_cast<const void* const*>(&level->asciiRunOfString);
        const size_t count = (sizeof(qx::Kernels) - offsetof(qx::Kernels, asciiRunOfString)) / sizeof(void*);
        for (size_t k = 0; k < count; ++k) {
            EXPECT_NE(entries[k], nullptr) << level->name << " entry " << k;
        }
    }
    EXPECT_STREQ(qx::kernelsAt(qx::SimdLevel::Scalar)->name, "scalar");
}

}  // namespace
