// One-shot Match on a cached pattern against bare pcre2_match on the same
// compiled code, against the interpreter-only route and against std::regex;
// and the compile costs that decide when the JIT pays back.
#include <qxi18n/pattern.h>

#include "pattern/MatcherCache.h"

#include <benchmark/benchmark.h>

#include <regex>
#include <string>

namespace {

const char* const kPattern = "(\\w+)@(\\w+)\\.com";

// 100 bytes, the match in its last quarter.
const std::string& subject()
{
    static const std::string text = [] {
        std::string s = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod t: ";
        s += "user@example.com";
        s.resize(100, '.');
        return s;
    }();
    return text;
}

// The record Match uses on this thread, matched twice so that it runs in the JIT.
qx::QXMatcher* warmRecord()
{
    Match(kPattern, subject().c_str());
    Match(kPattern, subject().c_str());
    return qx::GetQXMatcher(kPattern);
}

void BM_OneShotMatch(benchmark::State& state)
{
    qx::QXMatcher* record = warmRecord();
    const char* text = subject().c_str();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Match(kPattern, text));
    }
    qx::releaseReference(record);
}
BENCHMARK(BM_OneShotMatch);

void BM_BarePcre2Match(benchmark::State& state)
{
    qx::QXMatcher* record = warmRecord();
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(record->code, nullptr);
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject().data());
    for (auto _ : state) {
        benchmark::DoNotOptimize(pcre2_match(record->code, text, subject().size(), 0, 0, data, nullptr));
    }
    pcre2_match_data_free(data);
    qx::releaseReference(record);
}
BENCHMARK(BM_BarePcre2Match);

// Match's route with the JIT left out: lookup, subject copy, interpreter, release.
void BM_OneShotMatchInterpreterOnly(benchmark::State& state)
{
    qx::QXMatcher* held = warmRecord();
    const std::string& text = subject();
    for (auto _ : state) {
        qx::QXMatcher* record = qx::GetQXMatcher(kPattern);
        benchmark::DoNotOptimize(qx::matchRecord(record, text.data(), text.size(), qx::MatchRoute::InterpreterOnly));
        qx::releaseReference(record);
    }
    qx::releaseReference(held);
}
BENCHMARK(BM_OneShotMatchInterpreterOnly);

void BM_StdRegexSearch(benchmark::State& state)
{
    const std::regex re(kPattern);
    const std::string& text = subject();
    std::smatch match;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::regex_search(text, match, re));
    }
}
BENCHMARK(BM_StdRegexSearch);

void BM_RegExpObjectRegFind(benchmark::State& state)
{
    CQxRegExp re(kPattern);
    const char* text = subject().c_str();
    for (auto _ : state) {
        benchmark::DoNotOptimize(re.RegFind(text));
        benchmark::DoNotOptimize(re.GetFindLen());
    }
}
BENCHMARK(BM_RegExpObjectRegFind);

void BM_CompileInterpreter(benchmark::State& state)
{
    for (auto _ : state) {
        qx::QXMatcher* record = qx::compilePattern(kPattern);
        qx::releaseReference(record);
    }
}
BENCHMARK(BM_CompileInterpreter);

void BM_CompileInterpreterAndJit(benchmark::State& state)
{
    for (auto _ : state) {
        qx::QXMatcher* record = qx::compilePattern(kPattern);
        qx::jitCompileRecord(record);
        qx::releaseReference(record);
    }
}
BENCHMARK(BM_CompileInterpreterAndJit);

}  // namespace

namespace {

// What a hit costs on top of the match: lookup, reference and release.
void BM_CacheHit(benchmark::State& state)
{
    qx::QXMatcher* held = warmRecord();
    for (auto _ : state) {
        qx::QXMatcher* record = qx::GetQXMatcher(kPattern);
        benchmark::DoNotOptimize(record);
        qx::releaseReference(record);
    }
    qx::releaseReference(held);
}
BENCHMARK(BM_CacheHit);

}  // namespace
