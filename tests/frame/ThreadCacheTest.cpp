// The per-thread cache mechanism: keys and hashes, lookup-and-insert, failed
// creations, key ownership, per-thread identity and thread-exit clean-up.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"
#include "support/AllocationCounter.h"
#include "support/Threads.h"

#include <gtest/gtest.h>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

using Key = CharPtrWithHash<true, '\0'>;
using LocaleMap = qx::NameMap<icu::Locale>;

using qxtest::onFreshThread;

// Reads the calling thread's slot without creating anything, so it returns null until that thread
// has made a lookup that needs the map. The cast must name the same map type that the locale cache
// stores there.
LocaleMap* threadLocaleMap()
{
    return static_cast<LocaleMap*>(qx::gTlsLocaleData.get());
}

TEST(CharPtrWithHash, HashIsTimes65599PlusByte)
{
    const std::pair<const char*, uint64_t> cases[] = {
        {nullptr, 0},  {"", 0}, {"C", 67}, {"en", 6625609}, {"abc", 417419622498ULL},
        {"\xFF", 255},  // bytes are unsigned
    };
    for (const auto& [name, hash] : cases) {
        EXPECT_EQ(Key(name).hashValue(), hash) << (name != nullptr ? name : "(null)");
        // The map's hash function, from a plain name: the hash cut to size_t
        // (its low 32 bits on 32-bit targets).
        EXPECT_EQ(Key::hash()(name), static_cast<size_t>(hash)) << "the map's hash function, from a plain name";
    }
    // Arithmetic is modulo 2^64: a long name wraps instead of saturating.
    const std::string longName(64, 'z');
    EXPECT_EQ(Key(longName.c_str()).hashValue(), 16416804903822282752ULL);
}

TEST(CharPtrWithHash, KeysCompareByteForByte)
{
    Key::equal eq;
    EXPECT_TRUE(eq(Key("de_DE"), Key("de_DE")));
    EXPECT_FALSE(eq(Key("de_DE"), Key("de_de")));
    EXPECT_FALSE(eq(Key("ab"), Key("abc")));
    const char* name = "fr_FR";
    // Such a key is valid only as long as the caller's string. A key that stays in a map needs
    // text of its own, which KeyIsPrivateCopyOfName checks.
    EXPECT_EQ(Key(name).name(), name);  // the pointer is kept, not copied
}

TEST(LocaleCache, NullOrEmptyNameIsDefaultLocaleWithoutMap)
{
    // The cache tests run on a new thread because its slot starts out null; on the main thread, a
    // map left by another test would spoil the null check and the entry counts.
    onFreshThread([] {
        EXPECT_EQ(GetICULocale(nullptr), icu::Locale::getDefault());
        EXPECT_EQ(GetICULocale(""), icu::Locale::getDefault());
        EXPECT_EQ(threadLocaleMap(), nullptr);
    });
}

TEST(LocaleCache, SameNameServedFromCache)
{
    onFreshThread([] {
        const icu::Locale first = GetICULocale("de_DE");
        const icu::Locale second = GetICULocale("de_DE");
        EXPECT_EQ(first, second);
        EXPECT_STREQ(second.getName(), "de_DE");
        ASSERT_NE(threadLocaleMap(), nullptr);
        // The locales are returned by value, so their equality does not prove a hit; the count
        // shows that the second request added no entry.
        EXPECT_EQ(threadLocaleMap()->size(), 1u);
    });
}

// Keys are compared before ICU normalises the name, so two spellings of one locale take two
// entries with equal contents.
TEST(LocaleCache, NamesDifferingInCaseAreTwoEntries)
{
    onFreshThread([] {
        EXPECT_STREQ(GetICULocale("de_DE").getName(), "de_DE");
        EXPECT_STREQ(GetICULocale("de_de").getName(), "de_DE");
        EXPECT_EQ(threadLocaleMap()->size(), 2u);
    });
}

TEST(LocaleCache, UninterpretableNameIsCachedAsIcuGivesIt)
{
    onFreshThread([] {
        const std::string garbage(300, '@');
        // ICU itself is asked for the expected answer, so the test does not depend on whether this
        // name comes out bogus. Either way the answer counts as a successful creation and is
        // stored.
        const icu::Locale expected = icu::Locale::createCanonical(garbage.c_str());
        EXPECT_EQ(GetICULocale(garbage.c_str()).isBogus(), expected.isBogus());
        EXPECT_EQ(threadLocaleMap()->size(), 1u);
    });
}

TEST(LocaleCache, KeyIsPrivateCopyOfName)
{
    onFreshThread([] {
        char name[] = "fr_FR";
        GetICULocale(name);
        // If the key still pointed at this array, the entry filed under the hash of "fr_FR" would
        // now read "xx", and the next lookup would miss and add a second entry.
        strcpy(name, "xx");
        EXPECT_STREQ(GetICULocale("fr_FR").getName(), "fr_FR");
        ASSERT_EQ(threadLocaleMap()->size(), 1u);
        EXPECT_NE(threadLocaleMap()->begin()->first.name(), name);
        EXPECT_STREQ(threadLocaleMap()->begin()->first.name(), "fr_FR");
    });
}

// A slot whose value cannot be stored, as when pthread_setspecific finds no
// memory for a thread's second-level block of keys.
struct UnsettableSlot {
    // An empty slot makes threadObject call the maker, and the nonzero result of set then reports
    // that the pointer was not kept.
    void* get() const { return nullptr; }
    int set(const void*) const { return ENOMEM; }
};

struct SettableSlot {
    // Mutable because set is const, as in the slot above, and the test passes a const slot.
    mutable const void* value = nullptr;
    void* get() const { return const_cast<void*>(value); }
    int set(const void* v) const
    {
        value = v;
        return 0;
    }
};

// A cache of its own, to watch creations and clean-ups.
std::atomic<int> gCleanUps{0};
// Release function of both caches below. It uses delete, so the makers must produce their values
// with new.
void releaseInt(int*& value)
{
    delete value;
}
using IntCache = qx::ThreadMapCache<int*, releaseInt>;
// Runs on the exiting thread with the slot's value, which is why the counter is atomic. It
// replaces the plain destroy function as the slot's clean-up, so it must free the map itself.
void countingCleanUp(void* map)
{
    ++gCleanUps;
    IntCache::destroy(map);
}
// Shared by several tests; each uses it on a fresh thread and so begins without a map.
CpaTls gTestKey(countingCleanUp);

TEST(ThreadMapCache, AMapTheSlotCannotHoldIsDeletedAndItsValueReleased)
{
    // Release counts through the value: the made int is deleted by releaseInt.
    int made = 0;
    const auto make = [&made](int*& value) {
        ++made;
        value = new int(made);
        return true;
    };
    EXPECT_EQ(IntCache::findOrCreate(UnsettableSlot{}, "a", make), nullptr);
    EXPECT_EQ(IntCache::findOrCreate(UnsettableSlot{}, "a", make), nullptr);
    EXPECT_EQ(made, 2);  // nothing was cached, so each request makes its value again

    const SettableSlot slot;
    int** first = IntCache::findOrCreate(slot, "a", make);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(IntCache::findOrCreate(slot, "a", make), first);
    EXPECT_EQ(made, 3);
    IntCache::destroy(slot.get());
}

TEST(ThreadMapCache, FailedCreationIsNotCachedAndRetried)
{
    onFreshThread([] {
        int attempts = 0;
        auto failing = [&attempts](int*&) {
            ++attempts;
            return false;
        };
        EXPECT_EQ(IntCache::findOrCreate(gTestKey, "bad", failing), nullptr);
        ASSERT_NE(gTestKey.get(), nullptr);  // the map exists, without the entry
        EXPECT_EQ(IntCache::map(gTestKey)->size(), 0u);
        EXPECT_EQ(IntCache::findOrCreate(gTestKey, "bad", failing), nullptr);
        EXPECT_EQ(attempts, 2);

        int* const* made = IntCache::findOrCreate(gTestKey, "bad", [](int*& value) {
            value = new int(7);
            return true;
        });
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(**made, 7);
        EXPECT_EQ(IntCache::map(gTestKey)->size(), 1u);
    });
}

TEST(ThreadMapCache, HitAllocatesNothing)
{
#ifndef QX_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted in plain builds only";
#else
    onFreshThread([] {
        auto make = [](int*& value) {
            value = new int(1);
            return true;
        };
        int* const* first = IntCache::findOrCreate(gTestKey, "name", make);
        // Taken after the first call, which has to allocate the map, the entry and the int. A
        // second run of the maker would also show in the count, since it calls new.
        const long before = qxHeapAllocationCount();
        int* const* again = IntCache::findOrCreate(gTestKey, "name", make);
        EXPECT_EQ(qxHeapAllocationCount(), before);
        EXPECT_EQ(first, again);
    });
#endif
}

TEST(ThreadMapCache, CleanUpRunsOnlyForThreadsThatUsedTheCache)
{
    // Threads of earlier tests have already raised the counter. The checks below also rely on
    // onFreshThread returning only after the thread's exit clean-up has run.
    gCleanUps = 0;
    onFreshThread([] {});
    EXPECT_EQ(gCleanUps.load(), 0);
    onFreshThread([] {
        IntCache::findOrCreate(gTestKey, "x", [](int*& value) {
            value = new int(0);
            return true;
        });
    });
    EXPECT_EQ(gCleanUps.load(), 1);
}

// A bounded cache that counts its hand-outs and keeps what it cannot store
// with the maker, as the matcher cache does.
std::atomic<int> gHandOuts{0};
// The size is tested on a miss, before the insertion: "a", "b" and "c" meet sizes 0, 1 and 2, none
// above 2, so three entries fit. "d" meets 3, evicts one and brings the size back to 3.
struct BoundedCounted {
    static constexpr std::size_t kEvictAbove = 2;
    static constexpr bool kReleaseUnstored = false;
    static void handOut(int*&) { ++gHandOuts; }
};
using BoundedCache = qx::ThreadMapCache<int*, releaseInt, BoundedCounted>;
// The slot passes only a void pointer, so this function supplies the cache type needed to free the
// entries.
void boundedCleanUp(void* map)
{
    BoundedCache::destroy(map);
}
CpaTls gBoundedKey(boundedCleanUp);

TEST(ThreadMapCache, BoundEvictsOneEntryOnEveryMissAboveIt)
{
    onFreshThread([] {
        gHandOuts = 0;
        auto make = [](int*& value) {
            value = new int(1);
            return true;
        };
        for (const char* name : {"a", "b", "c"}) {
            ASSERT_NE(BoundedCache::findOrCreate(gBoundedKey, name, make), nullptr);
        }
        EXPECT_EQ(BoundedCache::map(gBoundedKey)->size(), 3u);  // the bound is "more than 2"
        EXPECT_EQ(gHandOuts.load(), 3);                         // every new entry is handed out
        ASSERT_NE(BoundedCache::findOrCreate(gBoundedKey, "c", make), nullptr);
        EXPECT_EQ(gHandOuts.load(), 4);                         // and every hit
        EXPECT_EQ(BoundedCache::map(gBoundedKey)->size(), 3u);  // a hit evicts nothing

        ASSERT_NE(BoundedCache::findOrCreate(gBoundedKey, "d", make), nullptr);
        EXPECT_EQ(BoundedCache::map(gBoundedKey)->size(), 3u);  // one victim for one insertion

        // A miss whose creation fails still evicts, and stores nothing.
        int* kept = nullptr;
        EXPECT_EQ(BoundedCache::findOrCreate(gBoundedKey, "e",
                                             [&kept](int*& value) {
                                                 value = kept = new int(2);
                                                 return false;
                                             }),
                  nullptr);
        EXPECT_EQ(BoundedCache::map(gBoundedKey)->size(), 2u);
        EXPECT_EQ(gHandOuts.load(), 5);
        delete kept;  // a value the cache did not store stays with its maker
    });
}

TEST(SingleObjectCaches, SameObjectOnOneThreadDifferentOnTwo)
{
    UCaseMap* caseMap = GetCaseMap();
    icu::Collator* collator = qx::GetCollator();
    ASSERT_NE(caseMap, nullptr);
    ASSERT_NE(collator, nullptr);
    EXPECT_EQ(GetCaseMap(), caseMap);
    EXPECT_EQ(qx::GetCollator(), collator);
    EXPECT_EQ(qx::gbTlsCollator.get(), collator);
    // The outer thread's objects are still alive while this one runs, so a different address
    // really means a different object and not reused memory.
    onFreshThread([caseMap, collator] {
        UCaseMap* other = GetCaseMap();
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, caseMap);
        EXPECT_EQ(GetCaseMap(), other);
        icu::Collator* otherCollator = qx::GetCollator();
        ASSERT_NE(otherCollator, nullptr);
        EXPECT_NE(otherCollator, collator);
    });
}

TEST(SingleObjectCaches, AnObjectTheSlotCannotHoldIsReleasedAndNotHandedOut)
{
    int made = 0;
    int released = 0;
    int object = 7;
    // Hands out a local variable, so the release function below must only count and not delete.
    const auto make = [&]() -> int* {
        ++made;
        return &object;
    };
    const auto release = [&](int* unstored) {
        EXPECT_EQ(unstored, &object);
        ++released;
    };
    // An object the slot does not hold would have no owner to free it at thread exit, so it is
    // released at once and the caller gets null.
    EXPECT_EQ(qx::threadObject<int>(UnsettableSlot{}, make, release), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(released, 1);

    const SettableSlot slot;
    // The first call finds the slot empty, makes the object and stores it; the second finds it
    // there. So made rises only from 1 to 2, and released stays at 1.
    EXPECT_EQ(qx::threadObject<int>(slot, make, release), &object);
    EXPECT_EQ(qx::threadObject<int>(slot, make, release), &object);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(released, 1);
}

TEST(SingleObjectCaches, CollatorOfPosixNamesIsUsEnglish)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C", "en_US"}, {"c", "en_US"}, {"en_US_POSIX", "en_US"}, {"EN_us_posix", "en_US"}, {"de_DE", "de"},
    };
    // ICU's default locale is process-wide, so it is restored at the end for the tests that
    // follow.
    const icu::Locale saved = icu::Locale::getDefault();
    for (const auto& [defaultName, collatorLocale] : cases) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(defaultName), status);
        // The default is changed before the thread starts, because a thread keeps the collator it
        // first creates. The init-captures copy the structured bindings, which C++17 does not let
        // a lambda capture by name.
        onFreshThread([collatorLocale = collatorLocale, defaultName = defaultName] {
            icu::Collator* collator = qx::GetCollator();
            ASSERT_NE(collator, nullptr);
            UErrorCode localeStatus = U_ZERO_ERROR;
            EXPECT_STREQ(collator->getLocale(ULOC_VALID_LOCALE, localeStatus).getName(), collatorLocale) << defaultName;
        });
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved, status);
}

// The collator and case map are compared by address, so even an equal replacement would fail; the
// default locale is compared with a copy taken before the change.
TEST(SingleObjectCaches, AdminLocaleChangesNeitherCollatorNorCaseMapNorDefault)
{
    onFreshThread([] {
        icu::Collator* collator = qx::GetCollator();
        UCaseMap* caseMap = GetCaseMap();
        const icu::Locale before = GetICULocale("");
        QxSetAdminLocale("ja_JP");
        EXPECT_EQ(qx::GetCollator(), collator);
        EXPECT_EQ(GetCaseMap(), caseMap);
        EXPECT_EQ(GetICULocale(""), before);
    });
}

}  // namespace
