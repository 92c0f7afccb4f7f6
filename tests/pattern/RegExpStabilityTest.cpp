// One answer per question: a search from an offset gives on a record's first
// call what it gives on its tenth, whichever engine the calls run on, and
// that answer is the fragment-by-fragment search of FragmentSearchReference.h.
// Every pattern of the table runs on a thread of its own, and every subject
// and start on a record of its own, fresh as a new thread's cache would make
// it. The program runs with the JIT and with the interpreter forced
// (CMakeLists.txt); it prints its counts.
#include "FragmentSearchReference.h"
#include "MatchEngine.h"

#include "pattern/OffsetSearch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct RecordDeleter {
    void operator()(qx::QXMatcher* record) const { qx::releaseReference(record); }
};
using Record = std::unique_ptr<qx::QXMatcher, RecordDeleter>;

// What a call answered: the start, then the text of every group ("-" unset).
std::string answer(qx::QXMatcher* record, const std::string& subject, size_t start)
{
    const int at = qx::searchRecord(record, subject.data(), subject.size(), start);
    std::ostringstream out;
    out << at << " " << record->lastStatus;
    if (at >= 0) {
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(record->matchData);
        for (int i = 0; i < 2 * record->lastStatus; ++i) {
            out << " " << (ovector[i] == PCRE2_UNSET ? -1L : static_cast<long>(ovector[i]));
        }
    }
    return out.str();
}

std::string expected(qxtest::FragmentSearchReference& reference, const std::string& subject, size_t start)
{
    const qxtest::FragmentSearchReference::Found found = reference.find(subject, start);
    std::ostringstream out;
    out << found.start;
    if (found.start >= 0) {
        size_t pairs = found.groups.size() / 2;
        while (pairs > 1 && found.groups[2 * (pairs - 1)] < 0) {
            --pairs;  // PCRE2 reports the pairs up to the last set group
        }
        out << " " << pairs;
        for (size_t i = 0; i < 2 * pairs; ++i) {
            out << " " << found.groups[i];
        }
    } else {
        out << " " << (found.start == -1 ? PCRE2_ERROR_NOMATCH : 0);
    }
    return out.str();
}

std::string hex(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text) {
        char buffer[8];
        snprintf(buffer, sizeof buffer, c >= 0x20 && c < 0x7F && c != '\\' ? "%c" : "\\x%02X", c);
        out += buffer;
    }
    return out;
}

std::string repeat(const std::string& unit, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i) {
        text += unit;
    }
    return text;
}

const std::vector<const char*>& patterns()
{
    static const std::vector<const char*> all = {
        // nested and simple lookarounds
        "(?<=(?<!foo)bar)baz",
        "(?<=(?<=a)b)c.*",
        "(?<=a(?<=ba))c",
        "(?<!(?<=x)y)z",
        "(?<=\\w(?<!\\d))\\d",
        "(?<=\\w)",
        "(?<!\\w)",
        "(?=\\w)",
        "(?!\\w)",
        "b(?!b)",
        "(?<=b)x*",
        "x(?=y)",
        "(?<=\\bfoo)bar",
        // anchors
        "$",
        "^",
        "\\z",
        "\\Z",
        "\\A",
        "(?m)^",
        "(?m)$",
        "\\w?$",
        "\\w+\\Z",
        "\\A\\w",
        "\\G\\w",
        "\\Gb+",
        "^\\w+$",
        // word boundaries
        "\\b",
        "\\B",
        "\\bb+\\b",
        "\\w+\\b",
        "a|\\b",
        "\\bstatic\\s+inline\\b",
        // alternatives, inside groups and outside
        "foo|bar",
        "(?:const|static)\\s+char",
        "(?:ab|a)x*b",
        "(?:a|)x*a",
        "(1|)b*1",
        "(?:foo|ba)r?(?:|z)+",
        // constructs the JIT is not trusted with
        "(\\w)\\1",
        "(?>a+)b",
        "a*+b",
        "(a(?1)?b)",
        "a\\Kb",
        "\\X",
        "(?|(a)|(b))",
        "a(*SKIP)b|ac",
        "(?(?=a)ab|c)",
        // the rest
        ".*[^a]",
        ".*",
        "(?s).*b",
        "x*",
        "\\w+",
        ".",
        "[^a]",
        "\\s",
    };
    return all;
}

const std::vector<std::string>& subjects()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> list = {
            "",
            "foobarbaz",
            "abc",
            "bb\xA9",
            "b\xA9",
            "\xFF",
            "1\xFFxy\n",
            "a\n\xFF"
            "b",
            "ab\xFF"
            "cd",
            "\xE2\x82"
            "ab",
            "caf\xC3\xA9 \xC3\xA9t\xC3\xA9",
            "\n\xFF",
            "x\xC3\xA9\xFF\xFE"
            "bb  ab",
            "static const char* s;",
            "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB",
            "aab abx\n",
            "\xC3\xC3\xA9"
            "a",
            "xyz\xED\xA0\x80"
            "y",
        };
        // Longer than the piece checked ahead of a start, so that the searches
        // also take the long routes (the JIT over the rest of the subject, the
        // interpreter's windows beyond the first kibibyte): well-formed, and
        // with ill-formed bytes near and far.
        const std::string line = "static const char foobarbaz ab xyz \xC3\xA9t\xC3\xA9 aab\n";
        list.push_back(repeat(line, 7));
        list.push_back(repeat(line, 3) + "\xFF" + repeat(line, 3) + "b\xA9" + repeat("b", 300) + "\xE2\x82");
        list.push_back(repeat(line, 24) + "\xFF" + repeat(line, 2));
        return list;
    }();
    return all;
}

struct Counts {
    std::atomic<long> cases{0};
    std::atomic<long> unstable{0};
    std::atomic<long> wrong{0};
};

void checkPattern(const char* pattern, Counts& counts, std::vector<std::string>& failures)
{
    qxtest::FragmentSearchReference reference(pattern);
    for (const std::string& subject : subjects()) {
        for (size_t start = 0; start <= subject.size(); ++start) {
            Record record(qx::compilePattern(pattern));
            const std::string first = answer(record.get(), subject, start);
            std::string tenth;
            for (int call = 2; call <= 10; ++call) {
                tenth = answer(record.get(), subject, start);
            }
            const std::string right = expected(reference, subject, start);
            ++counts.cases;
            const std::string where = std::string(pattern) + " on \"" + hex(subject) + "\" from " +
                                      std::to_string(start);
            if (tenth != first) {
                ++counts.unstable;
                failures.push_back(where + ": first " + first + ", tenth " + tenth);
            }
            // A PCRE2 limit on either side leaves the answer open.
            const bool limited = right.compare(0, 2, "-2") == 0 || first.find(" -47") != std::string::npos;
            if (!limited && first.substr(0, first.find(' ')) != right.substr(0, right.find(' '))) {
                ++counts.wrong;
                failures.push_back(where + ": " + first + ", expected " + right);
            } else if (!limited && first.compare(0, 1, "-") != 0 && first != right) {
                ++counts.wrong;
                failures.push_back(where + ": groups " + first + ", expected " + right);
            }
        }
    }
}

TEST(RegExpStability, FirstCallOnAFreshRecordIsTheTenthAndTheFragmentSearch)
{
    Counts counts;
    std::vector<std::vector<std::string>> failures(patterns().size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < patterns().size(); ++i) {
        threads.emplace_back([&, i] { checkPattern(patterns()[i], counts, failures[i]); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::cout << "offset-search stability (" << (qxtest::jitInUse() ? "JIT" : "interpreter forced")
              << "): " << counts.cases << " cases, " << counts.unstable << " first/tenth mismatches, " << counts.wrong
              << " answers other than the fragment search" << std::endl;
    RecordProperty("cases", std::to_string(counts.cases.load()));
    RecordProperty("mismatches", std::to_string(counts.unstable.load()));
    size_t shown = 0;
    for (const std::vector<std::string>& list : failures) {
        for (const std::string& failure : list) {
            if (shown++ < 40) {
                ADD_FAILURE() << failure;
            }
        }
    }
    EXPECT_EQ(counts.unstable, 0);
    EXPECT_EQ(counts.wrong, 0);
}

}  // namespace
