// The comparisons: collation order, primary strength for the caseless forms,
// UTF-16 prefixes for the counted forms, null as "", failure results, the
// strength of the thread's collator after every call, and the two routes to
// primary strength giving identical answers. The ICU default locale is fixed to
// US English before the first collator exists, so the orders do not depend on
// the environment the tests run in.
#include <qxi18n/conversion.h>
#include <qxi18n/text.h>

#include "frame/QxI18n.h"
#include "support/ProgramRunner.h"
#include "support/Threads.h"
#include "text/ThreadCollators.h"
#include "text/Utf8Compare.h"

#include <gtest/gtest.h>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

const bool kUsEnglish = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getUS(), status);
    return U_SUCCESS(status);
}();

using qxtest::onFreshThread;

UColAttributeValue strengthOf(icu::Collator& collator)
{
    UErrorCode status = U_ZERO_ERROR;
    return collator.getAttribute(UCOL_STRENGTH, status);
}

icu::Collator& threadCollator()
{
    icu::Collator* collator = qx::threadCollator();
    EXPECT_NE(collator, nullptr);
    return *collator;
}

TEST(UTF8Compare, DefaultLocaleIsFixed)
{
    ASSERT_TRUE(kUsEnglish);
    EXPECT_STREQ(icu::Locale::getDefault().getName(), "en_US");
}

TEST(UTF8Compare, OrdersByCollation)
{
    struct Case {
        const char* first;
        const char* second;
        int compare;   // QxUTF8StrCompare
        int icompare;  // QxUTF8StrICompare
    };
    const Case cases[] = {
        {"a", "B", -1, -1},  // byte order would put "B" first
        {"abc", "abc", 0, 0},
        {"a", "A", -1, 0},         // tertiary difference
        {"e", "\xC3\xA9", -1, 0},  // secondary difference
        {"b", "a", 1, 1},
        {"", "a", -1, -1},
        {"Stra\xC3\x9F"
         "e",
         "STRASSE", 1, 0},
        {"\xE6\x97\xA5", "\xE6\x97\xA5", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " | " + c.second);
        int status = 7;
        EXPECT_EQ(QxUTF8StrCompare(c.first, c.second, &status), c.compare);
        EXPECT_EQ(status, 0);
        status = 7;
        EXPECT_EQ(QxUTF8StrICompare(c.first, c.second, &status), c.icompare);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(QxUTF8StrCmp(c.first, c.second), c.compare);
        EXPECT_EQ(QxUTF8StrICmp(c.first, c.second), c.icompare);
    }
}

TEST(UTF8Compare, CountIsInUtf16CodeUnits)
{
    struct Case {
        const char* first;
        const char* second;
        int count;
        int result;
        int status;
    };
    const Case cases[] = {
        {"abcX", "abcY", 3, 0, 0},
        {"abcX", "abcY", 4, -1, 0},
        {"abcX", "abcY", 100, -1, 0},
        {"abcX", "abcY", 0, 0, 0},
        {"abcX", "abcY", -1, 0, -1},  // ICU rejects a negative count
        // U+1F600 is two UTF-16 units (four bytes)
        {"\xF0\x9F\x98\x80"
         "a",
         "\xF0\x9F\x98\x80"
         "b",
         2, 0, 0},
        {"\xF0\x9F\x98\x80"
         "a",
         "\xF0\x9F\x98\x80"
         "b",
         3, -1, 0},
        {"\xC3\xA9x", "\xC3\xA9y", 1, 0, 0},
        {"\xC3\xA9x", "\xC3\xA9y", 2, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " | " + c.second + " | " + std::to_string(c.count));
        int status = 7;
        EXPECT_EQ(QxUTF8StrNCompare(c.first, c.second, c.count, &status), c.result);
        EXPECT_EQ(status, c.status);
        status = 7;
        EXPECT_EQ(QxUTF8StrNICompare(c.first, c.second, c.count, &status), c.result);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(QxUTF8StrNCmp(c.first, c.second, c.count), c.result);
        EXPECT_EQ(QxUTF8StrNICmp(c.first, c.second, c.count), c.result);
    }
    int status = 7;
    EXPECT_EQ(QxUTF8StrNCompare("a", "A", 1, &status), -1);
    EXPECT_EQ(QxUTF8StrNICompare("a", "A", 1, &status), 0);
}

TEST(UTF8Compare, NullReadsAsEmpty)
{
    const char* const null = nullptr;
    for (const char* other : {null, "", "a"}) {
        const int expected = (other != nullptr && *other != '\0') ? -1 : 0;
        SCOPED_TRACE(other != nullptr ? other : "(null)");
        int status = 7;
        EXPECT_EQ(QxUTF8StrCompare(null, other, &status), expected);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(QxUTF8StrCompare(other, null, &status), -expected);
        EXPECT_EQ(QxUTF8StrICompare(null, other, &status), expected);
        EXPECT_EQ(QxUTF8StrNCompare(null, other, 5, &status), expected);
        EXPECT_EQ(QxUTF8StrNICompare(other, null, 5, &status), -expected);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(QxUTF8NormalizedCompare(null, other, &status, false, false), expected);
        EXPECT_EQ(QxUTF8NormalizedCompare(null, other, &status, true, true), expected);
        EXPECT_EQ(status, 0);
    }
}

TEST(UTF8Compare, IllFormedBytesCompareAsReplacementCharacters)
{
    int status = 7;
    EXPECT_EQ(QxUTF8StrCompare("a\x80", "a\xEF\xBF\xBD", &status), 0);
    EXPECT_EQ(QxUTF8StrNCompare("a\x80", "a\xEF\xBF\xBD", 2, &status), 0);
    EXPECT_EQ(status, 0);
}

// The caseless forms leave the thread's collator at the strength it had on
// entry, on every path, so a following comparison sees case again.
TEST(UTF8Compare, StrengthIsRestoredAfterEveryCaselessCall)
{
    onFreshThread([] {
        int status;
        icu::Collator& collator = threadCollator();
        const UColAttributeValue initial = strengthOf(collator);
        EXPECT_EQ(initial, UCOL_TERTIARY);
        QxUTF8StrICompare("a", "A", &status);
        EXPECT_NE(QxUTF8StrCompare("a", "A", &status), 0);
        QxUTF8StrNICompare("a", "A", 1, &status);
        EXPECT_NE(QxUTF8StrCompare("a", "A", &status), 0);
        EXPECT_EQ(QxUTF8StrNICompare("a", "A", -1, &status), 0);
        EXPECT_EQ(status, -1);
        EXPECT_NE(QxUTF8StrCompare("a", "A", &status), 0);
        EXPECT_EQ(strengthOf(collator), initial);
    });
}

// The primary-strength collator is the thread's own, made once, apart from the
// thread's collator and never changing it.
TEST(UTF8Compare, PrimaryCollatorIsAThreadsOwnClone)
{
    icu::Collator* mainPrimary = nullptr;
    int status;
    QxUTF8StrICompare("a", "b", &status);
    mainPrimary = static_cast<icu::Collator*>(qx::primaryCollatorKey().get());
    ASSERT_NE(mainPrimary, nullptr);
    EXPECT_EQ(qx::threadPrimaryCollator(), mainPrimary);
    EXPECT_NE(mainPrimary, qx::threadCollator());
    EXPECT_EQ(strengthOf(*mainPrimary), UCOL_PRIMARY);
    UErrorCode error = U_ZERO_ERROR;
    EXPECT_EQ(mainPrimary->getLocale(ULOC_ACTUAL_LOCALE, error),
              qx::threadCollator()->getLocale(ULOC_ACTUAL_LOCALE, error));
    EXPECT_EQ(strengthOf(*qx::threadCollator()), UCOL_TERTIARY);
    onFreshThread([mainPrimary] {
        EXPECT_EQ(qx::primaryCollatorKey().get(), nullptr);
        int threadStatus;
        QxUTF8StrNICompare("a", "b", 1, &threadStatus);
        EXPECT_NE(qx::primaryCollatorKey().get(), nullptr);
        EXPECT_NE(qx::primaryCollatorKey().get(), mainPrimary);
    });
}

// The comparisons measure their strings inline; the pieces must be exactly
// those of ICU's constructor, null included.
TEST(UTF8Compare, WholePieceIsIcusPieceOfTheSameText)
{
    const std::string longText(70000, 'x');
    const char* const inputs[] = {nullptr,
                                  "",
                                  "a",
                                  "hello",
                                  "Gr\xC3\xBC\xC3\x9F"
                                  "e \xE6\x97\xA5",
                                  "\x80\xFF",
                                  "a\0b",
                                  longText.c_str()};
    for (const char* text : inputs) {
        SCOPED_TRACE(text == nullptr ? "(null)" : std::string(text).substr(0, 16));
        const icu::StringPiece icus(text);
        const icu::StringPiece ours = qx::wholePiece(text);
        EXPECT_EQ(ours.data(), icus.data());
        EXPECT_EQ(ours.length(), icus.length());
    }
}

// The thread's collator is read through a thread-local mirror of its slot. A
// clean-up of a later key runs after the frame's has deleted the collator; a
// comparison there must find the slot empty and make a new collator, not reach
// the deleted one (AddressSanitizer reports the use; LeakSanitizer and the
// next clean-up round account for the new collators).
struct LateCleanUp {
    pthread_key_t key;
    int rounds = 0;
    bool collatorWasGone = false;
    int compare = 7, compareStatus = 7, icompare = 7, icompareStatus = 7;
    bool mirrorsSlot = false;
};

LateCleanUp gLate;

void compareInLateCleanUp(void* value)
{
    // Clean-ups run in rounds; wait for a round after the frame's collator is
    // released whatever order this key runs in.
    if ((qx::gbTlsCollator.get() != nullptr || qx::primaryCollatorKey().get() != nullptr) && ++gLate.rounds < 3) {
        pthread_setspecific(gLate.key, value);
        return;
    }
    gLate.collatorWasGone = qx::gbTlsCollator.get() == nullptr && qx::tThreadCollator == nullptr &&
                            qx::tPrimaryCollator == nullptr;
    gLate.compare = QxUTF8StrCompare("a", "A", &gLate.compareStatus);
    gLate.icompare = QxUTF8StrICompare("a", "A", &gLate.icompareStatus);
    gLate.mirrorsSlot = qx::tThreadCollator != nullptr && qx::tThreadCollator == qx::gbTlsCollator.get();
}

TEST(UTF8Compare, ComparisonsAfterTheThreadsCollatorIsReleasedMakeANewOne)
{
    ASSERT_EQ(pthread_key_create(&gLate.key, compareInLateCleanUp), 0);
    onFreshThread([] {
        int status;
        EXPECT_EQ(qx::tThreadCollator, nullptr);
        EXPECT_EQ(QxUTF8StrCompare("a", "A", &status), -1);
        EXPECT_EQ(QxUTF8StrICompare("a", "A", &status), 0);
        EXPECT_NE(qx::tThreadCollator, nullptr);
        EXPECT_EQ(qx::tThreadCollator, qx::gbTlsCollator.get());
        pthread_setspecific(gLate.key, &gLate);
    });
    pthread_key_delete(gLate.key);
    EXPECT_TRUE(gLate.collatorWasGone);
    EXPECT_EQ(gLate.compare, -1);
    EXPECT_EQ(gLate.compareStatus, 0);
    EXPECT_EQ(gLate.icompare, 0);
    EXPECT_EQ(gLate.icompareStatus, 0);
    EXPECT_TRUE(gLate.mirrorsSlot);
}

struct Pair {
    const char* first;
    const char* second;
};

const Pair kPairs[] = {
    {"a", "A"},
    {"a", "B"},
    {"e", "\xC3\xA9"},
    {"\xC3\xA9", "\xC3\x89"},
    {"r\xC3\xA9sum\xC3\xA9", "RESUME"},
    {"Stra\xC3\x9F"
     "e",
     "strasse"},
    {"\xEF\xAC\x81", "fi"},
    {"co-op", "coop"},
    {"co op", "coop"},
    {"abc", "abd"},
    {"abc", "ab"},
    {"", ""},
    {nullptr, ""},
    {nullptr, "x"},
    {"a\x80", "a"},
    {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE4\xB8\xAD\xE5\x9B\xBD"},
    {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81"},
    {"10", "9"},
    {"\xD0\x90\xD0\x91", "\xD0\xB0\xD0\xB1"},
    {"The quick brown fox jumps over the lazy dog", "the QUICK brown f\xC3\xB6x jumps over the lazy dog!"},
};

// Both routes to primary strength give the same result and status for every
// pair and count, and leave the thread's collator at the strength it had on
// entry, whatever that strength was.
TEST(UTF8Compare, PrimaryCollatorAnswersAsTogglingTheStrength)
{
    onFreshThread([] {
        icu::Collator& collator = threadCollator();
        const UColAttributeValue entryStrengths[] = {UCOL_TERTIARY, UCOL_PRIMARY, UCOL_SECONDARY, UCOL_QUATERNARY,
                                                     UCOL_IDENTICAL};
        const int counts[] = {-1, 0, 1, 2, 3, 5, 1000};
        for (UColAttributeValue entry : entryStrengths) {
            UErrorCode error = U_ZERO_ERROR;
            collator.setAttribute(UCOL_STRENGTH, entry, error);
            ASSERT_TRUE(U_SUCCESS(error));
            for (const Pair& pair : kPairs) {
                for (const Pair& p : {pair, Pair{pair.second, pair.first}}) {
                    SCOPED_TRACE(std::string(p.first ? p.first : "(null)") + " | " + (p.second ? p.second : "(null)"));
                    int viaPrimary = 7;
                    int viaToggle = 7;
                    EXPECT_EQ(qx::strICompare(p.first, p.second, &viaPrimary, qx::PrimaryRoute::PrimaryCollator),
                              qx::strICompare(p.first, p.second, &viaToggle, qx::PrimaryRoute::ToggleStrength));
                    EXPECT_EQ(viaPrimary, viaToggle);
                    EXPECT_EQ(strengthOf(collator), entry);
                    for (int count : counts) {
                        EXPECT_EQ(
                            qx::strNICompare(p.first, p.second, count, &viaPrimary, qx::PrimaryRoute::PrimaryCollator),
                            qx::strNICompare(p.first, p.second, count, &viaToggle, qx::PrimaryRoute::ToggleStrength))
                            << count;
                        EXPECT_EQ(viaPrimary, viaToggle) << count;
                        EXPECT_EQ(strengthOf(collator), entry);
                    }
                }
            }
        }
        UErrorCode error = U_ZERO_ERROR;
        collator.setAttribute(UCOL_STRENGTH, UCOL_TERTIARY, error);
    });
}

// Runs in a child process: takes every thread-local key the process has left,
// then compares caselessly. Exits 0 when the comparisons answer as toggling the
// strength does and the other caches still work.
[[noreturn]] void compareWithoutAFreeKey()
{
    std::vector<pthread_key_t> taken;
    pthread_key_t key;
    while (pthread_key_create(&key, nullptr) == 0) {
        taken.push_back(key);
    }
    int wrong = 0;
    auto check = [&wrong](bool ok) { wrong += ok ? 0 : 1; };
    auto compareAll = [&] {
        for (const Pair& p : kPairs) {
            int exported = 7;
            int toggled = 7;
            check(QxUTF8StrICompare(p.first, p.second, &exported) ==
                  qx::strICompare(p.first, p.second, &toggled, qx::PrimaryRoute::ToggleStrength));
            check(exported == toggled);
            check(QxUTF8StrNICompare(p.first, p.second, 3, &exported) ==
                  qx::strNICompare(p.first, p.second, 3, &toggled, qx::PrimaryRoute::ToggleStrength));
            check(exported == toggled);
        }
        int status;
        check(QxUTF8StrICompare("e", "\xC3\x89", &status) == 0 && status == 0);
        check(QxUTF8StrCompare("a", "A", &status) != 0);
        check(qx::primaryCollatorKey().get() == nullptr);
        // The other caches keep their own keys: a converter lookup after the
        // comparisons finds a converter.
        CQxToUTF8 latin1("\xE9", "ISO-8859-1");
        check(latin1.size() == 2 && GetConverter("ISO-8859-1") == GetConverter("ISO-8859-1"));
    };
    compareAll();
    std::thread other(compareAll);  // its exit runs the clean-up of each cache it filled
    other.join();
    compareAll();
    for (pthread_key_t k : taken) {
        pthread_key_delete(k);
    }
    fflush(stdout);
    _exit(taken.empty() ? 2 : wrong == 0 ? 0 : 1);
}

TEST(UTF8Compare, CaselessFormsAnswerWhenNoKeyIsLeft)
{
    // A fresh process runs the case; under an emulator, which cannot start
    // this program again by its name, a forked copy of this one does (the
    // case runs alone in its process, so the copy starts from the same state).
    GTEST_FLAG_SET(death_test_style, qx::test::targetEmulator().empty() ? "threadsafe" : "fast");
    EXPECT_EXIT(compareWithoutAFreeKey(), ::testing::ExitedWithCode(0), "");
}

TEST(UTF8NormalizedCompare, EqualWhenNfkcFormsAreEqual)
{
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool foldCase;
        bool substring;
        int result;
    };
    const Case cases[] = {
        {"fi ligature", "\xEF\xAC\x81", "fi", false, false, 0},
        {"angstrom sign", "\xE2\x84\xAB", "\xC3\x85", false, false, 0},
        {"decomposed", "A\xCC\x8A", "\xC3\x85", false, false, 0},
        {"full folding",
         "Stra\xC3\x9F"
         "e",
         "STRASSE", true, false, 0},
        {"no folding",
         "Stra\xC3\x9F"
         "e",
         "STRASSE", false, false, 1},
        {"substring", "hello world", "world", false, true, 0},
        {"no substring", "hello world", "world", false, false, -1},
        {"empty is no substring", "abc", "", false, true, 1},
        {"substring after normalising", "x\xEF\xAC\x81y", "fi", false, true, 0},
        {"substring after folding", "HELLO WORLD", "world", true, true, 0},
        {"identical", "abc", "abc", false, false, 0},
        {"code-unit order", "\xEE\x80\x80", "\xF0\x9F\x98\x80", false, false, 1},  // U+E000 > D83D
        {"case", "a", "A", false, false, 1},
        {"ill-formed", "a\x80", "a\xEF\xBF\xBD", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = 7;
        EXPECT_EQ(QxUTF8NormalizedCompare(c.first, c.second, &status, c.foldCase, c.substring), c.result);
        EXPECT_EQ(status, 0);
    }
}

}  // namespace
