// The iterator against a U8_NEXT loop over the same bytes, and
// QxUTF8GetCharCount against building a UTF-16 copy and counting it, on 1 KiB
// of ASCII and of mixed scripts.
#include <qxi18n/text.h>

#include <benchmark/benchmark.h>

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstring>
#include <string>

namespace {

// Measures walking and counting the code points of a 1024-byte text, the library's way and ICU's.
// The text is made once per benchmark from whole copies of a pattern, so no character is cut, and
// filled up with the letter a: the ASCII pattern is 45 bytes, so 22 copies give 990 and 34 letters
// follow. The walks sum what they read so the loops can't be removed. The byte rates assume that
// same 1024.
std::string sample(int kind)
{
    const std::string pattern = kind == 0 ? std::string("The quick brown fox jumps over the lazy dog. ")
                                          : std::string("Gr\xC3\xBC\xC3\x9F"
                                                        "e \xE2\x82\xAC 42 \xE6\x97\xA5\xE6\x9C\xAC "
                                                        "\xD0\x9F\xD1\x80\xD0\xB8 \xF0\x9F\x98\x80 text ");
    std::string text;
    while (text.size() + pattern.size() <= 1024) {
        text += pattern;
    }
    text.append(1024 - text.size(), 'a');
    return text;
}

void Iterate_Qx(benchmark::State& state)
{
    const std::string text = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CQxUTF8CharIterator it(text.c_str());
        int32_t sum = 0;
        while (it.hasNext()) {
            sum += it.next();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}

void Iterate_U8Next(benchmark::State& state)
{
    const std::string text = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const char* s = text.c_str();
        // Measured inside the loop because the iterator, too, is given only a pointer in each
        // iteration.
        const int32_t length = static_cast<int32_t>(strlen(s));
        int32_t sum = 0;
        // No increment here: U8_NEXT itself moves i past the one to four bytes it reads.
        for (int32_t i = 0; i < length;) {
            UChar32 c;
            U8_NEXT(s, i, length, c);
            // Can't overflow: 1024 code points of at most 0x10FFFF add up to about 1.14 billion.
            sum += c;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}

void CharCount_Qx(benchmark::State& state)
{
    const std::string text = sample(static_cast<int>(state.range(0)));
    int status;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QxUTF8GetCharCount(text.c_str(), &status));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}

void CharCount_Utf16Copy(benchmark::State& state)
{
    const std::string text = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            icu::UnicodeString::fromUTF8(icu::StringPiece(text.c_str())).countChar32(0, INT32_MAX));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}

// 0: ASCII, 1: mixed scripts (Latin, Cyrillic, CJK, emoji).
BENCHMARK(Iterate_Qx)->DenseRange(0, 1);
BENCHMARK(Iterate_U8Next)->DenseRange(0, 1);
BENCHMARK(CharCount_Qx)->DenseRange(0, 1);
BENCHMARK(CharCount_Utf16Copy)->DenseRange(0, 1);

}  // namespace
