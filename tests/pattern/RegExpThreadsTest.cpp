// Records reached from several threads: copies made, assigned and destroyed
// concurrently, matches bracketed by the user lock, and threads that fill
// their matcher cache and exit. Runs under ThreadSanitizer and, for leaks,
// LeakSanitizer or valgrind.
#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 4;

TEST(RegExpThreads, CopiesOfOneObjectLiveAndDieOnSeveralThreads)
{
    auto shared = std::make_shared<CQxRegExp>("(\\w+)=(\\d+)");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([source = *shared, t] {
            const std::string subject = "key" + std::to_string(t) + "=" + std::to_string(100 + t);
            CQxRegExp assigned;
            for (int i = 0; i < 500; ++i) {
                CQxRegExp copy(source);
                assigned = copy;
                CQxRegExp again(assigned);
                if (i % 50 == 0) {
                    again.lock();
                    EXPECT_EQ(again.RegFind(subject.c_str()), 0);
                    std::unique_ptr<char[]> value(again.GetReplaceString("\\2"));
                    ASSERT_NE(value, nullptr);
                    EXPECT_EQ(std::string(value.get()), std::to_string(100 + t));
                    EXPECT_EQ(again.GetFindLen(), static_cast<int>(subject.size()));
                    again.release();
                }
            }
        });
    }
    // The object the copies came from goes first; its copies keep the record.
    shared.reset();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

TEST(RegExpThreads, LastHolderOnAnotherThreadFreesTheRecord)
{
    std::vector<CQxRegExp> handedOut(kThreads);
    std::thread([&handedOut] {
        CQxRegExp local("hand(ed)? out");
        for (CQxRegExp& slot : handedOut) {
            slot = local;
        }
    }).join();
    std::vector<std::thread> threads;
    for (CQxRegExp& held : handedOut) {
        threads.emplace_back([&held] {
            held.lock();
            EXPECT_EQ(held.Match("handed out"), 1);
            held.release();
            held = CQxRegExp();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

TEST(RegExpThreads, OneShotMatchesUseEachThreadsOwnRecords)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                EXPECT_EQ(Match("^(a|b)+c$", "ababc"), 1);
                EXPECT_EQ(Match("^(a|b)+c$", "abab"), 5);
                CQxRegExp re("^(a|b)+c$");
                EXPECT_EQ(re.GetFindLen(), -1) << "the thread's last match failed";
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// Threads that fill their cache past its bound (so entries are evicted),
// keep some records in objects that outlive them, and exit: the sanitizer
// and valgrind runs report anything left behind.
TEST(RegExpThreadChurn, ThreadsThatFillTheCacheLeaveNothingBehind)
{
    constexpr int kRounds = 6;
    constexpr int kPatterns = 520;
    std::vector<CQxRegExp> survivors;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<CQxRegExp> kept(2);
        std::vector<std::thread> batch;
        for (int t = 0; t < 2; ++t) {
            batch.emplace_back([&kept, t] {
                for (int i = 0; i < kPatterns; ++i) {
                    const std::string pattern = "p" + std::to_string(i) + "(x)?";
                    const std::string subject = "p" + std::to_string(i) + "x";
                    ASSERT_EQ(Match(pattern.c_str(), subject.c_str()), 1);
                    if (i == 3) {
                        kept[t] = CQxRegExp(pattern.c_str());
                    }
                }
                EXPECT_FALSE(IsPatternValid("never("));
            });
        }
        for (std::thread& thread : batch) {
            thread.join();
        }
        survivors.insert(survivors.end(), kept.begin(), kept.end());
    }
    for (CQxRegExp& survivor : survivors) {
        EXPECT_EQ(survivor.RegFind("p3x"), 0);
    }
}

}  // namespace
