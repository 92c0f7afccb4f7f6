// The per-thread matcher cache: sharing on one thread, separation between
// threads, the 501-entry bound and its eviction, patterns that do not compile,
// records that outlive their entry, and no allocation on a hit.
#include "frame/QxI18n.h"
#include "pattern/MatcherCache.h"
#include "support/AllocationCounter.h"
#include "support/Threads.h"

#include <qxi18n/pattern.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

using qxtest::onFreshThread;

// Gives patterns that differ for each i and contain no metacharacters, so ("p", 7) yields "p7",
// which compiles and matches only itself.
std::string numbered(const char* prefix, int i)
{
    return prefix + std::to_string(i);
}

TEST(MatcherCache, SamePatternOnOneThreadSharesOneRecord)
{
    // The cache belongs to the thread, so a new thread starts with an empty one. The exact sizes
    // and reference counts checked here depend on that.
    onFreshThread([] {
        qx::QXMatcher* first = qx::GetQXMatcher("a+b");
        qx::QXMatcher* second = qx::GetQXMatcher("a+b");
        EXPECT_EQ(first, second);
        // One reference belongs to the cache entry and one to each of the two calls.
        EXPECT_EQ(first->referenceCount.load(), 3);
        EXPECT_EQ(qx::matcherCacheSize(), 1u);
        qx::releaseReference(first);
        qx::releaseReference(second);
        EXPECT_EQ(first->referenceCount.load(), 1) << "the entry keeps its reference";
    });
}

TEST(MatcherCache, EveryThreadCompilesItsOwnRecord)
{
    qx::QXMatcher* mine = qx::GetQXMatcher("thread+");
    qx::QXMatcher* theirs = nullptr;
    // The record is read after this call, so the thread must have finished by then, its cache
    // included. Only the reference handed to the caller is left.
    onFreshThread([&theirs] { theirs = qx::GetQXMatcher("thread+"); });
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(theirs->referenceCount.load(), 1) << "the other thread's entry went with it";
    qx::releaseReference(theirs);
    qx::releaseReference(mine);
}

TEST(MatcherCache, PatternsThatDiffer)
{
    onFreshThread([] {
        qx::QXMatcher* lower = qx::GetQXMatcher("abc");
        qx::QXMatcher* upper = qx::GetQXMatcher("ABC");
        EXPECT_NE(lower, upper);
        EXPECT_EQ(qx::matcherCacheSize(), 2u);
        qx::releaseReference(lower);
        qx::releaseReference(upper);
    });
}

TEST(MatcherCache, PatternThatDoesNotCompileIsNeverCached)
{
    onFreshThread([] {
        qx::QXMatcher* first = qx::GetQXMatcher("a(");
        EXPECT_FALSE(first->valid);
        // With no entry behind it, the caller holds the sole reference, and releasing it destroys
        // the record.
        EXPECT_EQ(first->referenceCount.load(), 1);
        EXPECT_EQ(qx::matcherCacheSize(), 0u);
        qx::QXMatcher* second = qx::GetQXMatcher("a(");
        // The first record is still held here, so its address cannot have been reused and the
        // inequality proves a second compile.
        EXPECT_NE(first, second);
        qx::releaseReference(first);
        qx::releaseReference(second);
        EXPECT_NE(qx::gbTlsQXMatcher.get(), nullptr) << "the map exists after the first request";
    });
}

TEST(MatcherCache, KeyIsAPrivateCopy)
{
    onFreshThread([] {
        char buffer[] = "copy+me";
        qx::QXMatcher* record = qx::GetQXMatcher(buffer);
        // If the key pointed into the buffer, the entry would now read "Xopy+me" and the next
        // lookup would miss.
        buffer[0] = 'X';
        qx::QXMatcher* again = qx::GetQXMatcher("copy+me");
        EXPECT_EQ(record, again);
        qx::releaseReference(record);
        qx::releaseReference(again);
    });
}

TEST(MatcherCache, HoldsAtMost501AndEvictsOnePerMiss)
{
    onFreshThread([] {
        // Holding a reference to each record keeps evicted ones readable, which lets the test
        // count evictions below.
        std::vector<qx::QXMatcher*> held;
        for (int i = 0; i < 501; ++i) {
            held.push_back(qx::GetQXMatcher(numbered("p", i).c_str()));
        }
        EXPECT_EQ(qx::matcherCacheSize(), 501u);

        qx::QXMatcher* hit = qx::GetQXMatcher("p7");
        EXPECT_EQ(hit, held[7]);
        EXPECT_EQ(qx::matcherCacheSize(), 501u) << "a hit evicts nothing";
        // This must come before the count below: if p7 were the one evicted, an extra reference
        // would leave it at 2 and the eviction would go unseen.
        qx::releaseReference(hit);

        qx::QXMatcher* extra = qx::GetQXMatcher("extra");
        EXPECT_EQ(qx::matcherCacheSize(), 501u);
        int evicted = 0;
        for (qx::QXMatcher* record : held) {
            // A cached record stands at 2, the entry's reference and the one in held; an evicted
            // one has dropped to 1.
            evicted += record->referenceCount.load() == 1 ? 1 : 0;
        }
        EXPECT_EQ(evicted, 1);

        qx::QXMatcher* invalid = qx::GetQXMatcher("bad(");
        EXPECT_EQ(qx::matcherCacheSize(), 500u) << "a miss that fails to compile still evicts";
        qx::releaseReference(invalid);
        qx::QXMatcher* invalidAgain = qx::GetQXMatcher("bad(");
        EXPECT_EQ(qx::matcherCacheSize(), 500u) << "nothing to evict at 500";
        qx::releaseReference(invalidAgain);

        // Evicted records still match: each holder keeps its own reference.
        for (qx::QXMatcher* record : held) {
            // The pattern is literal text, so "p7" is searched in "xp7x" and found at index 1.
            const std::string subject = "x" + record->pattern + "x";
            EXPECT_EQ(qx::matchRecord(record, subject.data(), subject.size()), 1);
            qx::releaseReference(record);
        }
        qx::releaseReference(extra);
    });
}

TEST(MatcherCache, EvictedPatternIsCompiledAfresh)
{
    onFreshThread([] {
        std::vector<qx::QXMatcher*> old;
        for (int i = 0; i < 501; ++i) {
            old.push_back(qx::GetQXMatcher(numbered("q", i).c_str()));
        }
        qx::QXMatcher* extra = qx::GetQXMatcher("extra");
        // The size serves as "none found", and the assertion after the loop stops the test before
        // it could be used as an index.
        size_t victim = old.size();
        for (size_t i = 0; i < old.size(); ++i) {
            if (old[i]->referenceCount.load() == 1) {
                victim = i;
            }
        }
        ASSERT_LT(victim, old.size());
        // The old record is still held, so its pattern text stays valid during the call and the
        // new record cannot take its address.
        qx::QXMatcher* fresh = qx::GetQXMatcher(old[victim]->pattern.c_str());
        EXPECT_NE(fresh, old[victim]) << "two records for one pattern text while the old one is held";
        EXPECT_TRUE(fresh->valid);
        const std::string subject = old[victim]->pattern;
        // This match stores a subject in the old record only; the new one has matched nothing, so
        // its subject must still be empty.
        EXPECT_EQ(qx::matchRecord(old[victim], subject.data(), subject.size()), 0);
        EXPECT_EQ(fresh->subject, "") << "records share no state";
        qx::releaseReference(fresh);
        qx::releaseReference(extra);
        for (qx::QXMatcher* record : old) {
            qx::releaseReference(record);
        }
    });
}

TEST(MatcherCache, ThreadThatNeverMatchedLeavesAnEmptySlot)
{
    onFreshThread([] { EXPECT_EQ(qx::gbTlsQXMatcher.get(), nullptr); });
    // The clean-up has to accept the null slot of such a thread; the test passes by returning from
    // this call.
    TlsQXMatcherCleanUpFunc(nullptr);
}

TEST(MatcherCache, RecordOutlivesTheThreadThatCachedIt)
{
    CQxRegExp survivor;
    onFreshThread([&survivor] {
        CQxRegExp local("(\\d+)-(\\d+)");
        local.RegFind("10-20");
        // After the assignment both objects share one record. The local object and the thread's
        // cache then let go of theirs, leaving survivor to keep it alive.
        survivor = local;
    });
    EXPECT_TRUE(survivor.IsValid());
    EXPECT_EQ(survivor.GetFindLen(), 5) << "the last-match state survives the cache's clean-up";
    EXPECT_EQ(survivor.RegFind("a 3-4"), 2);
    // The text comes back as a new array that the caller must free with delete[].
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
        // The result 1 means "matched" and is not a position, since the match starts at index 0.
        // This first call also fills the new thread's cache, so that cost falls before the
        // baseline.
        ASSERT_EQ(Match("x{10}", subject.c_str()), 1);
        ASSERT_EQ(Match("x{10}", subject.c_str()), 1);  // JIT-compiles the record
        const long before = qxHeapAllocationCount();
        for (int i = 0; i < 100; ++i) {
            qx::QXMatcher* record = qx::GetQXMatcher("x{10}");
            qx::releaseReference(record);
            EXPECT_EQ(Match("x{10}", subject.c_str()), 1);
        }
        EXPECT_EQ(qxHeapAllocationCount(), before);
    });
}
#endif

}  // namespace
