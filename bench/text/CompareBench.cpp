// The comparisons against the raw ICU calls in the same run: QxUTF8StrCompare
// against Collator::compareUTF8; QxUTF8StrICompare against compareUTF8 on a
// collator held at primary strength, and against toggling the strength around
// each call (read, set primary, compare, restore).
#include <qxi18n/text.h>

#include <benchmark/benchmark.h>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <memory>
#include <string>

namespace {

// The library's collator and the raw ones below must be of the same locale.
const bool kUsEnglish = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getUS(), status);
    return U_SUCCESS(status);
}();

struct Texts {
    std::string a, b;
};

// Pairs that differ at the end, so the whole strings are compared.
Texts makeTexts(int kind)
{
    switch (kind) {
    case 0:
        return {"hello", "Hello"};
    case 1:
        return {"The quick brown fox jumps over the lazy dog", "the quick brown fox jumps over the lazy dof"};
    default: {
        std::string a;
        for (int i = 0; i < 8; ++i) {
            a += "Gr\xC3\xBC\xC3\x9F"
                 "e \xE6\x97\xA5\xE6\x9C\xAC r\xC3\xA9sum\xC3\xA9 ";
        }
        return {a + "x", a + "X"};
    }
    }
}

// Made once, so that ours and the anchors read the very same bytes at the same
// addresses.
const Texts& texts(int kind)
{
    static const Texts made[] = {makeTexts(0), makeTexts(1), makeTexts(2)};
    return made[kind];
}

std::unique_ptr<icu::Collator> makeCollator(bool primary)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(status));
    if (primary) {
        collator->setAttribute(UCOL_STRENGTH, UCOL_PRIMARY, status);
    }
    return collator;
}

void StrCompare_Qx(benchmark::State& state)
{
    const Texts& t = texts(static_cast<int>(state.range(0)));
    int status;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QxUTF8StrCompare(t.a.c_str(), t.b.c_str(), &status));
    }
}

void StrCompare_RawIcu(benchmark::State& state)
{
    const Texts& t = texts(static_cast<int>(state.range(0)));
    const auto collator = makeCollator(false);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        benchmark::DoNotOptimize(
            collator->compareUTF8(icu::StringPiece(t.a.c_str()), icu::StringPiece(t.b.c_str()), status));
    }
}

void StrICompare_Qx(benchmark::State& state)
{
    const Texts& t = texts(static_cast<int>(state.range(0)));
    int status;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QxUTF8StrICompare(t.a.c_str(), t.b.c_str(), &status));
    }
}

void StrICompare_RawIcuPrimary(benchmark::State& state)
{
    const Texts& t = texts(static_cast<int>(state.range(0)));
    const auto collator = makeCollator(true);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        benchmark::DoNotOptimize(
            collator->compareUTF8(icu::StringPiece(t.a.c_str()), icu::StringPiece(t.b.c_str()), status));
    }
}

void StrICompare_RawIcuToggling(benchmark::State& state)
{
    const Texts& t = texts(static_cast<int>(state.range(0)));
    const auto collator = makeCollator(false);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        const UColAttributeValue kept = collator->getAttribute(UCOL_STRENGTH, status);
        collator->setAttribute(UCOL_STRENGTH, UCOL_PRIMARY, status);
        benchmark::DoNotOptimize(
            collator->compareUTF8(icu::StringPiece(t.a.c_str()), icu::StringPiece(t.b.c_str()), status));
        UErrorCode restore = U_ZERO_ERROR;
        collator->setAttribute(UCOL_STRENGTH, kept, restore);
    }
}

// 0: five ASCII letters, 1: a 43-byte sentence, 2: 185 bytes of mixed scripts.
BENCHMARK(StrCompare_Qx)->DenseRange(0, 2);
BENCHMARK(StrCompare_RawIcu)->DenseRange(0, 2);
BENCHMARK(StrICompare_Qx)->DenseRange(0, 2);
BENCHMARK(StrICompare_RawIcuPrimary)->DenseRange(0, 2);
BENCHMARK(StrICompare_RawIcuToggling)->DenseRange(0, 2);

}  // namespace
