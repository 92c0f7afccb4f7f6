// Each UTF result holder against the raw ICU call that writes into a stack
// array of the same size, and against the UnicodeString route, in one run.
#include <qxi18n/conversion.h>

#include <benchmark/benchmark.h>

#include <unicode/bytestream.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

namespace {

std::string sampleUtf8(size_t bytes)
{
    const std::string pattern = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 42 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 text ";
    std::string text;
    while (text.size() + pattern.size() <= bytes) {
        text += pattern;
    }
    text.append(bytes - text.size(), 'a');
    return text;
}

std::vector<unsigned short> sampleUtf16(size_t bytes)
{
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(sampleUtf8(bytes));
    std::vector<unsigned short> units(text.getBuffer(), text.getBuffer() + text.length());
    units.push_back(0);
    return units;
}

void UTF8ToUTF16_Holder(benchmark::State& state)
{
    const std::string text = sampleUtf8(state.range(0));
    for (auto _ : state) {
        CQxUTF8ToUTF16 holder(text.c_str());
        benchmark::DoNotOptimize(holder.c_str());
    }
}

void UTF8ToUTF16_RawIcu(benchmark::State& state)
{
    const std::string text = sampleUtf8(state.range(0));
    UChar buffer[4096];
    for (auto _ : state) {
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(buffer, 4096, &length, text.c_str(), -1, 0xFFFD, nullptr, &status);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(length);
    }
}

void UTF8ToUTF16_UnicodeString(benchmark::State& state)
{
    const std::string text = sampleUtf8(state.range(0));
    UChar buffer[4096];
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = icu::UnicodeString::fromUTF8(text.c_str()).extract(buffer, 4096, status);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(length);
    }
}

void UTF8ToChar32_Holder(benchmark::State& state)
{
    const std::string text = sampleUtf8(state.range(0));
    for (auto _ : state) {
        CQxUTF8ToChar32 holder(text.c_str());
        benchmark::DoNotOptimize(holder.c_str());
    }
}

// ICU has no direct UTF-8 to UTF-32 function: the raw route is UTF-8 to UTF-16
// to UTF-32 through a stack array.
void UTF8ToChar32_RawIcu(benchmark::State& state)
{
    const std::string text = sampleUtf8(state.range(0));
    UChar units[4096];
    UChar32 points[4096];
    for (auto _ : state) {
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(units, 4096, &length, text.c_str(), -1, 0xFFFD, nullptr, &status);
        u_strToUTF32WithSub(points, 4096, &length, units, length, 0xFFFD, nullptr, &status);
        benchmark::DoNotOptimize(points);
        benchmark::DoNotOptimize(length);
    }
}

void UTF16ToUTF8_Holder(benchmark::State& state)
{
    const auto units = sampleUtf16(state.range(0));
    for (auto _ : state) {
        CQxUTF16ToUTF8 holder(units.data());
        benchmark::DoNotOptimize(holder.c_str());
    }
}

void UTF16ToUTF8_RawIcu(benchmark::State& state)
{
    const auto units = sampleUtf16(state.range(0));
    char buffer[4096];
    for (auto _ : state) {
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(buffer, 4096, &length, reinterpret_cast<const UChar*>(units.data()), -1, 0xFFFD, nullptr,
                           &status);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(length);
    }
}

void UTF16ToUTF8_UnicodeString(benchmark::State& state)
{
    const auto units = sampleUtf16(state.range(0));
    char buffer[4096];
    for (auto _ : state) {
        icu::CheckedArrayByteSink sink(buffer, 4096);
        icu::UnicodeString(reinterpret_cast<const UChar*>(units.data())).toUTF8(sink);
        benchmark::DoNotOptimize(buffer);
    }
}

void Char32ToUTF8_Holder(benchmark::State& state)
{
    CQxUTF8ToChar32 points(sampleUtf8(state.range(0)).c_str());
    for (auto _ : state) {
        CQxChar32ToUTF8 holder(points.c_str(), points.size());
        benchmark::DoNotOptimize(holder.c_str());
    }
}

void Char32ToUTF8_RawIcu(benchmark::State& state)
{
    CQxUTF8ToChar32 points(sampleUtf8(state.range(0)).c_str());
    UChar units[8192];
    char buffer[4096];
    for (auto _ : state) {
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF32WithSub(units, 8192, &length, points.c_str(), points.size(), 0xFFFD, nullptr, &status);
        u_strToUTF8WithSub(buffer, 4096, &length, units, length, 0xFFFD, nullptr, &status);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(length);
    }
}

}  // namespace

BENCHMARK(UTF8ToUTF16_Holder)->Arg(16)->Arg(256)->Arg(4000);
BENCHMARK(UTF8ToUTF16_RawIcu)->Arg(16)->Arg(256)->Arg(4000);
BENCHMARK(UTF8ToUTF16_UnicodeString)->Arg(16)->Arg(256)->Arg(4000);
BENCHMARK(UTF8ToChar32_Holder)->Arg(16)->Arg(256)->Arg(4000);
BENCHMARK(UTF8ToChar32_RawIcu)->Arg(16)->Arg(256)->Arg(4000);
BENCHMARK(UTF16ToUTF8_Holder)->Arg(16)->Arg(256)->Arg(4000);
BENCHMARK(UTF16ToUTF8_RawIcu)->Arg(16)->Arg(256)->Arg(4000);
BENCHMARK(UTF16ToUTF8_UnicodeString)->Arg(16)->Arg(256)->Arg(4000);
BENCHMARK(Char32ToUTF8_Holder)->Arg(16)->Arg(256)->Arg(4000);
BENCHMARK(Char32ToUTF8_RawIcu)->Arg(16)->Arg(256)->Arg(4000);
