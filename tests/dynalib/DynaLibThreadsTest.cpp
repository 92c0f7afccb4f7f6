// Distinct loaders on distinct threads are independent; each lower-case retry
// uses its own thread's case map.
#include "LoaderState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(CpaDynaLibThreads, DistinctLoadersOnDistinctThreads)
{
    const std::string path = std::string(QX_DL_FIXTURES) + "/threads";
    std::atomic<int> loaded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The threads use path and the counter by reference, which is valid because all are joined
        // before either goes out of scope.
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                const char* names[] = {"qxFixtureAnswer", nullptr};
                void (*slots[1])() = {};
                bool allResolved = false;
                // The folder is put in front of the default search path. Loader and slots are new
                // in each round and shared with no other thread.
                CpaDynaLib loader("QXDL_Threads", names, slots, &allResolved, path.c_str());
                if (allResolved && reinterpret_cast<int (*)()>(slots[0])() == 42) {
                    ++loaded;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // 4 threads times 20 rounds; one failed load or lookup makes the sum smaller.
    EXPECT_EQ(loaded.load(), 80);
}

}  // namespace
