// The iterator, the count, trimming and the whole-string comparisons allocate
// nothing once the thread's collators exist. ICU's heap is watched through its
// memory hooks in every build, the rest of the heap (operator new and the
// malloc family) in plain builds, where the test program interposes them.
#include "support/AllocationCounter.h"

#include <qxi18n/text.h>

#include <gtest/gtest.h>

#include <string>

namespace {

long allocations()
{
    return qxHeapAllocationCount();
}

std::string mixedText(size_t bytes)
{
    const std::string pattern = "Gr\xC3\xBC\xC3\x9F"
                                "e \xE2\x82\xAC 42 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 \x80 ";
    std::string text;
    while (text.size() < bytes) {
        text += pattern;
    }
    return text;
}

// Runs `f` and returns how many allocations it made.
template <class F>
long allocationsOf(F&& f)
{
    const long before = allocations();
    f();
    return allocations() - before;
}

TEST(NoAllocation, HooksAreInPlace)
{
    ASSERT_TRUE(qxIcuAllocationsCounted());
    // A UTF-16 copy of a long text does allocate through the hooks.
    int status;
    EXPECT_GT(allocationsOf([&] { QxUTF8StrNCompare(mixedText(4096).c_str(), "x", 5, &status); }), 0);
}

TEST(NoAllocation, IteratorCountAndTrim)
{
    const std::string text = mixedText(4096);
    std::string padded = "  " + text + "  ";
    EXPECT_EQ(allocationsOf([&] {
                  CQxUTF8CharIterator it(text.c_str());
                  while (it.hasNext()) {
                      it.next();
                  }
                  while (it.hasPrevious()) {
                      it.previous();
                  }
                  int status;
                  EXPECT_GT(QxUTF8GetCharCount(text.c_str(), &status), 0u);
                  QxUTF8Trim(&padded[0], 7, nullptr, 0);
                  EXPECT_TRUE(QxIsAllPrintable("abc"));
              }),
              0);
}

TEST(NoAllocation, WholeStringComparisonsOnceCollatorsExist)
{
    const std::string a = mixedText(200);
    const std::string b = mixedText(200) + "\xC3\xA9";
    int status;
    QxUTF8StrCompare("a", "b", &status);
    QxUTF8StrICompare("a", "b", &status);
    EXPECT_EQ(allocationsOf([&] {
                  for (int i = 0; i < 10; ++i) {
                      QxUTF8StrCompare(a.c_str(), b.c_str(), &status);
                      QxUTF8StrICompare(a.c_str(), b.c_str(), &status);
                      QxUTF8StrCmp(a.c_str(), nullptr);
                      QxUTF8StrICmp("\xC3\xA9t\xC3\xA9", "ETE");
                  }
              }),
              0);
}

}  // namespace
