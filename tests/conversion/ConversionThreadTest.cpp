// Conversions on several threads at once (ThreadSanitizer checks the sharing),
// and threads that fill the converter cache and exit (LeakSanitizer, in the
// sanitized build, checks that thread exit releases it all).
#include "support/HolderInspection.h"
#include "support/Threads.h"

#include <qxi18n/conversion.h>
#include <qxi18n/frame.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kEncodings[] = {"latin1",  "windows-1252", "Shift_JIS",  "EUC-JP",
                                  "GB18030", "UTF-16BE",     "ISO-2022-JP"};
const char* const kSample = "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC";

struct Expected {
    std::vector<std::string> encoded;  // per encoding
    std::vector<std::string> decoded;  // the encoded text read back (lossy where the encoding lacks a character)
    std::string upper;
    std::string longUpper;
};

Expected expectedResults(const std::string& longText)
{
    Expected expected;
    for (const char* encoding : kEncodings) {
        expected.encoded.push_back(bytesOf(CQxFromUTF8(kSample, encoding)));
        expected.decoded.push_back(CQxToUTF8(expected.encoded.back().c_str(), encoding).c_str());
    }
    expected.upper = CQxUTF8ToUpper(kSample).c_str();
    expected.longUpper = CQxUTF8ToUpper(longText.c_str()).c_str();
    return expected;
}

// One thread's conversions; returns the number of results that differ.
int convertRepeatedly(const Expected& expected, const std::string& longText, int rounds)
{
    int wrong = 0;
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < expected.encoded.size(); ++i) {
            CQxFromUTF8 from(kSample, kEncodings[i]);
            wrong += bytesOf(from) != expected.encoded[i];
            wrong += expected.decoded[i] != CQxToUTF8(from.c_str(), kEncodings[i]).c_str();
        }
        wrong += expected.upper != CQxUTF8ToUpper(kSample).c_str();
        wrong += expected.longUpper != CQxUTF8ToUpper(longText.c_str()).c_str();
        wrong += std::string(CQxUTF8ToLower(expected.upper.c_str()).c_str()) != CQxUTF8ToLower(kSample).c_str();
        unsigned long consumed = 0;
        wrong += strcmp(CQxUnicodeUnescape().set(CQxUnicodeEscape().set(0x1F600 + round), consumed),
                        CQxChar32ToUTF8(std::vector<int>{0x1F600 + round, 0}.data(), 1).c_str()) != 0;
    }
    return wrong;
}

TEST(ConversionThreads, ThreadsConvertAtOnceWithTheirOwnConverters)
{
    constexpr int kThreads = 4;
    const std::string longText(5000, 'q');
    const Expected expected = expectedResults(longText);
    std::atomic<int> arrived{0};
    std::vector<int> wrong(kThreads, 0);
    std::vector<UConverter*> converters(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            wrong[t] = convertRepeatedly(expected, longText, 50);
            converters[t] = GetConverter("Shift_JIS");
            // Stay alive until every thread has its converter, so that no
            // address is reused by a later thread.
            arrived.fetch_add(1);
            while (arrived.load() < kThreads) {
                std::this_thread::yield();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
    }
    const std::set<UConverter*> distinct(converters.begin(), converters.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads));
    EXPECT_EQ(distinct.count(nullptr), 0u);
}

void fillConverterCache()
{
    for (const char* encoding : kEncodings) {
        GetConverter(encoding);
    }
    // Byte-exact names: more entries for the same encodings; unknown names
    // leave the map without an entry.
    GetConverter("utf8");
    GetConverter("UTF-8");
    GetConverter("no-such-encoding");
    CQxFromUTF8 from(std::string(5000, 'x').c_str(), "latin1");
    CQxUTF8ToUpper upper(std::string(5000, 'x').c_str());
    CQxNativeToUTF8 native("text");
}

TEST(ConversionThreads, ThreadsThatFillTheCacheAndExitLeaveNothingBehind)
{
    qxtest::churnThreads(200, 8, fillConverterCache);
    FreeThreadLocalConverterData(nullptr);
}

}  // namespace
