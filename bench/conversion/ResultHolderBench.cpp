// Each UTF result holder against ICU's one-pass C call writing into a buffer
// of the same size made once (the anchor), and against the UnicodeString
// route, in one run. Arguments: the input size in bytes of UTF-8 and the kind
// of text, 0 for ASCII and 1 for mixed scripts (Latin with accents, Cyrillic,
// CJK, emoji).
#include "SampleTexts.h"

#include <qxi18n/conversion.h>

#include <benchmark/benchmark.h>

#include <unicode/bytestream.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

namespace {

std::string sampleUtf8(const benchmark::State& state)
{
    return qxbench::sampleUtf8(static_cast<size_t>(state.range(0)), static_cast<int>(state.range(1)));
}

// Copies the units into the unsigned short type that the holder's constructor is given here, and
// adds a terminating zero, since the routes using this text receive a pointer without a length.
std::vector<unsigned short> sampleUtf16(const benchmark::State& state)
{
    const std::u16string text = qxbench::sampleUtf16(static_cast<size_t>(state.range(0)),
                                                     static_cast<int>(state.range(1)));
    std::vector<unsigned short> units(text.begin(), text.end());
    units.push_back(0);
    return units;
}

// Must follow the timed loop, when the iteration count is final. Every direction counts its text
// by its UTF-8 size, even when the input is UTF-16 or UTF-32, so the rates of all routes can be
// compared directly.
void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void UTF8ToUTF16_Holder(benchmark::State& state)
{
    const std::string text = sampleUtf8(state);
    for (auto _ : state) {
        // The holder is made and destroyed in each iteration, so its whole lifetime is timed,
        // including any storage it manages.
        CQxUTF8ToUTF16 holder(text.c_str());
        benchmark::DoNotOptimize(holder.c_str());
    }
    setBytes(state);
}

void UTF8ToUTF16_RawIcu(benchmark::State& state)
{
    const std::string text = sampleUtf8(state);
    // One unit per input byte is the worst case, reached by ASCII; the extra unit leaves room for
    // the terminator.
    std::vector<UChar> buffer(text.size() + 1);
    for (auto _ : state) {
        int32_t length = 0;
        // ICU calls return at once when handed a failed status, so it starts afresh in each
        // iteration; otherwise one failure would turn the remaining ones into empty work.
        UErrorCode status = U_ZERO_ERROR;
        // The length -1 makes ICU look for the terminator itself, as the holder must with its bare
        // pointer. Ill-formed input would become U+FFFD instead of stopping the conversion.
        u_strFromUTF8WithSub(buffer.data(), static_cast<int32_t>(buffer.size()), &length, text.c_str(), -1, 0xFFFD,
                             nullptr, &status);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(length);
    }
    setBytes(state);
}

void UTF8ToUTF16_UnicodeString(benchmark::State& state)
{
    const std::string text = sampleUtf8(state);
    std::vector<UChar> buffer(text.size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        // This route writes the text twice: into a temporary UnicodeString, then from there into
        // the caller's buffer.
        int32_t length = icu::UnicodeString::fromUTF8(text.c_str())
                             .extract(buffer.data(), static_cast<int32_t>(buffer.size()), status);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(length);
    }
    setBytes(state);
}

void UTF8ToChar32_Holder(benchmark::State& state)
{
    const std::string text = sampleUtf8(state);
    for (auto _ : state) {
        CQxUTF8ToChar32 holder(text.c_str());
        benchmark::DoNotOptimize(holder.c_str());
    }
    setBytes(state);
}

// ICU has no one-pass UTF-8 to UTF-32 call: its route is UTF-8 to UTF-16 to
// UTF-32 through buffers made once.
void UTF8ToChar32_RawIcu(benchmark::State& state)
{
    const std::string text = sampleUtf8(state);
    std::vector<UChar> units(text.size() + 1);
    // A code point takes at least one byte of UTF-8, so the byte count bounds the UTF-32 result as
    // well.
    std::vector<UChar32> points(text.size() + 1);
    for (auto _ : state) {
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, text.c_str(), -1, 0xFFFD,
                             nullptr, &status);
        // The length passed by value is the UTF-16 count from the first call; the same variable
        // then receives the number of code points. The shared status makes this call do nothing if
        // the first one failed.
        u_strToUTF32WithSub(points.data(), static_cast<int32_t>(points.size()), &length, units.data(), length, 0xFFFD,
                            nullptr, &status);
        benchmark::DoNotOptimize(points.data());
        benchmark::DoNotOptimize(length);
    }
    setBytes(state);
}

void UTF16ToUTF8_Holder(benchmark::State& state)
{
    const auto units = sampleUtf16(state);
    for (auto _ : state) {
        CQxUTF16ToUTF8 holder(units.data());
        benchmark::DoNotOptimize(holder.c_str());
    }
    setBytes(state);
}

void UTF16ToUTF8_RawIcu(benchmark::State& state)
{
    const auto units = sampleUtf16(state);
    // The UTF-16 text was made from range(0) bytes of well-formed UTF-8, so converting it back
    // needs just that many, plus the terminator.
    std::vector<char> buffer(static_cast<size_t>(state.range(0)) + 1);
    for (auto _ : state) {
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(buffer.data(), static_cast<int32_t>(buffer.size()), &length,
                           reinterpret_cast<const UChar*>(units.data()), -1, 0xFFFD, nullptr, &status);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(length);
    }
    setBytes(state);
}

void UTF16ToUTF8_UnicodeString(benchmark::State& state)
{
    const auto units = sampleUtf16(state);
    std::vector<char> buffer(static_cast<size_t>(state.range(0)) + 1);
    for (auto _ : state) {
        // The sink remembers how much it has written, so each iteration needs a new one to start
        // again at the front of the buffer. It never writes past the given capacity, and no
        // terminator is added on this route.
        icu::CheckedArrayByteSink sink(buffer.data(), static_cast<int32_t>(buffer.size()));
        // The constructor finds the terminator and copies the units before toUTF8 encodes them, so
        // that copy is part of the time.
        icu::UnicodeString(reinterpret_cast<const UChar*>(units.data())).toUTF8(sink);
        benchmark::DoNotOptimize(buffer.data());
    }
    setBytes(state);
}

void Char32ToUTF8_Holder(benchmark::State& state)
{
    // The UTF-32 input is prepared by the library's own holder before the loop, so this conversion
    // is not timed.
    CQxUTF8ToChar32 points(sampleUtf8(state).c_str());
    for (auto _ : state) {
        // Unlike the other holders here, this one is given the length, so the raw twin below
        // passes points.size() too.
        CQxChar32ToUTF8 holder(points.c_str(), points.size());
        benchmark::DoNotOptimize(holder.c_str());
    }
    setBytes(state);
}

void Char32ToUTF8_RawIcu(benchmark::State& state)
{
    CQxUTF8ToChar32 points(sampleUtf8(state).c_str());
    // A code point above U+FFFF takes two UTF-16 units, hence twice the number of points, plus a
    // terminator.
    std::vector<UChar> units(2 * static_cast<size_t>(points.size()) + 1);
    std::vector<char> buffer(static_cast<size_t>(state.range(0)) + 1);
    for (auto _ : state) {
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF32WithSub(units.data(), static_cast<int32_t>(units.size()), &length, points.c_str(), points.size(),
                              0xFFFD, nullptr, &status);
        // Takes the unit count left in length by the first step, then replaces it with the number
        // of UTF-8 bytes.
        u_strToUTF8WithSub(buffer.data(), static_cast<int32_t>(buffer.size()), &length, units.data(), length, 0xFFFD,
                           nullptr, &status);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(length);
    }
    setBytes(state);
}

void sizesAndKinds(benchmark::internal::Benchmark* b)
{
    for (int kind : {0, 1}) {
        for (int size : {16, 256, 1024, 4000, 65536}) {
            // Size comes first because setBytes and the samples read it as range(0). Two kinds and
            // five sizes give ten runs for each benchmark.
            b->Args({size, kind});
        }
    }
}

}  // namespace

// All routes of a conversion get the same arguments, so results with equal suffixes in their names
// can be set side by side.
BENCHMARK(UTF8ToUTF16_Holder)->Apply(sizesAndKinds);
BENCHMARK(UTF8ToUTF16_RawIcu)->Apply(sizesAndKinds);
BENCHMARK(UTF8ToUTF16_UnicodeString)->Apply(sizesAndKinds);
BENCHMARK(UTF8ToChar32_Holder)->Apply(sizesAndKinds);
BENCHMARK(UTF8ToChar32_RawIcu)->Apply(sizesAndKinds);
BENCHMARK(UTF16ToUTF8_Holder)->Apply(sizesAndKinds);
BENCHMARK(UTF16ToUTF8_RawIcu)->Apply(sizesAndKinds);
BENCHMARK(UTF16ToUTF8_UnicodeString)->Apply(sizesAndKinds);
BENCHMARK(Char32ToUTF8_Holder)->Apply(sizesAndKinds);
BENCHMARK(Char32ToUTF8_RawIcu)->Apply(sizesAndKinds);
