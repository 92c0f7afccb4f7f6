// The vector kernels alone, on the texts of the holder benchmarks (arguments:
// size in bytes of UTF-8, 0 for ASCII and 1 for mixed scripts), so that a
// holder's time can be told apart into its steps.
#include "conversion/Utf16Length.h"
#include "conversion/Utf8Encoding.h"
#include "text/Utf8Validation.h"
#include "conversion/Utf8Widening.h"

#include <benchmark/benchmark.h>

#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace {

// Returns exactly range(0) bytes of well-formed UTF-8: whole patterns, then a partial one, then
// spaces if the cut fell short. The exact size matters because the encode benchmark sizes its
// output from range(0).
std::string sampleUtf8(const benchmark::State& state)
{
    const std::string pattern = state.range(1) == 0 ? std::string("The quick brown fox jumps over the lazy dog. ")
                                                    : std::string("Gr\xC3\xBC\xC3\x9F" "e caf\xC3\xA9 \xD0\x9F\xD1\x80"
                                                                  "\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5\xE6"
                                                                  "\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80 text ");
    const size_t bytes = static_cast<size_t>(state.range(0));
    std::string text;
    while (text.size() + pattern.size() <= bytes) {
        text += pattern;
    }
    // The rest is the pattern's start, cut at a character boundary, so that
    // short texts are of their kind too.
    size_t cut = bytes - text.size();
    // The loop above leaves fewer bytes than one pattern, so pattern[cut] is in range. Bytes of
    // the form 10xxxxxx continue a character: for a mixed text of 32 bytes, cut goes from 32 to
    // 30, the first byte of a three-byte character, and two spaces fill the rest.
    while (cut > 0 && (static_cast<unsigned char>(pattern[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    text += pattern.substr(0, cut);
    text.append(bytes - text.size(), ' ');
    return text;
}

std::u16string sampleUtf16(const benchmark::State& state)
{
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(sampleUtf8(state));
    // ICU's getBuffer promises no terminator, so the copy goes by length; the u16string then
    // supplies the terminating zero.
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

void Kernel_Validate(benchmark::State& state)
{
    const std::string text = sampleUtf8(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qx::validUtf8Prefix(text.data(), text.size()));
    }
}

void Kernel_WidenUtf16(benchmark::State& state)
{
    const std::string text = sampleUtf8(state);
    // UTF-16 never needs more units than UTF-8 has bytes: three bytes become one unit, four become
    // two.
    std::vector<UChar> out(text.size() + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qx::widenUtf8(text.data(), text.size(), out.data(), out.size()));
    }
}

void Kernel_Utf16Length(benchmark::State& state)
{
    const std::u16string units = sampleUtf16(state);
    for (auto _ : state) {
        // Only a pointer is passed, so the string's terminating zero is what ends the count.
        benchmark::DoNotOptimize(qx::utf16Length(reinterpret_cast<const UChar*>(units.c_str())));
    }
}

void Kernel_EncodeUtf16(benchmark::State& state)
{
    const std::u16string units = sampleUtf16(state);
    // Encoding the sample back gives the range(0) bytes it came from, so this holds the whole
    // result with one byte to spare.
    std::vector<char> out(static_cast<size_t>(state.range(0)) + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            qx::encodeUtf16AsUtf8(reinterpret_cast<const UChar*>(units.data()), units.size(), out.data(), out.size()));
    }
}

void sizesAndKinds(benchmark::internal::Benchmark* b)
{
    for (int kind : {0, 1}) {
        for (int size : {16, 1024, 65536}) {
            // The order must match range(0) as size and range(1) as kind.
            b->Args({size, kind});
        }
    }
}

}  // namespace

BENCHMARK(Kernel_Validate)->Apply(sizesAndKinds);
BENCHMARK(Kernel_WidenUtf16)->Apply(sizesAndKinds);
BENCHMARK(Kernel_Utf16Length)->Apply(sizesAndKinds);
BENCHMARK(Kernel_EncodeUtf16)->Apply(sizesAndKinds);
