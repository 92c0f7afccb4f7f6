// Sixteen threads at once, for a bounded time, running a mix of every
// operation of the library: shared patterns under their user lock, private
// patterns, CQxRegExp copies handed from thread to thread, matcher caches
// filled past their bound while older records stay held, conversions,
// comparisons, formatting, help printing, the format engine, the operating
// system wrappers and library loading. Threads end after a random number of
// operations and others take their place, so thread-exit clean-up runs all the
// time. Every result is checked against the answer the same operation gave
// when run alone; ThreadSanitizer checks the rest.
//
// QX_STRESS_SECONDS sets the duration (default 3).
#include "support/StdoutCapture.h"

#include <qxi18n/conversion.h>
#include <qxi18n/dynalib.h>
#include <qxi18n/localeformat.h>
#include <qxi18n/os.h>
#include <qxi18n/output.h>
#include <qxi18n/pattern.h>
#include <qxi18n/text.h>

#include <gtest/gtest.h>

#include <netdb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts the worker loops. Each runs one short-lived thread at a time and waits for it, so at most
// this many threads execute operations at any moment.
constexpr int kThreads = 16;
// 2024-01-05 20:04:05 UTC: 1704067200 is the start of 2024, and the remaining 417845 seconds are 4
// days, 20 hours, 4 minutes and 5 seconds. A fixed instant keeps the formatted texts comparable
// between runs of an operation.
constexpr long kInstant = 1704485045L;

double stressSeconds()
{
    const char* value = getenv("QX_STRESS_SECONDS");
    const double seconds = value != nullptr ? atof(value) : 3.0;
    // atof gives 0 for text that is not a number, so "abc", "0" and "-5" all fall back to 3
    // seconds, while "0.5" is kept.
    return seconds > 0 ? seconds : 3.0;
}

std::string group(CQxRegExp& re, const char* reference)
{
    // The returned array belongs to the caller, and the unique_ptr releases it with delete[]. A
    // null result becomes a visible marker, because building a std::string from null is undefined.
    std::unique_ptr<char[]> text(re.GetReplaceString(reference));
    return text ? std::string(text.get()) : std::string("<null>");
}

// A find through an object: offset, length and the first group.
std::string findWith(CQxRegExp& re, const char* subject)
{
    // The find has a statement of its own because the length and the group are read from the
    // object afterwards. Inside one expression, the order of the operands of + would not be fixed.
    const int start = re.RegFind(subject);
    return std::to_string(start) + " " + std::to_string(re.GetFindLen()) + " " + group(re, "\\1");
}

const char* const kPatterns[] = {"(\\w+)@(\\w+)",      "^(\\d{4})-\\d\\d$", "(caf\\x{E9})+",   "a(b+)c",
                                 "(?i)(stra\\x{DF}e)", "(\\p{Greek}+)",     "^\\s*(\\S+)\\s*$"};
const char* const kSubjects[] = {
    "mail joe@host now",    "2024-06", "un caf\xC3\xA9 caf\xC3\xA9", "xxabbbc", "STRASSE stra\u00DFe",
    "\xCE\xB1\xCE\xB2 abc", "  word  "};
constexpr size_t kPatternCount = sizeof kPatterns / sizeof kPatterns[0];

const char* const kLocales[] = {"de_DE", "ja_JP", "ar_EG", "fr_FR", "en_IN", "th_TH"};

// Shared patterns, built on the main thread: every thread matches them under
// their user lock.
std::vector<std::unique_ptr<CQxRegExp>>& sharedPatterns()
{
    // The test fills this vector before any worker starts and clears it after all are joined.
    // Threads in between only read the vector, so the lock of each pattern is enough.
    static std::vector<std::unique_ptr<CQxRegExp>> shared;
    return shared;
}

// Copies handed from one thread to another, of patterns that only this mix
// of operations builds: a mailed record is matched under its user lock only,
// by whichever thread holds a copy, its maker's included. (A trailing comment
// makes the pattern text a record of its own; it changes no answer.)
std::string mailed(size_t i)
{
    // The added group captures nothing, so \1 still means the pattern's own first group: "a(b+)c"
    // becomes "a(b+)c(?#mailed)" and still yields the run of b's.
    return std::string(kPatterns[i]) + "(?#mailed)";
}

// What a find with each mailed pattern gives alone.
std::vector<std::string>& mailedAlone()
{
    // Indexed like kPatterns. One thread fills it and is joined before the first operation runs,
    // so later reads need no lock.
    static std::vector<std::string> answers;
    return answers;
}

// Each copy travels with its pattern index, which tells the receiver which subject to use and
// which answer to expect. The mutex guards the deque only; matching with a copy taken from it
// relies on the user lock of the pattern.
struct Mailbox {
    std::mutex lock;
    std::deque<std::pair<size_t, CQxRegExp>> copies;
};

Mailbox& mailbox()
{
    static Mailbox box;
    return box;
}

// The help printer's entries, each with its own option so that the captured
// output can be split into entries again.
const char* const kDescriptions[] = {
    "the quick brown fox jumps over the lazy dog again and again",
    "w\xC3\xA4hlt die Sprache der Verwaltungstexte aus, zum Beispiel de_DE oder fr_FR",
    "a-very-long-hyphenated-word-that-needs-several-lines-to-fit",
    "short words only: a b c d e f g h i j k l m n o p q r s t u v w x y z",
};
constexpr size_t kDescriptionCount = sizeof kDescriptions / sizeof kDescriptions[0];
// Prints made by the help operations, per description. They are compared at the end with the
// entries found in the captured output, which shows lost or doubled entries.
std::atomic<long> gPrinted[kDescriptionCount];

void printEntry(size_t which)
{
    // The printer is local to the call, so concurrent calls share no printer object and meet only
    // at standard output.
    CQxCommandLineHelpPrinter printer(-8, 1, "  ", " ");
    const std::string option = "--opt" + std::to_string(which);
    printer.formatOption(option.c_str(), kDescriptions[which], 17, false);
}

class Names : public CQxDirectoryVisitor {
public:
    bool Visit(const char* name, bool isDirectory) override
    {
        m_names.push_back(std::string(name) + (isDirectory ? "/" : ""));
        return true;
    }
    std::string sorted()
    {
        // The order in which a directory lists its entries is not fixed, so the names are sorted
        // to give the same text on each run.
        std::sort(m_names.begin(), m_names.end());
        std::string text;
        for (const std::string& name : m_names) {
            text += name + " ";
        }
        return text;
    }

private:
    std::vector<std::string> m_names;
};

// The name must be unique in the list: failures are keyed by it, and the expected answer is looked
// up by it. Several threads may call the same run object at once, so its captures are read-only
// values and changing state lives in locals, thread-locals or guarded objects.
struct Operation {
    std::string name;
    std::function<std::string()> run;
};

// Every operation of the mix, each giving a text that is the same whenever it
// runs, alone or among others.
std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    for (size_t i = 0; i < kPatternCount; ++i) {
        ops.push_back({std::string("private ") + kPatterns[i], [i] {
                           CQxRegExp re(kPatterns[i]);
                           return findWith(re, kSubjects[i]) + " " + std::to_string(Match(kPatterns[i], kSubjects[i]));
                       }});
        ops.push_back({std::string("shared ") + kPatterns[i], [i] {
                           CQxRegExp& re = *sharedPatterns()[i];
                           re.lock();
                           const std::string found = findWith(re, kSubjects[i]);
                           re.release();
                           return found;
                       }});
    }
    ops.push_back({"copies between threads", [] {
                       // Leaves a copy of one of this thread's records for another
                       // thread and matches with one another thread left (or its
                       // own, while the box fills).
                       thread_local std::mt19937 pick(
                           static_cast<unsigned>(std::hash<std::thread::id>()(std::this_thread::get_id())));
                       const size_t mine = pick() % kPatternCount;
                       Mailbox& box = mailbox();
                       std::pair<size_t, CQxRegExp> received{mine, CQxRegExp(mailed(mine).c_str())};
                       {
                           std::lock_guard<std::mutex> hold(box.lock);
                           box.copies.emplace_back(mine, received.second);
                           if (box.copies.size() > 64) {
                               received = box.copies.front();
                               box.copies.pop_front();
                           }
                       }
                       received.second.lock();
                       const std::string found = findWith(received.second, kSubjects[received.first]);
                       received.second.release();
                       return found == mailedAlone()[received.first] ? std::string("same") : found;
                   }});
    ops.push_back({"matcher cache past its bound", [] {
                       // Fills the thread's cache past 501 entries while an early
                       // record stays held; the held record keeps matching.
                       thread_local int round = 0;
                       const std::string tag = std::to_string(
                                                   std::hash<std::thread::id>()(std::this_thread::get_id())) +
                                               "_" + std::to_string(round++);
                       CQxRegExp held(("^(held)" + tag + "$").c_str());
                       int matched = 0;
                       for (int i = 0; i < 520; ++i) {
                           matched += Match(("^p" + tag + "_" + std::to_string(i) + "$").c_str(),
                                            ("p" + tag + "_" + std::to_string(i)).c_str()) == 1;
                       }
                       const std::string subject = "held" + tag;
                       const int start = held.RegFind(subject.c_str());
                       return std::to_string(matched) + " " + std::to_string(start) + " " + group(held, "\\1");
                   }});
    ops.push_back({"wildcard", [] {
                       CQxRegExp re(CQxWildcard2RegExp("*.l?g", CQxWildcard2RegExp::QX_WILD_BOTH).c_str());
                       return std::to_string(re.Match("server.log")) + std::to_string(re.Match("server.lag.1")) +
                              std::to_string(IsPatternValid("a(")) + std::to_string(IsPatternValid("a(b)"));
                   }});
    ops.push_back({"conversions", [] {
                       CQxToUTF8 latin1("\xE9t\xE9", "ISO-8859-1");
                       CQxFromUTF8 shiftJis("\xE6\x97\xA5\xE6\x9C\xAC", "Shift_JIS");
                       CQxUTF8ToUpper upper("stra\xC3\x9F"
                                            "e");
                       CQxUTF8ToLower lower("\xCE\xA3\xCE\x91\xCE\xA3");
                       CQxUTF8ToUTF16 utf16("h\xC3\xA9llo");
                       CQxUnicodeEscape escape;
                       return std::string(latin1.c_str()) + " " + std::to_string(shiftJis.size()) + " " +
                              upper.c_str() + " " + lower.c_str() + " " + std::to_string(utf16.size()) + " " +
                              escape.set(0x1F600);
                   }});
    ops.push_back({"comparisons", [] {
                       int status = 0;
                       std::string text;
                       text += std::to_string(QxUTF8StrCompare("a", "B", &status));
                       text += std::to_string(QxUTF8StrICompare("Stra\xC3\x9F"
                                                                "e",
                                                                "STRASSE", &status));
                       text += std::to_string(QxUTF8StrNICompare("abcX", "ABCY", 3, &status));
                       text += std::to_string(QxUTF8NormalizedCompare("\xEF\xAC\x81", "fi", &status, false, false));
                       text += std::to_string(QxUTF8StrCompare("a", "A", &status) != 0);
                       return text + " " + std::to_string(status);
                   }});
    ops.push_back({"text", [] {
                       char text[] = "  Gr\xC3\xBC\xC3\x9F"
                                     "e  ";
                       int status = 0;
                       const size_t count = QxUTF8GetCharCount(text, &status);
                       return std::to_string(count) + " " +
                              QxUTF8Trim(text, QX_TRIM_LEADING | QX_TRIM_TRAILING, nullptr, 0) + " " +
                              std::to_string(QxIsAllAlpha("Gr\xC3\xBC\xC3\x9F"
                                                          "e"));
                   }});
    for (const char* locale : kLocales) {
        ops.push_back({std::string("formatting ") + locale, [locale] {
                           tm fields = tm();
                           fields.tm_year = 124;
                           fields.tm_mday = 5;
                           return std::string(CQxFormatNumber(1234567, locale).c_str()) + " | " +
                                  CQxFormatNumber(-1234.5, locale).c_str() + " | " +
                                  CQxFormatDate(&fields, locale, false).c_str() + " | " +
                                  CQxFormatTime(kInstant, locale, true).c_str() + " | " +
                                  CQxFormatDateTime(kInstant, locale, false).c_str() + " | " +
                                  CQxFormatInterval(kInstant, kInstant + 3600, locale).c_str();
                       }});
    }
    for (size_t which = 0; which < kDescriptionCount; ++which) {
        ops.push_back({"help printer " + std::to_string(which), [which] {
                           printEntry(which);
                           ++gPrinted[which];
                           return std::string("printed");
                       }});
    }
    ops.push_back({"format engine", [] {
                       static const char* const args[] = {"h\xC3\xA9llo", "-42", "x"};
                       char bounded[16];
                       const int length = safe_snprintf_impl(bounded, sizeof bounded, "%-8s|%+05d|%s", 3, args);
                       CQxFormatter formatter;
                       formatter.addArg("h\xC3\xA9llo");
                       formatter.fprint(nullptr, 1, "[%-8s]");
                       return std::to_string(length) + bounded + " " + formatter.output();
                   }});
    ops.push_back({"environment and addresses", [] {
                       CQxGetEnv value("QX_STRESS_VALUE");
                       qxaddrinfo hints;
                       memset(&hints, 0, sizeof hints);
                       hints.ai_flags = AI_NUMERICHOST | AI_CANONNAME;
                       hints.ai_family = AF_INET;
                       qxaddrinfo* records = nullptr;
                       const int status = QxGetAddrInfo("127.0.0.1", "80", &hints, &records);
                       std::string text = std::string(value.c_str() != nullptr ? value.c_str() : "-") + " " +
                                          std::to_string(status);
                       if (status == 0) {
                           text += std::string(" ") + records->ai_canonname;
                           QxFreeAddrInfo(records);
                       }
                       return text;
                   }});
    ops.push_back({"directory and loading", [] {
                       const std::string fixture = QX_OS_FIXTURE;
                       const std::string directory = fixture.substr(0, fixture.rfind('/'));
                       Names names;
                       const int status = QxTraverseDirectory(directory.c_str(), names);
                       const char* functions[] = {"qxFixtureAnswer", nullptr};
                       void (*pointers[1])() = {};
                       bool all = false;
                       CpaDynaLib loader("qxos_fixture", functions, pointers, &all, directory.c_str());
                       return std::to_string(status) + " " + names.sorted() + std::to_string(all) +
                              std::to_string(QxLoadLibrary(fixture.c_str()) != nullptr);
                   }});
    return ops;
}

// Splits captured help output into the entries printed: each must be whole and
// one of the entries printed alone. Counts them by description.
std::vector<long> countEntries(const std::string& out, const std::vector<std::string>& alone, bool& whole)
{
    // Walks the output from entry to entry without searching ahead. With the entries "A;" and
    // "B;", the output "B;A;B;" gives counts 1 and 2, while "B;A" stops after the first B with
    // whole set to false. Entries must not be empty, or the position would never advance, and none
    // may be the beginning of another.
    std::vector<long> counts(alone.size(), 0);
    whole = true;
    size_t at = 0;
    while (at < out.size()) {
        bool found = false;
        for (size_t i = 0; i < alone.size(); ++i) {
            if (out.compare(at, alone[i].size(), alone[i]) == 0) {
                ++counts[i];
                at += alone[i].size();
                found = true;
                break;
            }
        }
        if (!found) {
            whole = false;
            break;
        }
    }
    return counts;
}

TEST(Stress, EveryOperationAnswersAsWhenRunAlone)
{
    setenv("QX_STRESS_VALUE", "stress", 1);
    for (const char* pattern : kPatterns) {
        sharedPatterns().push_back(std::make_unique<CQxRegExp>(pattern));
    }
    std::thread([] {
        for (size_t i = 0; i < kPatternCount; ++i) {
            CQxRegExp re(mailed(i).c_str());
            mailedAlone().push_back(findWith(re, kSubjects[i]));
        }
    }).join();
    const std::vector<Operation> ops = operations();

    // The answers alone, each on a thread of its own; the help entries as
    // printed alone.
    std::vector<std::string> expected(ops.size());
    std::vector<std::string> entries(kDescriptionCount);
    {
        StdoutCapture capture;
        for (size_t i = 0; i < ops.size(); ++i) {
            std::thread alone([&, i] { expected[i] = ops[i].run(); });
            alone.join();
        }
        capture.take();
        for (size_t which = 0; which < kDescriptionCount; ++which) {
            StdoutCapture one;
            printEntry(which);
            entries[which] = one.take();
        }
    }
    for (std::atomic<long>& printed : gPrinted) {
        printed = 0;
    }

    std::atomic<long> done{0};
    std::atomic<long> mismatches{0};
    std::atomic<long> threadsStarted{0};
    std::mutex failuresLock;
    std::map<std::string, std::string> failures;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(stressSeconds());
    std::string printed;
    {
        StdoutCapture capture;
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t) {
            workers.emplace_back([&, t] {
                std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1u);
                // Each worker is a series of threads, each ending after a random
                // number of operations.
                while (std::chrono::steady_clock::now() < deadline) {
                    const int length = 20 + static_cast<int>(random() % 200);
                    const unsigned seed = static_cast<unsigned>(random());
                    std::thread life([&, length, seed] {
                        std::mt19937 pick(seed);
                        for (int n = 0; n < length && std::chrono::steady_clock::now() < deadline; ++n) {
                            const size_t i = pick() % ops.size();
                            const std::string got = ops[i].run();
                            ++done;
                            if (got != expected[i]) {
                                ++mismatches;
                                std::lock_guard<std::mutex> hold(failuresLock);
                                failures.emplace(ops[i].name, got);
                            }
                        }
                    });
                    life.join();
                    ++threadsStarted;
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        {
            std::lock_guard<std::mutex> hold(mailbox().lock);
            mailbox().copies.clear();  // the records outlive their makers' threads until here
        }
        printed = capture.take();
    }
    for (const auto& failure : failures) {
        // A named reference, not a structured binding: a lambda may capture
        // a binding only from C++20 on.
        const std::string& name = failure.first;
        ADD_FAILURE() << name << ": " << failure.second << "\n  alone: "
                      << expected[static_cast<size_t>(
                             std::find_if(ops.begin(), ops.end(),
                                          [&](const Operation& op) { return op.name == name; }) -
                             ops.begin())];
    }
    bool whole = false;
    const std::vector<long> counts = countEntries(printed, entries, whole);
    EXPECT_TRUE(whole) << "help entries came out cut or mixed";
    for (size_t which = 0; which < kDescriptionCount; ++which) {
        EXPECT_EQ(counts[which], gPrinted[which].load()) << which;
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_GT(done.load(), 0);
    const std::string figures = std::to_string(done.load()) + " operations on " +
                                std::to_string(threadsStarted.load()) + " threads (" + std::to_string(kThreads) +
                                " at a time), " + std::to_string(mismatches.load()) + " mismatches";
    printf("stress: %s\n", figures.c_str());
    RecordProperty("figures", figures);
    sharedPatterns().clear();
}

}  // namespace
