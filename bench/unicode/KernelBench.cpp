// The vector kernels alone, on the texts of the holder benchmarks (arguments:
// size in bytes of UTF-8, 0 for ASCII and 1 for mixed scripts), so that a
// holder's time can be told apart into its steps.
#include "conversion/SampleTexts.h"

#include "unicode/Kernels.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string sampleUtf8(const benchmark::State& state)
{
    return qxbench::sampleUtf8(static_cast<size_t>(state.range(0)), static_cast<int>(state.range(1)));
}

std::u16string sampleUtf16(const benchmark::State& state)
{
    return qxbench::sampleUtf16(static_cast<size_t>(state.range(0)), static_cast<int>(state.range(1)));
}

void Kernel_Validate(benchmark::State& state)
{
    const std::string text = sampleUtf8(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qx::validUtf8Prefix(text.data(), text.size()));
    }
}

// The end search the holders make on their NUL-terminated input (ICU's calls
// given -1 find it while they convert).
void Kernel_Strlen(benchmark::State& state)
{
    const std::string text = sampleUtf8(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(strlen(text.c_str()));
    }
}

void Kernel_WidenUtf16(benchmark::State& state)
{
    const std::string text = sampleUtf8(state);
    std::vector<UChar> out(text.size() + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qx::widenUtf8(text.data(), text.size(), out.data(), out.size()));
    }
}

// The character loop the widening hands other scripts to.
void Kernel_WidenUtf8Unchecked(benchmark::State& state)
{
    const std::string text = sampleUtf8(state);
    std::vector<UChar> out(text.size() + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qx::widenUtf8Unchecked(text.data(), text.size(), out.data()));
    }
}

void Kernel_Utf16Length(benchmark::State& state)
{
    const std::u16string units = sampleUtf16(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qx::utf16Length(reinterpret_cast<const UChar*>(units.c_str())));
    }
}

// The terminator search of UTF-16 to UTF-8, which finds the ASCII start too.
void Kernel_Utf16Extent(benchmark::State& state)
{
    const std::u16string units = sampleUtf16(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qx::utf16Extent(reinterpret_cast<const UChar*>(units.c_str())));
    }
}

void Kernel_EncodeUtf16(benchmark::State& state)
{
    const std::u16string units = sampleUtf16(state);
    std::vector<char> out(static_cast<size_t>(state.range(0)) + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            qx::encodeUtf16AsUtf8(reinterpret_cast<const UChar*>(units.data()), units.size(), out.data(), out.size()));
    }
}

// The character loop the encoding hands other scripts to.
void Kernel_EncodeUtf16Unchecked(benchmark::State& state)
{
    const std::u16string units = sampleUtf16(state);
    std::vector<char> out(3 * units.size() + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            qx::encodeUtf16AsUtf8Unchecked(reinterpret_cast<const UChar*>(units.data()), units.size(), out.data()));
    }
}

// The encoding of short text (under 64 units), which the UTF-8 holder takes
// straight into its array.
void Kernel_EncodeShortUtf16Unchecked(benchmark::State& state)
{
    const std::u16string units = sampleUtf16(state);
    std::vector<char> out(3 * units.size() + qx::kShortSlack);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qx::kernels().encodeShortUtf16Unchecked(reinterpret_cast<const UChar*>(units.data()),
                                                                         units.size(), out.data()));
    }
}

// The level the kernels run at, in the report's context lines (QX_SIMD
// chooses another).
[[maybe_unused]] const bool kLevelShown = (benchmark::AddCustomContext("unicode kernels", qx::kernels().name), true);

void sizesAndKinds(benchmark::internal::Benchmark* b)
{
    for (int kind : {0, 1}) {
        for (int size : {16, 1024, 65536}) {
            b->Args({size, kind});
        }
    }
}

}  // namespace

BENCHMARK(Kernel_Validate)->Apply(sizesAndKinds);
BENCHMARK(Kernel_Strlen)->Apply(sizesAndKinds);
BENCHMARK(Kernel_WidenUtf16)->Apply(sizesAndKinds);
BENCHMARK(Kernel_WidenUtf8Unchecked)->Apply(sizesAndKinds);
BENCHMARK(Kernel_Utf16Length)->Apply(sizesAndKinds);
BENCHMARK(Kernel_Utf16Extent)->Apply(sizesAndKinds);
BENCHMARK(Kernel_EncodeUtf16)->Apply(sizesAndKinds);
BENCHMARK(Kernel_EncodeUtf16Unchecked)->Apply(sizesAndKinds);
BENCHMARK(Kernel_EncodeShortUtf16Unchecked)->Args({16, 0})->Args({16, 1});
