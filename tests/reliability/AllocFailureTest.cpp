// Allocation failure on every path: each main path of every subsystem runs on
// a fresh thread with its K-th allocation failing (and, in a second mode, every
// allocation from the K-th on), for every K up to the number of allocations the
// path makes (qx_fault_sweep, FaultSweep.cpp, in child processes). Every run
// gives the right result or the failure the interface documents (null, empty,
// size 0, -1, EAI_MEMORY, std::bad_alloc from a C++ member), crashes nothing
// and leaves no block allocated once its thread has exited; the same path run
// again on that thread gives the right result.
//
// ICU 72 mishandles some failures inside its own code; those runs are
// recognised by where the failed allocation was made (kIcuFaults) and counted
// as ICU's, not the library's. A crash ends one child; the sweep goes on from
// the next K in a new one.
//
// QX_FAULT_STRIDE=N (default 1: every K) tries every N-th K only.
#include "support/ChildProcess.h"
#include "support/FaultInjection.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Failures that ICU 72 mishandles itself. A run of a path whose name starts
// with `path` is ICU's when it crashed in `frame` (Crash), or when the call
// stack of its first failed allocation passes through `frame` and it left
// blocks allocated (Leak). `frame` names the ICU function at fault.
enum class Symptom { Crash, Leak };

struct IcuFault {
    const char* path;
    Symptom symptom;
    const char* frame;
    const char* reason;
};

const IcuFault kIcuFaults[] = {
    {"CQxFormat", Symptom::Crash, "icu_72::DecimalFormat::setupFastFormat()",
     "DecimalFormat's copy constructor (clone) goes on after an allocation failed and dereferences the parts it did "
     "not get"},
    {"CQxFormat", Symptom::Crash, "icu_72::SimpleDateFormat::subFormat(",
     "SimpleDateFormat formats a field with the number formatter or symbols it failed to allocate"},
    {"CQxFormat", Symptom::Crash, "icu_72::TimeZoneFormat::checkAbuttingHoursAndMinutes()",
     "the TimeZoneFormat constructor goes on after its offset patterns failed to allocate"},
    {"CQxFormat", Symptom::Crash, "icu_72::Calendar::computeFields(",
     "a calendar is used whose time zone failed to clone"},
    {"CQxFormat", Symptom::Crash, "ures_getByKeyWithFallback_72",
     "the resource lookup goes on with a bundle it failed to allocate"},
    {"CQxFormat", Symptom::Crash, "icu_72::number::impl::NumberFormatterImpl::writeAffixes(",
     "MutablePatternModifier::createConstantModifier gives null without an error when its allocation fails"},
    {"CQxFormatInterval", Symptom::Crash, "icu_72::DateIntervalInfo::parseSkeleton(",
     "DateIntervalInfo goes on with interval patterns it failed to allocate"},
    {"CQxFormatInterval", Symptom::Crash, "icu_72::Calendar::isEquivalentTo(",
     "DateIntervalFormat::create compares a calendar it failed to allocate"},
    {"CQxFormatInterval", Symptom::Crash, "icu_72::OlsonTimeZone::operator==(",
     "DateIntervalFormat::create compares a time zone it failed to allocate"},
    {"CQxFormat", Symptom::Leak, "icu_72::number::impl::MutablePatternModifier::createImmutable(",
     "createImmutable does not release the modifiers it made when a later allocation fails"},
    {"CQx", Symptom::Leak, "icu_72::RuleBasedBreakIterator::RuleBasedBreakIterator(UDataMemory*",
     "the break iterator returns before adopting its rule data when its own set-up fails, and the data is never "
     "closed"},
};

struct Path {
    std::string subsystem;
    std::string index;
    std::string name;
};

// The children's environment. Blocks left behind are counted run by run there,
// and ICU's own losses are told apart from the library's by kIcuFaults, so
// LeakSanitizer's report at a child's exit is not wanted.
std::map<std::string, std::string> childEnvironment()
{
    const char* asan = getenv("ASAN_OPTIONS");
    return {{"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"}};
}

std::vector<Path> paths(const std::string& subsystem)
{
    const ChildResult listed = runChild(testProgram("qx_fault_sweep"), {"list"}, childEnvironment());
    EXPECT_EQ(listed.status, 0);
    std::vector<Path> found;
    std::istringstream lines(listed.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Path path;
        fields >> path.subsystem >> path.index;
        std::getline(fields >> std::ws, path.name);
        if (path.subsystem == subsystem) {
            found.push_back(path);
        }
    }
    return found;
}

struct Tally {
    long faults = 0;      // runs with at least one failed allocation
    long right = 0;       // of those, the right result
    long documented = 0;  // a failure the interface documents
    long icu = 0;         // ICU's own mishandling (crashes among them)
    long crashes = 0;
    std::set<std::string> icuFunctions;
};

const IcuFault* icuFault(const std::string& path, Symptom symptom, const std::string& details)
{
    for (const IcuFault& fault : kIcuFaults) {
        if (fault.symptom != symptom || path.compare(0, strlen(fault.path), fault.path) != 0) {
            continue;
        }
        const char* where = symptom == Symptom::Crash ? "  crashed in " : "  failed in ";
        if (details.find(std::string(where) + fault.frame) != std::string::npos) {
            return &fault;
        }
    }
    return nullptr;
}

// A detail line with its frame's name demangled ("  crashed in _ZN..." as the
// child writes it from a signal handler).
std::string demangled(const std::string& line)
{
    for (const char* prefix : {"  failed in ", "  crashed in "}) {
        const size_t length = strlen(prefix);
        if (line.compare(0, length, prefix) == 0 && line.compare(length, 2, "_Z") == 0) {
            int status = 0;
            char* name = abi::__cxa_demangle(line.c_str() + length, nullptr, nullptr, &status);
            const std::string readable = status == 0 && name != nullptr ? prefix + std::string(name) : line;
            free(name);
            return readable;
        }
    }
    return line;
}

long stride()
{
    const char* value = getenv("QX_FAULT_STRIDE");
    const long n = value != nullptr ? atol(value) : 1;
    return n > 0 ? n : 1;
}

// A run that did not end well: its head line ("run K wrong", "run K leak" or
// "crash K SIGNAL") and its detail lines.
void judge(const Path& path, const std::string& head, const std::string& details, Tally& tally)
{
    const bool crash = head.compare(0, 5, "crash") == 0;
    const bool leak = head.find(" leak") != std::string::npos;
    if (crash || leak) {
        if (const IcuFault* fault = icuFault(path.name, crash ? Symptom::Crash : Symptom::Leak, details)) {
            ++tally.icu;
            tally.icuFunctions.insert(fault->frame);
            return;
        }
    }
    ADD_FAILURE() << path.name << ": " << head << "\n" << details;
}

void sweepPath(const Path& path, const char* mode, Tally& tally)
{
    long first = 1;
    for (;;) {
        const ChildResult child = runChild(
            testProgram("qx_fault_sweep"),
            {"run", path.subsystem, path.index, mode, std::to_string(first), std::to_string(stride())},
            childEnvironment());
        std::istringstream lines(child.out);
        std::string line;
        std::string head;
        std::string details;
        bool done = false;
        long crashedAt = 0;
        long last = first - stride();
        while (std::getline(lines, line)) {
            if (line.compare(0, 2, "  ") == 0) {
                details += demangled(line) + "\n";
                continue;
            }
            if (line == "end") {
                judge(path, head, details, tally);
                head.clear();
                details.clear();
                continue;
            }
            std::istringstream fields(line);
            std::string word;
            long k = 0;
            std::string outcome;
            fields >> word >> k >> outcome;
            if (word == "run") {
                last = k;
                if (outcome == "none") {
                    continue;
                }
                ++tally.faults;
                if (outcome == "right") {
                    ++tally.right;
                } else if (outcome == "documented") {
                    ++tally.documented;
                } else {
                    head = line + " (" + mode + ")";
                }
            } else if (word == "crash") {
                ++tally.faults;
                ++tally.crashes;
                crashedAt = k;
                head = line + " (" + mode + ")";
            } else if (word == "done") {
                done = true;
            } else if (word == "unstable") {
                ADD_FAILURE() << path.name << " gives two answers: " << line;
                return;
            }
        }
        if (done) {
            EXPECT_EQ(child.status, 0) << path.name;
            return;
        }
        if (crashedAt == 0) {
            // Died without a report (a sanitizer's abort, say): the next K crashed.
            ++tally.faults;
            ++tally.crashes;
            crashedAt = last + stride();
            ADD_FAILURE() << path.name << ": the run of allocation " << crashedAt << " (" << mode
                          << ") ended the process with status " << child.status << "\n"
                          << child.out.substr(child.out.size() > 2000 ? child.out.size() - 2000 : 0);
        }
        first = crashedAt + stride();
    }
}

void sweepSubsystem(const std::string& subsystem)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "the sweep runs in the plain and AddressSanitizer builds: one run at a time, nothing to race";
#endif
    const std::vector<Path> found = paths(subsystem);
    ASSERT_FALSE(found.empty());
    Tally tally;
    for (const Path& path : found) {
        for (const char* mode : {"once", "from"}) {
            sweepPath(path, mode, tally);
        }
    }
    std::ostringstream figures;
    figures << subsystem << ": " << found.size() << " paths, " << tally.faults
            << " runs with a failed allocation: " << tally.right << " right results, " << tally.documented
            << " documented failures, " << tally.icu << " ICU's own (" << tally.crashes << " crashes)";
    for (const std::string& function : tally.icuFunctions) {
        figures << " [" << function << "]";
    }
    if (!qxtest::mallocFamilyReplaced()) {
        figures << " - operator new, ICU's heap and allocDynamicBuffer only";
    }
    printf("%s\n", figures.str().c_str());
    ::testing::Test::RecordProperty("figures", figures.str());
}

TEST(AllocationFailure, Frame)
{
    sweepSubsystem("frame");
}

TEST(AllocationFailure, Conversion)
{
    sweepSubsystem("conversion");
}

TEST(AllocationFailure, Text)
{
    sweepSubsystem("text");
}

TEST(AllocationFailure, Pattern)
{
    sweepSubsystem("pattern");
}

TEST(AllocationFailure, LocaleFormat)
{
    sweepSubsystem("localeformat");
}

TEST(AllocationFailure, Output)
{
    sweepSubsystem("output");
}

TEST(AllocationFailure, Os)
{
    sweepSubsystem("os");
}

TEST(AllocationFailure, Dynalib)
{
    sweepSubsystem("dynalib");
}

}  // namespace
