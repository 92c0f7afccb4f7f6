// Named-encoding and case holders (a cached converter or case map per thread)
// against the raw ICU calls on an object opened once: ucnv_fromUChars and
// ucnv_toUChars with the UTF-8 step into stack arrays, ucasemap_utf8ToUpper.
// The UnicodeString route shows what the holders' direct route saves; glibc's
// iconv and ICU's ucnv_convertEx, opened once, are the other anchors (unrepresentable characters
// transliterated, as ICU substitutes them).
#include <qxi18n/conversion.h>

#include <benchmark/benchmark.h>

#include <unicode/ucasemap.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <iconv.h>

#include <string>
#include <vector>

namespace {

// Text that latin1 and Shift_JIS both represent in part; the rest substitutes.
std::string sampleUtf8(size_t bytes)
{
    // One repeat is 31 bytes and 23 UTF-16 units: two accented letters of two bytes and three CJK
    // characters of three, the rest ASCII. latin1 has the accents but not the CJK, Shift_JIS the
    // reverse, so both meet characters they must substitute.
    const std::string pattern = "Caf\xC3\xA9 na\xC3\xAFve \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E 42 text ";
    std::string text;
    // Whole patterns are added, so no character is cut. For 256 bytes eight fit (248) and eight
    // 'a' follow; for 3000, 96 fit (2976) and 24 follow; for 16 none fits, and the text is plain
    // ASCII.
    while (text.size() + pattern.size() <= bytes) {
        text += pattern;
    }
    text.append(bytes - text.size(), 'a');
    return text;
}

// Keeps one converter open for a whole run, so that opening it stays outside the timed loop. A
// copy would close the same converter a second time, so users hand on the raw pointer instead.
struct OwnConverter {
    explicit OwnConverter(const char* name)
    {
        UErrorCode status = U_ZERO_ERROR;
        converter = ucnv_open(name, &status);
    }
    ~OwnConverter() { ucnv_close(converter); }
    UConverter* converter = nullptr;
};

void GetConverter_Hit(benchmark::State& state)
{
    // The first call on a thread may have to open the converter; the later ones time the cache
    // lookup by name.
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetConverter("Shift_JIS"));
    }
}

void FromUTF8_Holder(benchmark::State& state, const char* encoding)
{
    const std::string text = sampleUtf8(state.range(0));
    for (auto _ : state) {
        CQxFromUTF8 holder(text.c_str(), encoding);
        benchmark::DoNotOptimize(holder.c_str());
    }
}

void FromUTF8_RawIcu(benchmark::State& state, const char* encoding)
{
    const std::string text = sampleUtf8(state.range(0));
    OwnConverter own(encoding);
    // UTF-8 never gives more UTF-16 units than it has bytes, so 4096 units hold the largest text
    // registered below, 3000 bytes.
    UChar units[4096];
    char buffer[4096];
    for (auto _ : state) {
        int32_t length = 0;
        // ICU calls return at once when the status they are given is already a failure, so it is
        // cleared for each pass; otherwise one error would leave the later passes without work.
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(units, 4096, &length, text.c_str(), -1, 0xFFFD, nullptr, &status);
        // length goes in as the count of UTF-16 units and comes back as the count of encoded
        // bytes. ucnv_fromUChars resets the converter first, so no state carries over between
        // passes.
        length = ucnv_fromUChars(own.converter, buffer, 4096, units, length, &status);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(length);
    }
}

void FromUTF8_UnicodeString(benchmark::State& state, const char* encoding)
{
    const std::string text = sampleUtf8(state.range(0));
    OwnConverter own(encoding);
    char buffer[4096];
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        // The temporary string owns its UTF-16 text, so any allocation for it is timed as well;
        // extract then encodes through the given converter.
        const int32_t length = icu::UnicodeString::fromUTF8(text.c_str()).extract(buffer, 4096, own.converter, status);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(length);
    }
}

void ToUTF8_Holder(benchmark::State& state, const char* encoding)
{
    // The input is encoded once before the timing, so characters the encoding lacks are already
    // substituted when decoding starts.
    const CQxFromUTF8 encoded(sampleUtf8(state.range(0)).c_str(), encoding);
    for (auto _ : state) {
        CQxToUTF8 holder(encoded.c_str(), encoding);
        benchmark::DoNotOptimize(holder.c_str());
    }
}

void ToUTF8_RawIcu(benchmark::State& state, const char* encoding)
{
    const CQxFromUTF8 encoded(sampleUtf8(state.range(0)).c_str(), encoding);
    OwnConverter own(encoding);
    UChar units[4096];
    char buffer[8192];
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = ucnv_toUChars(own.converter, units, 4096, encoded.c_str(), encoded.size(), &status);
        // One UTF-16 unit gives at most three bytes of UTF-8. The 3000-byte text in latin1 is 96 *
        // 23 + 24 = 2232 bytes and as many units, so at most 6696 bytes, which fit the 8192.
        u_strToUTF8WithSub(buffer, 8192, &length, units, length, 0xFFFD, nullptr, &status);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(length);
    }
}

void ToUTF8_UnicodeString(benchmark::State& state, const char* encoding)
{
    const CQxFromUTF8 encoded(sampleUtf8(state.range(0)).c_str(), encoding);
    OwnConverter own(encoding);
    std::string buffer;
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        // toUTF8String appends, so without this the text would grow with each pass.
        buffer.clear();
        icu::UnicodeString(encoded.c_str(), -1, own.converter, status).toUTF8String(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
}

// ICU's one call from converter to converter, both opened once.
void runConvertEx(benchmark::State& state, UConverter* target, UConverter* source, const char* input, size_t bytes,
                  size_t room)
{
    std::vector<char> buffer(room);
    UChar pivot[1024];
    for (auto _ : state) {
        // ucnv_convertEx moves these pointers as it reads and writes, so they are set back for
        // each pass. Equal pivot pointers mean that no UTF-16 is waiting.
        char* out = buffer.data();
        const char* in = input;
        UChar* pivotSource = pivot;
        UChar* pivotTarget = pivot;
        UErrorCode status = U_ZERO_ERROR;
        // The first true resets both converters and the pivot, the second says that the input ends
        // here, so a pass is a complete conversion. Afterwards out marks the end of the output.
        ucnv_convertEx(target, source, &out, buffer.data() + buffer.size(), &in, input + bytes, pivot, &pivotSource,
                       &pivotTarget, pivot + 1024, true, true, &status);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(out);
    }
}

void FromUTF8_ConvertEx(benchmark::State& state, const char* encoding)
{
    const std::string text = sampleUtf8(state.range(0));
    OwnConverter target(encoding);
    OwnConverter source("UTF-8");
    runConvertEx(state, target.converter, source.converter, text.c_str(), text.size(), 4096);
}

void ToUTF8_ConvertEx(benchmark::State& state, const char* encoding)
{
    const CQxFromUTF8 encoded(sampleUtf8(state.range(0)).c_str(), encoding);
    OwnConverter target("UTF-8");
    OwnConverter source(encoding);
    runConvertEx(state, target.converter, source.converter, encoded.c_str(), static_cast<size_t>(encoded.size()), 8192);
}

// glibc's names for the encodings of the benchmarks.
const char* iconvName(const char* encoding, bool translit)
{
    // Any name but the exact "latin1" is taken as Shift_JIS, so a further encoding registered
    // below needs its own case here.
    if (std::string(encoding) == "latin1") {
        return translit ? "ISO-8859-1//TRANSLIT" : "ISO-8859-1";
    }
    return translit ? "SHIFT_JIS//TRANSLIT" : "SHIFT_JIS";
}

void runIconv(benchmark::State& state, iconv_t cd, const char* input, size_t bytes, size_t room)
{
    std::vector<char> buffer(room);
    for (auto _ : state) {
        // iconv advances the pointers and lowers the counts, so they start afresh in each pass.
        // Its interface wants a non-const input pointer, though it does not write through it.
        char* in = const_cast<char*>(input);
        size_t inLeft = bytes;
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        // A call without buffers puts the descriptor back into its initial state, so that one
        // descriptor serves repeated conversions.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(iconv(cd, &in, &inLeft, &out, &outLeft));
        benchmark::DoNotOptimize(buffer.data());
    }
}

void FromUTF8_Iconv(benchmark::State& state, const char* encoding)
{
    const std::string text = sampleUtf8(state.range(0));
    const iconv_t cd = iconv_open(iconvName(encoding, true), "UTF-8");
    runIconv(state, cd, text.c_str(), text.size(), 4096);
    iconv_close(cd);
}

void ToUTF8_Iconv(benchmark::State& state, const char* encoding)
{
    const CQxFromUTF8 encoded(sampleUtf8(state.range(0)).c_str(), encoding);
    // ICU's substitution bytes are not all valid input for glibc: skipped.
    const iconv_t cd = iconv_open("UTF-8//IGNORE", iconvName(encoding, false));
    runIconv(state, cd, encoded.c_str(), static_cast<size_t>(encoded.size()), 8192);
    iconv_close(cd);
}

void Upper_Holder(benchmark::State& state)
{
    const std::string text = sampleUtf8(state.range(0));
    for (auto _ : state) {
        CQxUTF8ToUpper holder(text.c_str());
        benchmark::DoNotOptimize(holder.c_str());
    }
}

void Upper_RawIcu(benchmark::State& state)
{
    const std::string text = sampleUtf8(state.range(0));
    UErrorCode status = U_ZERO_ERROR;
    // A null locale selects ICU's default locale. The map is opened before the loop, so the passes
    // time the mapping alone.
    UCaseMap* caseMap = ucasemap_open(nullptr, 0, &status);
    char buffer[8192];
    for (auto _ : state) {
        status = U_ZERO_ERROR;
        // The accented letters keep their two bytes in upper case, so the result stays far below
        // 8192 bytes.
        const int32_t length = ucasemap_utf8ToUpper(caseMap, buffer, 8192, text.c_str(), -1, &status);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(length);
    }
    ucasemap_close(caseMap);
}

}  // namespace

BENCHMARK(GetConverter_Hit);
// The second argument just labels the run, as in FromUTF8_Holder/latin1/256; the string after it
// is what the function receives as encoding. Sizes above 3000 must be checked against the fixed
// arrays of the raw routes.
BENCHMARK_CAPTURE(FromUTF8_Holder, latin1, "latin1")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(FromUTF8_RawIcu, latin1, "latin1")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(FromUTF8_UnicodeString, latin1, "latin1")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(FromUTF8_Holder, Shift_JIS, "Shift_JIS")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(FromUTF8_RawIcu, Shift_JIS, "Shift_JIS")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(FromUTF8_UnicodeString, Shift_JIS, "Shift_JIS")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(ToUTF8_Holder, latin1, "latin1")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(ToUTF8_RawIcu, latin1, "latin1")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(ToUTF8_UnicodeString, latin1, "latin1")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(ToUTF8_Holder, Shift_JIS, "Shift_JIS")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(ToUTF8_RawIcu, Shift_JIS, "Shift_JIS")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(ToUTF8_UnicodeString, Shift_JIS, "Shift_JIS")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(FromUTF8_ConvertEx, latin1, "latin1")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(FromUTF8_ConvertEx, Shift_JIS, "Shift_JIS")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(ToUTF8_ConvertEx, latin1, "latin1")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(ToUTF8_ConvertEx, Shift_JIS, "Shift_JIS")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(FromUTF8_Iconv, latin1, "latin1")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(FromUTF8_Iconv, Shift_JIS, "Shift_JIS")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(ToUTF8_Iconv, latin1, "latin1")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK_CAPTURE(ToUTF8_Iconv, Shift_JIS, "Shift_JIS")->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK(Upper_Holder)->Arg(16)->Arg(256)->Arg(3000);
BENCHMARK(Upper_RawIcu)->Arg(16)->Arg(256)->Arg(3000);
