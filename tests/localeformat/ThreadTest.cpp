// Threads format at once, each through formatters of its own: the texts match
// the ones made on the main thread, and no two live threads share a formatter.
// Under ThreadSanitizer this checks that the caches take no shared state.
#include "FixedTimeZone.h"

#include <qxi18n/localeformat.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using qxtest::kInstant;

const char* const kLocales[] = {"en_US", "de_DE", "fr_FR", "ja_JP", "ar_EG"};

std::vector<std::string> formatAll()
{
    std::vector<std::string> texts;
    for (const char* locale : kLocales) {
        tm fields = tm();
        fields.tm_year = 124;
        fields.tm_mon = 6;
        fields.tm_mday = 14;
        texts.push_back(CQxFormatNumber(987654321, locale).c_str());
        texts.push_back(CQxFormatNumber(-3.25, locale).c_str());
        texts.push_back(CQxFormatNumber(1LL << 40, locale).c_str());
        for (bool shortStyle : {false, true}) {
            texts.push_back(CQxFormatDate(&fields, locale, shortStyle).c_str());
            texts.push_back(CQxFormatTime(kInstant, locale, shortStyle).c_str());
            texts.push_back(CQxFormatDateTime(kInstant, locale, shortStyle).c_str());
        }
        texts.push_back(CQxFormatInterval(kInstant, kInstant + 7200, locale).c_str());
    }
    return texts;
}

// Holds every thread until all have arrived.
class Gate {
public:
    explicit Gate(int count) : m_waiting(count) {}
    void arriveAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_waiting == 0) {
            m_open.notify_all();
        }
        m_open.wait(lock, [this] { return m_waiting == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_open;
    int m_waiting;
};

TEST(Threads, ConcurrentFormattingMatchesAndSharesNoFormatter)
{
    const std::vector<std::string> expected = formatAll();
    constexpr int kThreads = 4;
    std::vector<std::vector<std::string>> results(kThreads);
    std::vector<std::vector<const void*>> formatters(kThreads);
    Gate gate(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                results[t] = formatAll();
            }
            for (const char* locale : kLocales) {
                formatters[t].push_back(GetNumberFormatter(locale));
                for (int kind = 0; kind < 3; ++kind) {
                    formatters[t].push_back(GetDateFormatter(static_cast<QxDateFormat::Type>(kind), true, locale));
                }
            }
            // No thread exits, freeing its formatters, before every thread has made its own.
            gate.arriveAndWait();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<const void*> distinct;
    size_t total = 0;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(results[t], expected) << "thread " << t;
        for (const void* formatter : formatters[t]) {
            EXPECT_NE(formatter, nullptr);
            distinct.insert(formatter);
            ++total;
        }
    }
    EXPECT_EQ(distinct.size(), total);
}

}  // namespace
