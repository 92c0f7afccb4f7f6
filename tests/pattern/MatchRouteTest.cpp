// The matching step checks UTF-8 itself and runs PCRE2 without its check on a
// valid subject; an invalid one goes to PCRE2 with the check on. Both routes
// must give what bare pcre2_match with PCRE2's check gives: the return code
// (PCRE2's own UTF-8 error codes included), the offsets and, through
// ParseErrorLocation, the stored status, on the interpreter's first match and
// in the JIT after. One-shot calls borrow the thread's cached record: they
// leave its reference count as they found it, and the thread's memo of its
// last record never hands out an evicted one.
#include "pattern/MatcherCache.h"
#include "text/Utf8Samples.h"
#include "unicode/KernelInputs.h"

#include <qxi18n/pattern.h>
#include <qxi18n/text.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Bare {
    explicit Bare(const char* pattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF | PCRE2_UCP,
                             &error, &offset, nullptr);
        data = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~Bare()
    {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    int match(const std::string& subject) const
    {
        return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data, nullptr);
    }
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
};

std::vector<std::string> subjects()
{
    std::vector<std::string> all;
    for (const std::string& text : qxtest::kernelTexts(31)) {
        if (text.size() <= 120) {
            all.push_back(text + "ab@cd.com");
            all.push_back("x" + text);
        }
    }
    for (const std::string& piece : qxtest::nonAsciiPieces()) {
        all.push_back(std::string(40, 'a') + piece + "b@c.com");
    }
    return all;
}

TEST(MatchRoute, EveryRouteGivesWhatPcre2GivesWithItsCheck)
{
    for (const char* pattern : {"(\\w+)@(\\w+)\\.com", "\\w", "^.*$", "b", "[\\x{80}-\\x{10FFFF}]+"}) {
        const Bare bare(pattern);
        // Fresh records: the first match of each runs in the interpreter.
        for (int pass = 0; pass < 3; ++pass) {
            CQxRegExp re(pattern);
            ASSERT_TRUE(re.IsValid());
            for (const std::string& subject : subjects()) {
                const int expected = bare.match(subject);
                const int start = re.RegFind(subject.c_str());
                ASSERT_EQ(re.ParseErrorLocation(), expected) << pattern << " on " << qxtest::hex(subject);
                if (expected >= 0) {
                    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(bare.data);
                    ASSERT_EQ(start, static_cast<int>(ovector[0]));
                    ASSERT_EQ(re.GetFindLen(), static_cast<int>(ovector[1] - ovector[0]));
                } else {
                    ASSERT_EQ(start, -1);
                }
                ASSERT_EQ(Match(pattern, subject.c_str()), expected >= 0 ? 1 : 5);
            }
        }
    }
}

TEST(MatchRoute, InvalidSubjectKeepsPcre2sErrorAndOffset)
{
    const Bare bare("a");
    const std::string subject = "abc\xE2\x82zz";
    CQxRegExp re("a");
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(re.Match(subject.c_str()), 5);
        EXPECT_EQ(re.ParseErrorLocation(), bare.match(subject));
        EXPECT_LT(re.ParseErrorLocation(), 0);
        EXPECT_EQ(pcre2_get_startchar(bare.data), 3u);
    }
}

TEST(MatchRoute, OneShotCallsLeaveTheReferenceCountAlone)
{
    std::thread([] {
        qx::QXMatcher* record = qx::GetQXMatcher("a+");
        ASSERT_EQ(record->referenceCount.load(), 2);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Match("a+", "caat"), 1);
            EXPECT_FALSE(CQxRegExp::IsMatch("a+", "xyz"));
            EXPECT_TRUE(IsPatternValid("a+"));
        }
        EXPECT_EQ(record->referenceCount.load(), 2);
        qx::releaseReference(record);
        // An invalid pattern's record is the call's own and is released.
        EXPECT_EQ(Match("a(", "a"), 5);
        EXPECT_FALSE(IsPatternValid("a("));
    }).join();
}

TEST(MatchRoute, TheLastRecordIsNotHandedOutAfterItsEviction)
{
    std::thread([] {
        for (int i = 0; i <= static_cast<int>(qx::kMatcherCacheEvictAbove); ++i) {
            qx::releaseReference(qx::GetQXMatcher(("p" + std::to_string(i)).c_str()));
        }
        // Held here, the record outlives its entry. Before every miss it is
        // the thread's last record; once a miss has evicted it, the next
        // request must compile a new one.
        qx::QXMatcher* original = qx::GetQXMatcher("remembered");
        bool evicted = false;
        for (int i = 0; i < 2000 && !evicted; ++i) {
            qx::releaseReference(qx::GetQXMatcher(("q" + std::to_string(i)).c_str()));
            evicted = original->referenceCount.load() == 1;
            qx::QXMatcher* again = qx::GetQXMatcher("remembered");
            EXPECT_EQ(again == original, !evicted);
            qx::releaseReference(again);
        }
        EXPECT_TRUE(evicted);
        qx::releaseReference(original);
        EXPECT_EQ(Match("remembered", "xrememberedx"), 1);
    }).join();
}

TEST(MatchRoute, IsPatternFindsWhatTheIteratorFinds)
{
    for (const std::string& text : qxtest::kernelTexts(37)) {
        bool expected = false;
        CQxUTF8CharIterator it(text.c_str());
        while (it.hasNext()) {
            const int32_t c = it.next();
            expected = expected || c == '*' || c == '?' || c == '[' || c == '\\';
        }
        ASSERT_EQ(CQxRegExp::IsPattern(text.c_str()), expected);
        const std::string marked = text + "[";
        ASSERT_TRUE(CQxRegExp::IsPattern(marked.c_str()));
    }
    EXPECT_FALSE(CQxRegExp::IsPattern(nullptr));
    EXPECT_FALSE(CQxRegExp::IsPattern(""));
}

}  // namespace
