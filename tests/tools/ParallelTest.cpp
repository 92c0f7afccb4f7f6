// The tool's thread helper: pieces worked on side by side, results taken in
// order, a stop that waits for the pieces begun, thread state kept on its own
// thread, the cuts, and the thread count from the CPU affinity mask.
#include "Parallel.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using qx::tool::Parallel;

namespace {

TEST(Parallel, TakesResultsInOrderWhateverOrderPiecesEndIn)
{
    Parallel threads(4);
    for (const size_t pieces : {0u, 1u, 3u, 17u}) {
        std::vector<size_t> results(pieces);
        std::vector<size_t> taken;
        const bool finished = threads.run(
            pieces,
            [&](size_t piece, size_t thread) {
                EXPECT_LT(thread, threads.size());
                // Early pieces end last.
                std::this_thread::sleep_for(std::chrono::microseconds(200 * (pieces - piece)));
                results[piece] = piece * piece;
            },
            [&](size_t piece) {
                EXPECT_EQ(results[piece], piece * piece);
                taken.push_back(piece);
                return true;
            });
        EXPECT_TRUE(finished);
        ASSERT_EQ(taken.size(), pieces);
        for (size_t i = 0; i < pieces; ++i) {
            EXPECT_EQ(taken[i], i);
        }
    }
}

TEST(Parallel, AStopBeginsNoFurtherPieceAndWaitsForThoseBegun)
{
    Parallel threads(3);
    std::atomic<size_t> begun{0};
    std::atomic<size_t> running{0};
    std::vector<size_t> taken;
    const bool finished = threads.run(
        1000,
        [&](size_t, size_t) {
            ++begun;
            ++running;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            --running;
        },
        [&](size_t piece) {
            taken.push_back(piece);
            return piece < 4;
        });
    EXPECT_FALSE(finished);
    EXPECT_EQ(taken, (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(running.load(), 0u);
    EXPECT_LT(begun.load(), 1000u);
    // The threads serve the next batch as if nothing had happened.
    size_t count = 0;
    EXPECT_TRUE(threads.run(
        5, [](size_t, size_t) {}, [&](size_t) { return ++count > 0; }));
    EXPECT_EQ(count, 5u);
}

TEST(Parallel, ThreadStateIsMadeAndReleasedOnItsOwnThread)
{
    std::vector<std::thread::id> madeOn(2);
    std::vector<std::thread::id> releasedOn(2);
    std::vector<std::thread::id> workedOn(2);
    {
        Parallel threads(
            2, [&](size_t thread) { madeOn[thread] = std::this_thread::get_id(); },
            [&](size_t thread) { releasedOn[thread] = std::this_thread::get_id(); });
        threads.run(
            50, [&](size_t, size_t thread) { workedOn[thread] = std::this_thread::get_id(); },
            [](size_t) { return true; });
    }
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(madeOn[i], std::this_thread::get_id());
        EXPECT_EQ(releasedOn[i], madeOn[i]);
        EXPECT_TRUE(workedOn[i] == std::thread::id() || workedOn[i] == madeOn[i]);
    }
    EXPECT_NE(madeOn[0], madeOn[1]);
}

TEST(Parallel, CutsAtThePlacesAPieceMayEnd)
{
    const std::string text = "aaaa\nbb\ncccccccccc\nd\n";
    const auto afterLineEnd = [&text](size_t at) {
        const size_t lineEnd = text.find('\n', at);
        return lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    };
    EXPECT_EQ(Parallel::cut(text.size(), 1, afterLineEnd), (std::vector<size_t>{text.size()}));
    EXPECT_EQ(Parallel::cut(text.size(), 2, afterLineEnd), (std::vector<size_t>{19, 21}));
    EXPECT_EQ(Parallel::cut(text.size(), 4, afterLineEnd), (std::vector<size_t>{8, 19, 21}));
    // Ends that a piece would not reach, and places past the end, are dropped.
    EXPECT_EQ(Parallel::cut(text.size(), 8, [](size_t) { return size_t{3}; }), (std::vector<size_t>{3, 21}));
    EXPECT_EQ(Parallel::cut(text.size(), 8, [&text](size_t) { return text.size(); }),
              (std::vector<size_t>{text.size()}));
    EXPECT_EQ(Parallel::cut(0, 8, [](size_t at) { return at; }), (std::vector<size_t>{0}));
    EXPECT_EQ(Parallel::cut(10, 3, [](size_t at) { return at; }), (std::vector<size_t>{3, 6, 10}));
}

// taskset, cgroups and containers narrow the CPUs a process may use; the
// thread count follows them, not the machine's CPU count.
TEST(Parallel, ThreadCountFollowsTheAffinityMask)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    const int allowed = CPU_COUNT(&original);
    EXPECT_EQ(Parallel::availableThreads(), std::min<size_t>(static_cast<size_t>(allowed), Parallel::kMaxThreads));
    int first = 0;
    while (!CPU_ISSET(first, &original)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(Parallel::availableThreads(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
}

}  // namespace
