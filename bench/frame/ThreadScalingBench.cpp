// The hot operations on 1, 2, 4, 8 and all cores at once, each thread with its
// own caches and texts. Times are wall-clock per operation and thread, so a
// flat line means no thread waits on another (no lock, no shared cache line
// written on a hot path). Each operation has a Raw twin: the ICU or PCRE2 call
// it stands for, on objects each thread makes once, so that a slowdown the
// machine itself imposes on many threads (cores sharing caches, memory
// bandwidth and the host) shows in the twin as well.
#include <qxi18n/conversion.h>
#include <qxi18n/localeformat.h>
#include <qxi18n/pattern.h>
#include <qxi18n/text.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

std::string mixedText(size_t bytes)
{
    const std::string pattern = "Gr\xC3\xBC\xC3\x9F"
                                "e caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                                "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 text ";
    std::string text;
    while (text.size() < bytes) {
        text += pattern;
    }
    text.resize(bytes, ' ');
    return text;
}

const std::string& asciiKiB()
{
    static const std::string text(1024, 'a');
    return text;
}

void UTF8ToUTF16_Threads(benchmark::State& state)
{
    const std::string& text = asciiKiB();
    for (auto _ : state) {
        CQxUTF8ToUTF16 holder(text.c_str());
        benchmark::DoNotOptimize(holder.c_str());
    }
}

void CharCount_Threads(benchmark::State& state)
{
    const std::string text = mixedText(1024);
    int status = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QxUTF8GetCharCount(text.c_str(), &status));
    }
}

void NamedEncoding_Threads(benchmark::State& state)
{
    const std::string text = mixedText(16);
    for (auto _ : state) {
        CQxFromUTF8 holder(text.c_str(), "latin1");
        benchmark::DoNotOptimize(holder.c_str());
    }
}

void StrICompare_Threads(benchmark::State& state)
{
    const std::string a = "The quick brown fox jumps over the lazy dog";
    const std::string b = "the quick brown fox jumps over the lazy dof";
    int status = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QxUTF8StrICompare(a.c_str(), b.c_str(), &status));
    }
}

void Match_Threads(benchmark::State& state)
{
    std::string subject = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod t: user@example.com";
    subject.resize(100, '.');
    for (auto _ : state) {
        benchmark::DoNotOptimize(Match("(\\w+)@(\\w+)\\.com", subject.c_str()));
    }
}

void FormatNumber_Threads(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        CQxFormatNumber result(1234567 + (i++ & 1023), "de_DE");
        benchmark::DoNotOptimize(result);
    }
}

// The raw twins. Each thread opens its own ICU objects, as a program that
// keeps one per thread would; the compiled pattern is shared read-only, as
// PCRE2 allows, with match data per thread.

void RawUTF8ToUTF16_Threads(benchmark::State& state)
{
    const std::string& text = asciiKiB();
    UChar dest[2048];
    for (auto _ : state) {
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(dest, 2048, &length, text.c_str(), -1, 0xFFFD, nullptr, &status);
        benchmark::DoNotOptimize(dest);
        benchmark::DoNotOptimize(length);
    }
}

void RawCharCount_Threads(benchmark::State& state)
{
    const std::string text = mixedText(1024);
    for (auto _ : state) {
        const icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
        benchmark::DoNotOptimize(units.countChar32());
    }
}

void RawNamedEncoding_Threads(benchmark::State& state)
{
    const std::string text = mixedText(16);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* latin1 = ucnv_open("latin1", &status);
    char dest[64];
    UChar units[64];
    for (auto _ : state) {
        status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8WithSub(units, 64, &length, text.c_str(), -1, 0xFFFD, nullptr, &status);
        benchmark::DoNotOptimize(ucnv_fromUChars(latin1, dest, 64, units, length, &status));
        benchmark::DoNotOptimize(dest);
    }
    ucnv_close(latin1);
}

void RawStrICompare_Threads(benchmark::State& state)
{
    const std::string a = "The quick brown fox jumps over the lazy dog";
    const std::string b = "the quick brown fox jumps over the lazy dof";
    UErrorCode status = U_ZERO_ERROR;
    // The library collates as US English where the default locale is C or
    // en_US_POSIX, and in the default locale elsewhere.
    const icu::Locale& fallback = icu::Locale::getDefault();
    const bool posix = strcmp(fallback.getName(), "C") == 0 || strcmp(fallback.getName(), "en_US_POSIX") == 0;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(posix ? icu::Locale::getUS() : fallback, status));
    collator->setStrength(icu::Collator::PRIMARY);
    for (auto _ : state) {
        status = U_ZERO_ERROR;
        benchmark::DoNotOptimize(collator->compareUTF8(a, b, status));
    }
}

const pcre2_code* sharedPattern()
{
    static pcre2_code* const code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("(\\w+)@(\\w+)\\.com"), PCRE2_ZERO_TERMINATED,
                                             PCRE2_UTF, &error, &offset, nullptr);
        pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
        return compiled;
    }();
    return code;
}

void RawMatch_Threads(benchmark::State& state)
{
    std::string subject = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod t: user@example.com";
    subject.resize(100, '.');
    const pcre2_code* code = sharedPattern();
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.c_str()), subject.size(), 0, 0, data, nullptr));
    }
    pcre2_match_data_free(data);
}

void RawFormatNumber_Threads(benchmark::State& state)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale("de_DE"), status));
    icu::UnicodeString result;
    int i = 0;
    for (auto _ : state) {
        result.remove();
        format->format(static_cast<int32_t>(1234567 + (i++ & 1023)), result);
        benchmark::DoNotOptimize(result.getBuffer());
    }
}

int allCores()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

void threadCounts(benchmark::internal::Benchmark* b)
{
    b->UseRealTime();
    for (int threads : {1, 2, 4, 8}) {
        if (threads < allCores()) {
            b->Threads(threads);
        }
    }
    b->Threads(allCores());
}

}  // namespace

BENCHMARK(UTF8ToUTF16_Threads)->Apply(threadCounts);
BENCHMARK(CharCount_Threads)->Apply(threadCounts);
BENCHMARK(NamedEncoding_Threads)->Apply(threadCounts);
BENCHMARK(StrICompare_Threads)->Apply(threadCounts);
BENCHMARK(Match_Threads)->Apply(threadCounts);
BENCHMARK(FormatNumber_Threads)->Apply(threadCounts);
BENCHMARK(RawUTF8ToUTF16_Threads)->Apply(threadCounts);
BENCHMARK(RawCharCount_Threads)->Apply(threadCounts);
BENCHMARK(RawNamedEncoding_Threads)->Apply(threadCounts);
BENCHMARK(RawStrICompare_Threads)->Apply(threadCounts);
BENCHMARK(RawMatch_Threads)->Apply(threadCounts);
BENCHMARK(RawFormatNumber_Threads)->Apply(threadCounts);
