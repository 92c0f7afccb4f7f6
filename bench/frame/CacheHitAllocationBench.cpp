// Allocations on a hit of every per-thread cache, counted by a malloc that
// this program puts in front of glibc's: it sees operator new, strdup and
// ICU's own allocations alike. Each benchmark reports `allocs` per operation;
// a hit must make none.
#include <qxi18n/conversion.h>
#include <qxi18n/frame.h>
#include <qxi18n/localeformat.h>
#include <qxi18n/pattern.h>
#include <qxi18n/text.h>

#include <benchmark/benchmark.h>

#include <unicode/locid.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

extern "C" {

void* malloc(size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

void* memalign(size_t alignment, size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}

}  // extern "C"

namespace {

// Runs `hit` once to fill the cache, then counts what the timed hits allocate.
template <class Hit>
void countHits(benchmark::State& state, Hit&& hit)
{
    hit();
    const long before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        hit();
    }
    const long made = gAllocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}

void Hit_Converter(benchmark::State& state)
{
    countHits(state, [] { benchmark::DoNotOptimize(GetConverter("latin1")); });
}

void Hit_CaseMap(benchmark::State& state)
{
    countHits(state, [] { benchmark::DoNotOptimize(GetCaseMap()); });
}

void Hit_Locale(benchmark::State& state)
{
    countHits(state, [] {
        icu::Locale locale = GetICULocale("de_DE");
        benchmark::DoNotOptimize(&locale);
    });
}

void Hit_Collator(benchmark::State& state)
{
    int status = 0;
    countHits(state, [&status] { benchmark::DoNotOptimize(QxUTF8StrCompare("abc", "abd", &status)); });
}

void Hit_NumberFormatter(benchmark::State& state)
{
    countHits(state, [] { benchmark::DoNotOptimize(GetNumberFormatter("de_DE")); });
}

void Hit_DateFormatter(benchmark::State& state)
{
    countHits(state, [] { benchmark::DoNotOptimize(GetDateFormatter(QxDateFormat::Date, false, "de_DE")); });
}

void Hit_Matcher(benchmark::State& state)
{
    countHits(state, [] { benchmark::DoNotOptimize(Match("(\\w+)@(\\w+)\\.com", "user@example.com")); });
}

void Hit_RegExpObject(benchmark::State& state)
{
    countHits(state, [] {
        CQxRegExp re("(\\w+)@(\\w+)\\.com");
        benchmark::DoNotOptimize(re.IsValid());
    });
}

void Hit_NamedEncodingHolder(benchmark::State& state)
{
    countHits(state, [] {
        CQxFromUTF8 holder("caf\xC3\xA9", "latin1");
        benchmark::DoNotOptimize(holder.c_str());
    });
}

// The counter's own check: strdup inside glibc is seen, one per call.
void Control_Strdup(benchmark::State& state)
{
    countHits(state, [] {
        char* copy = strdup("x");
        benchmark::DoNotOptimize(copy);
        free(copy);
    });
}

}  // namespace

BENCHMARK(Control_Strdup);
BENCHMARK(Hit_Converter);
BENCHMARK(Hit_CaseMap);
BENCHMARK(Hit_Locale);
BENCHMARK(Hit_Collator);
BENCHMARK(Hit_NumberFormatter);
BENCHMARK(Hit_DateFormatter);
BENCHMARK(Hit_Matcher);
BENCHMARK(Hit_RegExpObject);
BENCHMARK(Hit_NamedEncodingHolder);
