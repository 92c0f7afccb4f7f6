// Comparisons on many threads at once: each thread's collators are its own, so
// the answers are those of a single thread and no thread sees another's
// strength change. Threads that compare and exit leave no collator behind
// (LeakSanitizer in sanitized builds, valgrind in the plain build).
#include "support/Threads.h"

#include <qxi18n/text.h>

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const bool kUsEnglish = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getUS(), status);
    return U_SUCCESS(status);
}();

struct Pair {
    const char* first;
    const char* second;
};

const Pair kPairs[] = {
    {"a", "A"},
    {"a", "B"},
    {"e", "\xC3\xA9"},
    {"Stra\xC3\x9F"
     "e",
     "STRASSE"},
    {"abc", "abd"},
    {"\xE6\x97\xA5", "\xE4\xB8\xAD"},
    {nullptr, "x"},
    {"co-op", "coop"},
};

struct Answers {
    int compare, icompare, ncompare, nicompare, normalized;
    bool operator==(const Answers& o) const
    {
        return compare == o.compare && icompare == o.icompare && ncompare == o.ncompare && nicompare == o.nicompare &&
               normalized == o.normalized;
    }
};

Answers answer(const Pair& p)
{
    int status;
    return {QxUTF8StrCompare(p.first, p.second, &status), QxUTF8StrICompare(p.first, p.second, &status),
            QxUTF8StrNCompare(p.first, p.second, 2, &status), QxUTF8StrNICompare(p.first, p.second, 2, &status),
            QxUTF8NormalizedCompare(p.first, p.second, &status, true, false)};
}

TEST(CompareThreads, ConcurrentComparisonsGiveSingleThreadAnswers)
{
    ASSERT_TRUE(kUsEnglish);
    std::vector<Answers> expected;
    for (const Pair& p : kPairs) {
        expected.push_back(answer(p));
    }
    constexpr int kThreads = 6;
    constexpr int kRounds = 150;
    std::atomic<int> mismatches{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kRounds; ++round) {
                // Threads walk the pairs from different places, so caseless and
                // case-sensitive calls on different threads overlap.
                for (size_t i = 0; i < std::size(kPairs); ++i) {
                    const size_t k = (i + static_cast<size_t>(t)) % std::size(kPairs);
                    if (!(answer(kPairs[k]) == expected[k])) {
                        ++mismatches;
                    }
                }
            }
        });
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(CompareThreadChurn, ThreadsThatCompareAndExitLeaveNothingBehind)
{
    std::atomic<int> wrong{0};
    qxtest::churnThreads(400, 8, [&wrong] {
        int status;
        if (QxUTF8StrICompare("a", "A", &status) != 0 || QxUTF8StrNICompare("b", "B", 1, &status) != 0 ||
            QxUTF8StrCompare("a", "b", &status) != -1) {
            ++wrong;
        }
    });
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
