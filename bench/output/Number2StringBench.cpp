// number2string against std::to_chars for each decimal digit count.
#include <qxi18n/output.h>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// 1024 values of exactly `digits` decimal digits.
std::vector<unsigned long long> valuesWithDigits(int digits)
{
    // Ends as the smallest value with that many digits: for 3 digits two multiplications give 100,
    // and high becomes 999. With 20 digits low is 10^19, and low * 10 would wrap, so the upper
    // bound is the type's maximum.
    unsigned long long low = 1;
    for (int i = 1; i < digits; ++i) {
        low *= 10;
    }
    const unsigned long long high = digits == 20 ? UINT64_MAX : low * 10 - 1;
    // Seeding with the digit count gives all three benchmarks the same values for the same
    // argument.
    std::mt19937_64 random(static_cast<unsigned long long>(digits));
    // Zero also has one digit, so the range starts there instead of at 1.
    std::uniform_int_distribution<unsigned long long> pick(digits == 1 ? 0 : low, high);
    std::vector<unsigned long long> values(1024);
    for (auto& value : values) {
        value = pick(random);
    }
    return values;
}

void Number2String(benchmark::State& state)
{
    const auto values = valuesWithDigits(static_cast<int>(state.range(0)));
    char out[21];
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index from 1023 back to 0, which works only while the vector's size
        // is a power of two and matches it.
        number2string(values[i++ & 1023], out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

void ToChars(benchmark::State& state)
{
    const auto values = valuesWithDigits(static_cast<int>(state.range(0)));
    // to_chars writes no terminator; ending its range at out + 20 keeps the last byte free for
    // one.
    char out[21];
    size_t i = 0;
    for (auto _ : state) {
        *std::to_chars(out, out + 20, values[i++ & 1023]).ptr = '\0';
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

// to_chars behind a call boundary, as number2string is behind the library's.
__attribute__((noinline)) void toCharsCall(unsigned long long value, char* out)
{
    *std::to_chars(out, out + 20, value).ptr = '\0';
}

void ToCharsCall(benchmark::State& state)
{
    const auto values = valuesWithDigits(static_cast<int>(state.range(0)));
    char out[21];
    size_t i = 0;
    for (auto _ : state) {
        toCharsCall(values[i++ & 1023], out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(Number2String)->DenseRange(1, 20);
BENCHMARK(ToChars)->DenseRange(1, 20);
BENCHMARK(ToCharsCall)->DenseRange(1, 20);
