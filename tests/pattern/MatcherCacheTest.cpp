// The per-thread matcher cache: sharing on one thread, separation between
// threads, the 501-entry bound and its eviction, patterns that do not compile,
// records that outlive their entry, and no allocation on a hit.
#include "frame/QxI18n.h"
#include "pattern/MatcherCache.h"
#include "support/AllocationCounter.h"

#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>


namespace {

// Runs `body` on a thread of its own, so that it starts with an empty cache.
template <class Body>
void onFreshThread(Body body)
{
    std::thread thread(body);
    thread.join();
}

std::string numbered(const char* prefix, int i)
{
    return prefix + std::to_string(i);
}

TEST(MatcherCache, SamePatternOnOneThreadSharesOneRecord)
{
    onFreshThread([] {
        QXMatcher* first = GetQXMatcher("a+b");
        QXMatcher* second = GetQXMatcher("a+b");
        EXPECT_EQ(first, second);
        EXPECT_EQ(first->referenceCount.load(), 3);
        EXPECT_EQ(qxMatcherCacheSize(), 1u);
        qxReleaseReference(first);
        qxReleaseReference(second);
        EXPECT_EQ(first->referenceCount.load(), 1) << "the entry keeps its reference";
    });
}

TEST(MatcherCache, EveryThreadCompilesItsOwnRecord)
{
    QXMatcher* mine = GetQXMatcher("thread+");
    QXMatcher* theirs = nullptr;
    onFreshThread([&theirs] { theirs = GetQXMatcher("thread+"); });
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(theirs->referenceCount.load(), 1) << "the other thread's entry went with it";
    qxReleaseReference(theirs);
    qxReleaseReference(mine);
}

TEST(MatcherCache, PatternsThatDiffer)
{
    onFreshThread([] {
        QXMatcher* lower = GetQXMatcher("abc");
        QXMatcher* upper = GetQXMatcher("ABC");
        EXPECT_NE(lower, upper);
        EXPECT_EQ(qxMatcherCacheSize(), 2u);
        qxReleaseReference(lower);
        qxReleaseReference(upper);
    });
}

TEST(MatcherCache, PatternThatDoesNotCompileIsNeverCached)
{
    onFreshThread([] {
        QXMatcher* first = GetQXMatcher("a(");
        EXPECT_FALSE(first->valid);
        EXPECT_EQ(first->referenceCount.load(), 1);
        EXPECT_EQ(qxMatcherCacheSize(), 0u);
        QXMatcher* second = GetQXMatcher("a(");
        EXPECT_NE(first, second);
        qxReleaseReference(first);
        qxReleaseReference(second);
        EXPECT_NE(gbTlsQXMatcher.get(), nullptr) << "the map exists after the first request";
    });
}

TEST(MatcherCache, KeyIsAPrivateCopy)
{
    onFreshThread([] {
        char buffer[] = "copy+me";
        QXMatcher* record = GetQXMatcher(buffer);
        buffer[0] = 'X';
        QXMatcher* again = GetQXMatcher("copy+me");
        EXPECT_EQ(record, again);
        qxReleaseReference(record);
        qxReleaseReference(again);
    });
}

TEST(MatcherCache, HoldsAtMost501AndEvictsOnePerMiss)
{
    onFreshThread([] {
        std::vector<QXMatcher*> held;
        for (int i = 0; i < 501; ++i) {
            held.push_back(GetQXMatcher(numbered("p", i).c_str()));
        }
        EXPECT_EQ(qxMatcherCacheSize(), 501u);

        QXMatcher* hit = GetQXMatcher("p7");
        EXPECT_EQ(hit, held[7]);
        EXPECT_EQ(qxMatcherCacheSize(), 501u) << "a hit evicts nothing";
        qxReleaseReference(hit);

        QXMatcher* extra = GetQXMatcher("extra");
        EXPECT_EQ(qxMatcherCacheSize(), 501u);
        int evicted = 0;
        for (QXMatcher* record : held) {
            evicted += record->referenceCount.load() == 1 ? 1 : 0;
        }
        EXPECT_EQ(evicted, 1);

        QXMatcher* invalid = GetQXMatcher("bad(");
        EXPECT_EQ(qxMatcherCacheSize(), 500u) << "a miss that fails to compile still evicts";
        qxReleaseReference(invalid);
        QXMatcher* invalidAgain = GetQXMatcher("bad(");
        EXPECT_EQ(qxMatcherCacheSize(), 500u) << "nothing to evict at 500";
        qxReleaseReference(invalidAgain);

        // Evicted records still match: each holder keeps its own reference.
        for (QXMatcher* record : held) {
            const std::string subject = "x" + record->pattern + "x";
            EXPECT_EQ(qxMatchRecord(record, subject.data(), subject.size()), 1);
            qxReleaseReference(record);
        }
        qxReleaseReference(extra);
    });
}

TEST(MatcherCache, EvictedPatternIsCompiledAfresh)
{
    onFreshThread([] {
        std::vector<QXMatcher*> old;
        for (int i = 0; i < 501; ++i) {
            old.push_back(GetQXMatcher(numbered("q", i).c_str()));
        }
        QXMatcher* extra = GetQXMatcher("extra");
        size_t victim = old.size();
        for (size_t i = 0; i < old.size(); ++i) {
            if (old[i]->referenceCount.load() == 1) {
                victim = i;
            }
        }
        ASSERT_LT(victim, old.size());
        QXMatcher* fresh = GetQXMatcher(old[victim]->pattern.c_str());
        EXPECT_NE(fresh, old[victim]) << "two records for one pattern text while the old one is held";
        EXPECT_TRUE(fresh->valid);
        const std::string subject = old[victim]->pattern;
        EXPECT_EQ(qxMatchRecord(old[victim], subject.data(), subject.size()), 0);
        EXPECT_EQ(fresh->subject, "") << "records share no state";
        qxReleaseReference(fresh);
        qxReleaseReference(extra);
        for (QXMatcher* record : old) {
            qxReleaseReference(record);
        }
    });
}

TEST(MatcherCache, ThreadThatNeverMatchedLeavesAnEmptySlot)
{
    onFreshThread([] { EXPECT_EQ(gbTlsQXMatcher.get(), nullptr); });
    TlsQXMatcherCleanUpFunc(nullptr);
}

TEST(MatcherCache, RecordOutlivesTheThreadThatCachedIt)
{
    CQxRegExp survivor;
    onFreshThread([&survivor] {
        CQxRegExp local("(\\d+)-(\\d+)");
        local.RegFind("10-20");
        survivor = local;
    });
    EXPECT_TRUE(survivor.IsValid());
    EXPECT_EQ(survivor.GetFindLen(), 5) << "the last-match state survives the cache's clean-up";
    EXPECT_EQ(survivor.RegFind("a 3-4"), 2);
    char* second = survivor.GetReplaceString("\\2");
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, "4");
    delete[] second;
}

#ifdef QX_COUNT_ALLOCATIONS
TEST(MatcherCache, HitAndOneShotMatchAllocateNothing)
{
    onFreshThread([] {
        const std::string subject(100, 'x');
        ASSERT_EQ(Match("x{10}", subject.c_str()), 1);
        ASSERT_EQ(Match("x{10}", subject.c_str()), 1);  // JIT-compiles the record
        const long before = qxHeapAllocationCount();
        for (int i = 0; i < 100; ++i) {
            QXMatcher* record = GetQXMatcher("x{10}");
            qxReleaseReference(record);
            EXPECT_EQ(Match("x{10}", subject.c_str()), 1);
        }
        EXPECT_EQ(qxHeapAllocationCount(), before);
    });
}
#endif

}  // namespace
