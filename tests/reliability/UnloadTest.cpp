// Unloading while threads exit: a process that opens the library through a
// module, fills the caches on eight threads and closes the module while those
// threads exit survives every round, because the library stays mapped once
// loaded.
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Unload, ThreadsExitingWhileTheModuleIsClosed)
{
    // Fewer processes under the sanitizers, which slow each one down tenfold;
    // every round also checks that the library is still mapped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr int kProcesses = 3;
#else
    constexpr int kProcesses = 8;
#endif
    constexpr int kRounds = 10;
    for (int process = 0; process < kProcesses; ++process) {
        const ChildResult result = runChild(testProgram("qx_unload_probe"),
                                            {testProgram("qx_unload_worker.so"), std::to_string(kRounds)}, {});
        ASSERT_EQ(result.status, 0) << "process " << process << "\n" << result.out;
        const auto fields = parseFields(result.out);
        ASSERT_EQ(fields.size(), static_cast<size_t>(kRounds)) << result.out;
        for (const auto& [round, state] : fields) {
            EXPECT_EQ(state, "mapped") << round;
        }
    }
}

}  // namespace
