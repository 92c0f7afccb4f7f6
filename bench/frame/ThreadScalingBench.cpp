// The hot operations on 1, 2, 4, 8 and all cores at once, each thread with its
// own caches and texts. Times are wall-clock per operation and thread, so a
// flat line means no thread waits on another (no lock, no shared cache line
// written on a hot path).
#include <qxi18n/conversion.h>
#include <qxi18n/localeformat.h>
#include <qxi18n/pattern.h>
#include <qxi18n/text.h>

#include <benchmark/benchmark.h>

#include <string>
#include <thread>

namespace {

std::string mixedText(size_t bytes)
{
    const std::string pattern = "Gr\xC3\xBC\xC3\x9F" "e caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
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
